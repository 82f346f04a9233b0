#pragma once
// Internal to the backend: the GPU copies of meshes and textures, in pools indexed by the
// handles stored on the CPU objects. Buffers grow only when data outgrows them and are then
// refilled in place, so a mesh rebuilt every frame costs an upload but no allocation.
#include <cstdint>
#include <vector>

#include "engine/Backend/GL.h"
#include "engine/Render/Internal/GpuReleaseQueue.h"
#include "engine/Render/RenderTypes.h"

namespace Engine {

class Mesh;
class Texture;

class GpuResources {
public:
    explicit GpuResources(uint32_t deviceId);
    // Deletes every GL object still held (the context must be current).
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // Binds the mesh's vertex array, uploading first if it is new to this device or dirty.
    // Returns the index count to draw; 0 for an invalid mesh (warned about once).
    GLsizei BindMesh(const Mesh& mesh, RenderStats& stats);
    // The GL texture for tex, uploaded first if new or dirty.
    GLuint TextureId(const Texture& tex, RenderStats& stats);
    // Deletes the copies whose owners were destroyed since the last call.
    void ReleaseQueued();

    size_t LiveMeshes() const { return liveMeshes; }
    size_t LiveTextures() const { return liveTextures; }

private:
    struct MeshSlot {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizeiptr vboCapacity = 0, iboCapacity = 0;
        GLsizei indexCount = 0;
        // This is monotonically advanced when a mesh copy is freed from this slot.
        // Used to check for stale GpuHandles.
        uint32_t generation = 1;
        bool used = false;
        bool warned = false;
    };
    struct TextureSlot {
        GLuint id = 0;
        int width = 0, height = 0;
        uint32_t generation = 1;
        bool used = false;
    };
    struct PackedVertex {
        float position[3];
        float normal[3];
        uint8_t color[4];
    };

    bool Owns(const GpuHandle& h, bool mesh) const;
    uint32_t AcquireMeshSlot();
    uint32_t AcquireTextureSlot();
    void UploadMesh(const Mesh& mesh, MeshSlot& slot);
    void FreeMesh(uint32_t index);
    void FreeTexture(uint32_t index);

    uint32_t device;
    std::vector<MeshSlot> meshes;
    std::vector<TextureSlot> textures;
    std::vector<uint32_t> freeMeshes, freeTextures;
    std::vector<PackedVertex> packed;
    std::vector<GpuHandle> released;
    size_t liveMeshes = 0, liveTextures = 0;
};

}  // namespace Engine
