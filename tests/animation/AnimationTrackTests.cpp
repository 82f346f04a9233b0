// Tracks: states driving positions, rotations, scales, active flags, colours and floats of the
// animator's object and its children, blended across layers by weight.
#include "AnimationTestSupport.h"
#include "engine/Content/Json.h"

using namespace AnimationTest;

namespace {
class AnimationTracks : public QuarterSecondFixture {
protected:
    Animator* animator = nullptr;
    GameObject* arms = nullptr;
    GameObject* knife = nullptr;
    TestImage* cover = nullptr;
    // The children are added before any frame runs, so the first advance finds them by path. The
    // root's offset of 5 lets a test tell local positions from world ones.
    void SetUp() override {
        animator = MakeAnimator("Animations/Tracks");
        GameObject& root = animator->GetGameObject();
        root.GetTransform().SetLocalPosition({5, 0, 0});
        arms = AddChild(root, "Arms");
        knife = AddChild(*arms, "Knife");
        cover = AddChild(root, "Cover")->AddComponent<TestImage>();
    }
};

void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
}  // namespace

// The root and Arms are checked too, because a track must move the object its path names and leave
// that object's parents where they are.
TEST_F(AnimationTracks, APositionTrackMovesAChildByPathAlongItsKeys) {
    engine.StepFrames(4);  // 1 s of the 2 s state
    ExpectNear(knife->GetTransform().LocalPosition(), {0, 1, 0});
    ExpectNear(animator->GetTransform().LocalPosition(), {5, 0, 0});
    ExpectNear(arms->GetTransform().LocalPosition(), {0, 0, 0});
    engine.StepFrames(4);
    ExpectNear(knife->GetTransform().LocalPosition(), {0, 2, 0});
    engine.StepFrames(4);
    ExpectNear(knife->GetTransform().LocalPosition(), {0, 2, 0}, "held at the last key");
    // Arms has scale 2 by now, so the knife's local y of 2 becomes 4 in the world, and the root
    // adds its x of 5.
    ExpectNear(knife->GetTransform().Position(), {5, 4, 0}, "under the parent scaled by 2 at the end");
}

TEST_F(AnimationTracks, RotationAndScaleTracksInterpolateAndAnActiveTrackSwitchesAtItsKeys) {
    engine.StepFrames(1);  // normalised 0.125: before the active key at 0.5
    EXPECT_FALSE(knife->ActiveSelf());
    // One frame plus three makes 1 s of 2 s. The active key at 0.5 counts from exactly its own
    // time, while rotation and scale are half-way: Arms is at 1.5 on its way from 1 to 2.
    engine.StepFrames(3);  // normalised 0.5
    EXPECT_TRUE(knife->ActiveSelf());
    EXPECT_NEAR(knife->GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f);
    ExpectNear(arms->GetTransform().LocalScale(), {1.5f, 1.5f, 1.5f});
}

