/*
 * Keeps analytics events as JSON lines in one file, with a copy of the whole text in memory.
 * Initialize must come first: it stores the key and build and loads what the file already holds.
 * The two Add methods check their names and hand an object to Queue, which adds the common fields,
 * rewrites the file and only then updates the shared State. Reset clears that State but leaves the
 * file, so the next Initialize picks the queue up again.
 */
#include "plugins/GameAnalytics/GameAnalytics.h"

#include "engine/Content/Json.h"
#include "engine/Content/JsonCodec.h"
#include "plugins/PluginStartup.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Storage/Storage.h"
#include "engine/Time/Time.h"

namespace GameAnalyticsSDK {

namespace {

// The refusal messages in the Add methods spell out 5 and 32 as text, so they have to change
// together with these limits.
constexpr size_t MaxParts = 5;
constexpr size_t MaxPartLength = 32;

struct State {
    bool initialized = false;
    std::string gameKey, buildVersion;
    std::string queue;  // the queue file's content, so an event costs one atomic rewrite
    int events = 0;
    Plugins::CallLog recording;
};
State& S() {
    static State s;
    return s;
}

void ResetOnTeardown() { GameAnalytics::Reset(); }

const char* StatusName(GameAnalytics::Progression status) {
    switch (status) {
        case GameAnalytics::Progression::Start: return "Start";
        case GameAnalytics::Progression::Complete: return "Complete";
        case GameAnalytics::Progression::Fail: return "Fail";
    }
    return "?";
}

bool Queue(const char* kind, const std::string& id, Engine::Json event) {
    State& s = S();
    event["category"] = kind;
    event["event_id"] = id;
    event["build"] = s.buildVersion;
    event["game_key"] = s.gameKey;
    event["client_ts"] = Engine::Time::RealtimeSinceStartup();
    // An indent of -1 puts the object on one line and JSON escapes line breaks inside strings, so
    // one event stays one line. The replace handler swaps invalid UTF-8, which the game key or
    // build could hold, for a replacement character instead of throwing.
    std::string next = s.queue + event.dump(-1, ' ', false, Engine::Json::error_handler_t::replace) + "\n";
    // The new text is kept apart until the write succeeds, so after a failure the queue, the count
    // and the recording are as before.
    if (!Engine::Storage::WriteText(GameAnalytics::QueueFile, next)) return false;
    s.queue = std::move(next);
    ++s.events;
    s.recording.Add(kind, id);
    Engine::Trace::Write("analytics", {{"kind", kind}, {"id", id}});
    return true;
}

bool Refuse(const char* kind, std::string_view id, const char* why) {
    Engine::Log::Warning("GameAnalytics: ", kind, " event '", id, "' refused: ", why);
    return false;
}

}  // namespace

const Engine::Subsystem GameAnalyticsSubsystem{"GameAnalytics", nullptr, &ResetOnTeardown};

void GameAnalyticsSettings::DescribeFields(Engine::FieldList<GameAnalyticsSettings>& f) {
    f.Field("GameKey", &GameAnalyticsSettings::GameKey).Field("BuildVersion", &GameAnalyticsSettings::BuildVersion);
}

bool GameAnalytics::Initialize(const GameAnalyticsSettings* settings) {
    State& s = S();
    // A repeated call succeeds before its argument is looked at, so even null returns true here.
    if (s.initialized) return true;
    if (!settings || settings->GameKey.empty()) {
        Engine::Log::Error("GameAnalytics: Initialize needs its settings object with a game key");
        return false;
    }
    s.initialized = true;
    s.gameKey = settings->GameKey;
    s.buildVersion = settings->BuildVersion;
    // What an earlier run queued stays ahead of this run's events.
    s.queue = Engine::Storage::ReadText(QueueFile).value_or("");
    // Without this break the first new event would run on in the same line as the last old one.
    if (!s.queue.empty() && s.queue.back() != '\n') s.queue += '\n';
    s.recording.Add("Initialize");
    Engine::Log::Info("GameAnalytics: initialised");
    return true;
}

bool GameAnalytics::IsInitialized() { return S().initialized; }

bool GameAnalytics::IsValidPart(std::string_view part) {
    if (part.empty() || part.size() > MaxPartLength) return false;
    for (char c : part) {
        // Plain ranges keep the locale out of it; the bytes of a non-ASCII letter match nothing
        // and fail the part.
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && std::string_view(" -_.()!?").find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool GameAnalytics::IsValidEventId(std::string_view id) {
    size_t parts = 0;
    size_t start = 0;
    while (true) {
        const size_t end = id.find(':', start);
        if (++parts > MaxParts) return false;
        if (!IsValidPart(id.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return false;
        if (end == std::string_view::npos) return true;
        // For "a:b" the parts start at 0 and 2. In "a:" start becomes 2, the length of the id,
        // where substr still gives an empty part, so the id is refused.
        start = end + 1;
    }
}

bool GameAnalytics::AddProgressionEvent(Progression status, std::string_view name1, std::string_view name2) {
    if (!S().initialized) return Refuse("progression", name1, "the SDK is not initialised");
    // Built before the names are checked so that the warning can show it, for example
    // "Complete:3".
    std::string id = std::string(StatusName(status)) + ":" + std::string(name1);
    if (!name2.empty()) id += ":" + std::string(name2);
    if (!IsValidPart(name1) || (!name2.empty() && !IsValidPart(name2)))
        return Refuse("progression", id, "a progression name must be 1 to 32 letters, digits, spaces or -_.()!?");
    Engine::Json event = {{"progression_status", StatusName(status)}, {"progression_01", name1}};
    if (!name2.empty()) event["progression_02"] = name2;
    return Queue("progression", id, std::move(event));
}

bool GameAnalytics::AddDesignEvent(std::string_view id) {
    if (!S().initialized) return Refuse("design", id, "the SDK is not initialised");
    if (!IsValidEventId(id))
        return Refuse("design", id,
                      "an event id is at most 5 ':'-separated parts of 1 to 32 letters, digits, spaces or -_.()!?");
    return Queue("design", std::string(id), Engine::Json::object());
}

int GameAnalytics::EventCount() { return S().events; }

Plugins::CallLog& GameAnalytics::Recording() { return S().recording; }

void GameAnalytics::Reset() {
    State& s = S();
    s.initialized = false;
    s.gameKey.clear();
    s.buildVersion.clear();
    s.queue.clear();
    s.events = 0;
    s.recording.Clear();
}

}  // namespace GameAnalyticsSDK
