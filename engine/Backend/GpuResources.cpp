/*
 * Keeps GPU copies of meshes and textures in slot pools and uploads them at the moment they are
 * bound for use. BindMesh and TextureId test the handle stored on the CPU object with Owns, take a
 * slot if it does not match, and send the data if the copy is new or the object is dirty. Handles
 * of destroyed objects come in through GpuReleaseQueue, and ReleaseQueued frees their slots.
 * Freeing raises the slot's generation, so handles from an earlier occupant stop matching.
 */
#include "engine/Backend/GpuResources.h"

#include <algorithm>
#include <cstddef>

#include "engine/Core/Log.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/Texture.h"

namespace Engine {

namespace {
// Texture handles carry this bit in their slot so a mesh handle can never name a texture slot.
constexpr uint32_t textureTag = 0x80000000u;

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1
// gives 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

GpuResources::GpuResources(uint32_t deviceId) : device(deviceId) {}

GpuResources::~GpuResources() {
    // FreeMesh resets the slot in place and never shrinks the pool, so looping by index stays
    // valid.
    for (uint32_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].used) FreeMesh(i);
    for (uint32_t i = 0; i < textures.size(); ++i)
        if (textures[i].used) FreeTexture(i);
    // Copies queued for this device are gone with it.
    released.clear();
    GpuReleaseQueue::Drain(device, released);
}

// Device, kind, range, use flag and generation must all agree. If slot 3 is freed at generation 1
// it moves on to 2, so an old handle naming generation 1 fails even after the slot is reused.
bool GpuResources::Owns(const GpuHandle& h, bool mesh) const {
    if (h.device != device) return false;
    if (mesh) {
        if (h.slot & textureTag || h.slot >= meshes.size()) return false;
        return meshes[h.slot].used && meshes[h.slot].generation == h.generation;
    }
    uint32_t i = h.slot & ~textureTag;
    if (!(h.slot & textureTag) || i >= textures.size()) return false;
    return textures[i].used && textures[i].generation == h.generation;
}

// Reuses the most recently freed slot before growing the pool. Growth can move the slots in
// memory, so a MeshSlot reference taken before this call must not be used after it.
uint32_t GpuResources::AcquireMeshSlot() {
    uint32_t index;
    if (!freeMeshes.empty()) {
        index = freeMeshes.back();
        freeMeshes.pop_back();
    } else {
        index = static_cast<uint32_t>(meshes.size());
        meshes.emplace_back();
    }
    MeshSlot& s = meshes[index];
    s.used = true;
    s.warned = false;
    s.vboCapacity = s.iboCapacity = 0;
    s.indexCount = 0;
    GL::GenVertexArrays(1, &s.vao);
    GL::GenBuffers(1, &s.vbo);
    GL::GenBuffers(1, &s.ibo);
    // The vertex array must be bound first: it records the index buffer binding, and each
    // attribute pointer captures the vertex buffer bound at that moment.
    GL::BindVertexArray(s.vao);
    GL::BindBuffer(GL_ARRAY_BUFFER, s.vbo);
    GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
    GL::EnableVertexAttribArray(0);
    GL::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
    GL::EnableVertexAttribArray(1);
    GL::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    GL::EnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    GL::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(PackedVertex, color)));
    ++liveMeshes;
    return index;
}

// The slot's vertex array must already be bound, because the index upload goes to whichever index
// buffer that array holds.
void GpuResources::UploadMesh(const Mesh& mesh, MeshSlot& slot) {
    if (!mesh.IsValid()) {
        if (!slot.warned)
            Log::Warning("Mesh '", mesh.name, "': ", mesh.Triangles().size(), " indices over ", mesh.VertexCount(),
                         " vertices are not whole triangles of existing vertices; not drawn");
        slot.warned = true;
        // A zero count makes the draw loops skip the mesh. BindMesh still marks it uploaded, so it
        // is not checked again until it is dirty.
        slot.indexCount = 0;
        return;
    }
    auto vertices = mesh.Vertices();
    auto normals = mesh.Normals();
    auto colors = mesh.Colors();
    // An array whose length differs from the vertex count is ignored as a whole, and the defaults
    // below take its place.
    bool hasNormals = normals.size() == vertices.size();
    bool hasColors = colors.size() == vertices.size();
    packed.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        PackedVertex& p = packed[i];
        p.position[0] = vertices[i].x;
        p.position[1] = vertices[i].y;
        p.position[2] = vertices[i].z;
        // Zero normals tell the shader to shade the face flat from its screen-space slope.
        Vector3 n = hasNormals ? normals[i] : Vector3::Zero();
        p.normal[0] = n.x;
        p.normal[1] = n.y;
        p.normal[2] = n.z;
        Color c = hasColors ? colors[i] : Color::White();
        p.color[0] = ToByte(c.r);
        p.color[1] = ToByte(c.g);
        p.color[2] = ToByte(c.b);
        p.color[3] = ToByte(c.a);
    }
    // Binding a vertex array does not restore the GL_ARRAY_BUFFER binding, so the vertex buffer is
    // bound by hand.
    GL::BindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    GL::FillBuffer(GL_ARRAY_BUFFER, slot.vboCapacity, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                   packed.data());
    auto triangles = mesh.Triangles();
    GL::FillBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.iboCapacity,
                   static_cast<GLsizeiptr>(triangles.size() * sizeof(uint32_t)), triangles.data());
    slot.indexCount = static_cast<GLsizei>(triangles.size());
}

