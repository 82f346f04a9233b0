#pragma once
// The game-analytics SDK stand-in: initialise from its settings object, then progression events
// (start, complete, fail; one or two progression names) and design events, each appended as one
// JSON line to a queue file in the data folder (QueueFile), as the SDK keeps them before upload.
// Nothing is sent anywhere. The queue is rewritten through the engine's atomic write, so an
// event is never half written and the queue survives a crash.
//
//   GameAnalytics::Initialize(settings);
//   GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Complete, "3");
//   GameAnalytics::AddDesignEvent("HalvaneAds:Displayed:Google:BANNER:Example");
//
// Ids follow the SDK's public rules (IsValidEventId): at most 5 colon-separated parts, each 1 to
// 32 characters of letters, digits, spaces and -_.()!? ; a progression's names must each be such
// a part. An event that breaks them, or comes before Initialize, is refused with a warning.
// Each event written is traced as "analytics" with its kind and id. Main thread only.
#include <string>
#include <string_view>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "plugins/Common/CallLog.h"

namespace GameAnalyticsSDK {

// The SDK's settings object (the component of its settings template).
class GameAnalyticsSettings : public Engine::Component {
public:
    std::string GameKey;       // which game the queue belongs to
    std::string BuildVersion;  // written with every event
    bool WantsUpdate() const override { return false; }
    static void DescribeFields(Engine::FieldList<GameAnalyticsSettings>& f);
};

class GameAnalytics {
public:
    enum class Progression { Start, Complete, Fail };
    // The queue, in the data folder.
    static constexpr const char* QueueFile = "GameAnalytics/events.jsonl";

    // Starts the SDK with its settings; null or an empty game key is refused (logged). A second
    // call keeps the first settings.
    static bool Initialize(const GameAnalyticsSettings* settings);
    static bool IsInitialized();

    // True when `id` is 1 to 5 parts separated by ':', each a valid part.
    static bool IsValidEventId(std::string_view id);
    // 1 to 32 characters of letters, digits, spaces and -_.()!?
    static bool IsValidPart(std::string_view part);

    // Queues a progression event; false (warned) when refused. `name2` empty: one name.
    static bool AddProgressionEvent(Progression status, std::string_view name1, std::string_view name2 = {});
    // Queues a design event; false (warned) when refused.
    static bool AddDesignEvent(std::string_view id);

    // Events written since the engine started; the queue file holds those of earlier runs too.
    static int EventCount();
    static Plugins::CallLog& Recording();

    static void Reset();
};

}  // namespace GameAnalyticsSDK
