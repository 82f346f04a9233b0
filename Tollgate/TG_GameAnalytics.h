#pragma once
// The analytics bridge: turns the kit's scene, level and cross-promotion events into
// game-analytics SDK events. The mediation layer adds it to its own object when it starts
// analytics; InitializeAnalytics() instantiates the SDK's settings template (GAResourcePath)
// under that object and starts the SDK from it. Each event sends one SDK call and writes one
// monetizer log line.
//
// A promoted game's name goes into the cross-promotion design event id; a name that breaks the
// SDK's id rules (too long, a colon, other characters) is made to fit (SafeIdPart) so the event
// is still counted, and the log line keeps the name as it is. Main thread only.
#include <string>
#include <string_view>

#include "Tollgate/AnalyticsEvents.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

namespace HalvaneInteractive::Tollgate {

class TG_GameAnalytics : public Engine::Component,
                         public Coinrise::IAnalyticsBase,
                         public Coinrise::ISceneEvents,
                         public Coinrise::ILevelEvents,
                         public Coinrise::ICrossPromoEvents {
public:
    static constexpr const char* GAResourcePath = "GameAnalytics/GameAnalytics";

    // The SDK's settings object instantiated from GAResourcePath; empty until initialised.
    Engine::Handle<Engine::GameObject> GAPrefab;

    bool WantsUpdate() const override { return false; }

    // Logs "Setting up GameAnalytics !", instantiates the settings template once and starts the
    // SDK. Without the template the SDK cannot start: an error is logged and events are refused.
    void InitializeAnalytics() override;
    void SceneLoadEvent(const std::string& LevelName) override;
    void SceneLoadEvent(const std::string& LevelName, int LevelIndex) override;
    void LevelStartEvent(const std::string& LevelIndex) override;
    void LevelWinEvent(const std::string& LevelIndex) override;
    void LevelFailedEvent(const std::string& LevelIndex) override;
    void CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) override;
    void CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) override;

    // `text` as one valid id part: characters outside letters, digits, spaces and -_.()!?
    // become '_', cut to 32 characters; empty gives "_".
    static std::string SafeIdPart(std::string_view text);

private:
    void CrossPromoEvent(const char* action, Shared::AdTypes adType, const std::string& ApplicationName);
};

}  // namespace HalvaneInteractive::Tollgate
