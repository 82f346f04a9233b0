#pragma once
// The kit's hooks for platform game-services leaderboards: one manager that lives across scene
// loads, holds the leaderboard settings and can collect the global leaderboard identifiers
// configured in the native-services plug-in's game-services settings. Opening a leaderboard,
// reporting a score, authenticating and creating a leaderboard are entry points without
// behaviour for now; nothing in the game calls them.
//
// The first manager becomes Instance() and survives scene loads (put it on a root object); a
// later one destroys its own object when it is created. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "plugins/NativeServices/GameService.h"

class PTK_LeaderboardManager : public Engine::Component {
public:
    // Time scope of score queries (authored).
    NativeServices::LeaderboardTimeScope TimeScope = NativeServices::LeaderboardTimeScope::TODAY;
    // Scores loaded per query (authored).
    std::int32_t MaxResults = 20;
    // The global leaderboard identifiers, as ExtractGID collected them.
    std::vector<std::string> m_leaderboardGIDList;
    // Identifier of the current leaderboard; empty when none.
    std::string m_curLeaderboardGID;
    // The current leaderboard; none.
    std::shared_ptr<NativeServices::Leaderboard> m_curLeaderboard;

    // The live manager, or null.
    static PTK_LeaderboardManager* Instance();

    // Entry points; they do nothing.
    void OpenLeaderboard();
    void UpdateLeaderboardScore(int Score);

    // Does nothing.
    void StartLeaderboard();
    // m_leaderboardGIDList := the GlobalID of every leaderboard of the game-services settings,
    // in their order (a new list; empty when none are configured).
    void ExtractGID();
    // Does nothing.
    void AuthenticateUser();
    // Returns none.
    std::shared_ptr<NativeServices::Leaderboard> CreateLeaderboardWithGlobalID(const std::string& leaderboardGID);
    // Does nothing.
    void ReportScoreWithGlobalID(int Score);

    // A duplicate destroys its own object here; the first becomes Instance and survives loads.
    void Awake() override;
    void OnDestroy() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: TimeScope, MaxResults.
    static void DescribeFields(Engine::FieldList<PTK_LeaderboardManager>& f);
    // Forgets the live manager (engine teardown).
    static void ResetInstance();
};
