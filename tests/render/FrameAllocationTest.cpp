// Warm frames of the drawing path allocate nothing: run-time mesh rebuilds, the draw list,
// per-camera ordering and the interface batch with text and fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Draw2D/Font.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/Primitives.h"
#include "engine/Testing/AllocationCounter.h"

using namespace Engine;
using Engine::AllocationCounter;

namespace {

// A guard's vision cone rebuilt from scratch each frame, its sweep changing with time.
struct VisionCone {
    // The vectors and the mesh live across frames so that their storage is reused; as locals in
    // Rebuild they would allocate on every frame.
    std::vector<Vector3> vertices;
    std::vector<uint32_t> triangles;
    Mesh mesh;

    void Rebuild(float time) {
        // clear() drops the elements but keeps the capacity.
        vertices.clear();
        triangles.clear();
        // The apex is vertex 0, shared by every triangle of the fan.
        vertices.push_back({0, 0, 0});
        int rays = 24;
        // The bound is inclusive: 25 rim points enclose 24 triangles.
        for (int i = 0; i <= rays; ++i) {
            // Spreads the rays from -40 to +40 degrees: i = 0 gives -40, i = 12 gives 0 and i = 24
            // gives 40.
            float a = (-40.0f + 80.0f * static_cast<float>(i) / rays) * Mathf::Deg2Rad;
            // The reach varies between 4.5 and 5.5, so vertices change each frame while their
            // number stays the same.
            float reach = 5.0f + std::sin(time + static_cast<float>(i)) * 0.5f;
            vertices.push_back({reach * std::sin(a), 0, reach * std::cos(a)});
            // Rim point i is vertex i + 1 because of the apex, so this joins the apex to the
            // previous and the current point: i = 1 gives 0, 1, 2. The first point has no
            // predecessor and makes no triangle.
            if (i > 0) triangles.insert(triangles.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
        }
        mesh.Clear();
        mesh.SetVertices(vertices);
        mesh.SetTriangles(triangles);
        // Normals are derived from the vertices and triangles, so both must be set first.
        mesh.RecalculateNormals();
    }
};

}  // namespace

TEST(FrameAllocationTest, WarmFramesOfSceneAndInterfaceAllocateNothing) {
    auto font = Font::LoadFile(std::string(HS_DEFAULT_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    Renderer renderer;  // headless: the CPU side of every frame still runs
    VisionCone cone;
    Material wall(Color{0.7f, 0.7f, 0.7f}), glass(Color{1, 1, 0, 0.3f});
    const Mesh& cube = *Primitives::Shared(PrimitiveType::Cube);
    char coins[64];

    // The frame number moves the camera, the cone, the coin text and the radial fill, so the
    // frames differ and a cached result cannot hide an allocation.
    auto frame = [&](int n) {
        float t = static_cast<float>(n) * 0.02f;
        renderer.BeginFrame(1280, 720);
        CameraView camera = CameraView::FromPose({0, 1.7f, -5}, Quaternion::Euler(10, t * 10, 0));
        renderer.AddCamera(camera);
        cone.Rebuild(t);
        for (int i = 0; i < 64; ++i)
            renderer.Submit(cube, Matrix4x4::Translate({static_cast<float>(i % 8) * 2 - 8, 0.5f, static_cast<float>(i / 8) * 2}), wall);
        renderer.Submit(cone.mesh, Matrix4x4::Translate({0, 0.05f, 2}), glass);
        renderer.Queue().Prepare(camera, 1280.0f / 720.0f);
        SpriteBatch& ui = renderer.Interface();
        // Formatting into a stack buffer keeps the test's own text off the heap. The longest text
        // here has 34 characters, well within 64.
        std::snprintf(coins, sizeof coins, "Coins: <color=#ffd54a>%d</color>", 1000 + n);
        TextSettings settings;
        settings.fontSize = 24;
        ui.DrawText(*font, coins, {20, 660, 300, 40}, settings);
        ui.DrawText(*font, "Reach the exit without being seen by the guards on patrol.", {20, 20, 400, 80}, settings);
        ui.DrawImage({1180, 620, 80, 80}, nullptr, Color::White(), {FillMethod::Radial360, 0.3f + 0.01f * static_cast<float>(n % 50), 2});
        ui.DrawImage({500, 20, 280, 16}, nullptr, Color::Red(), {FillMethod::Horizontal, 0.5f});
        renderer.EndFrame();
    };

    {
        AllocationCounter cold;
        frame(0);
        EXPECT_GT(cold.Count(), 0u);  // the first frame grows the buffers (and the counter sees it)
    }
    // Two more frames let buffers reach their final size before counting starts.
    for (int n = 1; n < 3; ++n) frame(n);
    size_t count = 0;
    {
        AllocationCounter counter;
        for (int n = 3; n < 60; ++n) frame(n);
        // The count is copied out and checked after the counter is gone, so nothing the check
        // itself allocates can be included.
        count = counter.Count();
    }
    EXPECT_EQ(count, 0u);
    // Guards against passing because nothing was drawn: the cubes must be in the opaque list, and
    // the cone, with alpha 0.3, is the one transparent item.
    EXPECT_FALSE(renderer.Queue().Opaque().empty());
    EXPECT_EQ(renderer.Queue().Transparent().size(), 1u);
}
