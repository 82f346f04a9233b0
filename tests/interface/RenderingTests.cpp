#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "DemoResources.h"
#include "InterfaceTestSupport.h"
#include "WindowedEngine.h"
#include "engine/Graphics/Camera.h"
#include "engine/Graphics/Light.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Scene/SceneManager.h"
#include "engine/UI/Text.h"

using namespace Engine;
using namespace Engine::UI;
using namespace Engine::UI::TestSupport;

namespace {

struct Rgb {
    int r, g, b;
};

// A pixel by screen coordinates (bottom-left origin).
Rgb At(const Engine::Image& image, int x, int y) {
    auto p = image.Pixel(x, image.Height() - 1 - y);
    return {p[0], p[1], p[2]};
}

int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

void UseBlueSky() {
    auto sky = std::make_shared<MaterialAsset>();
    sky->SetShading(MaterialShading::Sky);
    sky->SetColor("_Color1", {0.1f, 0.2f, 0.9f, 1});
    RenderSettings::SetSkybox(sky);
}

#define REQUIRE_DRAWING(engine)                                                               \
    if (!(engine).Drawing()) GTEST_SKIP() << "no drawing here: " << (engine).WhyNot()

}  // namespace

TEST(RenderingTest, ARedBoxInFrontOfTheCameraRendersRedOnTheBlueSky) {
    WindowedEngine engine(320, 180);
    REQUIRE_DRAWING(engine);
    UseBlueSky();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();  // shines along +Z, onto the box's front
    GameObject* box = GameObject::Create("Box");
    box->GetTransform().SetPosition({0, 0, 3});
    box->AddComponent<MeshFilter>()->SetPrimitive(MeshPrimitive::Box);
    box->AddComponent<MeshRenderer>()->SetColor(Color::Red());

    auto shot = engine.Screenshot(engine.DataDir() + "/box.png");
    ASSERT_TRUE(shot) << "rendered on " << WindowedEngine::DisplayDescription();
    ASSERT_EQ(shot->Width(), 320);
    Rgb centre = At(*shot, 160, 90);
    EXPECT_GT(centre.r, 100);
    EXPECT_GT(centre.r, 2 * centre.g);
    EXPECT_GT(centre.r, 2 * centre.b);
    Rgb corner = At(*shot, 3, 176);
    EXPECT_GT(corner.b, corner.r + 40);
    EXPECT_GT(corner.b, corner.g + 20);
}

TEST(RenderingTest, ALabelRendersItsGlyphsInsideItsRectangle) {
    WindowedEngine engine(320, 180);
    REQUIRE_DRAWING(engine);
    UseBlueSky();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* labelObject = MakeElement("Label", canvas, {40, 60, 240, 60});
    auto* label = labelObject->AddComponent<Text>();
    label->SetText("HEIST");
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(Color::White());

    auto shot = engine.Screenshot(engine.DataDir() + "/label.png");
    ASSERT_TRUE(shot);
    int inside = 0;
    for (int y = 60; y < 120; ++y) {
        Rgb background = At(*shot, 10, y);  // same row, left of the label: the sky there
        for (int x = 40; x < 280; ++x)
            if (Difference(At(*shot, x, y), background) > 120) ++inside;
        // Nothing of the label spills to the right of its rectangle.
        for (int x = 290; x < 320; ++x) EXPECT_LT(Difference(At(*shot, x, y), background), 30) << x << "," << y;
    }
    EXPECT_GT(inside, 240 * 60 / 20);  // glyphs cover a fair share of the box
}

TEST(RenderingTest, TheDemoSceneRendersToAPng) {
    WindowedEngine engine(1280, 720);
    REQUIRE_DRAWING(engine);
    ASSERT_TRUE(MakeDemoResources(std::filesystem::path(engine.DataDir()) / "Resources"));
    SceneManager::LoadScene("UiDemo");
    engine.StepFrames(2);
    const char* wanted = std::getenv("HS_DEMO_SCREENSHOT");
    std::string path = wanted && *wanted ? wanted : engine.DataDir() + "/demo.png";
    auto shot = engine.Screenshot(path);
    ASSERT_TRUE(shot) << path;

    // The play button (360 x 110 units at 2/3 px per unit, 80 units above the bottom) is its blue.
    Rgb button = At(*shot, 640, 53 + 10);
    EXPECT_LT(Difference(button, {0x1f, 0x3a, 0x93}), 40);
    // "Heist" of the title is drawn in its tag colour somewhere in the title band.
    int gold = 0;
    for (int y = 600; y < 700; ++y)
        for (int x = 640; x < 1000; ++x) {
            Rgb p = At(*shot, x, y);
            if (p.r > 200 && p.g > 160 && p.b < 80) ++gold;
        }
    EXPECT_GT(gold, 200);
    // A scene with floor, crates, sky and interface has many colours.
    std::set<int> colours;
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8) {
            Rgb p = At(*shot, x, y);
            colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    EXPECT_GT(colours.size(), 60u);
}
