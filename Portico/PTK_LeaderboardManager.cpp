/*
 * Keeps one manager component reachable through a static handle across scene loads. Awake claims
 * the handle or destroys the duplicate's object, OnDestroy gives the handle up, and the teardown
 * hook clears it. ExtractGID copies the configured identifiers into the component; the other
 * leaderboard operations are empty or return null.
 */
#include "Portico/PTK_LeaderboardManager.h"

#include "engine/Content/JsonCodec.h"
#include "Portico/PorticoStartup.h"
#include "engine/Core/Runtime.h"
#include "engine/Scene/GameObject.h"
#include "plugins/NativeServices/NativeBinding.h"

using NativeServices::LeaderboardDescription;
using NativeServices::NativeBinding;

namespace {

Engine::Handle<PTK_LeaderboardManager> instance;

void ResetOnTeardown() { PTK_LeaderboardManager::ResetInstance(); }

}  // namespace

const Engine::Subsystem PTK_LeaderboardManagerSubsystem{"PTK_LeaderboardManager", nullptr, &ResetOnTeardown};

void PTK_LeaderboardManager::DescribeFields(Engine::FieldList<PTK_LeaderboardManager>& f) {
    f.Field("TimeScope", &PTK_LeaderboardManager::TimeScope).Field("MaxResults", &PTK_LeaderboardManager::MaxResults);
}

PTK_LeaderboardManager* PTK_LeaderboardManager::Instance() { return instance.Get(); }

void PTK_LeaderboardManager::ResetInstance() { instance.Reset(); }

void PTK_LeaderboardManager::Awake() {
    if (PTK_LeaderboardManager* live = instance.Get(); live && live != this) {
        // The whole game object goes, including other components on it. The return leaves the
        // first manager's handle as it is.
        Engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    Engine::DontDestroyOnLoad(&GetGameObject());
}

void PTK_LeaderboardManager::OnDestroy() {
    // The test matters for a duplicate: its destruction must not clear the handle of the manager
    // that stays.
    if (instance.Get() == this) instance.Reset();
}

void PTK_LeaderboardManager::OpenLeaderboard() {}

void PTK_LeaderboardManager::UpdateLeaderboardScore(int) {}

void PTK_LeaderboardManager::StartLeaderboard() {}

void PTK_LeaderboardManager::ExtractGID() {
    std::vector<std::string> ids;
    for (const LeaderboardDescription& board : NativeBinding::GameServices().Settings().Leaderboards)
        ids.push_back(board.GlobalID);
    // The finished list replaces the old one, so calling this twice does not double the
    // identifiers.
    m_leaderboardGIDList = std::move(ids);
}

void PTK_LeaderboardManager::AuthenticateUser() {}

std::shared_ptr<NativeServices::Leaderboard> PTK_LeaderboardManager::CreateLeaderboardWithGlobalID(const std::string&) {
    return nullptr;
}

void PTK_LeaderboardManager::ReportScoreWithGlobalID(int) {}
