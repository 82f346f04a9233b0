#pragma once
// CPU-side triangle mesh: positions, optional normals and colours, and triangles as index
// triples. Front faces wind clockwise seen from the front (left-handed space), so a face's
// outward normal is Cross(b - a, c - a).
//
// Rebuilding a mesh every frame (Clear, Set*, RecalculateNormals) reuses the vectors' capacity
// and the GPU buffers grow only when the new data is larger: nothing is allocated once warm.
// Every change sets the dirty flag; the graphics device re-uploads only dirty meshes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Math/Vector.h"
#include "engine/Render/Bounds.h"
#include "engine/Render/Internal/GpuReleaseQueue.h"

namespace Engine {

class Mesh {
public:
    Mesh() = default;
    // Queues the GPU copy (if any) for release by its device.
    ~Mesh();
    // Copies the CPU data only; the copy gets its own GPU upload.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    // Moves the data and the GPU copy; the source is left empty.
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    // Empties every channel, keeping capacity.
    void Clear();

    // Replaces the positions. Triangles must then index below the new vertex count.
    void SetVertices(std::span<const Vector3> vertices);
    // Replaces the per-vertex colours (multiplied with the material colour); empty means white.
    void SetColors(std::span<const Color> colors);
    // Replaces the triangles: three indices per triangle, clockwise seen from the front.
    void SetTriangles(std::span<const uint32_t> triangles);

    // Read-only views of the channels; valid until the next change to the mesh.
    std::span<const Vector3> Vertices() const { return vertices; }
    std::span<const Vector3> Normals() const { return normals; }
    std::span<const Color> Colors() const { return colors; }
    std::span<const uint32_t> Triangles() const { return triangles; }
    size_t VertexCount() const { return vertices.size(); }
    size_t TriangleCount() const { return triangles.size() / 3; }

    // Direct access for builders that fill in place; marks the mesh dirty. The reference is valid
    // until the mesh is destroyed.
    std::vector<Vector3>& EditVertices();
    std::vector<Vector3>& EditNormals();
    std::vector<Color>& EditColors();
    std::vector<uint32_t>& EditTriangles();

    // Per-vertex normals: the area-weighted average of the faces using the vertex. Vertices that
    // are not shared between faces (as in the primitive builders) come out flat-shaded.
    // Unused vertices get (0, 1, 0).
    void RecalculateNormals();
    // Recomputes the bounds from the vertices (empty mesh: a zero box at the origin).
    void RecalculateBounds();
    // Bounds as of the last SetVertices/RecalculateBounds (SetVertices updates them).
    const Bounds& GetBounds() const { return bounds; }

    // True when the triangle count is a multiple of three and every index is below VertexCount().
    bool IsValid() const;

    // Set by every change; cleared by the graphics device after it uploaded the data.
    bool IsDirty() const { return dirty; }
    void MarkUploaded() const { dirty = false; }
    // The GPU copy, owned by the graphics device; written by it only.
    GpuHandle& Gpu() const { return gpu; }

    // Shown in warnings about the mesh.
    std::string name;

private:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;
    Bounds bounds;
    mutable bool dirty = true;
    mutable GpuHandle gpu;
};

}  // namespace Engine
