// Draws real frames through SDL + OpenGL (Xvfb or the offscreen driver) and checks pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Testing/AllocationCounter.h"
#include "engine/Backend/GraphicsDevice.h"
#include "engine/Backend/Window.h"
#include "engine/Core/Log.h"
#include "engine/Draw2D/Font.h"
#include "engine/Input/Input.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Render/Material.h"
#include "engine/Render/Primitives.h"
#include "engine/Render/Texture.h"
#include "engine/Testing/TestDisplay.h"

using namespace Engine;
using Engine::TestDisplay;

namespace {

// The size asked of the window. Tests that sample at width / 2 rely on the drawable having this
// size too, while others take it from the window.
constexpr int width = 320, height = 240;

// Colour channels from 0 to 255; alpha is dropped.
struct Pixel {
    int r, g, b;
};

std::string FontPath(const char* file) { return std::string(HS_DEFAULT_RESOURCES_DIR) + "/Fonts/" + file; }

// Gives each test its own hidden window and renderer. A test begins a frame, submits, ends the
// frame, then calls Capture, and only after that reads pixels through At.
class RenderingTest : public ::testing::Test {
protected:
    // Held for the whole suite, so the display outlives the windows that the single tests open and
    // close.
    static void SetUpTestSuite() { TestDisplay::Acquire(); }
    static void TearDownTestSuite() { TestDisplay::Release(); }

    void SetUp() override {
        // Input is static and would carry a held key or touch from one test into the next, so it
        // is reset both before and after a test.
        Input::Reset();
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.hidden = true;
        settings.vsync = false;
        // A machine without a usable context skips these tests instead of failing them. GoogleTest
        // still calls TearDown after a skip, so Shutdown and Close also run when Open or
        // Initialize did not succeed.
        if (!window.Open(settings))
            GTEST_SKIP() << "no OpenGL 3.3 window here (display: " << TestDisplay::Describe() << ")";
        if (!renderer.Initialize()) GTEST_SKIP() << "the OpenGL context cannot run the renderer";
    }

    void TearDown() override {
        // The renderer goes first because releasing its GPU objects needs the context that belongs
        // to the window.
        renderer.Shutdown();
        window.Close();
        Input::Reset();
    }

    // Starts a frame with a camera at the origin looking along +Z over a pure blue sky.
    void BeginBlueSkyFrame() {
        renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
        renderer.SetSky(SkyColors::FromColor(Color::Blue()));
        renderer.AddCamera(CameraView::FromPose({0, 0, 0}, Quaternion::Identity()));
    }

    // Returns void because the ASSERT macros leave a function with a plain return. Call it after
    // EndFrame; it replaces the pixels of the previous capture.
    void Capture() {
        int w = 0, h = 0;
        ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
        ASSERT_EQ(w, window.DrawableWidth());
        ASSERT_EQ(h, window.DrawableHeight());
        // At needs this as its row length.
        capturedWidth = w;
    }

    // (x, y) from the bottom-left, as the screen coordinates of the engine.
    Pixel At(int x, int y) const {
        // Rows are packed without gaps, four bytes a pixel, bottom row first. At width 320, pixel
        // (160, 120) starts at (120 * 320 + 160) * 4 = 154240. There is no range check, so x and y
        // must lie inside the captured frame.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * capturedWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Declared before the renderer, so it is destroyed after it: members go in reverse order.
    Window window;
    Renderer renderer;
    std::vector<uint8_t> pixels;
    int capturedWidth = 0;
};

}  // namespace

TEST_F(RenderingTest, ARedBoxInFrontOfTheCameraIsRedAtTheCentreOverABlueSky) {
    Material red(Color::Red());
    BeginBlueSkyFrame();
    // The near face is at depth 2.5, where the view is 1.44 high on each side of the axis, so the
    // box takes up about a third of the height and leaves the corners to the sky.
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 3}), red);
    renderer.EndFrame();
    Capture();

    Pixel centre = At(width / 2, height / 2);
    // The limits are loose because the box is lit and does not show its pure colour.
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 80);
    for (Pixel corner : {At(2, height - 3), At(width - 3, height - 3), At(2, 2)}) {
        EXPECT_GT(corner.b, 100);
        EXPECT_GT(corner.b, corner.r + 40);
        EXPECT_GT(corner.b, corner.g + 40);
    }
    // The sky is not counted as a draw call. The box has six faces of two triangles, hence 12.
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
    EXPECT_EQ(renderer.Stats().triangles, 12);
}

TEST_F(RenderingTest, TheBackFacesOfABoxAreCulledAndItsInsideIsNotDrawn) {
    // From inside a box every face shows its back: with culling the sky stays visible.
    Material red(Color::Red());
    BeginBlueSkyFrame();
    // Scaled to 4, the box spans -2 to 2 on each axis with the camera in its middle.
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Scale({4, 4, 4}), red);
    renderer.EndFrame();
    Capture();
    Pixel centre = At(width / 2, height / 2);
    EXPECT_GT(centre.b, centre.r + 40);

    Material doubleSided(Color::Red());
    doubleSided.SetDoubleSided(true);
    BeginBlueSkyFrame();
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Scale({4, 4, 4}), doubleSided);
    renderer.EndFrame();
    Capture();
    centre = At(width / 2, height / 2);
    EXPECT_GT(centre.r, centre.b + 40);
}

TEST_F(RenderingTest, ATranslucentSurfaceBlendsOverTheOpaqueOneBehindIt) {
    Material red(Color::Red());
    Material glass(Color{0, 1, 0, 0.5f}, MaterialShading::Unlit);
    BeginBlueSkyFrame();
    // Submitted first but nearer: transparent surfaces still draw after the opaque ones.
    renderer.Submit(*Primitives::Shared(PrimitiveType::Quad), Matrix4x4::TRS({0, 0, 2}, Quaternion::Identity(), {3, 3, 1}), glass);
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 4}), red);
    renderer.EndFrame();
    Capture();
    Pixel centre = At(width / 2, height / 2);
    // At alpha 0.5 only about half of the lit red remains, hence the low limit.
    EXPECT_GT(centre.r, 50);   // the box shows through
    EXPECT_GT(centre.g, 100);  // under the green glass
    // At depth 2 the view is 1.54 wide to each side and the quad 1.5, so the glass begins about
    // 4.1 pixels from the left edge. Column 4, with its centre at 4.5, is the first one inside.
    Pixel corner = At(4, height / 2);
    EXPECT_GT(corner.g, 100);  // glass over sky
    EXPECT_GT(corner.b, 100);
}

TEST_F(RenderingTest, ATextLabelColoursPixelsInsideItsRectangleOnly) {
    auto font = Font::LoadFile(FontPath("DejaVuSans.ttf"));
    ASSERT_NE(font, nullptr);
    Rect label{40, 100, 240, 40};
    TextSettings settings;
    settings.fontSize = 24;
    settings.color = Color::White();
    settings.alignment = TextAnchor::MiddleCenter;
    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());  // no camera: black
    renderer.Interface().DrawText(*font, "Heist <color=#ff0000>now</color>", label, settings);
    renderer.EndFrame();
    Capture();

    int white = 0, red = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Pixel p = At(x, y);
            // The background is black, so a channel above zero means that text was drawn there,
            // faint smoothed edges included.
            bool lit = p.r + p.g + p.b > 0;
            // Tests the pixel's centre: column 39 has its centre at 39.5 and is outside the label,
            // column 40 is inside. Adding the bool counts one for a lit pixel.
            if (!label.Contains({x + 0.5f, y + 0.5f})) outside += lit;
            else if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
            else if (p.r > 200 && p.g < 40 && p.b < 40) ++red;
        }
    EXPECT_EQ(outside, 0);
    // Smoothed edge pixels fall into neither colour group, so these limits count the solid parts
    // of the strokes.
    EXPECT_GT(white, 60);
    EXPECT_GT(red, 40);
}

TEST_F(RenderingTest, ARadialFillFromTheTopShowsOnlyTheSweptQuarter) {
    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
    // A quarter fill; with this method origin 2 starts at the top, and the last flag makes the
    // sweep clockwise.
    ImageFill fill{FillMethod::Radial360, 0.25f, 2, true};
    renderer.Interface().DrawImage({60, 20, 200, 200}, nullptr, Color::White(), fill);
    renderer.EndFrame();
    Capture();
    // Centre of the image (160, 120); clockwise from the top, a quarter is the top-right.
    EXPECT_GT(At(210, 170).r, 250);
    // The samples lie 50 pixels from the centre on both axes, so they sit on the diagonals, well
    // away from the edges of the sweep. Without a camera the unfilled part stays exactly 0.
    EXPECT_EQ(At(110, 170).r, 0);
    EXPECT_EQ(At(110, 70).r, 0);
    EXPECT_EQ(At(210, 70).r, 0);
}

TEST_F(RenderingTest, AClipRectangleCutsInterfaceDrawing) {
    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
    renderer.Interface().SetClipRect({0, 0, 160, 240});
    // The rectangle spans x from 100 to 220 and the clip ends at 160, so the samples at 150 and
    // 170 fall on either side of the cut.
    renderer.Interface().DrawRect({100, 100, 120, 40}, Color::Green());
    renderer.EndFrame();
    Capture();
    EXPECT_GT(At(150, 120).g, 250);
    EXPECT_EQ(At(170, 120).g, 0);
}

TEST_F(RenderingTest, AnOverlayCameraDrawsItsLayerOverTheMainView) {
    constexpr uint32_t armsLayer = 8;
    Material red(Color::Red()), green(Color::Green());
    BeginBlueSkyFrame();
    // The first frame is begun only to get the helper's camera. The real one starts below, with
    // that camera no longer seeing the arms layer.
    CameraView main = renderer.Cameras()[0];
    main.cullingMask = ~(1u << armsLayer);
    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
    renderer.AddCamera(main);
    // Copied after the mask was changed; both fields that must differ are set next. The two masks
    // are complements, so an item is drawn by one camera and not by both.
    CameraView overlay = main;
    // Clears depth but keeps the colours that the main camera has drawn.
    overlay.clear = CameraClear::DepthOnly;
    overlay.cullingMask = 1u << armsLayer;
    renderer.AddCamera(overlay);
    // A wall nearer than the green box: the overlay's fresh depth buffer still puts the box in front.
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::TRS({0, 0, 1.5f}, Quaternion::Identity(), {8, 8, 0.2f}), red);
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 4}), green, armsLayer);
    renderer.EndFrame();
    Capture();
    Pixel centre = At(width / 2, height / 2);
    EXPECT_GT(centre.g, centre.r + 40);
    // The wall fills the view, while the box, with its near face at depth 3.5, covers only about
    // 30 pixels to each side of the centre. Column 10 therefore shows the wall, and shows that the
    // overlay did not wipe it.
    Pixel side = At(10, height / 2);
    EXPECT_GT(side.r, side.g + 40);
}

namespace {

// A grey floor seen from above, lit by a sun from straight overhead: `shadowStrength` as given.
void DrawFloorUnderSun(Renderer& renderer, int w, int h, float shadowStrength, bool withBlock) {
    // Static, so repeated calls submit the same two materials and these are still alive after the
    // function returns.
    static const Material floor(Color{0.7f, 0.7f, 0.7f}), block(Color{0.7f, 0.2f, 0.2f});
    renderer.BeginFrame(w, h);
    renderer.SetSky(SkyColors::FromColor(Color::Blue()));
    DirectionalLight sun;
    // The small tilt moves a shadow by 0.05 m along z for each metre of height, 0.2 m for the
    // slab, and not at all along x, where the test measures.
    sun.direction = {0.0f, -1.0f, 0.05f};
    sun.ambient = Color{0.15f, 0.15f, 0.15f};
    sun.shadowStrength = shadowStrength;
    renderer.SetLight(sun);
    // Without fog, brightness depends on the lights alone and can be compared between frames.
    renderer.SetFog(FogSettings{false});
    // Looking down at the floor from 8 m up; screen up is world +z.
    renderer.AddCamera(CameraView::FromPose({0, 8, 0}, Quaternion::Euler(90, 0, 0)));
    // Centred at -0.1 with a thickness of 0.2, so the floor's upper surface is at y = 0.
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::TRS({0, -0.1f, 0}, Quaternion::Identity(), {20, 0.2f, 20}), floor);
    // A slab hanging 4 m over the floor's left half (screen left is world -x).
    if (withBlock)
        renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::TRS({-3, 4, 0}, Quaternion::Identity(), {4, 0.2f, 4}), block);
    renderer.EndFrame();
}

}  // namespace

TEST_F(RenderingTest, ASunThatCastsShadowsDarkensTheFloorUnderAnOpaqueSlabAndOnlyThere) {
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    // Seen from 8 m up, the slab (4 m up, its right edge at x = -1) covers the screen left of about
    // a third of the width; the floor under that edge shows between it and 0.42 of the width.
    const int bandFrom = w * 35 / 100, bandTo = w * 41 / 100, openFloor = w * 3 / 4;
    // The reference frame uses the same sun without the slab, so the slab is the only difference
    // in the next frame.
    DrawFloorUnderSun(renderer, w, h, 1.0f, false);
    Capture();
    const Pixel litFloor = At(openFloor, h / 2);
    // An ASSERT, because the later comparisons with a third of this value mean nothing if the
    // reference is dark.
    ASSERT_GT(litFloor.g, 150);

    DrawFloorUnderSun(renderer, w, h, 1.0f, true);
    Capture();
    EXPECT_GT(renderer.Stats().shadowCasters, 0);
    EXPECT_NEAR(At(openFloor, h / 2).g, litFloor.g, 2) << "the floor away from the slab keeps its light";
    // For a width of 320 these are columns 112 to 130. The slab hides the floor up to about 0.33
    // of the width and its shadow ends at about 0.42, so the band from 0.35 to 0.41 is shadowed
    // floor in plain view.
    for (int x = bandFrom; x < bandTo; ++x) {
        const Pixel p = At(x, h / 2);
        // The slab is reddish and the floor grey, so equal red and green prove that the sample did
        // not hit the slab.
        EXPECT_NEAR(p.r, p.g, 6) << "x " << x << " shows the grey floor";
        // In shadow the floor has the ambient light only.
        EXPECT_LT(p.g * 3, litFloor.g) << "x " << x;
    }

    // The same frame with a sun that casts no shadows: no shadow pass, the floor there is lit.
    DrawFloorUnderSun(renderer, w, h, 0.0f, true);
    Capture();
    EXPECT_EQ(renderer.Stats().shadowCasters, 0);
    // The slab is still drawn here, so the band can be as bright as open floor only because the
    // shadow is gone.
    for (int x = bandFrom; x < bandTo; ++x) EXPECT_NEAR(At(x, h / 2).g, litFloor.g, 3) << "x " << x;
}

TEST_F(RenderingTest, ASpotLightLightsAPoolOnTheFloorUnderItAndNothingOutsideItsCone) {
    const int w = window.DrawableWidth(), h = window.DrawableHeight();
    Material floor(Color{0.7f, 0.7f, 0.7f});
    // Draws and captures the same scene with or without the lamp. With the sun's intensity at 0, a
    // little ambient light is all that remains in the dark frame.
    auto frame = [&](bool lamp) {
        renderer.BeginFrame(w, h);
        DirectionalLight night;
        night.intensity = 0;
        night.ambient = Color{0.05f, 0.05f, 0.05f};
        renderer.SetLight(night);
        renderer.SetFog(FogSettings{false});
        renderer.AddCamera(CameraView::FromPose({0, 8, 0}, Quaternion::Euler(90, 0, 0)));
        if (lamp) {
            LocalLight spot;
            spot.position = {-2, 3, 0};
            spot.direction = {0, -1, 0};
            spot.color = Color{1.0f, 0.8f, 0.5f};
            spot.intensity = 2;
            // The lamp hangs 3 m over the floor, so the floor below is well within this range.
            spot.range = 6;
            spot.spotAngle = 60;
            renderer.AddLocalLight(spot);
        }
        renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::TRS({0, -0.1f, 0}, Quaternion::Identity(), {20, 0.2f, 20}), floor);
        renderer.EndFrame();
        Capture();
    };
    frame(false);
    // Taken from the frame without the lamp; the same two pixels are read again with it, so the
    // ambient level drops out of the comparison. The second lies about 4.1 m right of the centre,
    // 6.1 m sideways from the lamp and so some 64 degrees off its axis.
    const Pixel darkUnder = At(w / 2 - w / 8, h / 2), darkAway = At(w / 2 + w / 3, h / 2);
    frame(true);
    EXPECT_EQ(renderer.Stats().localLights, 1);
    // x = -2 m sits an eighth of the width left of the centre from 8 m up.
    const Pixel under = At(w / 2 - w / 8, h / 2), away = At(w / 2 + w / 3, h / 2);
    EXPECT_GT(under.r, darkUnder.r + 80) << "the pool under the lamp";
    EXPECT_GT(under.r, under.b + 30) << "in the lamp's warm colour";
    EXPECT_NEAR(away.r, darkAway.r, 2) << "outside the cone the floor stays dark";
}

TEST_F(RenderingTest, AMeshRebuiltEachFrameIsReuploadedAndADestroyedOneLeavesTheGpu) {
    Material yellow(Color{1, 1, 0, 1});
    // Held by pointer so that the mesh can be destroyed in mid-test while the renderer lives on.
    auto mesh = std::make_unique<Mesh>();
    Primitives::Build(PrimitiveType::Cube, *mesh);
    BeginBlueSkyFrame();
    renderer.Submit(*mesh, Matrix4x4::Translate({0, 0, 3}), yellow);
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().uploads, 1);
    // A baseline that may include meshes other than this one, so the later checks compare with it
    // instead of with fixed numbers.
    size_t live = renderer.Device()->LiveMeshes();

    BeginBlueSkyFrame();
    renderer.Submit(*mesh, Matrix4x4::Translate({0, 0, 3}), yellow);
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().uploads, 0);  // unchanged: no upload

    // Rebuilding in place keeps the same Mesh object with new contents, which the renderer has to
    // notice at the next frame.
    Primitives::Build(PrimitiveType::Sphere, *mesh);
    BeginBlueSkyFrame();
    renderer.Submit(*mesh, Matrix4x4::Translate({0, 0, 3}), yellow);
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().uploads, 1);
    EXPECT_EQ(renderer.Device()->LiveMeshes(), live);  // same GPU copy, refilled

    mesh.reset();
    // The renderer gets one more frame before the count is read, so a release that waits for the
    // next frame also passes.
    BeginBlueSkyFrame();
    renderer.EndFrame();
    EXPECT_EQ(renderer.Device()->LiveMeshes(), live - 1);
}

TEST_F(RenderingTest, WarmFramesThroughTheGraphicsDeviceAllocateNothing) {
    auto font = Font::LoadFile(FontPath("DejaVuSans.ttf"));
    ASSERT_NE(font, nullptr);
    Material yellow(Color{1, 1, 0, 1}), glass(Color{0, 1, 1, 0.4f});
    // The fan and its two vectors live outside the lambda so that their capacity is kept. Vectors
    // local to the frame would allocate each time and break the zero count.
    Mesh fan;
    std::vector<Vector3> vertices;
    std::vector<uint32_t> triangles;
    auto frame = [&](int n) {
        vertices.assign({{0, 0, 0}});
        triangles.clear();
        for (int i = 0; i <= 16; ++i) {
            // Spreads 17 rim points over 60 degrees and turns the fan by one degree per frame, so
            // its data really changes. For n = 0, i = 8 gives angle 0 and the point (0, 0, 3).
            float a = (-30.0f + 60.0f * i / 16.0f + static_cast<float>(n)) * Mathf::Deg2Rad;
            vertices.push_back({3 * std::sin(a), 0, 3 * std::cos(a)});
            // The centre is vertex 0, so the rim point added in step i has index i + 1. Step 1
            // makes the triangle 0, 1, 2; step 0 has no earlier rim point to join.
            if (i > 0) triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
        }
        fan.Clear();
        fan.SetVertices(vertices);
        fan.SetTriangles(triangles);
        fan.RecalculateNormals();
        BeginBlueSkyFrame();
        renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 3}), yellow);
        renderer.Submit(fan, Matrix4x4::Translate({0, -1, 1}), glass);
        renderer.Interface().DrawText(*font, "Coins: <color=#ffd54a>42</color>", {10, 200, 200, 30}, TextSettings{});
        renderer.Interface().DrawImage({250, 170, 60, 60}, nullptr, Color::White(), {FillMethod::Radial360, 0.4f, 2});
        renderer.EndFrame();
    };
    // Three frames run uncounted, so first-time work such as uploads and growing buffers is done
    // before counting starts.
    for (int n = 0; n < 3; ++n) frame(n);
    size_t count = 0;
    {
        // The inner scope limits counting to the ten frames from 3 to 12. The result is copied
        // out, so the checks below run after the counter is gone.
        Engine::AllocationCounter counter;
        for (int n = 3; n < 13; ++n) frame(n);
        count = counter.Count();
    }
    EXPECT_EQ(count, 0u);
    // The statistic covers the last frame only; the unchanged cube needs no upload.
    EXPECT_EQ(renderer.Stats().uploads, 1);  // the rebuilt fan, refilled in place
}

