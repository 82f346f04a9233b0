/*
 * Checks the CPU side of a mesh: storage reuse, normals, bounds, index validation, and the dirty
 * flag that tells when an upload is due. It also follows the GPU handle through copying, moving
 * and destruction, which ends in GpuReleaseQueue, a static queue shared by all meshes. No graphics
 * device is needed, because the test writes a handle by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Render/Internal/GpuReleaseQueue.h"
#include "engine/Render/Mesh.h"

using namespace Engine;

namespace {
const std::vector<Vector3> quadVertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// Clockwise seen from -Z (the front, where a camera at the origin looking +Z would be).
const std::vector<uint32_t> quadTriangles = {0, 1, 2, 0, 2, 3};

void FillQuad(Mesh& mesh) {
    mesh.SetVertices(quadVertices);
    mesh.SetTriangles(quadTriangles);
}
}  // namespace

TEST(MeshTest, ClearAndRefillKeepTheCapacitySoARebuildEveryFrameDoesNotReallocate) {
    Mesh mesh;
    FillQuad(mesh);
    // Normals are computed once before the pointers are taken, so that their storage exists too.
    mesh.RecalculateNormals();
    const Vector3* vertexStorage = mesh.Vertices().data();
    const uint32_t* triangleStorage = mesh.Triangles().data();
    const Vector3* normalStorage = mesh.Normals().data();
    for (int frame = 0; frame < 3; ++frame) {
        mesh.Clear();
        EXPECT_EQ(mesh.VertexCount(), 0u);
        EXPECT_EQ(mesh.TriangleCount(), 0u);
        FillQuad(mesh);
        mesh.RecalculateNormals();
        // An unchanged data pointer shows that the refill went into the same storage.
        EXPECT_EQ(mesh.Vertices().data(), vertexStorage);
        EXPECT_EQ(mesh.Triangles().data(), triangleStorage);
        EXPECT_EQ(mesh.Normals().data(), normalStorage);
    }
}

TEST(MeshTest, RecalculatedNormalsAreUnitAndPointOutOfTheClockwiseFront) {
    Mesh mesh;
    FillQuad(mesh);
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.Normals().size(), 4u);
    for (Vector3 n : mesh.Normals()) {
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-5f);
        // The quad lies in the XY plane and faces -Z, so swapping the winding convention would
        // give +1 here.
        EXPECT_NEAR(n.z, -1.0f, 1e-5f);
    }
}

TEST(MeshTest, ASharedVertexGetsTheAreaWeightedAverageOfItsFaces) {
    // A roof: two faces meeting at the ridge (vertices 0 and 1), tilted +-45 degrees about Z.
    Mesh mesh;
    const Vector3 v[] = {{0, 1, 0}, {0, 1, 1}, {-1, 0, 0}, {-1, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    // Two triangles for the left slope, then two for the right, all clockwise seen from outside.
    const uint32_t t[] = {2, 3, 1, 2, 1, 0, 0, 1, 4, 4, 1, 5};
    mesh.SetVertices(v);
    mesh.SetTriangles(t);
    mesh.RecalculateNormals();
    Vector3 ridge = mesh.Normals()[0];
    // Vertex 0 belongs to one triangle of each slope. They have equal area, so the sideways parts
    // cancel and the normal points straight up.
    EXPECT_NEAR(ridge.x, 0, 1e-5f);
    EXPECT_NEAR(ridge.y, 1, 1e-5f);
    // Vertex 2 touches the left slope alone and keeps that face's normal.
    Vector3 eave = mesh.Normals()[2];
    EXPECT_NEAR(eave.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(eave.y, std::sqrt(0.5f), 1e-5f);
}

TEST(MeshTest, EveryChangeMarksTheMeshDirtyUntilUploaded) {
    Mesh mesh;
    // A new mesh has never been uploaded, so it starts dirty.
    EXPECT_TRUE(mesh.IsDirty());
    mesh.MarkUploaded();
    EXPECT_FALSE(mesh.IsDirty());
    FillQuad(mesh);
    EXPECT_TRUE(mesh.IsDirty());
    mesh.MarkUploaded();
    // Colours are changed through a returned reference, which the mesh cannot watch, so handing it
    // out already has to mark the mesh dirty.
    mesh.EditColors().assign(4, Color::Red());
    EXPECT_TRUE(mesh.IsDirty());
    mesh.MarkUploaded();
    mesh.Clear();
    EXPECT_TRUE(mesh.IsDirty());
}

TEST(MeshTest, BoundsFollowTheVertices) {
    Mesh mesh;
    // Without vertices the bounds have zero size.
    EXPECT_EQ(mesh.GetBounds().Size(), Vector3::Zero());
    const Vector3 v[] = {{-1, 2, 3}, {4, -5, 6}};
    mesh.SetVertices(v);
    // Each axis is taken separately, so a corner can mix vertices: x and z come from the first and
    // y from the second.
    EXPECT_EQ(mesh.GetBounds().min, Vector3(-1, -5, 3));
    EXPECT_EQ(mesh.GetBounds().max, Vector3(4, 2, 6));
}

TEST(MeshTest, OnlyWholeTrianglesOfExistingVerticesAreValid) {
    struct Case {
        std::vector<uint32_t> triangles;
        bool valid;
    };
    // There are four vertices, so 3 is the highest valid index and 4 is just past it. Two indices
    // make no whole triangle, while an empty list is valid.
    const Case cases[] = {{{0, 1, 2}, true}, {{}, true}, {{0, 1}, false}, {{0, 1, 4}, false}, {{0, 1, 2, 3, 2, 1}, true}};
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.SetVertices(quadVertices);
        mesh.SetTriangles(c.triangles);
        EXPECT_EQ(mesh.IsValid(), c.valid) << c.triangles.size() << " indices";
    }
}

TEST(MeshTest, CopiesGetTheirOwnUploadAndDestroyingAnUploadedMeshQueuesItsGpuCopy) {
    std::vector<GpuHandle> drained;
    GpuReleaseQueue::Drain(0, drained);  // start from an empty queue
    {
        Mesh original;
        FillQuad(original);
        original.Gpu() = {77, 3, 1};  // as if device 77 had uploaded it
        original.MarkUploaded();

        Mesh copy(original);
        // Were the handle copied, two meshes would own one GPU copy and both would queue it for
        // release.
        EXPECT_FALSE(copy.Gpu().IsSet());
        EXPECT_TRUE(copy.IsDirty());
        EXPECT_EQ(copy.VertexCount(), 4u);

        Mesh moved(std::move(original));
        EXPECT_EQ(moved.Gpu().device, 77u);
        // Moving hands the handle over and clears it in the source, so it keeps a single owner.
        EXPECT_FALSE(original.Gpu().IsSet());
        EXPECT_EQ(GpuReleaseQueue::Size(), 0u);
    }
    // The block's end destroys three meshes, but the moved-to one alone holds a handle.
    EXPECT_EQ(GpuReleaseQueue::Size(), 1u);  // only the one real GPU copy
    drained.clear();
    // Asks for the releases of device 77, the one that owns the handle; slot 3 is the value
    // written by hand above.
    GpuReleaseQueue::Drain(77, drained);
    ASSERT_EQ(drained.size(), 1u);
    EXPECT_EQ(drained[0].slot, 3u);
    EXPECT_EQ(GpuReleaseQueue::Size(), 0u);
}
