/*
 * Builds scenes in code or from JSON and checks what a frame would draw without drawing it. In
 * most tests a TestEngine comes first, then Graphics::BuildFrame fills a Renderer that has no
 * device, and the test reads back its cameras, light, sky and queue. The queue lists the visible
 * items, and Prepare then sorts them for one camera into opaque and transparent index lists.
 * Cameras, render settings and screen size are reached through static calls, so the engine has to
 * be running before a test touches them. The remaining tests cover scene loading, headless
 * screenshots and the projection on upright screens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Content/ContentLoader.h"
#include "engine/Graphics/Camera.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/Light.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Graphics/Screen.h"
#include "engine/Render/Material.h"
#include "engine/Render/Renderer.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

namespace {

// Depth and tag do separate jobs: depth places the camera in the draw order, while the tag makes
// it a candidate for Camera::Main.
GameObject* MakeCamera(const char* name, Vector3 position, float depth, bool main) {
    GameObject* go = GameObject::Create(name);
    if (main) go->SetTag("MainCamera");
    go->GetTransform().SetPosition(position);
    go->AddComponent<Camera>()->SetDepth(depth);
    return go;
}

// Returns the renderer rather than the object, so a caller can switch it off or reach its object
// in the same statement.
MeshRenderer* MakeBox(const char* name, Vector3 position, Color color) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    go->AddComponent<MeshFilter>()->SetPrimitive(MeshPrimitive::Box);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetColor(color);
    return r;
}

// The boxes in a scene get different colours, so a colour is enough to tell which box an item came
// from.
Color ColorOf(const DrawItem& item) { return item.material->GetColor(); }

}  // namespace

TEST(SceneDrawTest, ACameraAndMeshSceneBuildsTheExpectedDrawList) {
    TestEngine engine;
    MakeCamera("Main Camera", {0, 1, 0}, 0, true);
    GameObject* sunObject = GameObject::Create("Sun");
    // The light is turned away from +Z, so the direction check below would fail if its rotation
    // were not carried into the frame.
    sunObject->GetTransform().SetEulerAngles({50, 30, 0});
    auto* sun = sunObject->AddComponent<Light>();
    sun->SetIntensity(0.8f);

    MakeBox("Red", {0, 1, 5}, Color::Red());
    // An alpha below one sends this box and the next to the transparent list. The nearer one is
    // created first, so plain creation order would not pass the back-to-front check.
    MakeBox("Near glass", {0.5f, 1, 6}, {0, 0, 1, 0.5f});
    MakeBox("Far glass", {-0.5f, 1, 12}, {0, 1, 0, 0.4f});
    // From here on come three ways of not being drawn: a disabled renderer, an inactive object and
    // a renderer with no mesh.
    MakeBox("Hidden", {0, 1, 7}, Color::White())->SetEnabled(false);
    MakeBox("Inactive", {0, 1, 8}, Color::White())->GetGameObject().SetActive(false);
    GameObject* empty = GameObject::Create("No mesh");
    empty->AddComponent<MeshRenderer>();

    Renderer renderer;  // no device: frames are built and inspected, not drawn
    Graphics::BuildFrame(renderer, 1280, 720);

    ASSERT_EQ(renderer.Cameras().size(), 1u);
    EXPECT_FLOAT_EQ(renderer.Light().intensity, 0.8f);
    // The dot product of two unit vectors reaches 1 when they point the same way, so this compares
    // directions whatever length the light's vector has.
    EXPECT_NEAR(Vector3::Dot(renderer.Light().direction.Normalized(), sunObject->GetTransform().Forward()), 1.0f, 1e-5f);
    // Six objects carry a renderer, and the three that cannot be drawn are already left out of the
    // queue here.
    ASSERT_EQ(renderer.Queue().Items().size(), 3u);
    EXPECT_EQ(ColorOf(renderer.Queue().Items()[0]), Color::Red());
    // Elements 12 to 14 hold the translation, so index 14 is the z of the red box, placed at {0,
    // 1, 5}.
    EXPECT_FLOAT_EQ(renderer.Queue().Items()[0].model.m[14], 5.0f);

    // Prepare comes before the two lists are read. They hold indices into Items, not the items
    // themselves, hence the double lookup below.
    renderer.Queue().Prepare(renderer.Cameras()[0], 1280.0f / 720.0f);
    ASSERT_EQ(renderer.Queue().Opaque().size(), 1u);
    ASSERT_EQ(renderer.Queue().Transparent().size(), 2u);
    // Transparent surfaces draw back to front.
    EXPECT_EQ(ColorOf(renderer.Queue().Items()[renderer.Queue().Transparent()[0]]), (Color{0, 1, 0, 0.4f}));
    // The camera stands at z 0, so the green glass at z 12 comes first and the blue glass at z 6
    // is blended over it.
    EXPECT_EQ(ColorOf(renderer.Queue().Items()[renderer.Queue().Transparent()[1]]), (Color{0, 0, 1, 0.5f}));
}

// The cameras are created with depths 5, 0 and 1, so the expected order Main, Spare, Arms can come
// from sorting but not from creation.
TEST(SceneDrawTest, CamerasDrawByDepthFromTheLastThatClearsTheScreenAndTheFirstTaggedOneIsMain) {
    TestEngine engine;
    GameObject* arms = MakeCamera("Arms", {0, 0, 0}, 5, false);
    arms->GetComponent<Camera>()->SetClearFlags(CameraClear::DepthOnly);
    GameObject* main = MakeCamera("Main", {0, 2, 0}, 0, true);
    GameObject* spare = MakeCamera("Spare", {0, 3, 0}, 1, true);
    spare->GetComponent<Camera>()->SetClearFlags(CameraClear::DepthOnly);
    // Main and Spare both carry the tag. Arms was created before them but is untagged, so it is
    // passed over.
    EXPECT_EQ(Camera::Main(), main->GetComponent<Camera>());

    Renderer renderer;
    Graphics::BuildFrame(renderer, 640, 480);
    ASSERT_EQ(renderer.Cameras().size(), 3u);
    // The heights 2 and 3 identify Main and Spare in the built list, which is read by position.
    EXPECT_FLOAT_EQ(renderer.Cameras()[0].Position().y, 2);
    EXPECT_FLOAT_EQ(renderer.Cameras()[1].Position().y, 3);
    EXPECT_EQ(renderer.Cameras()[2].clear, CameraClear::DepthOnly);

    // A later camera that clears the colour hides the earlier ones; they are not drawn at all.
    for (CameraClear clear : {CameraClear::Sky, CameraClear::SolidColor}) {
        // Spare has depth 1, so once it clears the colour, Main at depth 0 drops out. Spare and
        // then Arms remain, and Arms still clears depth alone.
        spare->GetComponent<Camera>()->SetClearFlags(clear);
        Renderer covered;
        Graphics::BuildFrame(covered, 640, 480);
        ASSERT_EQ(covered.Cameras().size(), 2u);
        EXPECT_FLOAT_EQ(covered.Cameras()[0].Position().y, 3);
        EXPECT_EQ(covered.Cameras()[1].clear, CameraClear::DepthOnly);
    }

    // Disabling the component and deactivating its object both take a camera out of the choice.
    // Arms is still active at the end, yet Main gives null because an untagged camera is no
    // fallback.
    main->GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), spare->GetComponent<Camera>());
    spare->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(SceneDrawTest, ARunTimeMeshIsDrawnAsRebuilt) {
    TestEngine engine;
    GameObject* cone = GameObject::Create("Vision cone");
    auto* filter = cone->AddComponent<MeshFilter>();
    auto* r = cone->AddComponent<MeshRenderer>();
    r->SetColor({1, 1, 0, 0.3f});
    // The same renderer serves all the frames below, so an item count that stays at 1 also shows
    // that each build starts from an empty queue.
    Renderer renderer;
    Graphics::BuildFrame(renderer, 640, 480);
    EXPECT_TRUE(renderer.Queue().Items().empty());  // nothing to draw yet

    // The filter's mesh is held by reference and refilled in place, which is why the queued item
    // can be compared with its address.
    Mesh& mesh = filter->RuntimeMesh();
    for (int frame = 1; frame <= 3; ++frame) {
        mesh.Clear();
        // The far edge moves with the frame number, from z 1 to z 3, so bounds left over from the
        // previous shape would fail the check below.
        std::vector<Vector3> v{{0, 0, 0}, {-1, 0, static_cast<float>(frame)}, {1, 0, static_cast<float>(frame)}};
        std::vector<uint32_t> t{0, 1, 2};
        mesh.SetVertices(v);
        mesh.SetTriangles(t);
        Graphics::BuildFrame(renderer, 640, 480);
        ASSERT_EQ(renderer.Queue().Items().size(), 1u);
        EXPECT_EQ(renderer.Queue().Items()[0].mesh, &mesh);
        EXPECT_FLOAT_EQ(mesh.GetBounds().max.z, static_cast<float>(frame));
    }
}

TEST(SceneDrawTest, RenderSettingsComeFromTheSceneAndTheSkyFollowsItsMaterial) {
    TestEngine engine;
    // The root is set before the scene is loaded because the skybox is named by a path relative to
    // it.
    Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    Json scene = Json::parse(R"({
        "renderSettings": {"skybox": "Materials/DemoSky", "ambientLight": "#404040ff", "fog": true, "fogDensity": 0.02},
        "objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]
    })");
    ASSERT_TRUE(ContentLoader::LoadScene(scene, "inline scene"));
    ASSERT_NE(RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(RenderSettings::Skybox()->Shading(), MaterialShading::Sky);
    EXPECT_TRUE(RenderSettings::Fog().enabled);
    EXPECT_FLOAT_EQ(RenderSettings::Fog().density, 0.02f);

    Renderer renderer;
    Graphics::BuildFrame(renderer, 640, 480);
    // The expected zenith is computed from the loaded material, so the test does not depend on the
    // colours stored in the fixture.
    EXPECT_EQ(renderer.Sky().zenith, SkyColors::FromMaterial(*RenderSettings::Skybox()).zenith);
    // Hex 40 is 64, so each ambient channel is 64 / 255, about 0.251.
    EXPECT_NEAR(renderer.Light().ambient.r, 64.0f / 255.0f, 1e-3f);
    EXPECT_EQ(renderer.Light().intensity, 0.0f);  // no sun in this scene: ambient only

    // The game blends the sky colour at run time; the next frame draws the new colour.
    RenderSettings::Skybox()->SetColor("_Color1", Color{1, 0.5f, 0.2f, 1});
    // Skybox gives access to the material in use, so the changed colour reaches the renderer at
    // the next build without setting the skybox again.
    Graphics::BuildFrame(renderer, 640, 480);
    EXPECT_EQ(renderer.Sky().zenith, SkyColors::FromColor({1, 0.5f, 0.2f, 1}).zenith);
}

TEST(SceneDrawTest, ASceneLoadedWithoutRenderSettingsStartsFromTheDefaults) {
    TestEngine engine;
    Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    SceneManager::LoadScene("SkyScene");
    engine.StepFrames(1);
    // The first scene has to bring a skybox, or the null check after the second load would pass
    // even if nothing had been reset.
    ASSERT_NE(RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(RenderSettings::Skybox()->ResourcePath(), "Materials/DemoSky");

    SceneManager::LoadScene("PlainScene");
    engine.StepFrames(1);
    EXPECT_EQ(RenderSettings::Skybox(), nullptr);
    EXPECT_FALSE(RenderSettings::Fog().enabled);
}

TEST(SceneDrawTest, BadRenderSettingsFailTheSceneWithTheFieldNamed) {
    TestEngine engine;
    // One object holds two mistakes, a skybox that is not found and an unknown key. Both must
    // reach the log, so reading cannot stop at the first.
    Json scene = Json::parse(R"({"renderSettings": {"skybox": "Materials/Missing", "fogg": true}, "objects": []})");
    EXPECT_FALSE(ContentLoader::LoadScene(scene, "bad scene"));
    EXPECT_TRUE(engine.LogContains("renderSettings.skybox"));
    EXPECT_TRUE(engine.LogContains("fogg"));
}

TEST(SceneDrawTest, AHeadlessRunDrawsNothingSoAScreenshotRequestStaysPending) {
    TestEngine engine;
    EXPECT_EQ(Graphics::ActiveWindow(), nullptr);
    EXPECT_EQ(Graphics::ActiveRenderer(), nullptr);
    Graphics::RequestScreenshot(engine.DataDir() + "/never.png");
    // Stepping a frame is not the same as rendering one: after three steps the rendered count is
    // still 0 and the request is still waiting.
    engine.StepFrames(3);
    EXPECT_TRUE(Graphics::ScreenshotPending());
    EXPECT_TRUE(Graphics::LastScreenshot().empty());
    EXPECT_EQ(Graphics::RenderedFrames(), 0);
}

namespace {
// One screen size with the aspect the camera must at least cover across; a minimum of 0 leaves the
// vertical field of view as set.
struct UprightCase {
    const char* name;
    int width, height;
    float minimumAspect;
    float expectedX;  // where a point on the edge of a 16:9 view lands, as a share of the width
};
class UprightScreen : public ::testing::TestWithParam<UprightCase> {};
}  // namespace

TEST_P(UprightScreen, AMinimumAspectKeepsWhatTheCameraSeesAcross) {
    const UprightCase& c = GetParam();
    TestEngine engine;
    Screen::SetVirtualSize(c.width, c.height);
    GameObject* go = GameObject::Create("Camera");
    auto* camera = go->AddComponent<Camera>();
    camera->SetFieldOfView(60);
    camera->SetMinimumAspect(c.minimumAspect);
    // Ten units ahead, on the right edge of what a 16:9 screen shows.
    const float edge = 10.0f * std::tan(30.0f * Mathf::Deg2Rad) * (16.0f / 9.0f);
    // The edge lies at 10 * tan 30° * 16/9, about 10.26 units to the right.
    const Vector3 p = camera->WorldToScreenPoint({edge, 0, 10});
    EXPECT_NEAR(p.x / static_cast<float>(c.width), c.expectedX, 1e-3f);
    // The point is level with the camera, so it stays at mid-height whichever aspect applies.
    EXPECT_NEAR(p.y / static_cast<float>(c.height), 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UprightScreen,
    ::testing::Values(UprightCase{"WideScreenKeepsItsFieldOfView", 1920, 1080, 16.0f / 9.0f, 1.0f},
                      UprightCase{"UprightScreenSeesAsFarAcross", 1080, 1920, 16.0f / 9.0f, 1.0f},
                      // Without it the vertical field of view stays, and the edge is far off screen.
                      UprightCase{"UprightScreenWithoutIt", 1080, 1920, 0, 0.5f + 0.5f * (16.0f / 9.0f) * (16.0f / 9.0f)}),
    [](const auto& info) { return std::string(info.param.name); });
