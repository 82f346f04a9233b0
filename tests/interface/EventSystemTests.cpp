/*
 * Checks which graphic and which component receive a pointer event, and when a press turns into a
 * click. Raycast answers at once from the current scene, while injected events wait in a queue
 * until frames are stepped. Canvas order, sibling order, active state and the raycast flag decide
 * the hit; the handler is then looked up from that graphic through its parents. A press stays with
 * the component it began on until it is released or cancelled.
 */
#include <gtest/gtest.h>

#include "InterfaceTestSupport.h"
#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/InterfaceRenderer.h"
#include "engine/UI/ModalLayer.h"
#include "engine/UI/PointerHandler.h"

using namespace Engine;
using namespace Engine::UI;
using namespace Engine::UI::TestSupport;

namespace {

// Counts the pointer events a plain component receives.
struct PointerProbe : Component, PointerHandler {
    // Ups and clicks are counted apart because a release away from the element gives an up without
    // a click.
    int downs = 0, ups = 0, clicks = 0, drags = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    void OnDrag(const PointerEventData&) override { ++drags; }
};

}  // namespace

TEST(EventSystemTest, DeactivatingAPanelHidesItAndTakesItsChildrenOutOfHitTesting) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    int background = 0, play = 0;
    // Fills the whole screen behind the panel, so that a tap that misses the hidden button has
    // somewhere to land.
    MakeButton("Background", canvas, {0, 0, 1280, 720}, &background);
    GameObject* panel = MakeFullScreen("MainMenu", canvas);
    Button* button = MakeButton("Play", panel, {500, 300, 280, 120}, &play);
    SpriteBatch batch;
    InterfaceRenderer::Draw(batch);
    // One image per button; the panel has no graphic of its own and adds nothing.
    EXPECT_EQ(InterfaceRenderer::LastDrawCount(), 2u);
    // The centre of Play: 500 + 280 / 2 and 300 + 120 / 2.
    EXPECT_EQ(EventSystem::Raycast({640, 360}), button->TargetGraphic());

    panel->SetActive(false);
    batch.Clear();
    InterfaceRenderer::Draw(batch);
    EXPECT_EQ(InterfaceRenderer::LastDrawCount(), 1u);
    EXPECT_NE(EventSystem::Raycast({640, 360}), button->TargetGraphic());
    // False because the button is hidden, yet the tap is still sent to where it would be.
    EXPECT_FALSE(EventSystem::Click(*button));
    engine.StepFrames(2);
    EXPECT_EQ(play, 0);
    EXPECT_EQ(background, 1);  // the tap went to what is visible there

    panel->SetActive(true);
    EXPECT_TRUE(EventSystem::Click(*button));
    engine.StepFrames(2);
    EXPECT_EQ(play, 1);
}

TEST(EventSystemTest, AFullScreenBlockerOnAHigherCanvasTakesTheClick) {
    TestEngine engine;
    int play = 0;
    GameObject* game = MakeCanvas("Game", 5);
    Button* button = MakeButton("Play", game, {500, 300, 280, 120}, &play);

    // The layer's canvas has to end up above the game canvas with its sort order of 5, and it
    // blocks the whole screen, not just the area of its own button.
    GameObject* dialog = ModalLayer::Open("Dialog");
    int ok = 0;
    Button* okButton = MakeButton("Ok", dialog, {100, 100, 100, 60}, &ok);
    EXPECT_FALSE(EventSystem::Click(*button));
    engine.StepFrames(2);
    EXPECT_EQ(play, 0);
    EXPECT_TRUE(EventSystem::Click(*okButton));
    engine.StepFrames(2);
    EXPECT_EQ(ok, 1);

    ModalLayer::Close(dialog);
    // A frame passes after the close before the game's button is expected to be reachable again.
    engine.StepFrames(1);
    EXPECT_TRUE(EventSystem::Click(*button));
    engine.StepFrames(2);
    EXPECT_EQ(play, 1);
}

TEST(EventSystemTest, TheTopmostGraphicTakesTheHit) {
    TestEngine engine;
    // Created first but sorted above: canvas order beats creation order.
    GameObject* top = MakeCanvas("Top", 10);
    GameObject* bottom = MakeCanvas("Bottom", 0);
    // The rectangles overlap on purpose: x and y run from 0 to 100 for the first, 0 to 300 for the
    // second and 200 to 500 for the third. Point 50 tests canvas order, 230 sibling order, and 150
    // lies in the second alone.
    Button* onTop = MakeButton("OnTop", top, {0, 0, 100, 100});
    Button* earlier = MakeButton("Earlier", bottom, {0, 0, 300, 300});
    Button* later = MakeButton("Later", bottom, {200, 200, 300, 300});
    // Placed relative to its parent, so it covers 200 + 50 = 250 to 300 on screen, and point 270
    // lies in it.
    GameObject* child = MakeElement("Child", &later->GetGameObject(), {50, 50, 50, 50});
    auto* childImage = child->AddComponent<Image>();

    EXPECT_EQ(EventSystem::Raycast({50, 50}), onTop->TargetGraphic());
    EXPECT_EQ(EventSystem::Raycast({150, 150}), earlier->TargetGraphic());
    EXPECT_EQ(EventSystem::Raycast({230, 230}), later->TargetGraphic());  // later sibling over earlier
    EXPECT_EQ(EventSystem::Raycast({270, 270}), childImage);              // child over its parent
    // A child graphic without a handler of its own passes the hit to its parent's button.
    EXPECT_EQ(EventSystem::FindHandler(*childImage), later);
    EXPECT_EQ(EventSystem::Raycast({900, 600}), nullptr);

    // A graphic that is no raycast target, or is disabled, lets the hit through to the next one
    // below.
    childImage->SetRaycastTarget(false);
    EXPECT_EQ(EventSystem::Raycast({270, 270}), later->TargetGraphic());
    later->TargetGraphic()->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast({230, 230}), earlier->TargetGraphic());
}

TEST(EventSystemTest, AnyComponentCanHandlePointerEventsAndKnowsWhenThePressIsOverTheInterface) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = MakeElement("Pad", canvas, {0, 0, 400, 400});
    pad->AddComponent<Image>();
    auto* probe = pad->AddComponent<PointerProbe>();

    EventSystem::InjectPointerDown({100, 100}, 2);
    EventSystem::InjectPointerMove({150, 120}, 2);
    // This point is off the pad, which ends at 400, but the drag still goes to the component that
    // was pressed.
    EventSystem::InjectPointerMove({600, 500}, 2);
    engine.StepFrames(3);
    // Where the press began decides this, not where the finger is now.
    EXPECT_TRUE(EventSystem::IsPointerOverInterface(2));
    EventSystem::InjectPointerUp({600, 500}, 2);
    engine.StepFrames(1);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->drags, 2);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(probe->clicks, 0);  // released off the pad
    EXPECT_FALSE(EventSystem::IsPointerOverInterface(2));

    EventSystem::InjectPointerDown({900, 600}, 2);
    engine.StepFrames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverInterface(2));  // a press on the 3D view
    // Every injected event has been consumed by the stepped frames, so none is left in the queue.
    EXPECT_EQ(EventSystem::PendingInjections(), 0u);
}

TEST(EventSystemTest, SwitchingThePassOffCancelsPressesWithoutClicks) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("Play", canvas, {0, 0, 200, 200}, &clicks);
    EventSystem::InjectPointerDown({100, 100});
    engine.StepFrames(1);
    EventSystem::SetEnabled(false);
    // Switching off releases the pressed button at once, without waiting for a frame.
    EXPECT_EQ(button->CurrentState(), SelectionState::Normal);
    EventSystem::InjectPointerUp({100, 100});
    engine.StepFrames(1);
    EXPECT_EQ(clicks, 0);
    EventSystem::SetEnabled(true);
    EventSystem::Click(*button);
    engine.StepFrames(2);
    // One click, from the new press alone: the cancelled press left nothing behind.
    EXPECT_EQ(clicks, 1);
}