TEST_F(RenderingTest, AnInvalidMeshIsSkippedWithOneWarning) {
    std::vector<std::string> warnings;
    // The sink keeps a reference to the local list, so it must be removed before the list goes out
    // of scope.
    int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    Mesh broken;
    broken.name = "broken";
    const Vector3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // With three vertices the valid indices are 0 to 2, so 7 makes the mesh invalid.
    const uint32_t triangles[] = {0, 1, 7};
    broken.SetVertices(vertices);
    broken.SetTriangles(triangles);
    Material white;
    for (int frame = 0; frame < 3; ++frame) {
        broken.SetTriangles(triangles);  // dirty again: re-validated every frame, warned once
        BeginBlueSkyFrame();
        renderer.Submit(broken, Matrix4x4::Translate({0, 0, 3}), white);
        renderer.EndFrame();
        EXPECT_EQ(renderer.Stats().drawCalls, 0);
    }
    // Done before the ASSERT, which could leave the test early with the sink still registered.
    Log::RemoveSink(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken"), std::string::npos);
}

TEST_F(RenderingTest, AScreenshotIsAPngWithTheTopOfTheFrameAsItsFirstRow) {
    Material ground(Color{0.45f, 0.5f, 0.4f});
    BeginBlueSkyFrame();
    // The plane is 10 units wide, so the scale makes it 100, lying 1 below the camera. It fills
    // the lower part of the picture and leaves the upper part to the sky.
    renderer.Submit(*Primitives::Shared(PrimitiveType::Plane), Matrix4x4::TRS({0, -1, 0}, Quaternion::Identity(), {10, 1, 10}), ground);
    renderer.EndFrame();
    std::string path = ::testing::TempDir() + "render_screenshot.png";
    ASSERT_TRUE(renderer.SaveScreenshot(path));

    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file stores, which the offsets below depend
    // on.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, window.DrawableWidth());
    EXPECT_EQ(h, window.DrawableHeight());
    const unsigned char* top = png + (static_cast<size_t>(w) / 2) * 4;
    // The decoded picture starts with its top row, unlike ReadPixels, which starts at the bottom.
    // The last row therefore begins at pixel (h - 1) * w.
    const unsigned char* bottom = png + (static_cast<size_t>(h - 1) * w + w / 2) * 4;
    EXPECT_GT(top[2], top[0] + 40);        // sky blue at the top of the picture
    EXPECT_GT(bottom[1], bottom[2] + 10);  // greenish ground at the bottom
    EXPECT_EQ(top[3], 255);
    // The checks since the null test are EXPECTs, which do not return, so the memory and the file
    // are released even when one of them fails.
    stbi_image_free(png);
    std::remove(path.c_str());
}

TEST_F(RenderingTest, ThePumpTurnsWindowEventsIntoInputPauseAndQuit) {
    std::vector<bool> pauses;
    window.SetPauseCallback([&](bool paused) { pauses.push_back(paused); });
    // SDL copies the event into its queue, so the address of a by-value parameter is enough.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };

    // Called before the pump, so that the presses delivered by it count as new in this input
    // frame.
    Input::BeginFrame();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    push(key);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 20;
    push(click);
    SDL_Event minimise{};
    minimise.type = SDL_WINDOWEVENT;
    minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(minimise);
    WindowEvents events = window.PumpEvents();

    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL reports the mouse in window units, while the engine works in drawable pixels; the two
    // differ on high-density displays.
    float scale = static_cast<float>(window.DrawableHeight()) / height;
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 10 * scale);
    // SDL counts y from the top and the engine from the bottom. At scale 1, y = 20 of 240 becomes
    // 220 - 1 = 219, the matching row when the lowest is 0.
    EXPECT_FLOAT_EQ(Input::MousePosition().y, (height - 20) * scale - 1);
    // A left press also shows up as a touch, so code that reads touches works with a mouse.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(events.pauseChanged);
    EXPECT_TRUE(events.paused);
    EXPECT_FALSE(events.quitRequested);

    SDL_Event restore = minimise;
    restore.window.event = SDL_WINDOWEVENT_RESTORED;
    push(restore);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    events = window.PumpEvents();
    EXPECT_FALSE(events.paused);
    EXPECT_TRUE(events.quitRequested);
    EXPECT_TRUE(window.QuitRequested());
    // The callback runs once for each change: paused by the minimise, resumed by the restore.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // A real finger takes the lowest free id (the mouse holds 0); SDL's normalised coordinates
    // become pixels from the bottom-left.
    Input::BeginFrame();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 123456789;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    window.PumpEvents();
    // The mouse button was never released, so its touch is still there beside the finger.
    ASSERT_EQ(Input::TouchCount(), 2);
    Touch t = Input::GetTouch(1);
    EXPECT_EQ(t.fingerId, 1);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t.position.x, window.DrawableWidth() * 0.5f);
    EXPECT_FLOAT_EQ(t.position.y, window.DrawableHeight() * 0.75f);
    Input::BeginFrame();
    // Reuses the event with the same SDL finger id, which ties the release to the touch that began
    // above. The ended touch must still be readable in this frame.
    finger.type = SDL_FINGERUP;
    push(finger);
    window.PumpEvents();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    // Losing focus lets go of held keys and buttons, whose releases would go to another window.
    Input::BeginFrame();
    // W and the left button have been down since the first pump, as no release was pushed for
    // them. The key must now report a release in this frame as well as no longer being held.
    SDL_Event unfocus = minimise;
    unfocus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(unfocus);
    window.PumpEvents();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// Without any display the window falls back to SDL's offscreen driver (EGL, no X server), as
// on build machines.
namespace {
// Unsets environment variables for a scope and puts them back afterwards.
class UnsetEnvironment {
public:
    // Fills the saved values in step with the names, so both share an index. A variable that was
    // not set is stored as nullopt, which keeps it apart from one set to an empty string.
    explicit UnsetEnvironment(std::vector<std::string> variables) : names(std::move(variables)) {
        for (const std::string& n : names) {
            const char* v = std::getenv(n.c_str());
            // Copied into a string before unsetenv, after which the pointer from getenv may no
            // longer be valid.
            saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(n.c_str());
        }
    }
    // Sets back only those that had a value; the others stay unset, as they were before.
    ~UnsetEnvironment() {
        for (size_t i = 0; i < names.size(); ++i)
            if (saved[i]) setenv(names[i].c_str(), saved[i]->c_str(), 1);
    }

private:
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> saved;
};
}  // namespace

TEST(OffscreenRenderingTest, WithoutADisplayTheWindowRendersOffscreen) {
    // Must come before the window opens, since SDL picks its video driver from these variables.
    // Declared first, it is also destroyed last, so the environment returns after the renderer and
    // window are gone.
    UnsetEnvironment noDisplay({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    Window window;
    Renderer renderer;
    WindowSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.hidden = true;
    // Initialize runs only if the window opened, as it needs the window's context.
    if (!window.Open(settings) || !renderer.Initialize())
        GTEST_SKIP() << "no offscreen OpenGL 3.3 context (EGL) on this machine";
    EXPECT_EQ(window.VideoDriver(), "offscreen");
    Material red(Color::Red());
    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
    renderer.SetSky(SkyColors::FromColor(Color::Blue()));
    renderer.AddCamera(CameraView::FromPose({0, 0, 0}, Quaternion::Identity()));
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 3}), red);
    renderer.EndFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    const uint8_t* centre = &rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[2], 80);
    // Rows start at the bottom, so row h - 2 with column 1 is a pixel by the top left corner,
    // where the box does not reach.
    const uint8_t* corner = &rgba[(static_cast<size_t>(h - 2) * w + 1) * 4];
    EXPECT_GT(corner[2], corner[0] + 40);
}

