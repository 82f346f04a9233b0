#include "game/StealthScore.h"

#include <algorithm>
#include <cmath>

#include "Portico/GameManager.h"
#include "Portico/PTK_GamePlay.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Time/Time.h"
#include "game/LevelSpawner.h"
#include "game/PathPoinstHandle.h"

void StealthScore::DescribeFields(Engine::FieldList<StealthScore>&) {}

namespace {
// The enabled one (on the gameplay panel, enabled exactly while a run is on): found without a
// search of the panel, so a gate crossing costs nothing.
StealthScore* enabledScore = nullptr;
}  // namespace

StealthScore* StealthScore::Current() {
    auto* run = HalvaneInteractive::Portico::GamePlay::PTK_GamePlay::Registered();
    if (!run || !run->IsActiveAndEnabled()) return nullptr;
    return enabledScore && enabledScore->IsActiveAndEnabled() ? enabledScore : nullptr;
}

void StealthScore::OnDisable() {
    if (enabledScore == this) enabledScore = nullptr;
}

void StealthScore::OnEnable() {
    enabledScore = this;
    // Enough for the routes of the shipped levels; a longer one grows it once.
    reached.clear();
    reached.reserve(32);
    gates.reserve(64);
    // Looks up a spawner once now, so the lookups at the first gate crossing find their tables
    // made and the play frame allocates nothing.
    (void)GetComponentInParent<LevelSpawner>();
    startTime = Engine::Time::TimeSinceStart();
    routePoints = 0;
    seenSinceLastPoint = false;
    goalReached = false;
}

void StealthScore::GuardTakenDown() {
    if (StealthScore* s = Current()) s->Award(TakedownPoints, "takedown");
}

void StealthScore::PlayerSeen() {
    if (StealthScore* s = Current()) s->seenSinceLastPoint = true;
}

void StealthScore::PathPointReached(const Engine::GameObject& point) {
    if (StealthScore* s = Current()) s->Reached(point);
}

void StealthScore::GoalReached() {
    StealthScore* s = Current();
    if (!s || s->goalReached) return;
    s->goalReached = true;
    const auto* run = HalvaneInteractive::Portico::GamePlay::PTK_GamePlay::Registered();
    if (!run || run->GameTime <= 0) return;
    const double left = run->GameTime - (Engine::Time::TimeSinceStart() - s->startTime);
    if (left >= 1.0) s->Award(static_cast<int>(std::floor(left)) * PointsPerSecondLeft, "time_bonus");
}

void StealthScore::Reached(const Engine::GameObject& point) {
    // Walking back and forth through a gate earns nothing twice.
    for (const auto& each : reached)
        if (each.Get() == &point) return;
    reached.emplace_back(&point);
    if (!seenSinceLastPoint) Award(UnseenStretchPoints, "unseen_stretch");
    seenSinceLastPoint = false;
    if (routePoints == 0) routePoints = RoutePoints(point);
    GameManager::Instance().UpdateProgress(static_cast<float>(reached.size()) / static_cast<float>(routePoints + 1));
}

int StealthScore::RoutePoints(const Engine::GameObject& point) const {
    // The route is every gate of the level the point belongs to, shown or not yet.
    const auto* spawner = point.GetComponentInParent<LevelSpawner>();
    if (!spawner) return static_cast<int>(reached.size());
    gates.clear();
    spawner->GetGameObject().GetComponentsInChildren(gates, true);
    return std::max(static_cast<int>(gates.size()), static_cast<int>(reached.size()));
}

void StealthScore::Award(int points, const char* reason) {
    GameManager& gm = GameManager::Instance();
    gm.UpdateScore(points);
    // The event's fields are built only for a trace: play frames allocate nothing otherwise.
    if (Engine::Trace::Wanted()) Engine::Trace::Write("score", {{"reason", reason}, {"points", points}, {"score", gm.Score}});
}
