#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "engine/Graphics/Screen.h"
#include "engine/Platform/Application.h"
#include "engine/Testing/TestEngine.h"

namespace {

struct Shape {
    const char* name;
    int width, height;  // landscape; portrait swaps them
};

constexpr Shape Shapes[] = {{"16x9", 1920, 1080}, {"19_5x9", 2340, 1080}, {"4x3", 1440, 1080}};

struct LayoutCase {
    std::string screen;
    Shape shape;
    bool portrait;
};

std::vector<LayoutCase> AllCases() {
    std::vector<LayoutCase> cases;
    for (const std::string& screen : ScreenOpener::ScreenNames())
        for (const Shape& shape : Shapes)
            for (bool portrait : {false, true}) cases.push_back({screen, shape, portrait});
    return cases;
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.screen << " " << c.shape.name << (c.portrait ? " portrait" : " landscape");
}

class ScreenLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayout, EveryVisibleControlLiesInsideTheScreen) {
    const LayoutCase& c = GetParam();
    Engine::TestEngine engine;
    const int width = c.portrait ? c.shape.height : c.shape.width;
    const int height = c.portrait ? c.shape.width : c.shape.height;
    Engine::Screen::SetVirtualSize(width, height);
    Engine::Application::SetOrientation(c.portrait ? Engine::ScreenOrientation::Portrait
                                                   : Engine::ScreenOrientation::Landscape);
    ASSERT_NE(ScreenTest::OpenShippedScreen(engine, c.screen), nullptr);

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
    EXPECT_GT(checked, 0) << "the screen shows controls";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return info.param.screen + "_" + info.param.shape.name + (info.param.portrait ? "_Portrait" : "_Landscape");
});

}  // namespace
