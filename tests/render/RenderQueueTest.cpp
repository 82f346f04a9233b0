/*
 * Checks the part of rendering that needs no graphics context: sorting and culling of submitted
 * items, fitting a shadow map to a camera, and mapping between world and screen. The queue tests
 * submit items, call Prepare for a camera or PrepareCasters for a light, then compare the
 * resulting lists, which hold indices into the submitted items. The shared camera is constant, so
 * a test that needs another mask or position changes a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Render/Internal/RenderQueue.h"
#include "engine/Render/Internal/ShadowView.h"
#include "engine/Render/Material.h"
#include "engine/Render/Primitives.h"

using namespace Engine;

namespace {
// A camera at the origin looking along +Z, 60 degrees vertical, square viewport.
const CameraView camera = CameraView::FromPose({0, 0, 0}, Quaternion::Identity());

// Element 14 is the z translation of the model matrix. With the camera at the origin looking along
// +Z it equals the view depth, so the lists can be compared with the submitted z values.
std::vector<float> Depths(const RenderQueue& q, std::span<const uint32_t> order) {
    std::vector<float> out;
    for (uint32_t i : order) out.push_back(q.Items()[i].model.m[14]);
    return out;
}
}  // namespace

TEST(RenderQueueTest, OpaqueDrawsFrontToBackAndTransparentBackToFront) {
    const Mesh& cube = *Primitives::Shared(PrimitiveType::Cube);
    // Glass counts as transparent through its alpha of 0.5. The third material has a fully opaque
    // colour and gets into the transparent list only through SetTransparent, which is why depth 4
    // is expected there.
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
    // The last argument is the layer. Depth, mesh and material are the same for these five items,
    // so neither the tie nor the differing layers may reorder them.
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
    // At depth 5 the view reaches 5 * tan(30) = 2.9 to each side. A unit cube at x = 40 is far
    // outside that, but scaled by 100 it spans -10 to 90 and crosses the view, so culling has to
    // use the transformed bounds and not the centre.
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
    // The mask has one bit per layer; clearing bit 3 hides the last case and leaves layer 0
    // visible.
    view.cullingMask = ~(1u << 3);
    RenderQueue q;
    for (const Case& c : cases) q.Submit(cube, c.model, m, c.layer);
    q.Prepare(view, 1.0f);
    std::vector<uint32_t> kept(q.Opaque().begin(), q.Opaque().end());
    // Prepare orders the opaque list by depth, while the expected list follows submission, so both
    // are brought to index order before comparing.
    std::sort(kept.begin(), kept.end());
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < std::size(cases); ++i)
        if (cases[i].kept) expected.push_back(i);
    EXPECT_EQ(kept, expected);
    // Counts the three items outside the frustum. The one on the skipped layer is not counted as
    // culled.
    EXPECT_EQ(q.CulledCount(), 3u);
}

TEST(RenderQueueTest, ShadowCastersAreTheOpaqueItemsInTheLightsBoxOnTheGivenLayers) {
    const Mesh& cube = *Primitives::Shared(PrimitiveType::Cube);
    Material solid, glass(Color{1, 1, 1, 0.4f});
    const ShadowView light = FitShadowView({0, -1, 0.2f}, camera, 40, 1024);
    struct Case {
        Vector3 at;
        const Material* material;
        uint32_t layer;
        bool casts;
    };
    const Case cases[] = {
        {{0, 0, 10}, &solid, 0, true},
        {{0, 25, 15}, &solid, 0, true},    // high up towards the sun, out of view, its shadow in it
        {{0, 0, 10}, &glass, 0, false},    // see-through things cast nothing
        {{0, 0, 10}, &solid, 5, false},    // a layer left out
        {{300, 0, 10}, &solid, 0, false},  // far outside the box
    };
    RenderQueue q;
    for (const Case& c : cases) q.Submit(cube, Matrix4x4::Translate(c.at), *c.material, c.layer);
    q.PrepareCasters(light.viewProjection, ~(1u << 5));
    std::vector<uint32_t> casters(q.Casters().begin(), q.Casters().end()), expected;
    for (uint32_t i = 0; i < std::size(cases); ++i)
        if (cases[i].casts) expected.push_back(i);
    // Compared without sorting, so the casters must also come in submission order, 0 before 1,
    // although the second is nearer the sun.
    EXPECT_EQ(casters, expected);
}

TEST(ShadowViewTest, TheMapCoversTheStretchInFrontOfTheCameraAndMovesInWholeTexels) {
    const ShadowView view = FitShadowView({0.3f, -0.8f, 0.5f}, camera, 40, 1000);
    // 40 units spread over 1000 texels make 0.04 units for each texel.
    EXPECT_FLOAT_EQ(view.texelSize, 0.04f);
    auto inside = [&](Vector3 p) {
        // The lookup matrix takes a world point to map coordinates, where 0 to 1 on each axis,
        // depth included, is inside the map.
        const Vector3 t = view.lookup.MultiplyPoint3x4(p);
        return t.x > 0 && t.x < 1 && t.y > 0 && t.y < 1 && t.z > 0 && t.z < 1;
    };
    // The sphere 20 m across in front of the camera is in the map; what lies far to the side or
    // behind is not.
    for (Vector3 p : {Vector3{0, 0, 1}, Vector3{0, 0, 20}, Vector3{15, 0, 20}, Vector3{-15, 3, 20}, Vector3{0, -5, 35}})
        EXPECT_TRUE(inside(p)) << p.x << " " << p.y << " " << p.z;
    for (Vector3 p : {Vector3{60, 0, 20}, Vector3{0, 0, -40}}) EXPECT_FALSE(inside(p)) << p.x << " " << p.y << " " << p.z;
    // Wherever the camera goes, a world point moves across the map by whole texels only, so the
    // edges of shadows keep still instead of crawling.
    for (Vector3 step : {Vector3{0.004f, 0, 0.003f}, Vector3{1.2345f, 0.2f, 0.678f}, Vector3{-7.77f, 0, 3.1f}}) {
        // Only the position changes. The camera's rotation and the light's direction stay the
        // same, so a difference between the two maps comes from the step alone.
        CameraView moved = camera;
        moved.world = Matrix4x4::Translate(step);
        const ShadowView after = FitShadowView({0.3f, -0.8f, 0.5f}, moved, 40, 1000);
        const Vector3 p{3, 0, 12};
        const Vector3 a = view.lookup.MultiplyPoint3x4(p), b = after.lookup.MultiplyPoint3x4(p);
        // Map coordinates times 1000 give texels. A camera step of 0.004 is a tenth of a texel,
        // yet the shift must still come out whole; the 0.02 tolerance absorbs float error.
        const float texelsX = (a.x - b.x) * 1000, texelsY = (a.y - b.y) * 1000;
        EXPECT_NEAR(texelsX, std::round(texelsX), 2e-2f);
        EXPECT_NEAR(texelsY, std::round(texelsY), 2e-2f);
    }
}

TEST(RenderQueueTest, SkyMaterialsAndEmptyMeshesAreNotDrawn) {
    Material sky;
    sky.SetShading(MaterialShading::Sky);
    Material m;
    Mesh empty;
    RenderQueue q;
    q.Submit(*Primitives::Shared(PrimitiveType::Cube), Matrix4x4::Translate({0, 0, 5}), sky);
    q.Submit(empty, Matrix4x4::Translate({0, 0, 5}), m);
    // Checked without calling Prepare: both items must be turned away by Submit itself.
    EXPECT_TRUE(q.Items().empty());
}

TEST(CameraViewTest, TheViewMatrixIsTheInverseOfTheCameraPoseEvenUnderAScaledParent) {
    Quaternion turn = Quaternion::Euler(0, 90, 0);  // looking along +X
    CameraView view;
    view.world = Matrix4x4::TRS({1, 2, 3}, turn, {2, 2, 2});
    Matrix4x4 v = view.ViewMatrix();
    // The point is 3 units along +X from the camera. Inverting the pose with its scale of 2 would
    // give 1.5, so the expected 3 shows that the scale is left out.
    Vector3 ahead = v.MultiplyPoint3x4({4, 2, 3});
    EXPECT_NEAR(ahead.x, 0, 1e-5f);
    EXPECT_NEAR(ahead.y, 0, 1e-5f);
    EXPECT_NEAR(ahead.z, 3, 1e-5f);
    Vector3 up = v.MultiplyPoint3x4({1, 3, 3});
    // One unit above the camera must stay 1 in view space, not 0.5, for the same reason.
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
    // The limit is 10 * tan(30) = 5.77 above the camera's height of 1, which lands on the top row
    // edge at 600.
    EXPECT_NEAR(view.WorldToScreenPoint({0, 1 + top, 10}, 800, 600).y, 600, 1e-2f);

    Ray ray = view.ScreenPointToRay({upRight.x, upRight.y}, 800, 600);
    // The direction has unit length, so it is divided by its z part to reach the plane at depth
    // 10. That plane is where the projected point {2, 3, 10} lay, which closes the round trip.
    Vector3 hit = ray.origin + ray.direction * (10 / ray.direction.z);
    EXPECT_NEAR(hit.x, 2, 1e-3f);
    EXPECT_NEAR(hit.y, 3, 1e-3f);
    EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
}
