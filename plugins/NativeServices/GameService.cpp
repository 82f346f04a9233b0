/*
 * Reads the game-services settings through the engine's record loader and keeps them in a shared
 * pointer, so calls after the first return the same object until Reset drops it.
 */
#include "plugins/NativeServices/GameService.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Content/RecordAsset.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"

namespace NativeServices {

std::shared_ptr<GameServicesSettings> GameServicesSettings::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<GameServicesSettings>(resourcePath);
}

const GameServicesSettings& GameService::Settings() {
    // A failed load stores an empty settings object too, so the warning and the file read are not
    // repeated on the next call, and the dereference below has an object in either case.
    if (!settings) {
        settings = GameServicesSettings::LoadAsset(SettingsResourcePath);
        if (!settings) {
            Engine::Log::Warning("NativeServices: no game-services settings at '", SettingsResourcePath,
                                 "'; no leaderboards are configured");
            settings = std::make_shared<GameServicesSettings>();
        }
    }
    return *settings;
}

void LeaderboardDescription::DescribeFields(Engine::FieldList<LeaderboardDescription>& f) {
    f.Field("GlobalID", &LeaderboardDescription::GlobalID)
        .Field("IOSID", &LeaderboardDescription::IOSID)
        .Field("AndroidID", &LeaderboardDescription::AndroidID);
}

void GameServicesSettings::DescribeFields(Engine::FieldList<GameServicesSettings>& f) {
    f.Field("Leaderboards", &GameServicesSettings::Leaderboards);
}

}  // namespace NativeServices
