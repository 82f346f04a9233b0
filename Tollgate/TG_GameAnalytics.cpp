/*
 * Sends scene and level events to the GameAnalytics SDK as progression events, and promoted-ad
 * events as design events. InitializeAnalytics() has to run before them, since it creates the
 * settings object from which the SDK is started. The two cross-promotion methods differ only in
 * their action word and meet in CrossPromoEvent(), which builds a five-part id and passes the
 * game's name through SafeIdPart(). The only state kept between calls is the GAPrefab handle.
 */
#include "Tollgate/TG_GameAnalytics.h"

#include "engine/Content/EnumTraits.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "plugins/GameAnalytics/GameAnalytics.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Tollgate {

namespace {

using GameAnalyticsSDK::GameAnalytics;
using Shared::SharedUtils;

// Counted in bytes, because SafeIdPart() works char by char: a 40-byte name keeps its first 32.
constexpr size_t MaxPartLength = 32;

std::string PlatformName() { return std::string(Engine::EnumName(SharedUtils::Platform)); }

}  // namespace

void TG_GameAnalytics::InitializeAnalytics() {
    SharedUtils::ShowMessage_TG("Setting up GameAnalytics !");
    // A live settings object is reused, so a second call does not instantiate the template again,
    // though it does call GameAnalytics::Initialize() again.
    if (!GAPrefab.Get()) {
        auto prefab = Engine::Resources::Load<Engine::Template>(GAResourcePath);
        if (!prefab) {
            SharedUtils::ShowError_TG(std::string("GameAnalytics settings template ") + GAResourcePath +
                                      " is missing: analytics cannot start");
            // GAPrefab stays empty on this path, so another call tries the load again.
            return;
        }
        GAPrefab = Engine::Instantiate(*prefab, &GetGameObject().GetTransform());
    }
    Engine::GameObject* settingsObject = GAPrefab.Get();
    GameAnalytics::Initialize(settingsObject ? settingsObject->GetComponentInChildren<GameAnalyticsSDK::GameAnalyticsSettings>()
                                             : nullptr);
}

void TG_GameAnalytics::SceneLoadEvent(const std::string& LevelName) {
    GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Start, LevelName);
    SharedUtils::ShowMessage_TG("GameAnalytics: Scene Started -> Scene Name : " + LevelName);
}

// The index travels as a second progression part: "Desert" with 3 is sent as Start, "Desert", "3".
void TG_GameAnalytics::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
    GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Start, LevelName, std::to_string(LevelIndex));
    SharedUtils::ShowMessage_TG("GameAnalytics: Scene Started -> Scene Name : " + LevelName +
                                " | Level : " + std::to_string(LevelIndex));
}

void TG_GameAnalytics::LevelStartEvent(const std::string& LevelIndex) {
    GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Start, LevelIndex);
    SharedUtils::ShowMessage_TG("GameAnalytics: Level Start -> Level : " + LevelIndex);
}

void TG_GameAnalytics::LevelWinEvent(const std::string& LevelIndex) {
    GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Complete, LevelIndex);
    SharedUtils::ShowMessage_TG("GameAnalytics: Level Win -> Level : " + LevelIndex);
}

void TG_GameAnalytics::LevelFailedEvent(const std::string& LevelIndex) {
    GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Fail, LevelIndex);
    SharedUtils::ShowMessage_TG("GameAnalytics: Level Fail -> Level : " + LevelIndex);
}

void TG_GameAnalytics::CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) {
    CrossPromoEvent("Displayed", adType, ApplicationName);
}

void TG_GameAnalytics::CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) {
    CrossPromoEvent("Clicked", adType, ApplicationName);
}

// With the platform named Google, a click on an ICON ad for "Sky: Run" gives the id
// HalvaneAds:Clicked:Google:ICON:Sky_ Run, while the log line keeps "Sky: Run".
void TG_GameAnalytics::CrossPromoEvent(const char* action, Shared::AdTypes adType, const std::string& ApplicationName) {
    const std::string platform = PlatformName();
    const std::string type(Engine::EnumName(adType));
    // The name is the last part of the id: a colon in it would add parts and a long name would
    // be refused, losing the impression or click.
    GameAnalytics::AddDesignEvent(std::string("HalvaneAds:") + action + ":" + platform + ":" + type + ":" +
                                  SafeIdPart(ApplicationName));
    SharedUtils::ShowMessage_TG("GameAnalytics: HalvaneAds [" + type + "] : " + action +
                                " -> Application Name : " + ApplicationName + " Platform: " + platform);
}

// Asks the SDK about one byte at a time, so a single bad character costs only itself and not the
// whole name. A letter stored as several bytes becomes several underscores.
std::string TG_GameAnalytics::SafeIdPart(std::string_view text) {
    std::string part;
    for (char c : text) {
        if (part.size() == MaxPartLength) break;
        part += GameAnalytics::IsValidPart(std::string_view(&c, 1)) ? c : '_';
    }
    // An empty name would otherwise leave the id ending in a colon with nothing after it.
    return part.empty() ? "_" : part;
}

}  // namespace HalvaneInteractive::Tollgate
