/*
 * Moves a player rig, or a tagged stranger, in and out of a path gate and checks which point the
 * player is handed and how the gate's flags change. Each case is a list of moves; a move sets the
 * position outright and then runs physics steps, so that the trigger contacts are reported before
 * anything is compared. The gate keeps its state from one move to the next, so the order of moves
 * in a case matters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "game/FirstPersonController.h"
#include "game/PathPoinstHandle.h"
#include "tests/levels/LevelTestSupport.h"

using Engine::GameObject;
using Engine::Vector3;
using LevelTest::Build;
using LevelTest::FindBelow;
using LevelTest::StepPhysics;

namespace {

// Where the rig stands relative to the gate's volume (a 1 m slab across z = 0).
enum class At { Before, Inside, After };

Vector3 Place(At at) {
    switch (at) {
        case At::Before: return {0, 0, -3};
        case At::Inside: return {0, 0, 0};
        case At::After: return {0, 0, 3};
    }
    return {};
}

// One move of the rig and what the gate and the player look like afterwards.
struct Move {
    At to;
    const char* target;  // name of the player's PathPoint; "" when it has none
    bool enter, exit;    // PlayerEnterDetected, PlayerExitDetected
    int work;            // TriggerEnterExitWork
};

struct GateCase {
    const char* name;
    const char* gates;  // fixture template
    std::vector<Move> moves;
    friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
};

class PathGateTest : public ::testing::TestWithParam<GateCase> {
protected:
    Engine::TestEngine engine;

    void SetUp() override { Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR); }
};

// Empty for no point, to match the "" in Move::target.
std::string TargetName(const FirstPersonController& player) {
    return player.PathPoint ? player.PathPoint->Name() : std::string();
}

}  // namespace

TEST_P(PathGateTest, TheGateHandsThePlayerTheNextPointOnAPassAndThePreviousOnTheNextExit) {
    const GateCase& c = GetParam();
    GameObject* gates = Build(std::string("Templates/") + c.gates);
    GameObject* rig = Build("Templates/TestRig", Place(At::Before));
    ASSERT_TRUE(gates && rig);
    auto* gate = FindBelow(*gates, "Gate")->GetComponent<PathPoinstHandle>();
    auto* player = rig->GetComponent<FirstPersonController>();
    // Lets physics see the rig outside the gate first, so that the first move inside counts as an
    // entry.
    StepPhysics(engine);

    for (size_t i = 0; i < c.moves.size(); ++i) {
        const Move& m = c.moves[i];
        rig->GetTransform().SetPosition(Place(m.to));
        StepPhysics(engine);
        SCOPED_TRACE("move " + std::to_string(i + 1));
        EXPECT_EQ(TargetName(*player), m.target);
        EXPECT_EQ(gate->PlayerEnterDetected, m.enter);
        EXPECT_EQ(gate->PlayerExitDetected, m.exit);
        EXPECT_EQ(gate->TriggerEnterExitWork, m.work);
        // With no point expected PathPoint may be null, so it is only followed when the case names
        // one.
        if (*m.target) {
            EXPECT_TRUE(player->PathPoint->ActiveSelf()) << "the point handed on is switched on";
        }
    }
}

// Four contacts make a round. From rest, entering hands over Next with work 0, leaving raises work
// to 1, entering again changes nothing, and leaving then hands over Previous and brings work back
// to 0; the fifth move in the first case starts the next round. The side does not matter, as the
// second case shows. The armed gate behaves as if already half way round: its first entry hands
// over nothing and its first exit gives Previous.
INSTANTIATE_TEST_SUITE_P(
    Gates, PathGateTest,
    ::testing::Values(
        GateCase{"ForwardThenBackAndForwardAgain", "Gates",
                 {{At::Inside, "Next", false, true, 0},
                  {At::After, "Next", false, true, 1},
                  {At::Inside, "Next", false, true, 1},
                  {At::Before, "Previous", true, false, 0},
                  {At::Inside, "Next", false, true, 0},
                  {At::After, "Next", false, true, 1}}},
        GateCase{"ReturningThroughTheSameSide", "Gates",
                 {{At::Inside, "Next", false, true, 0},
                  {At::Before, "Next", false, true, 1},
                  {At::Inside, "Next", false, true, 1},
                  {At::Before, "Previous", true, false, 0}}},
        GateCase{"NoNextPointTogglesTheFlagsOnly", "GatesWithoutNext",
                 {{At::Inside, "", false, true, 0},
                  {At::After, "", false, true, 1},
                  {At::Inside, "", false, true, 1},
                  {At::After, "Previous", true, false, 0}}},
        GateCase{"AuthoredArmedGateDoesNotAdvance", "GatesArmed",
                 {{At::Inside, "", false, true, 1},
                  {At::After, "Previous", true, false, 0},
                  {At::Inside, "Next", false, true, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A TEST_F on a parameterised fixture, so GetParam() must not be called here. The untagged body
// has to leave both flags true and work at 0; the tagged one gives false, true and 1 after going
// in and out, and switches Next on.
TEST_F(PathGateTest, OnlyAColliderTaggedPlayerOpensTheGateWithOrWithoutAPlayerController) {
    for (const char* tag : {"Untagged", "Player"}) {
        SCOPED_TRACE(tag);
        const bool player = std::string(tag) == "Player";
        GameObject* gates = Build("Templates/Gates");
        GameObject* body = Build("Templates/Stranger", Place(At::Before));
        ASSERT_TRUE(gates && body);
        body->SetTag(tag);
        auto* gate = FindBelow(*gates, "Gate")->GetComponent<PathPoinstHandle>();
        StepPhysics(engine);
        for (At at : {At::Inside, At::After}) {
            body->GetTransform().SetPosition(Place(at));
            StepPhysics(engine);
        }
        EXPECT_EQ(gate->PlayerEnterDetected, !player);
        EXPECT_TRUE(gate->PlayerExitDetected);
        EXPECT_EQ(gate->TriggerEnterExitWork, player ? 1 : 0);
        EXPECT_EQ(FindBelow(*gates, "Next")->ActiveSelf(), player);
        // Both go, and physics runs once more, so the second tag starts without contacts from the
        // first.
        Engine::Destroy(gates);
        Engine::Destroy(body);
        StepPhysics(engine);
    }
}
