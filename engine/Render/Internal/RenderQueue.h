#pragma once
// The frame's draw list and its per-camera order: what each camera sees, opaque surfaces front
// to back (cheap depth rejection), transparent ones back to front (correct blending).
// Device-independent, so culling and ordering run and are tested headless.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math/Matrix4x4.h"
#include "engine/Render/RenderTypes.h"

namespace Engine {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4x4 model;
    uint32_t layer = 0;
};

class RenderQueue {
public:
    // Forgets the submissions; capacity is kept.
    void Clear();
    // Adds a draw of mesh with the model matrix and material on layer (0..31). Mesh and material
    // must stay alive until the frame has been drawn. Sky materials and empty meshes are ignored.
    void Submit(const Mesh& mesh, const Matrix4x4& model, const Material& material, uint32_t layer = 0);
    // Orders the submissions for one camera (aspect = viewport width / height): fills Opaque()
    // and Transparent() with the indices of items on the camera's culling mask whose bounds
    // touch its view frustum.
    void Prepare(const CameraView& camera, float aspect);

    // Fills Casters() with the opaque items on the `layers` (bit per layer) whose bounds touch the
    // box of the clip matrix `lightClip` (a shadow map's view and projection); in submission
    // order, since depth-only drawing gains nothing from sorting.
    void PrepareCasters(const Matrix4x4& lightClip, uint32_t layers);

    // Every submission of the frame, in submission order.
    std::span<const DrawItem> Items() const { return items; }
    // Valid after Prepare, until the next Prepare or Clear.
    std::span<const uint32_t> Opaque() const { return opaque; }
    std::span<const uint32_t> Transparent() const { return transparent; }
    // Valid after PrepareCasters, until the next PrepareCasters or Clear.
    std::span<const uint32_t> Casters() const { return casters; }
    // Items of the camera's layers left out by the frustum in the last Prepare.
    size_t CulledCount() const { return culled; }

private:
    struct Keyed {
        float depth;
        uint32_t index;
    };
    std::vector<DrawItem> items;
    std::vector<Keyed> opaqueKeys, transparentKeys;
    std::vector<uint32_t> opaque, transparent, casters;
    size_t culled = 0;
};

}  // namespace Engine
