/*
 * Opens each screen in four phone and tablet shapes, both ways up, and checks where its controls
 * lie. One test requires the whole rect of each visible control to be on the screen. The other is
 * stricter about the edge but measures labels by the box their text fills, then compares the
 * controls in pairs and asks for a gap between them. Full-screen backdrops divide the controls
 * into layers, so a dialog is not compared with what it covers. Both tests call Open first, which
 * sets the width and height they measure against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/Graphics/Screen.h"
#include "engine/Platform/Application.h"
#include "engine/Testing/TestEngine.h"

namespace {

struct Shape {
    const char* name;
    int width, height;  // landscape; portrait swaps them
};

// The short side is 1080 in each shape, and 2340 / 1080 equals 19.5 / 9. The labels become part of
// test names, where a dot is not allowed, hence 19_5x9.
constexpr Shape Shapes[] = {{"16x9", 1920, 1080}, {"19_5x9", 2340, 1080}, {"20x9", 2400, 1080}, {"4x3", 1440, 1080}};

struct LayoutCase {
    std::string screen;
    Shape shape;
    bool portrait;
};

// Gives eight cases for each screen: four shapes in two orientations.
std::vector<LayoutCase> AllCases() {
    std::vector<LayoutCase> cases;
    for (const std::string& screen : ScreenOpener::ScreenNames())
        for (const Shape& shape : Shapes)
            for (bool portrait : {false, true}) cases.push_back({screen, shape, portrait});
    return cases;
}

// GoogleTest finds this through argument-dependent lookup and prints a case with it, so it has to
// stay in the namespace of LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.screen << " " << c.shape.name << (c.portrait ? " portrait" : " landscape");
}

class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    Engine::TestEngine engine;
    int width = 0, height = 0;

    // Size and orientation are set before the screen opens, so it is opened under the shape being
    // tested. Portrait swaps the sides: 1920 x 1080 becomes 1080 x 1920. The ASSERT macro needs a
    // function that returns void.
    void Open(const LayoutCase& c) {
        width = c.portrait ? c.shape.height : c.shape.width;
        height = c.portrait ? c.shape.width : c.shape.height;
        Engine::Screen::SetVirtualSize(width, height);
        Engine::Application::SetOrientation(c.portrait ? Engine::ScreenOrientation::Portrait
                                                       : Engine::ScreenOrientation::Landscape);
        ASSERT_NE(ScreenTest::OpenShippedScreen(engine, c.screen), nullptr);
    }
};

// What a control takes of the screen: a label the box its text fills where its alignment puts
// it (a label's rect is often wider than what it writes), anything else its whole rect.
Engine::Rect InkRect(Engine::UI::Graphic& g) {
    const Engine::Rect r = g.GetWorldRect();
    auto* text = dynamic_cast<Engine::UI::Text*>(&g);
    auto* rt = g.GetGameObject().GetComponent<Engine::UI::RectTransform>();
    // A size of zero or less would spoil the divisions below, so such a label counts with its
    // whole rect.
    if (!text || !rt || rt->Size().x <= 0 || rt->Size().y <= 0) return r;
    // Scales from the label's own units to screen pixels. A label 100 units wide that covers 200
    // px has sx = 2, so text needing 30 units takes 60 px; centred, it starts (200 - 60) * 0.5 =
    // 70 px from the left edge of the rect.
    const float sx = r.width / rt->Size().x, sy = r.height / rt->Size().y;
    const Engine::Vector2 need = text->PreferredSize(rt->Size().x);
    const float w = std::min(need.x * sx, r.width), h = std::min(need.y * sy, r.height);
    // The alignment value counts row by row, three to a row: 5 gives 5 % 3 = 2, right, and 5 / 3 =
    // 1, middle. Screen y grows upwards, so the upper row takes fy = 1 and the lower one 0.
    const int a = static_cast<int>(text->Alignment());
    const float fx = static_cast<float>(a % 3) / 2.0f;        // left, centre, right
    const float fy = 1.0f - static_cast<float>(a / 3) / 2.0f;  // upper, middle, lower
    return {r.x + (r.width - w) * fx, r.y + (r.height - h) * fy, w, h};
}

// The walk starts at the object itself, so an object also counts as below itself.
bool Below(const Engine::GameObject& object, const Engine::GameObject& ancestor) {
    for (const Engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &ancestor) return true;
    return false;
}

// A full-screen picture that takes the taps: a dialog's backdrop, which dims what is under it.
bool IsBackdrop(Engine::UI::Graphic& g, float width, float height) {
    auto* image = dynamic_cast<Engine::UI::Image*>(&g);
    if (!image || !image->RaycastTarget() || !g.IsActiveAndEnabled() || g.DrawColor().a < 0.3f) return false;
    const Engine::Rect r = g.GetWorldRect();
    // One pixel of tolerance on each side allows for rounding in the layout.
    return r.x <= 1 && r.y <= 1 && r.XMax() >= width - 1 && r.YMax() >= height - 1;
}

TEST_P(ScreenLayout, EveryVisibleControlLiesInsideTheScreen) {
    Open(GetParam());

    const Engine::Rect screen(0, 0, static_cast<float>(width), static_cast<float>(height));
    constexpr float slack = 0.5f;  // rounding of the layout
    int checked = 0;
    for (Engine::UI::Graphic* control : ScreenTest::VisibleControls()) {
        const Engine::Rect r = control->GetWorldRect();
        ++checked;
        EXPECT_TRUE(r.x >= -slack && r.y >= -slack && r.XMax() <= screen.width + slack &&
                    r.YMax() <= screen.height + slack)
            << ScreenTest::PathOf(control->GetGameObject()) << " at (" << r.x << ", " << r.y << ", " << r.width
            << " x " << r.height << ") on a " << width << " x " << height << " screen";
    }
    // Keeps a screen that shows no controls from passing with an empty loop.
    EXPECT_GT(checked, 0) << "the screen shows controls";
}

TEST_P(ScreenLayout, EveryVisibleControlKeepsTheSafeMarginsAndNoneTouchesAnother) {
    Open(GetParam());
    // A phone's rounded corners, cut-outs and gesture bars take the outermost few pixels.
    const float margin = 0.02f * static_cast<float>(std::min(width, height));
    // With a short side of 1080 the margin is 0.02 * 1080 = 21.6 px, so an edge may come as near
    // as 21.1 px.
    constexpr float slack = 0.5f;  // rounding of the layout
    struct Drawn {
        Engine::UI::Graphic* control;
        Engine::Rect ink;
        int layer;  // backdrops drawn before it: controls under a dialog are not in its way
    };
    std::vector<Drawn> drawn;
    // Runs on across the canvases and is not reset for each. A backdrop raises it before the
    // graphic itself is recorded, so whatever follows gets the higher number; this relies on the
    // graphics being listed in drawing order.
    int layer = 0;
    const std::vector<Engine::UI::Graphic*> controls = ScreenTest::VisibleControls();
    for (Engine::UI::Canvas* canvas : Engine::UI::Canvas::AllCanvases()) {
        if (!canvas->IsRootCanvas()) continue;
        std::vector<Engine::UI::Graphic*> graphics;
        canvas->GetGameObject().GetComponentsInChildren(graphics);
        for (Engine::UI::Graphic* g : graphics) {
            if (IsBackdrop(*g, static_cast<float>(width), static_cast<float>(height))) ++layer;
            if (std::find(controls.begin(), controls.end(), g) != controls.end()) drawn.push_back({g, InkRect(*g), layer});
        }
    }
    ASSERT_FALSE(drawn.empty());
    for (const Drawn& d : drawn) {
        const Engine::Rect& r = d.ink;
        EXPECT_TRUE(r.x >= margin - slack && r.y >= margin - slack && r.XMax() <= width - margin + slack &&
                    r.YMax() <= height - margin + slack)
            << ScreenTest::PathOf(d.control->GetGameObject()) << " at (" << r.x << ", " << r.y << ", " << r.width
            << " x " << r.height << ") is within " << margin << " px of the edge of a " << width << " x " << height
            << " screen";
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            const Engine::GameObject& oa = a.control->GetGameObject();
            const Engine::GameObject& ob = b.control->GetGameObject();
            // Leaves out pairs with a backdrop between them, and an object paired with its own
            // ancestor, such as a button and the label on it, which overlap by design.
            if (a.layer != b.layer || Below(oa, ob) || Below(ob, oa)) continue;
            // Touching counts: two controls need at least a pixel between them.
            const bool apart = a.ink.XMax() + 1 <= b.ink.x || b.ink.XMax() + 1 <= a.ink.x ||
                               a.ink.YMax() + 1 <= b.ink.y || b.ink.YMax() + 1 <= a.ink.y;
            // A gap on one axis is enough: a box ending at x = 100 is apart from one starting at
            // 101, but not from one starting at 100.5.
            EXPECT_TRUE(apart) << ScreenTest::PathOf(oa) << " and " << ScreenTest::PathOf(ob) << " touch on a " << width
                               << " x " << height << " screen";
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return info.param.screen + "_" + info.param.shape.name + (info.param.portrait ? "_Portrait" : "_Landscape");
});

}  // namespace
