/*
 * Checks how rectangles are worked out from anchors, pivot, position, size and scale, and how a
 * canvas scales its units to the screen. Most canvases here use one unit per pixel, so expected
 * numbers can be read as screen pixels with the origin at the bottom left. The scaling cases
 * instead set a virtual screen size and a reference resolution. Layout is read straight after the
 * setters, without stepping a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "InterfaceTestSupport.h"
#include "engine/Graphics/Screen.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;
using namespace Engine::UI;
using namespace Engine::UI::TestSupport;

namespace {

// The cases fill this by position, so a change in the order of the fields has to be made in the
// case table too.
struct LayoutCase {
    const char* name;
    // The size is the anchor span plus sizeDelta, and anchoredPosition moves the pivot away from
    // its reference point between the anchors.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector3 scale;
    // Added to the anchored position, not replaced by it.
    Vector3 localPosition;
    Rect expected;  // screen pixels
};

std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

void ExpectRect(const Rect& actual, const Rect& expected) {
    // Each component is compared on its own with a small tolerance, so a failure shows which one
    // is off and float rounding does not matter.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class AnchoredLayout : public ::testing::TestWithParam<LayoutCase> {};

}  // namespace

// The canvas is 1280 x 720 pixels at one unit per pixel.
TEST_P(AnchoredLayout, PlacesTheRectangleByAnchorsPivotPositionAndScale) {
    TestEngine engine;
    const LayoutCase& c = GetParam();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = GameObject::Create("Element");
    go->GetTransform().SetParent(&canvas->GetTransform(), false);
    go->GetTransform().SetLocalScale(c.scale);
    go->GetTransform().SetLocalPosition(c.localPosition);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchoredPosition);
    rt->SetSizeDelta(c.sizeDelta);

    ExpectRect(rt->GetWorldRect(), c.expected);
    // Screen pixels and canvas units agree here because the scale factor is 1.
    ExpectRect(rt->GetCanvasRect(), c.expected);
}

// Insets: 1280 - 20 = 1260 wide, and the centred pivot splits the 20 into 10 on each side. Top
// right corner: the pivot lands on 1270, 700, and the rectangle extends left and down from it to
// 1170, 650. Top-left pivot: the top edge is at 360, so the bottom is 360 - 100 = 260. Scaled: 100
// x 50 doubles to 200 x 100 around 640, 360, giving 540, 310. Mirrored: the rectangle runs left
// from x 100 to 0, and its width is still reported as positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredLayout,
    ::testing::Values(
        LayoutCase{"StretchedOverTheWholeCanvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1, 1}, {}, {0, 0, 1280, 720}},
        LayoutCase{"StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {1, 1, 1}, {}, {10, 20, 1260, 680}},
        LayoutCase{"StretchedAndShifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {15, -5}, {-20, -40}, {1, 1, 1}, {}, {25, 15, 1260, 680}},
        LayoutCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1, 1}, {}, {10, 20, 100, 50}},
        LayoutCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1, 1, 1}, {}, {1170, 650, 100, 50}},
        LayoutCase{"TopBandAcrossTheWidth", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {1, 1, 1}, {}, {0, 640, 1280, 80}},
        LayoutCase{"CentredWithTopLeftPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {200, 100}, {1, 1, 1}, {}, {640, 260, 200, 100}},
        LayoutCase{"ScaledAboutACentredPivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {2, 2, 1}, {}, {540, 310, 200, 100}},
        LayoutCase{"ScaledAboutACornerPivot", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, {0.5f, 0.5f, 1}, {}, {10, 10, 50, 25}},
        LayoutCase{"MirroredByANegativeScale", {0, 0}, {0, 0}, {0, 0}, {100, 10}, {100, 50}, {-1, 1, 1}, {}, {0, 10, 100, 50}},
        LayoutCase{"MovedByTheTransformsLocalPosition", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1, 1}, {5, -5, 0}, {15, 15, 100, 50}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(NestedLayout, ChildrenLayOutInTheirParentsRectAndInheritItsScale) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeElement("Panel", canvas, {100, 100, 400, 200});
    // With the pivot in the corner, the scale applied later leaves the panel's corner at 100, 100.
    panel->GetComponent<RectTransform>()->SetPivot({0, 0});
    GameObject* child = MakeFullScreen("Child", panel);
    // 40 units less than the panel each way leaves 360 x 160 with a margin of 20, so the child
    // starts at 120, 120. Its own rect is measured from its centred pivot and hence starts at
    // -180, -80.
    child->GetComponent<RectTransform>()->SetSizeDelta({-40, -40});
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), {120, 120, 360, 160});

    // Halves the child's margin as well as its size: 100 + 20 / 2 = 110, and 360 x 160 becomes 180
    // x 80.
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), {110, 110, 180, 80});
    // The local rect stays in the child's own units.
    ExpectRect(child->GetComponent<RectTransform>()->GetRect(), {-180, -80, 360, 160});
}

TEST(NestedLayout, AnObjectWithoutARectTransformPassesItsParentsRectThrough) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeElement("Panel", canvas, {100, 100, 400, 200});
    // Has a plain transform only, so the child has to be laid out against the panel's rectangle,
    // two levels up.
    GameObject* group = GameObject::Create("Group");
    group->GetTransform().SetParent(&panel->GetTransform(), false);
    GameObject* child = MakeFullScreen("Child", group);
    ExpectRect(child->GetComponent<RectTransform>()->GetWorldRect(), {100, 100, 400, 200});
}

TEST(NestedLayout, AnElementWithoutACanvasAboveHasNoScreenRect) {
    TestEngine engine;
    GameObject* loose = GameObject::Create("Loose");
    auto* rt = loose->AddComponent<RectTransform>();
    // Without a root canvas there is nothing to map to the screen, so the world rect is empty,
    // while the local rect still shows the default 100 x 100 size around a centred pivot.
    ExpectRect(rt->GetWorldRect(), {});
    ExpectRect(rt->GetRect(), {-50, -50, 100, 100});
    EXPECT_EQ(rt->RootCanvas(), nullptr);
}

namespace {
struct ScaleCase {
    const char* name;
    int screenWidth, screenHeight;
    // 0 follows the screen's width, 1 its height, and values between blend the two.
    float match;
    float expectedScale;
    // The default lets the matching cases leave out the last value.
    CanvasMatchMode mode = CanvasMatchMode::MatchWidthOrHeight;
};
std::ostream& operator<<(std::ostream& os, const ScaleCase& c) { return os << c.name; }
class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};
}  // namespace

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheScreen) {
    TestEngine engine;
    const ScaleCase& c = GetParam();
    // The canvas takes its scale from the screen, so the size is set before anything is read.
    Screen::SetVirtualSize(c.screenWidth, c.screenHeight);
    GameObject* go = GameObject::Create("Canvas");
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetReferenceResolution({1920, 1080});
    canvas->SetMatchWidthOrHeight(c.match);
    canvas->SetScreenMatchMode(c.mode);

    EXPECT_NEAR(canvas->ScaleFactor(), c.expectedScale, 1e-4f);
    // The canvas size is in units, so it shrinks as the factor grows: 1280 pixels at 2 / 3 are
    // 1920 units.
    EXPECT_NEAR(canvas->Size().x, static_cast<float>(c.screenWidth) / c.expectedScale, 1e-2f);
    EXPECT_NEAR(canvas->Size().y, static_cast<float>(c.screenHeight) / c.expectedScale, 1e-2f);

    // A 192 x 108 unit element in the bottom-left corner covers the scaled pixels.
    GameObject* e = MakeElement("Corner", go, {0, 0, 192, 108});
    Rect px = e->GetComponent<RectTransform>()->GetWorldRect();
    // At a factor of 2 / 3 the 192 x 108 units cover 128 x 72 pixels.
    EXPECT_NEAR(px.width, 192 * c.expectedScale, 1e-2f);
    EXPECT_NEAR(px.height, 108 * c.expectedScale, 1e-2f);
    Rect units = e->GetComponent<RectTransform>()->GetCanvasRect();
    // In canvas units the element keeps its size whatever the screen is.
    EXPECT_NEAR(units.width, 192, 1e-2f);
}

// For 2560 x 1080 the ratios to the reference are 1.3333 in width and 1 in height. Halfway gives
// 1.1547, the geometric mean, not the plain average of 1.1667. Expand takes the smaller ratio and
// ignores the match value: the portrait screen has 0.5625 and 1.7778 and yields 0.5625 even with
// match 1, and 1440 x 1080 yields 1440 / 1920 = 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasScaling,
                         ::testing::Values(ScaleCase{"ReferenceSizeIsOne", 1920, 1080, 0.5f, 1.0f},
                                           ScaleCase{"SmallerScreenSameShape", 1280, 720, 0.5f, 2.0f / 3.0f},
                                           ScaleCase{"WiderScreenMatchingWidth", 2560, 1080, 0, 2560.0f / 1920.0f},
                                           ScaleCase{"WiderScreenMatchingHeight", 2560, 1080, 1, 1.0f},
                                           ScaleCase{"WiderScreenHalfway", 2560, 1080, 0.5f, 1.1547005f},
                                           ScaleCase{"PortraitScreenMatchingWidth", 1080, 1920, 0, 0.5625f},
                                           // Expand keeps the whole reference rectangle on screen.
                                           ScaleCase{"WiderScreenExpanding", 2560, 1080, 0.5f, 1.0f, CanvasMatchMode::Expand},
                                           ScaleCase{"PortraitScreenExpanding", 1080, 1920, 1, 0.5625f, CanvasMatchMode::Expand},
                                           ScaleCase{"SquarerScreenExpanding", 1440, 1080, 0.5f, 0.75f, CanvasMatchMode::Expand}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });
