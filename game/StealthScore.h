#pragma once
// The run's score, earned by playing the stealth game well, and the run's progress along the
// route. It sits on the gameplay HUD, so it lives exactly as long as a level run: the panel is
// shown when a run starts and hidden when it ends.
//
//   a guard taken down                   +100  (TakedownPoints)
//   a path point first reached with no guard alerted since the one before      +50
//   the goal reached: per whole second left of the level's time budget (the gameplay
//   controller's GameTime)                                                        +5
//
// Points go through GameManager::UpdateScore, which shows them on the HUD; the gameplay
// controller's reward may multiply by the score when its settings say so. Each path point first
// reached moves the HUD's level bar (GameManager::UpdateProgress): reached points / (points + 1),
// the goal being the last step.
//
// The level's pieces report through the static entry points; they do nothing while no run is
// on. Trace: "score" with `reason` ("takedown", "unseen_stretch", "time_bonus"), `points` and
// `score` (the run's total after it). Main thread only.
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

class PathPoinstHandle;

class StealthScore : public Engine::Component {
public:
    static constexpr int TakedownPoints = 100;
    static constexpr int UnseenStretchPoints = 50;
    static constexpr int PointsPerSecondLeft = 5;

    // A guard has been taken down by the player.
    static void GuardTakenDown();
    // A guard has been alerted by the player: the stretch being walked is no longer unseen.
    static void PlayerSeen();
    // The player has reached the path point `point` (its gate's entry).
    static void PathPointReached(const Engine::GameObject& point);
    // The player has reached the goal; call before the win is reported.
    static void GoalReached();

    // The score of the live run, or null between runs.
    static StealthScore* Current();

    // A run starts: nothing reached or seen yet, the clock of the time bonus starts.
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // No authored fields.
    static void DescribeFields(Engine::FieldList<StealthScore>& f);

private:
    void Award(int points, const char* reason);
    void Reached(const Engine::GameObject& point);
    int RoutePoints(const Engine::GameObject& point) const;

    std::vector<Engine::Handle<Engine::GameObject>> reached;
    mutable std::vector<PathPoinstHandle*> gates;  // scratch of RoutePoints, kept with its capacity
    double startTime = 0;
    int routePoints = 0;
    bool seenSinceLastPoint = false;
    bool goalReached = false;
};
