/*
 * Runs the play panel through starts, replays and shutdowns and checks which objects die and which
 * values stay. The fixture's Level() reads the level through the controller's spawner handle, so
 * it follows the spawner that is current at the time of the call. Where a test needs the old
 * objects, it takes handles before the replay and reads them as false afterwards. Counters and
 * flags live on the controller, which outlives its spawners.
 */
#include <gtest/gtest.h>

#include "engine/Math/Math.h"
#include "engine/Scene/GameObject.h"
#include "game/LevelSpawner.h"
#include "game/WinAnimationHandle.h"
#include "tests/gameplay/GamePlayTestSupport.h"

namespace {

using namespace GamePlayTest;

struct ReloadTest : ::testing::Test, GamePlayWorld {
    // The level instance: the spawner's first child.
    Engine::GameObject* Level() const {
        // Callers assert on the result first, because both a missing spawner and one without
        // children give nullptr.
        Engine::GameObject* spawner = Gc().SpawnerInst.Get();
        if (!spawner || spawner->GetTransform().Children().empty()) return nullptr;
        return &spawner->GetTransform().Children().front()->GetGameObject();
    }
};

TEST_F(ReloadTest, TheRunStartBuildsTheSavedLevelUnderASpawnerBelowThePanel) {
    SeedSave(2);
    StartRun();
    Engine::GameObject* spawner = Gc().SpawnerInst.Get();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetTransform().Parent(), &Panel().GetTransform());
    EXPECT_NE(spawner->GetComponent<::LevelSpawner>(), nullptr);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->Name(), "Room2");
    Engine::Vector3 rig = Gc().PlayerRef->GetTransform().Position();
    EXPECT_NEAR(rig.x, -3, 1e-4);
    EXPECT_NEAR(rig.z, 4, 1e-4);
}

TEST_F(ReloadTest, ReloadGameReplacesTheSpawnerAndLevelWhileTheCountersSurvive) {
    StartRun();
    // Handles rather than raw pointers: they turn false once their object is destroyed, so they
    // can still be tested after the replay.
    Engine::Handle<Engine::GameObject> oldSpawner = Gc().SpawnerInst;
    Engine::Handle<Engine::GameObject> oldLevel(Level());
    ASSERT_TRUE(oldSpawner);
    ASSERT_TRUE(oldLevel);

    WinAndWait();   // a win counts and, as the second finished run, asks for the first review
    Gm().GameLoose(LossCause::Blades);  // ignored: the run has ended
    Gc().firstReviewAsked = true;
    const int wins = Gc().currentWinCounter;
    const int losses = Gc().currentLooseCounter;
    ASSERT_EQ(wins, 1);

    Replay();
    EXPECT_FALSE(oldSpawner);
    EXPECT_FALSE(oldLevel);
    ASSERT_TRUE(Gc().SpawnerInst);
    EXPECT_NE(Gc().SpawnerInst.Get(), oldSpawner.Get());
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->Name(), "Room1");
    EXPECT_EQ(Gc().currentWinCounter, wins);
    EXPECT_EQ(Gc().currentLooseCounter, losses);
    EXPECT_TRUE(Gc().firstReviewAsked);
    EXPECT_FALSE(Gc().GameEnded);
    EXPECT_FALSE(Gc().GameWinDialogue->ActiveSelf());
    // One event from StartRun and one from Replay.
    EXPECT_EQ(Events("run_start").size(), 2u);
}

TEST_F(ReloadTest, AWinDialogPendingWhenTheRunIsReplayedNeverOpensOverTheNextRun) {
    StartRun();
    Gm().GameWin();
    // The replay comes before GameWinDelay has run out. Stepping one second past that delay covers
    // the moment the old dialog was due, and the counter at 0 shows that the win was not counted
    // either.
    Replay();
    engine.StepSeconds(Gc().GameWinDelay + 1);
    EXPECT_FALSE(Gc().GameWinDialogue->ActiveSelf());
    EXPECT_EQ(Gc().currentWinCounter, 0);
}

TEST_F(ReloadTest, DisablingTheControllerAloneEndsTheRunAndDestroysTheLevel) {
    StartRun();
    Engine::Handle<Engine::GameObject> level(Level());
    Gm().GameLoose(LossCause::Blades);
    // The loss dialog is still pending here. No frame is stepped before the handles are read, so
    // the level must be gone when SetEnabled returns.
    Gc().SetEnabled(false);
    EXPECT_FALSE(level);
    EXPECT_FALSE(Gc().SpawnerInst);
    engine.StepSeconds(Gc().GameLooseDelay + 1);
    EXPECT_FALSE(Gc().GameLooseDialogue->ActiveSelf());
}

TEST_F(ReloadTest, WithoutAnInterfaceControllerReplayRestartsTheRunInPlace) {
    StartRun();
    // Panel and controller are fetched while the interface controller still exists, so the later
    // checks need no lookup through it.
    Engine::GameObject& panel = Panel();
    PTK_GamePlay& gc = Gc();
    Engine::Handle<Engine::GameObject> oldSpawner = gc.SpawnerInst;
    Engine::Destroy(&Panels().GetGameObject());
    gc.ReloadGame();
    engine.StepFrames(1);
    EXPECT_FALSE(oldSpawner);
    EXPECT_TRUE(gc.SpawnerInst);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(engine.LogContains("restarting the run in place"));
}

}  // namespace