TEST(HeadlessWindowTest, AHeadlessWindowHasNoContextAndTheRendererDropsFrames) {
    Window window;
    WindowSettings settings;
    settings.headless = true;
    settings.width = 800;
    settings.height = 600;
    ASSERT_TRUE(window.Open(settings));
    EXPECT_FALSE(window.HasContext());
    EXPECT_EQ(window.DrawableWidth(), 800);
    EXPECT_EQ(window.DrawableHeight(), 600);
    EXPECT_EQ(window.VideoDriver(), "headless");
    WindowEvents events = window.PumpEvents();
    EXPECT_FALSE(events.quitRequested || events.resized || events.pauseChanged);

    // Initialize is expected to fail here, so anything logged about it is kept off the test
    // output.
    Log::SetEchoToStderr(false);
    Renderer renderer;
    EXPECT_FALSE(renderer.Initialize());
    Log::Reset();
    Material red(Color::Red());
    // The frame calls are made although Initialize failed: they must do nothing, with no draw
    // calls counted and ReadPixels returning false.
    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
    renderer.AddCamera(CameraView::FromPose({0, 0, 0}, Quaternion::Identity()));
    renderer.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 3}), red);
    renderer.EndFrame();
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(renderer.ReadPixels(rgba, w, h));
}

namespace {
// A soft-edged white disc, the kind of sprite a cooldown ring or a joystick is drawn with.
std::shared_ptr<Texture> MakeDisc(int size) {
    auto texture = std::make_shared<Texture>(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Alpha falls from 1 to 0 over the last pixel of the radius. For size 128 the radius
            // is 64, so a distance of 63 or less is solid, 63.5 gives 0.5, and 64 or more is
            // clear.
            texture->SetPixel(x, y, {1, 1, 1, Mathf::Clamp01(r - d)});
        }
    return texture;
}
}  // namespace

