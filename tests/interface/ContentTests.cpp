/*
 * Loads a demo scene authored as data and checks that its components arrive with the expected
 * field values and cross-references, then draws the interface and clicks a button. The order
 * matters: the demo resources are written into the engine's data folder, the scene is loaded, a
 * frame is stepped, and then objects are looked up by name.
 */
#include <gtest/gtest.h>

#include "DemoResources.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/InterfaceRenderer.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"

using namespace Engine;
using namespace Engine::UI;

namespace {
// Gives null both when no object has the name and when the object lacks the component.
template <class T> T* Find(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

TEST(InterfaceContentTest, AnAuthoredInterfaceLoadsWithItsFieldsAndReferences) {
    TestEngine engine;
    ASSERT_TRUE(TestSupport::MakeDemoResources(std::filesystem::path(engine.DataDir()) / "Resources"));
    SceneManager::LoadScene("UiDemo");
    engine.StepFrames(1);
    for (const LogLine& line : engine.Logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    auto* title = Find<Text>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Shadow <color=#ffcc00ff>Heist</color>");
    EXPECT_EQ(title->Alignment(), TextAnchor::MiddleCenter);
    ASSERT_NE(title->GetFont(), nullptr);
    EXPECT_EQ(title->GetFont()->ResourcePath(), "Fonts/DejaVuSans");

    auto* timer = Find<Image>("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Type(), ImageType::Filled);
    EXPECT_EQ(timer->FillMethod(), ImageFillMethod::Radial360);
    EXPECT_FLOAT_EQ(timer->FillAmount(), 0.65f);

    auto* badge = Find<Image>("Badge");
    ASSERT_NE(badge->GetSprite(), nullptr);
    EXPECT_EQ(badge->GetSprite()->PixelSize(), (Vector2{64, 48}));
    // 200 x 128 units at 2/3 pixel per unit, the 4:3 picture fitted inside and centred.
    Rect drawn = badge->DrawnRect(badge->GetWorldRect());
    // The height is the tighter limit: 128 x 2/3 is 85.3 pixels, and at 4:3 that needs a width of
    // 113.8, which fits in the 133.3 available.
    EXPECT_NEAR(drawn.height, 128.0f * 2 / 3, 1e-3f);
    EXPECT_NEAR(drawn.width, 128.0f * 2 / 3 * 4 / 3, 1e-3f);

    auto* play = Find<Button>("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->TargetGraphic(), static_cast<Graphic*>(Find<Image>("Play")));
    EXPECT_EQ(play->Colors().pressedColor, (Color{160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1}));

    auto* volume = Find<Slider>("Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->Value(), 0.7f);
    ASSERT_NE(volume->FillRect(), nullptr);
    // The slider shows its value through anchors: at 0.7 the fill ends, and the handle is
    // anchored, seven tenths of the way along.
    EXPECT_FLOAT_EQ(volume->FillRect()->AnchorMax().x, 0.7f);
    EXPECT_FLOAT_EQ(volume->HandleRect()->AnchorMin().x, 0.7f);

    auto* music = Find<Toggle>("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsOn());
    EXPECT_EQ(music->Checkmark(), static_cast<Graphic*>(Find<Image>("Checkmark")));

    EXPECT_EQ(MeshRenderer::AllRenderers().size(), 5u);
    EXPECT_EQ(Find<MeshFilter>("Floor")->Primitive(), MeshPrimitive::Plane);
    EXPECT_NE(RenderSettings::Skybox(), nullptr);

    // Every graphic is drawn, and the authored button answers a click.
    SpriteBatch batch;
    InterfaceRenderer::Draw(batch);
    // The exact count ties the test to the demo scene, so adding a drawn graphic there changes
    // this number.
    EXPECT_EQ(InterfaceRenderer::LastDrawCount(), 12u);
    EXPECT_GT(batch.Vertices().size(), 0u);
    int clicks = 0;
    play->onClick.AddListener([&clicks] { ++clicks; });
    EXPECT_TRUE(EventSystem::Click(*play));
    // The frames let the click run its course before the count is read.
    engine.StepFrames(2);
    EXPECT_EQ(clicks, 1);
}
