// Plays every shipped level through the real spawner, rig, guards and blades: a player who follows
// the path and waits while the stretch ahead is watched wins without ever being seen, and one who
// never waits is busted.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "Portico/SaveData.h"
#include "autoplay/PatientPlayer.h"
#include "engine/Animation/Animator.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "game/AIHandle.h"
#include "game/FirstPersonController.h"
#include "plugins/TouchInput/TouchControls.h"
#include "tests/support/OutcomeRecorder.h"

using Engine::GameObject;
using HalvaneInteractive::Portico::SaveData;

namespace {

// Limit in engine seconds, not wall-clock time. Both play tests stop here when no outcome arrives,
// so a stuck player shows up as a failed comparison with an empty list instead of an endless run.
constexpr double TimeLimit = 150.0;

using TestSupport::OutcomeRecorder;

// The shipped rig and the spawner's level `number`, with a recorder as the gameplay controller.
class LevelRun : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    OutcomeRecorder* outcome = nullptr;
    FirstPersonController* player = nullptr;
    GameObject* level = nullptr;

    // The order matters. The resource root must be set before any template loads, the level number
    // must be in the save data before the spawner runs, and the recorder must exist before
    // InitializeGC, which is expected to pick it up as the controller. A failed ASSERT only leaves
    // this function, but since it is called from SetUp, GoogleTest then skips the test body.
    void Start(int number) {
        Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Level = number;
        outcome = GameObject::Create("Gameplay")->AddComponent<OutcomeRecorder>();
        GameManager::Instance().InitializeGC();
        ASSERT_EQ(GameManager::Instance().Controller(), outcome);
        GameObject* rig = Build("Templates/Player/PlayerRig");
        GameObject* spawner = Build("Templates/LevelSpawner");
        ASSERT_TRUE(rig && spawner);
        player = rig->GetComponent<FirstPersonController>();
        ASSERT_NE(player, nullptr);
        // The spawner's child is looked up only after one frame has run, so the engine clock is
        // already past zero when a test body begins.
        engine.StepFrames(1);
        ASSERT_EQ(spawner->GetTransform().ChildCount(), 1) << "the spawner builds level " << number;
        level = &spawner->GetTransform().GetChild(0)->GetGameObject();
        ASSERT_EQ(level->Name(), "Level" + std::to_string(number));
    }
    void TearDown() override {
        // The held axes and the save data are static state that outlives the fixture. Without
        // this, the next test would start with the stick still pushed forward.
        TouchInput::TouchControls::ReleaseAxes("Joystick");
        SaveData::Instance.reset();
    }
    // Returns null after a non-fatal failure that names the path; the ASSERT on both objects in
    // Start then ends the setup.
    static GameObject* Build(const char* path) {
        auto t = Engine::Resources::Load<Engine::Template>(path);
        EXPECT_TRUE(t) << path;
        return t ? Engine::Instantiate(*t) : nullptr;
    }
    // Looks through inactive children too, and skips guards that have no animator. One guard with
    // the bust flag set is enough.
    bool BustingGuard() const {
        std::vector<AIHandle*> guards;
        level->GetComponentsInChildren(guards, true);
        for (AIHandle* g : guards)
            if (g->AIAnimator && g->AIAnimator->GetBool(AIHandle::BustParameter)) return true;
        return false;
    }
};

struct PatientCase {
    int level;
    double startAfter;  // seconds the player stands at the spawn point before setting off
    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in
    // failure messages.
    friend void PrintTo(const PatientCase& c, std::ostream* os) {
        *os << "level " << c.level << " after " << c.startAfter << " s";
    }
};

class PatientPlayTest : public LevelRun, public ::testing::WithParamInterface<PatientCase> {
protected:
    void SetUp() override { Start(GetParam().level); }
};

