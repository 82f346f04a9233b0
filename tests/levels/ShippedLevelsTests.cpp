/*
 * Checks the levels named by the spawner template in two ways: as data and in play. The data tests
 * instantiate each listed template, look objects up by tag and follow the chain of path points
 * from the spawn point to the goal, adding up its length. The play tests build the player rig and
 * the spawner, hold the joystick forward and step the engine until the recorded gameplay calls
 * show a win or a loss. The Levels table ties both together: it gives the walk ranges for the
 * first check and the parameters for the second. SaveData::Instance is shared global state, so the
 * play tests set it before building anything and clear it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Portico/SaveData.h"
#include "engine/Animation/Animator.h"
#include "engine/Animation/ParticleSystem.h"
#include "engine/Content/Template.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "game/FirstPersonController.h"
#include "game/LevelSpawner.h"
#include "game/PathPoinstHandle.h"
#include "game/WinAnimationHandle.h"
#include "plugins/TouchInput/TouchControls.h"
#include "tests/levels/LevelTestSupport.h"

using Engine::GameObject;
using Engine::Vector3;
using HalvaneInteractive::Portico::SaveData;
using LevelTest::FindBelow;
using LevelTest::RecordingGameplay;

namespace {

constexpr const char* SpawnerPath = "Templates/LevelSpawner";
constexpr const char* RigPath = "Templates/Player/PlayerRig";

// The number goes into the save data and into the test's name, while the walk range is looked up
// by position in the table, not by number.
struct ShippedLevel {
    int number;
    const char* path;
    double minWalk, maxWalk;  // metres from the spawn point along the path to the goal
    // GoogleTest finds this friend by argument-dependent lookup and prints the path for a failing
    // parameter; without it the struct would be shown as raw bytes.
    friend void PrintTo(const ShippedLevel& l, std::ostream* os) { *os << l.path; }
};

// Entry i is matched with GameLevels[i], so keep this in number order with no gaps. A level the
// spawner lists beyond this table still gets the structural checks, but no walk range and no
// played run.
const ShippedLevel Levels[] = {
    {1, "Levels/Level1", 20, 40},
    {2, "Levels/Level2", 40, 80},
};

// Height is left out, so a ramp or a raised point does not lengthen the walk: from (0, 0, 0) to
// (3, 5, 4) it gives 5.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Walks the whole tree with an explicit stack, the root included. The last child pushed is visited
// first, so the result is not in hierarchy order, and callers use it for counts and membership
// alone. Whether an object is active plays no part, which the path check needs because most points
// start switched off.
std::vector<GameObject*> Tagged(GameObject& root, const char* tag) {
    std::vector<Engine::Transform*> todo{&root.GetTransform()};
    std::vector<GameObject*> out;
    while (!todo.empty()) {
        Engine::Transform* t = todo.back();
        todo.pop_back();
        if (t->GetGameObject().CompareTag(tag)) out.push_back(&t->GetGameObject());
        for (Engine::Transform* c : t->Children()) todo.push_back(c);
    }
    return out;
}

// One and the same collider has to be both a trigger and enabled; a disabled trigger beside an
// enabled solid collider does not count.
bool HasTrigger(GameObject& o) {
    std::vector<Engine::Collider*> colliders;
    o.GetComponents(colliders);
    for (Engine::Collider* c : colliders)
        if (c->isTrigger && c->Enabled()) return true;
    return false;
}

// The engine is a member, so it is up before the test body starts and outlives what the body
// builds.
class ShippedLevelTest : public ::testing::TestWithParam<ShippedLevel> {
protected:
    Engine::TestEngine engine;
};

// Checks one level template as the game relies on it; returns the walk from the spawn point along
// the path to the goal, in metres.
double CheckLevel(Engine::TestEngine& engine, const Engine::Template& t, int number) {
    // The levels are checked one after another in one engine, so without this an error from an
    // earlier level would be blamed on this one.
    engine.ClearLogs();
    GameObject* root = Engine::Instantiate(t);
    EXPECT_NE(root, nullptr);
    // The ASSERT macros need a function returning void, so this one pairs each EXPECT with a plain
    // return. The 0 it returns also lies below each minWalk in the table.
    if (!root) return 0;
    // No frame is stepped in this function, so these are the errors of loading and instantiating,
    // not of the first update.
    for (auto& line : engine.Logs()) EXPECT_NE(line.level, Engine::LogLevel::Error) << line.text;

    // The goal: one, with its trigger, its win effect at rest and the player's start.
    std::vector<GameObject*> goals = Tagged(*root, "StealObject");
    EXPECT_EQ(goals.size(), 1u);
    if (goals.size() != 1) return 0;
    GameObject& goal = *goals.front();
    EXPECT_TRUE(HasTrigger(goal));
    auto* win = goal.GetComponentInParent<WinAnimationHandle>();
    EXPECT_NE(win, nullptr);
    if (!win) return 0;
    // The search upwards from the goal and the search downwards from the root must meet at the
    // same component; a second handle earlier in the tree would make them differ.
    EXPECT_EQ(root->GetComponentInChildren<WinAnimationHandle>(true), win) << "the spawner takes the first one";
    // The controller must be assigned although the animator is off, since winning is expected to
    // do no more than enable it.
    EXPECT_TRUE(win->WinObjectAnimator && !win->WinObjectAnimator->Enabled() && win->WinObjectAnimator->Controller());
    EXPECT_TRUE(win->WinParticels && !win->WinParticels->IsPlaying());
    EXPECT_TRUE(win->PlayerSpawnPoint);
    if (!win->PlayerSpawnPoint) return 0;
    const Vector3 spawn = win->PlayerSpawnPoint->GetTransform().Position();

    // The path: the only point switched on is its start (the one the rig's search finds), and
    // each point hands on to the next and back to the one before, until the goal.
    std::vector<GameObject*> points = Tagged(*root, "PathPoint");
    std::vector<GameObject*> active;
    for (GameObject* p : points) {
        EXPECT_NE(p->GetComponent<PathPoinstHandle>(), nullptr) << p->Name();
        EXPECT_TRUE(HasTrigger(*p)) << p->Name();
        if (p->ActiveSelf()) active.push_back(p);
    }
    EXPECT_EQ(active.size(), 1u);
    if (active.size() != 1) return 0;
    // Stops a chain that runs in a circle: with A to B to A, the second insert of A reports false
    // and the check fails instead of looping for ever.
    std::set<GameObject*> visited;
    // Starts as null, so the first point must have no point before it.
    GameObject* previous = nullptr;
    GameObject* at = active.front();
    // The leg from the spawn point to the first path point counts too. With the spawn at z 0, one
    // point at z 10 and the goal at z 25, the walk is 10 + 15 = 25.
    double walk = Flat(spawn, at->GetTransform().Position());
    while (at != &goal) {
        if (!visited.insert(at).second) {
            ADD_FAILURE() << "the path loops at " << at->Name();
            return 0;
        }
        auto* gate = at->GetComponent<PathPoinstHandle>();
        if (!gate || !gate->NextPathPoint) {
            ADD_FAILURE() << "the path ends at " << at->Name() << " before the goal";
            return 0;
        }
        EXPECT_EQ(gate->PreviousPathPoint.Get(), previous) << at->Name();
        EXPECT_EQ(gate->TriggerEnterExitWork, 0) << at->Name();
        GameObject* next = gate->NextPathPoint.Get();
        walk += Flat(at->GetTransform().Position(), next->GetTransform().Position());
        previous = at;
        at = next;
    }
    // The goal ends the loop before it is inserted, so this compares path points with path points.
    // Four tagged points with a chain through three gives 3 against 4 and fails.
    EXPECT_EQ(visited.size(), points.size()) << "every path point is on the path";

    std::vector<GameObject*> tunnels = Tagged(*root, "tunnel");
    EXPECT_FALSE(tunnels.empty());
    for (GameObject* tunnel : tunnels) EXPECT_TRUE(HasTrigger(*tunnel));
    std::vector<GameObject*> blades = Tagged(*root, "Blades");
    // The first level may go without blades, but any it does have must still carry a trigger.
    if (number >= 2) {
        EXPECT_FALSE(blades.empty()) << "levels from the second on have blade traps";
    }
    for (GameObject* b : blades) EXPECT_TRUE(HasTrigger(*b)) << b->Name();
    EXPECT_NE(FindBelow(*root, "Guards"), nullptr) << "the level keeps a place for its guards";
    Engine::Destroy(root);
    return walk;
}

}  // namespace

TEST(ShippedLevelSpawnerTest, TheSpawnerTemplateListsTheLevelsInNumberOrderWithTheOverrideOff) {
    Engine::TestEngine engine;
    auto t = Engine::Resources::Load<Engine::Template>(SpawnerPath);
    ASSERT_TRUE(t);
    GameObject* o = Engine::Instantiate(*t);
    ASSERT_NE(o, nullptr);
    auto* spawner = o->GetComponent<LevelSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GameManager_Instance_Level, 0);
    // The template may list more levels than the table but not fewer.
    ASSERT_GE(spawner->GameLevels.size(), std::size(Levels));
    for (size_t i = 0; i < spawner->GameLevels.size(); ++i) {
        ASSERT_TRUE(spawner->GameLevels[i]) << i;
        // Index 0 is Level1, so a swapped or skipped entry shows up at its own index.
        EXPECT_EQ(spawner->GameLevels[i]->ResourcePath(), "Levels/Level" + std::to_string(i + 1));
    }
}

TEST(ShippedLevelContentTest, EveryLevelLoadsCleanlyWithAGoalASpawnPointAndAPathThatLeadsToTheGoal) {
    Engine::TestEngine engine;
    auto t = Engine::Resources::Load<Engine::Template>(SpawnerPath);
    ASSERT_TRUE(t);
    GameObject* o = Engine::Instantiate(*t);
    ASSERT_NE(o, nullptr);
    auto* spawner = o->GetComponent<LevelSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_GE(spawner->GameLevels.size(), std::size(Levels));
    for (size_t i = 0; i < spawner->GameLevels.size(); ++i) {
        ASSERT_TRUE(spawner->GameLevels[i]) << "GameLevels[" << i << "]";
        SCOPED_TRACE(spawner->GameLevels[i]->ResourcePath());
        // The number passed is the index plus one, which decides whether blades are required.
        const double walk = CheckLevel(engine, *spawner->GameLevels[i], static_cast<int>(i) + 1);
        if (i < std::size(Levels)) {
            EXPECT_GE(walk, Levels[i].minWalk);
            EXPECT_LE(walk, Levels[i].maxWalk);
        }
    }
}

// Plays one level from start to win with no input but a held joystick, so steering along the path,
// crouching and speeding up again must all come from the game itself.
TEST_P(ShippedLevelTest, HoldingTheJoystickForwardWalksThePathCrouchesThroughTheTunnelAndWins) {
    const ShippedLevel& level = GetParam();
    SaveData::Instance = std::make_unique<SaveData>();
    // This is the one place where the parameter reaches the game, so it has to be set before the
    // spawner is built and stepped.
    SaveData::Instance->Level = level.number;
    RecordingGameplay& gameplay = RecordingGameplay::Install();
    GameObject* rig = LevelTest::Build(RigPath);
    ASSERT_NE(rig, nullptr);
    auto* capsule = rig->GetComponent<Engine::CharacterController>();
    auto* player = rig->GetComponent<FirstPersonController>();
    ASSERT_TRUE(capsule && player);
    // Height and run speed are noted before the first frame, to prove at the end that the tunnel's
    // changes were undone.
    const float standing = capsule->height;
    const float speed = player->m_RunSpeed;
    GameObject* spawner = LevelTest::Build(SpawnerPath);
    ASSERT_NE(spawner, nullptr);
    // The level appears as the spawner's child during this frame, not when the spawner is built.
    engine.StepFrames(1);
    ASSERT_EQ(spawner->GetTransform().ChildCount(), 1);
    auto* goal = spawner->GetComponent<LevelSpawner>()->SpawnPointRef.Get();
    ASSERT_NE(goal, nullptr);
    // The walk itself is under test here: guards would bust a player who never waits.
    if (Engine::Transform* level = &spawner->GetTransform().GetChild(0)->GetGameObject().GetTransform())
        if (Engine::Transform* guards = level->Find("Guards")) Engine::Destroy(&guards->GetGameObject());

    TouchInput::TouchControls::HoldAxes("Joystick", 0, 1);
    float lowest = standing;
    bool slowed = false;
    const bool won = engine.StepUntil(
        [&] {
            // Sampled while stepping, because the player is upright and at full speed again by the
            // time of the win; the final state alone could not show that the crouch happened.
            lowest = std::min(lowest, capsule->height);
            slowed = slowed || player->m_RunSpeed == 1.0f;
            return !gameplay.calls.empty();
        },
        60.0);
    // Let go before the assertion below, which leaves the test on failure and would otherwise
    // leave the stick held.
    TouchInput::TouchControls::ReleaseAxes("Joystick");
    ASSERT_TRUE(won) << "stuck at " << ::testing::PrintToString(rig->GetTransform().Position());
    // Compared with the whole list, so a loss, or a second call alongside the win, fails here.
    EXPECT_EQ(gameplay.calls, std::vector<std::string>{"win"});
    EXPECT_EQ(player->PathPoint.Get(), &goal->GetGameObject()) << "the last gate hands on the goal itself";
    EXPECT_EQ(lowest, 1.5f);
    EXPECT_TRUE(slowed);
    EXPECT_EQ(capsule->height, standing);
    EXPECT_EQ(player->m_RunSpeed, speed);

    // The win effect: the particles burst and the gem is carried off.
    EXPECT_TRUE(goal->WinParticels->IsPlaying());
    EXPECT_TRUE(goal->WinObjectAnimator->Enabled());
    engine.StepSeconds(1.5);
    EXPECT_LT(FindBelow(goal->GetGameObject(), "Gem")->GetTransform().LocalScale().x, 0.05f);
    SaveData::Instance.reset();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelTest, ::testing::ValuesIn(Levels),
                         [](const auto& info) { return "Level" + std::to_string(info.param.number); });

// The counterpart to the winning walk: it shows that the blades really stop a player who does not
// go around them.
TEST(ShippedBladesTest, APlayerWalkingStraightThroughTheBladeHallIsCut) {
    Engine::TestEngine engine;
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->Level = 2;
    RecordingGameplay& gameplay = RecordingGameplay::Install();
    GameObject* rig = LevelTest::Build(RigPath);
    GameObject* spawner = LevelTest::Build(SpawnerPath);
    ASSERT_TRUE(rig && spawner);
    engine.StepFrames(1);

    // From the hall's entrance straight towards its exit, ignoring the path around the blades.
    GameObject* exit = GameObject::Create("Hall exit");
    // The straight line runs from z 15 to z 27, 12 in all. The loss must come before z 21, so
    // within the first half of it.
    exit->GetTransform().SetPosition({0, 0, 27});
    rig->GetTransform().SetPositionAndRotation({0, 0.95f, 15}, Engine::Quaternion::Identity());
    auto* player = rig->GetComponent<FirstPersonController>();
    TouchInput::TouchControls::HoldAxes("Joystick", 0, 1);
    // Replaces the level's own target after the frame that spawned it. No frame runs between
    // placing the rig and this line, so the walk starts with position, stick and target all in
    // place.
    player->PathPoint = exit;
    const bool ended = engine.StepUntil([&] { return !gameplay.calls.empty(); }, 10.0);
    TouchInput::TouchControls::ReleaseAxes("Joystick");
    ASSERT_TRUE(ended);
    EXPECT_EQ(gameplay.calls, std::vector<std::string>{"loss (blades)"});
    EXPECT_LT(rig->GetTransform().Position().z, 21.0f);
    SaveData::Instance.reset();
}