TEST_F(AnimationTracks, AColourTrackReachesTheTargetColourAtTheEndAndAFloatTrackItsLastValue) {
    animator->Play("Fade");
    // After 0.5 s the blue is 0.3, half of the final 0.6, and the alpha is half of 1.
    engine.StepFrames(2);
    EXPECT_NEAR(cover->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(cover->color.b, 0.3f, 1e-5f);
    EXPECT_NEAR(cover->fillAmount, 0.5f, 1e-5f);
    engine.StepFrames(2);
    EXPECT_EQ(cover->color, Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(cover->fillAmount, 1.0f);
}

// At 1.5 s the knife is at y = 1.5 and Arms at scale 1.75. One frame in Still has to undo both, so
// the animator must remember what each property held before it first wrote to it.
TEST_F(AnimationTracks, PropertiesTheCurrentStateDoesNotDriveReturnToTheirValuesFromBeforeAnimation) {
    engine.StepFrames(6);
    animator->Play("Still");
    engine.StepFrames(1);
    ExpectNear(knife->GetTransform().LocalPosition(), {0, 0, 0});
    ExpectNear(arms->GetTransform().LocalScale(), {1, 1, 1});
    EXPECT_TRUE(knife->ActiveSelf());
    EXPECT_EQ(cover->color, Color::White());
}

// Paths are resolved at the first advance, and a missing target is logged instead of stopping the
// animator. Rebind also restarts playback: the knife is at y = 1 after the four frames that follow
// it, where 1.25 would mean the earlier frame still counted.
TEST_F(AnimationTracks, RebindFindsChildrenAddedAfterTheFirstAdvance) {
    Animator* late = MakeAnimator("Animations/Tracks", "Late");
    engine.StepFrames(1);
    EXPECT_TRUE(engine.LogContains("track target 'Arms/Knife' not found under 'Late'"));
    GameObject* lateKnife = AddChild(*AddChild(late->GetGameObject(), "Arms"), "Knife");
    late->Rebind();
    engine.StepFrames(4);
    ExpectNear(lateKnife->GetTransform().LocalPosition(), {0, 1, 0});
}

// Here the path does resolve, but Cover has no TestImage, so the colour and the float track each
// report their own missing receiver and the frames run on.
TEST_F(AnimationTracks, AColourTrackOnAnObjectWithoutAColourTargetIsReportedAndSkipped) {
    Animator* bare = MakeAnimator("Animations/Tracks", "Bare");
    AddChild(bare->GetGameObject(), "Cover");
    bare->Play("Fade");
    engine.StepFrames(4);
    EXPECT_TRUE(engine.LogContains("object 'Cover' has no component taking an animated colour"));
    EXPECT_TRUE(engine.LogContains("object 'Cover' has no animated float 'fillAmount'"));
}

// Keys are interpolated as angles. If they were turned into rotations first, 0 and 360 would be
// the same one and the object would stand still. At 360 degrees per second, each quarter-second
// frame adds 90.
TEST_F(AnimationTracks, RotationKeysAreEulerDegreesSoAWholeTurnIsAuthoredAsZeroTo360) {
    std::vector<std::string> errors;
    auto spin = AnimatorController::Parse(Json::parse(R"({"layers": [{"name": "Base", "states": [
        {"name": "Spin", "length": 1, "loop": true,
         "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}]}]}]})"),
                                          "Spin.json", errors);
    ASSERT_TRUE(spin);
    Animator* a = GameObject::Create("Goal")->AddComponent<Animator>();
    a->SetController(spin);
    engine.StepFrames(1);
    EXPECT_NEAR(a->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    engine.StepFrames(1);
    EXPECT_NEAR(a->GetTransform().LocalEulerAngles().y, 180.0f, 1e-3f);
}

namespace {
class LayerBlending : public QuarterSecondFixture {};
}

TEST_F(LayerBlending, AHigherLayerBlendsItsTracksOverTheLowerByItsWeight) {
    struct Case {
        float weight;
        float armsY;     // Base holds 0, Upper holds 2
        bool gunActive;  // only Upper drives it; the gun starts inactive
    };
    // The position mixes by weight: 0.25 gives 0 + (2 - 0) * 0.25 = 0.5. An active flag cannot be
    // mixed, so the gun keeps its own inactive state at 0.25 and takes the upper layer's value at
    // 0.5.
    const Case cases[] = {{0, 0, false}, {0.25f, 0.5f, false}, {0.5f, 1, true}, {1, 2, true}};
    for (const Case& k : cases) {
        Animator* a = MakeAnimator("Animations/Layers", "Guard");
        GameObject* arms = AddChild(a->GetGameObject(), "Arms");
        GameObject* gun = AddChild(a->GetGameObject(), "Gun");
        gun->SetActive(false);
        a->SetLayerWeight(1, k.weight);
        engine.StepFrames(1);
        EXPECT_NEAR(arms->GetTransform().LocalPosition().y, k.armsY, 1e-5f) << "weight " << k.weight;
        EXPECT_EQ(gun->ActiveSelf(), k.gunActive) << "weight " << k.weight;
        Destroy(&a->GetGameObject());
    }
}

// Raising the weight does not deliver late what was passed at weight 0: the log ends at one tick,
// from the two frames after the change.
TEST_F(LayerBlending, ALayerOfWeightZeroKeepsPlayingButFiresNoEvents) {
    Animator* a = MakeAnimator("Animations/Layers", "Guard");
    auto* log = a->GetGameObject().AddComponent<EventLog>();
    a->SetLayerWeight(1, 0);
    engine.StepFrames(4);
    EXPECT_EQ(log->ticks, 0);
    EXPECT_FLOAT_EQ(a->GetNormalizedTime(1), 1.0f) << "its state machine still advanced";
    a->SetLayerWeight(1, 1);
    engine.StepFrames(2);
    EXPECT_EQ(log->ticks, 1);
}
