#pragma once
// The operations of the analytics bridge, split by who reports them: start-up, scene loads, level
// runs and the cross-promotion views. TG_GameAnalytics implements all four.
#include <string>

#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Coinrise {

class IAnalyticsBase {
public:
    virtual ~IAnalyticsBase() = default;
    virtual void InitializeAnalytics() = 0;
};

class ISceneEvents {
public:
    virtual ~ISceneEvents() = default;
    virtual void SceneLoadEvent(const std::string& LevelName) = 0;
    virtual void SceneLoadEvent(const std::string& LevelName, int LevelIndex) = 0;
};

class ILevelEvents {
public:
    virtual ~ILevelEvents() = default;
    virtual void LevelStartEvent(const std::string& LevelIndex) = 0;
    virtual void LevelWinEvent(const std::string& LevelIndex) = 0;
    virtual void LevelFailedEvent(const std::string& LevelIndex) = 0;
};

class ICrossPromoEvents {
public:
    virtual ~ICrossPromoEvents() = default;
    virtual void CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) = 0;
    virtual void CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) = 0;
};

}  // namespace HalvaneInteractive::Coinrise
