#include <gtest/gtest.h>

#include <vector>

#include "engine/Render/Internal/RenderQueue.h"
#include "engine/Render/Material.h"
#include "engine/Render/Primitives.h"

using namespace Engine;

namespace {
// A camera at the origin looking along +Z, 60 degrees vertical, square viewport.
const CameraView camera = CameraView::FromPose({0, 0, 0}, Quaternion::Identity());

std::vector<float> Depths(const RenderQueue& q, std::span<const uint32_t> order) {
    std::vector<float> out;
    for (uint32_t i : order) out.push_back(q.Items()[i].model.m[14]);
    return out;
}
}  // namespace

TEST(RenderQueueTest, OpaqueDrawsFrontToBackAndTransparentBackToFront) {
    const Mesh& cube = *Primitives::Shared(PrimitiveType::Cube);
    Material solid(Color::White()), glass(Color{1, 1, 1, 0.5f}), forced(Color::White());
    forced.SetTransparent(true);
    RenderQueue q;
    for (float z : {5.0f, 2.0f, 9.0f}) q.Submit(cube, Matrix4x4::Translate({0, 0, z}), solid);
    for (float z : {3.0f, 8.0f}) q.Submit(cube, Matrix4x4::Translate({0, 0, z}), glass);
    q.Submit(cube, Matrix4x4::Translate({0, 0, 4}), forced);
    q.Prepare(camera, 1.0f);
    EXPECT_EQ(Depths(q, q.Opaque()), (std::vector<float>{2, 5, 9}));
    EXPECT_EQ(Depths(q, q.Transparent()), (std::vector<float>{8, 4, 3}));
}

TEST(RenderQueueTest, EqualDepthsKeepSubmissionOrder) {
    const Mesh& cube = *Primitives::Shared(PrimitiveType::Cube);
    Material glass(Color{1, 1, 1, 0.5f});
    RenderQueue q;
    for (int i = 0; i < 5; ++i) q.Submit(cube, Matrix4x4::Translate({0, 0, 4}), glass, static_cast<uint32_t>(i));
    q.Prepare(camera, 1.0f);
    std::vector<uint32_t> order(q.Transparent().begin(), q.Transparent().end());
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}

TEST(RenderQueueTest, OnlyItemsTouchingTheFrustumOnTheCamerasLayersAreKept) {
    const Mesh& cube = *Primitives::Shared(PrimitiveType::Cube);
    Material m;
    struct Case {
        Matrix4x4 model;
        uint32_t layer;
        bool kept;
    };
    const Case cases[] = {
        {Matrix4x4::Translate({0, 0, 5}), 0, true},
        {Matrix4x4::Translate({0, 0, -5}), 0, false},                               // behind
        {Matrix4x4::Translate({0, 0, 2000}), 0, false},                             // past the far plane
        {Matrix4x4::Translate({40, 0, 5}), 0, false},                               // far to the right
        {Matrix4x4::TRS({40, 0, 5}, Quaternion::Identity(), {100, 1, 1}), 0, true},  // wide enough to reach in
        {Matrix4x4::Translate({0, 0, 0.2f}), 0, true},                              // straddles the near plane
        {Matrix4x4::Translate({0, 0, 5}), 3, false},                                // a layer the camera skips
    };
    CameraView view = camera;
    view.cullingMask = ~(1u << 3);
    RenderQueue q;
    for (const Case& c : cases) q.Submit(cube, c.model, m, c.layer);
    q.Prepare(view, 1.0f);
    std::vector<uint32_t> kept(q.Opaque().begin(), q.Opaque().end());
    std::sort(kept.begin(), kept.end());
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < std::size(cases); ++i)
        if (cases[i].kept) expected.push_back(i);
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(q.CulledCount(), 3u);
}

TEST(RenderQueueTest, SkyMaterialsAndEmptyMeshesAreNotDrawn) {
    Material sky;
    sky.SetShading(MaterialShading::Sky);
    Material m;
    Mesh empty;
    RenderQueue q;
    q.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 5}), sky);
    q.Submit(empty, Matrix4x4::Translate({0, 0, 5}), m);
    EXPECT_TRUE(q.Items().empty());
}

TEST(CameraViewTest, TheViewMatrixIsTheInverseOfTheCameraPoseEvenUnderAScaledParent) {
    Quaternion turn = Quaternion::Euler(0, 90, 0);  // looking along +X
    CameraView view;
    view.world = Matrix4x4::TRS({1, 2, 3}, turn, {2, 2, 2});
    Matrix4x4 v = view.ViewMatrix();
    Vector3 ahead = v.MultiplyPoint3x4({4, 2, 3});
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_NEAR(ahead.z, 3, 1e-5f);
    Vector3 up = v.MultiplyPoint3x4({1, 3, 3});
    EXPECT_NEAR(up.y, 1, 1e-5f);
    EXPECT_NEAR(view.Forward().x, 1, 1e-5f);
}

TEST(CameraViewTest, WorldPointsMapToScreenPixelsAndScreenPixelsBackToRays) {
    CameraView view = CameraView::FromPose({0, 1, 0}, Quaternion::Identity());
    Vector3 centre = view.WorldToScreenPoint({0, 1, 10}, 800, 600);
    EXPECT_NEAR(centre.x, 400, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    Vector3 upRight = view.WorldToScreenPoint({2, 3, 10}, 800, 600);
    EXPECT_GT(upRight.x, 400);
    EXPECT_GT(upRight.y, 300);  // screen y grows upwards
    // The top edge of the screen is half the field of view above the axis.
    float top = std::tan(30 * Mathf::Deg2Rad) * 10;
    EXPECT_NEAR(view.WorldToScreenPoint({0, 1 + top, 10}, 800, 600).y, 600, 1e-2f);

    Ray ray = view.ScreenPointToRay({upRight.x, upRight.y}, 800, 600);
    Vector3 hit = ray.origin + ray.direction * (10 / ray.direction.z);
    EXPECT_NEAR(hit.x, 2, 1e-3f);
    EXPECT_NEAR(hit.y, 3, 1e-3f);
    EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
}