TEST_F(RenderingTest, TheDemoSceneRendersToAScreenshot) {
    // Replaces the small window from SetUp with a larger one and starts the same renderer again on
    // the new context. TearDown later closes this second pair.
    renderer.Shutdown();
    window.Close();
    WindowSettings settings;
    settings.width = 960;
    settings.height = 540;
    settings.hidden = true;
    settings.vsync = false;
    // An ASSERT and not a skip: SetUp has already shown that a context can be had on this machine.
    ASSERT_TRUE(window.Open(settings));
    ASSERT_TRUE(renderer.Initialize());
    auto font = Font::LoadFile(FontPath("DejaVuSans.ttf"));
    auto bold = Font::LoadFile(FontPath("DejaVuSans-Bold.ttf"));
    ASSERT_TRUE(font && bold);
    auto disc = MakeDisc(128);

    Material skyMaterial;
    skyMaterial.SetShading(MaterialShading::Sky);
    skyMaterial.SetColor("_Color1", Color{0.33f, 0.58f, 0.90f});
    Material ground(Color{0.55f, 0.62f, 0.48f}), crate(Color{0.85f, 0.55f, 0.25f}), wall(Color{0.75f, 0.74f, 0.70f});
    Material teal(Color{0.20f, 0.62f, 0.62f}), guard(Color{0.80f, 0.22f, 0.20f}), gold(Color{1.0f, 0.8f, 0.2f});
    Material cone(Color{1.0f, 0.9f, 0.3f, 0.35f});
    cone.SetDoubleSided(true);

    // A vision cone built at run time the way the guards build theirs: a fan on the floor.
    Mesh fan;
    std::vector<Vector3> vertices{{0, 0, 0}};
    std::vector<uint32_t> triangles;
    // Thirteen rim points at radius 4 give twelve triangles over 70 degrees; the middle one, i =
    // 6, lies straight ahead at (0, 0, 4).
    for (int i = 0; i <= 12; ++i) {
        float a = (-35.0f + 70.0f * i / 12.0f) * Mathf::Deg2Rad;
        vertices.push_back({4.0f * std::sin(a), 0, 4.0f * std::cos(a)});
        if (i > 0) triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    }
    fan.SetVertices(vertices);
    fan.SetTriangles(triangles);
    fan.RecalculateNormals();

    renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
    renderer.SetSky(SkyColors::FromMaterial(skyMaterial));
    DirectionalLight sun;
    // Turns the forward vector down by 50 degrees, so the light falls at a slant with y = -sin(50)
    // = -0.77.
    sun.direction = Quaternion::Euler(50, -30, 0) * Vector3::Forward();
    renderer.SetLight(sun);
    renderer.AddCamera(CameraView::FromPose({0, 2.2f, -7}, Quaternion::Euler(12, 0, 0)));
    // The pointer returned by Shared is gone when the lambda ends. The reference stays valid as
    // long as Primitives keeps its own instance of each type.
    auto shared = [](PrimitiveType t) -> const Mesh& { return *Primitives::Shared(t); };
    renderer.Submit(shared(PrimitiveType::Plane), Matrix4x4::Scale({4, 1, 4}), ground);
    renderer.Submit(shared(PrimitiveType::Cube), Matrix4x4::TRS({-2.5f, 0.5f, 1}, Quaternion::Euler(0, 20, 0), {1, 1, 1}), crate);
    renderer.Submit(shared(PrimitiveType::Cube), Matrix4x4::TRS({-2.2f, 1.4f, 1.2f}, Quaternion::Euler(0, 45, 0), {0.8f, 0.8f, 0.8f}), crate);
    renderer.Submit(shared(PrimitiveType::Cube), Matrix4x4::TRS({0, 1.5f, 8}, Quaternion::Identity(), {12, 3, 0.5f}), wall);
    renderer.Submit(shared(PrimitiveType::Cylinder), Matrix4x4::TRS({3.5f, 1.5f, 4}, Quaternion::Identity(), {0.8f, 1.5f, 0.8f}), teal);
    renderer.Submit(shared(PrimitiveType::Sphere), Matrix4x4::Translate({-0.6f, 0.5f, -1}), gold);
    renderer.Submit(shared(PrimitiveType::Capsule), Matrix4x4::TRS({1.5f, 1, 2}, Quaternion::Identity(), {0.8f, 1, 0.8f}), guard);
    // Raised 0.02 above the ground at y = 0, so the two surfaces do not compete for the same
    // depth. The turn of 200 degrees points the cone roughly back towards the camera.
    renderer.Submit(fan, Matrix4x4::TRS({1.5f, 0.02f, 2}, Quaternion::Euler(0, 200, 0), {1, 1, 1}), cone);

    SpriteBatch& ui = renderer.Interface();
    float w = static_cast<float>(window.DrawableWidth()), h = static_cast<float>(window.DrawableHeight());
    TextSettings title;
    title.fontSize = 40;
    title.alignment = TextAnchor::UpperCenter;
    ui.DrawText(*bold, "SHADOW <color=#ffd54a>HEIST</color>", {0, h - 70, w, 60}, title);
    TextSettings coins;
    coins.fontSize = 22;
    coins.alignment = TextAnchor::MiddleLeft;
    ui.DrawRect({16, h - 64, 200, 44}, Color{0, 0, 0, 0.45f});
    ui.DrawText(*font, "Coins: <color=#ffd54aff>1,250</color>", {28, h - 64, 188, 44}, coins);
    ui.DrawImage({w - 116, h - 116, 96, 96}, disc.get(), Color{1, 1, 1, 0.25f});
    // Drawn over the faint full disc in the same rectangle, so the unswept 35 percent still shows
    // as a pale track. The sweep covers 0.65 * 360 = 234 degrees.
    ui.DrawImage({w - 116, h - 116, 96, 96}, disc.get(), Color{0.3f, 0.9f, 0.5f}, {FillMethod::Radial360, 0.65f, 2, true});
    ui.DrawRect({w / 2 - 150, 30, 300, 18}, Color{0, 0, 0, 0.5f});
    // Inset by 2 pixels on each side of the dark bar behind it; 0.7 of 296 fills about 207 pixels.
    ui.DrawImage({w / 2 - 148, 32, 296, 14}, nullptr, Color{0.9f, 0.3f, 0.25f}, {FillMethod::Horizontal, 0.7f, 0});
    TextSettings body;
    body.fontSize = 16;
    body.alignment = TextAnchor::LowerLeft;
    ui.DrawText(*font, "Sneak past the guard without stepping into the <color=#ffd54a>yellow vision cone</color>.",
                {20, 60, 330, 60}, body);
    renderer.EndFrame();

    const std::string path = "/tmp/render-demo.png";
    ASSERT_TRUE(renderer.SaveScreenshot(path));
    int pw = 0, ph = 0, channels = 0;
    unsigned char* png = stbi_load(path.c_str(), &pw, &ph, &channels, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(pw, window.DrawableWidth());
    EXPECT_EQ(ph, window.DrawableHeight());
    stbi_image_free(png);
    // Eight meshes are submitted, so more than eight calls means that something besides them was
    // drawn too.
    EXPECT_GT(renderer.Stats().drawCalls, 8);
}
