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

StealthScore* StealthScore::Current() {
    // The one on the registered gameplay panel; it is enabled exactly while a run is on.
    auto* run = HalvaneInteractive::Portico::GamePlay::PTK_GamePlay::Registered();
    if (!run || !run->IsActiveAndEnabled()) return nullptr;
    StealthScore* score = run->GetGameObject().GetComponentInChildren<StealthScore>();
    return score && score->IsActiveAndEnabled() ? score : nullptr;
}

void StealthScore::OnEnable() {
    // Enough for the routes of the shipped levels; a longer one grows it once.
    reached.clear();
    reached.reserve(32);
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
    std::vector<PathPoinstHandle*> gates;
    spawner->GetGameObject().GetComponentsInChildren(gates, true);
    return std::max(static_cast<int>(gates.size()), static_cast<int>(reached.size()));
}

void StealthScore::Award(int points, const char* reason) {
    GameManager& gm = GameManager::Instance();
    gm.UpdateScore(points);
    Engine::Trace::Write("score", {{"reason", reason}, {"points", points}, {"score", gm.Score}});
}
