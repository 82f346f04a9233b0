/*
 * Holds the mesh channels and keeps them in step with two pieces of upload state, the dirty flag
 * and the GPU handle. Copies duplicate the channels but never the handle, while moves take both,
 * so a handle belongs to one mesh at a time. Handles being given up go to GpuReleaseQueue instead
 * of being freed on the spot.
 */
#include "engine/Render/Mesh.h"

#include <utility>

namespace Engine {

Mesh::~Mesh() { GpuReleaseQueue::Push(gpu); }

// `dirty` and `gpu` are left out on purpose: their defaults, true and an empty handle, make the
// copy upload for itself.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices(other.vertices), normals(other.normals), colors(other.colors),
      triangles(other.triangles), bounds(other.bounds) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices = other.vertices;
    normals = other.normals;
    colors = other.colors;
    triangles = other.triangles;
    bounds = other.bounds;
    // This mesh keeps its own handle, so the flag is what gets the new data into it.
    dirty = true;
    return *this;
}

// The flag travels with the handle, so an uploaded mesh need not upload again after a move.
// Emptying the source's handle keeps its destructor from queueing the same one for release.
Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)), vertices(std::move(other.vertices)), normals(std::move(other.normals)),
      colors(std::move(other.colors)), triangles(std::move(other.triangles)), bounds(other.bounds),
      dirty(other.dirty), gpu(std::exchange(other.gpu, {})) {
    other.dirty = true;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    // Must come before `gpu` is overwritten below, or the old handle would be lost.
    GpuReleaseQueue::Push(gpu);
    name = std::move(other.name);
    vertices = std::move(other.vertices);
    normals = std::move(other.normals);
    colors = std::move(other.colors);
    triangles = std::move(other.triangles);
    bounds = other.bounds;
    dirty = other.dirty;
    gpu = std::exchange(other.gpu, {});
    other.dirty = true;
    return *this;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
    dirty = true;
}

void Mesh::SetVertices(std::span<const Vector3> v) {
    vertices.assign(v.begin(), v.end());
    RecalculateBounds();
    dirty = true;
}

void Mesh::SetColors(std::span<const Color> c) {
    colors.assign(c.begin(), c.end());
    dirty = true;
}

void Mesh::SetTriangles(std::span<const uint32_t> t) {
    triangles.assign(t.begin(), t.end());
    dirty = true;
}

// The flag is set by the call, not by later writes: after an upload, call again before editing
// further. Bounds are not updated either; RecalculateBounds does that.
std::vector<Vector3>& Mesh::EditVertices() { dirty = true; return vertices; }
std::vector<Vector3>& Mesh::EditNormals() { dirty = true; return normals; }
std::vector<Color>& Mesh::EditColors() { dirty = true; return colors; }
std::vector<uint32_t>& Mesh::EditTriangles() { dirty = true; return triangles; }

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::Zero());
    size_t n = vertices.size();
    // Indices left over after the last full triple are ignored, and triangles pointing past the
    // vertices are skipped.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // Unnormalised cross product: its length is twice the area, which weights the average.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& v : normals) {
        float m = v.Magnitude();
        // Also catches vertices whose face normals cancel out, where dividing would blow up.
        v = m > 1e-20f ? v / m : Vector3::Up();
    }
    dirty = true;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a vertex rather than a zero box keeps the origin out of the bounds of a mesh
    // that lies away from it.
    bounds = {vertices[0], vertices[0]};
    for (const Vector3& v : vertices) bounds.Encapsulate(v);
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return false;
    return true;
}

}  // namespace Engine
