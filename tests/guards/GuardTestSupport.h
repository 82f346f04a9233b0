#pragma once
// Shared pieces of the guard tests: a floor, the shipped guard template, plain targets and walls
// built in code, a gameplay controller that records losses, and the guards' trace events with
// the game time they were written at. One engine per test on a 0.02 s virtual frame (one
// physics step per frame), so 0.2 s scans fall every tenth frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "engine/Content/Json.h"
#include "engine/Math/Math.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "game/AIHandle.h"
#include "game/FieldOfView.h"
#include "game/FirstPersonController.h"
#include "tests/support/OutcomeRecorder.h"

namespace GuardTest {

// The shipped guard's resource path.
inline constexpr const char* GuardPath = "Templates/Guard/Guard";
// The player rig's resource path.
inline constexpr const char* RigPath = "Templates/Player/PlayerRig";
// Layer of the player, which the cones see; walls stay on the default layer.
inline constexpr int PlayerLayer = 8;
// Height of the player rig's origin above the floor (its capsule's centre).
inline constexpr float RigHeight = 0.95f;

using LossRecorder = TestSupport::OutcomeRecorder;

// One "guard" trace event.
struct GuardEvent {
    std::string name;   // the guard object's name
    std::string state;  // "alerted", "busting" or "dead"
    double time = 0;    // scaled game seconds when it was written
};

// Collects "guard" trace events while alive.
class GuardEvents {
public:
    // Starts observing the trace.
    GuardEvents();
    // Stops observing.
    ~GuardEvents();
    GuardEvents(const GuardEvents&) = delete;
    GuardEvents& operator=(const GuardEvents&) = delete;
    // Every event so far, oldest first.
    const std::vector<GuardEvent>& All() const { return events; }
    // Events in that state.
    int Count(const std::string& state) const;
    // Time of the first event in that state, or -1.
    double FirstTime(const std::string& state) const;

private:
    int observer = 0;
    std::vector<GuardEvent> events;
};

// A floor, a recording gameplay controller and the trace observer; the shipped resources.
class GuardFixture : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f;

    Engine::TestEngine engine{Step};
    GuardEvents events;
    Engine::GameObject* floor = nullptr;
    LossRecorder* gc = nullptr;

    void SetUp() override;

    // Instantiates the shipped guard standing at `at` (feet), facing `yaw`, on `waypoints`.
    AIHandle* SpawnGuard(Engine::Vector3 at, float yaw = 0, std::vector<Engine::Vector3> waypoints = {});
    // A box collider on the player's layer, centred at `at`, that the cones can see.
    Engine::GameObject* MakeTarget(Engine::Vector3 at, Engine::Vector3 size = {0.6f, 1.8f, 0.6f});
    // A solid box on the default layer, centred at `at`.
    Engine::GameObject* MakeWall(Engine::Vector3 at, Engine::Vector3 size);
    // The shipped player rig standing at `at` (feet), facing `yaw`.
    FirstPersonController* SpawnRig(Engine::Vector3 at, float yaw = 0);
    // Instantiates the level template tests/guards/fixtures/Levels/<name>.json.
    Engine::GameObject* LoadFixtureLevel(const std::string& name);
    // Steps frames until game time reaches `time` (to the frame).
    void StepUntilTime(double time);
    // Scaled game time now.
    static double Now();
};

// The guard's cone component.
FieldOfView* ConeOf(AIHandle& guard);
// The guard's animator bool.
bool AnimatorBool(AIHandle& guard, const char* name);

}  // namespace GuardTest
