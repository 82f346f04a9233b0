#include "plugins/NativeServices/GameService.h"

#include "engine/Content/RecordAsset.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"

namespace NativeServices {

std::shared_ptr<GameServicesSettings> GameServicesSettings::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<GameServicesSettings>(resourcePath);
}

const GameServicesSettings& GameService::Settings() {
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

}  // namespace NativeServices
