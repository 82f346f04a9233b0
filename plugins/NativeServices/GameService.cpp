#include "plugins/NativeServices/GameService.h"

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"

namespace NativeServices {

std::shared_ptr<GameServicesSettings> GameServicesSettings::LoadAsset(const std::string& resourcePath) {
    const std::string file = Engine::Resources::Locate(resourcePath, {".json"});
    if (file.empty()) return nullptr;
    const Engine::Json j = Engine::ContentLoader::ReadFile(file);
    if (j.is_discarded()) return nullptr;
    Engine::LoadContext ctx;
    ctx.file = file;
    ctx.strict = true;
    if (!j.is_object()) {
        ctx.Error("a settings asset is a JSON object");
        Engine::ContentLoader::Report(ctx);
        return nullptr;
    }
    auto loaded = std::make_shared<GameServicesSettings>();
    Engine::JsonCodec<GameServicesSettings>::Read(*loaded, j, ctx);
    Engine::ContentLoader::Report(ctx);
    loaded->SetResourcePath(resourcePath);
    return loaded;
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
