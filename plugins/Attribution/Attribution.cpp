/*
 * Keeps one shared instance together with a record of its connections. GetInstance checks the key
 * and stores it in the instance, Connect then counts the call and copies that key, and the two
 * query methods read the record. The subsystem's teardown hook clears it all.
 */
#include "plugins/Attribution/Attribution.h"

#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "plugins/PluginStartup.h"

namespace AttributionSDK {

namespace {

constexpr size_t KeyLength = 32;

struct State {
    Attribution instance;
    int connects = 0;
    std::string lastKey;
};
State& S() {
    static State s;
    return s;
}

void ResetOnTeardown() { Attribution::Reset(); }

}  // namespace

const Engine::Subsystem AttributionSubsystem{"Attribution", nullptr, &ResetOnTeardown};

bool Attribution::IsValidApiKey(std::string_view key) {
    if (key.size() != KeyLength) return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

Attribution* Attribution::GetInstance(std::string_view apiKey) {
    if (!IsValidApiKey(apiKey)) {
        Engine::Log::Warning("Attribution: API key refused: it must be 32 upper-case letters and digits (",
                             apiKey.size(), " characters given)");
        return nullptr;
    }
    // There is a single instance, so a new valid key also replaces the one seen through pointers
    // handed out earlier.
    S().instance.key = std::string(apiKey);
    return &S().instance;
}

void Attribution::Connect() {
    ++S().connects;
    // A copy, so a later GetInstance with another key does not alter what LastConnectUsed answers.
    S().lastKey = key;
    Engine::Log::Info("Attribution: connected");
}

int Attribution::ConnectCount() { return S().connects; }

// The count check keeps an empty `apiKey` from matching the empty lastKey before the first
// connect.
bool Attribution::LastConnectUsed(std::string_view apiKey) { return S().connects > 0 && S().lastKey == apiKey; }

void Attribution::Reset() {
    S().instance.key.clear();
    S().connects = 0;
    S().lastKey.clear();
}

}  // namespace AttributionSDK