// Setting off at different moments meets the guards at different points of their beats.
TEST_P(PatientPlayTest, APlayerWhoWaitsWhileTheStretchAheadIsWatchedWinsUnseen) {
    Autoplay::PatientPlayer patient(*player, *level);
    double firstSeen = -1;
    int waitedFrames = 0;
    // An absolute time, because the setup frame has already moved the clock.
    const double start = Engine::Time::TimeSinceStart() + GetParam().startAfter;
    // The delay is added to the limit, so each case has the same 150 s of walking time: a start
    // after 7.5 s gets frames for 157.5 s.
    const int frames = engine.FramesFor(GetParam().startAfter + TimeLimit);
    for (int i = 0; i < frames && outcome->calls.empty(); ++i) {
        // Standing at the spawn point is kept apart from waiting for a guard. These frames do not
        // raise waitedFrames, which would otherwise prove nothing.
        if (Engine::Time::TimeSinceStart() < start) {
            TouchInput::TouchControls::ReleaseAxes("Joystick");
        } else if (patient.WantsToWalk()) {
            TouchInput::TouchControls::HoldAxes("Joystick", 0, 1);
        } else {
            TouchInput::TouchControls::ReleaseAxes("Joystick");
            ++waitedFrames;
        }
        // The stick is set before the step so that this frame acts on it, and sight is checked
        // afterwards on the resulting positions. Only the first sighting is kept.
        engine.StepFrames(1);
        if (firstSeen < 0 && patient.AnyGuardSeesThePlayer()) firstSeen = Engine::Time::TimeSinceStart();
    }
    // Comparing the whole list rejects a loss, a timeout (empty list) and a second outcome alike.
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"win"})
        << "stopped at " << ::testing::PrintToString(player->GetTransform().Position()) << " after "
        << Engine::Time::TimeSinceStart() << " s";
    EXPECT_LT(firstSeen, 0) << "a guard saw the player at " << firstSeen << " s";
    // Required only for the immediate start; after a delay the guards stand elsewhere and the way
    // may happen to be clear.
    if (GetParam().startAfter == 0) {
        EXPECT_GT(waitedFrames, 0) << "the level makes the player wait for a guard";
    }
}

// Gives 5 × 4 + 5 × 2 = 30 cases.
std::vector<PatientCase> PatientCases() {
    std::vector<PatientCase> cases;
    for (int level = 1; level <= 5; ++level)
        for (double after : {0.0, 2.5, 5.0, 7.5}) cases.push_back({level, after});
    // The later levels are chains of the same pieces; two starting moments each.
    for (int level = 6; level <= 10; ++level)
        for (double after : {0.0, 5.0}) cases.push_back({level, after});
    return cases;
}

// Test names must be unique and may not contain a dot, so the delay is written in tenths: 2.5 s on
// level 3 becomes "Level3SettingOffAfter25Tenths".
INSTANTIATE_TEST_SUITE_P(Shipped, PatientPlayTest, ::testing::ValuesIn(PatientCases()), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + "SettingOffAfter" +
           std::to_string(static_cast<int>(info.param.startAfter * 10)) + "Tenths";
});

class RecklessPlayTest : public LevelRun, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Start(GetParam()); }
};

TEST_P(RecklessPlayTest, APlayerWhoNeverWaitsIsBusted) {
    // Set once and never released during the run, so the player pushes forward until TearDown lets
    // go.
    TouchInput::TouchControls::HoldAxes("Joystick", 0, 1);
    engine.StepUntil([&] { return !outcome->calls.empty(); }, TimeLimit);
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"loss (guard)"})
        << "reached " << ::testing::PrintToString(player->GetTransform().Position());
    // Read from the level's state right after the run stops, as a check on the recorded loss that
    // does not depend on the recorder.
    EXPECT_TRUE(BustingGuard()) << "the loss is a guard's bust";
}

// Range excludes its end, so this covers levels 1 to 10.
INSTANTIATE_TEST_SUITE_P(Shipped, RecklessPlayTest, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