GLsizei GpuResources::BindMesh(const Mesh& mesh, RenderStats& stats) {
    GpuHandle& h = mesh.Gpu();
    bool fresh = !Owns(h, true);
    if (fresh) {
        uint32_t index = AcquireMeshSlot();
        // h refers to the handle on the mesh itself, so this assignment is what lets the next call
        // find the slot.
        h = {device, index, meshes[index].generation};
    }
    MeshSlot& slot = meshes[h.slot];
    GL::BindVertexArray(slot.vao);
    // A fresh slot has empty buffers, so it needs an upload even when the mesh is not dirty.
    if (fresh || mesh.IsDirty()) {
        UploadMesh(mesh, slot);
        mesh.MarkUploaded();
        ++stats.uploads;
    }
    return slot.indexCount;
}

uint32_t GpuResources::AcquireTextureSlot() {
    uint32_t index;
    if (!freeTextures.empty()) {
        index = freeTextures.back();
        freeTextures.pop_back();
    } else {
        index = static_cast<uint32_t>(textures.size());
        textures.emplace_back();
    }
    TextureSlot& s = textures[index];
    s.used = true;
    // A zero size differs from that of any texture with pixels, so the first upload takes the
    // branch that allocates storage.
    s.width = s.height = 0;
    GL::GenTextures(1, &s.id);
    ++liveTextures;
    return index;
}

GLuint GpuResources::TextureId(const Texture& tex, RenderStats& stats) {
    GpuHandle& h = tex.Gpu();
    bool fresh = !Owns(h, false);
    if (fresh) {
        uint32_t index = AcquireTextureSlot();
        // The tag goes into the stored slot only: pool index 5 is kept as 0x80000005 and masked
        // back to 5 before indexing.
        h = {device, index | textureTag, textures[index].generation};
    }
    TextureSlot& slot = textures[h.slot & ~textureTag];
    // The bind happens even when nothing is uploaded. DrawInterface relies on it and ignores the
    // returned id.
    GL::BindTexture(GL_TEXTURE_2D, slot.id);
    if (fresh || tex.IsDirty()) {
        GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage of the same size is overwritten in place; a changed size needs a new allocation.
        if (slot.width == tex.Width() && slot.height == tex.Height()) {
            GL::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.Width(), tex.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                              tex.Pixels().data());
        } else {
            GL::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.Width(), tex.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           tex.Pixels().data());
            slot.width = tex.Width();
            slot.height = tex.Height();
        }
        GLint filter = tex.Filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so the
        // texture would be incomplete without this.
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        tex.MarkUploaded();
        ++stats.uploads;
    }
    return slot.id;
}

void GpuResources::FreeMesh(uint32_t index) {
    MeshSlot& s = meshes[index];
    GL::DeleteVertexArrays(1, &s.vao);
    GL::DeleteBuffers(1, &s.vbo);
    GL::DeleteBuffers(1, &s.ibo);
    // The generation has to survive the reset below; falling back to 1 would let old handles match
    // again.
    uint32_t next = s.generation + 1;
    s = MeshSlot{};
    s.generation = next;
    freeMeshes.push_back(index);
    --liveMeshes;
}

void GpuResources::FreeTexture(uint32_t index) {
    TextureSlot& s = textures[index];
    GL::DeleteTextures(1, &s.id);
    uint32_t next = s.generation + 1;
    s = TextureSlot{};
    s.generation = next;
    freeTextures.push_back(index);
    --liveTextures;
}

// Owns is asked before each free, so a handle that is queued twice, or whose slot has since been
// reused, frees nothing.
void GpuResources::ReleaseQueued() {
    released.clear();
    GpuReleaseQueue::Drain(device, released);
    for (const GpuHandle& h : released) {
        if (h.slot & textureTag) {
            if (Owns(h, false)) FreeTexture(h.slot & ~textureTag);
        } else if (Owns(h, true)) {
            FreeMesh(h.slot);
        }
    }
}

}  // namespace Engine
