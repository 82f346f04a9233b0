/*
 * Renders frames through OpenGL: a sky, lit meshes with fog, a shadow map, local lights and a
 * batched interface. Create checks the context and builds Impl, which owns the shader programs,
 * the GL objects and the GpuResources pools. BeginFrame frees queued copies and clears the window;
 * DrawShadowMap must run before the DrawScene that samples its map, and DrawInterface blends over
 * what is already drawn, then checks for GL errors. GL state carries over from one call to the
 * next, so the methods set what they depend on and restore settings such as the depth mask and the
 * active texture unit.
 */
#include "engine/Backend/GraphicsDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/Backend/GL.h"
#include "engine/Backend/GpuResources.h"
#include "engine/Backend/ShaderProgram.h"
#include "engine/Backend/ShaderSources.h"
#include "engine/Core/Log.h"
#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Render/Internal/RenderQueue.h"
#include "engine/Render/Internal/ShadowView.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/Texture.h"

namespace Engine {

namespace {
// Each device takes its own number, so a handle written by one device fails the ownership test in
// another and leads to a fresh upload there.
uint32_t nextDeviceId = 1;

static_assert(sizeof(UiVertex) == 20, "the interface vertex layout below assumes a packed 20-byte vertex");

// Matrix4x4 keeps its columns one after another, so column 2 starts at m[8]. Both helpers drop the
// fourth component.
Vector3 Row(const Matrix4x4& m, int r) { return {m.At(r, 0), m.At(r, 1), m.At(r, 2)}; }
Vector3 Column(const Matrix4x4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

// Inverse-transpose of the model's 3x3 (columns are cross products of the model's columns over
// the determinant), so normals stay perpendicular under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9], float& det) {
    Vector3 c0 = Column(model, 0), c1 = Column(model, 1), c2 = Column(model, 2);
    det = Vector3::Dot(c0, Vector3::Cross(c1, c2));
    // A nearly flat model has no usable inverse, so the plain cross products are kept instead of
    // dividing by almost zero. For a scale of (2, 1, 1) the determinant is 2 and the normal scale
    // becomes (0.5, 1, 1).
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 1.0f;
    Vector3 n0 = Vector3::Cross(c1, c2) * inv, n1 = Vector3::Cross(c2, c0) * inv, n2 = Vector3::Cross(c0, c1) * inv;
    const float values[9] = {n0.x, n0.y, n0.z, n1.x, n1.y, n1.z, n2.x, n2.y, n2.z};
    std::copy(values, values + 9, out);
}

// These set a uniform of the program in use at the time, so Use must come first. The colour's
// alpha is dropped.
void Uniform(GLint location, Color c) { GL::Uniform3f(location, c.r, c.g, c.b); }
void Uniform(GLint location, Vector3 v) { GL::Uniform3f(location, v.x, v.y, v.z); }
}  // namespace

// Holds the GL state that lives as long as the device. A name of 0 means the object has not been
// created, which the destructor and the shadow code both test.
struct GraphicsDevice::Impl {
    explicit Impl(uint32_t deviceId) : id(deviceId), resources(deviceId) {}
    ~Impl();
    bool Build();
    void DrawSky(const ScenePass& pass);
    void DrawItems(const ScenePass& pass, std::span<const uint32_t> order, RenderStats& stats);
    bool MakeShadowTarget(int resolution);
    void SetShadowAndLocalLights(const ScenePass& pass);

    uint32_t id;
    GpuResources resources;
    ShaderProgram lit, depth, sky, ui;
    struct {
        GLint model, normalMatrix, viewProjection, color, unlit, toLight, lightColor, ambientSky, ambientGround,
            rimColor, cameraPosition, fogColor, fogDensity, shadowLookup, shadowNormalOffset, shadowMap,
            shadowStrength, shadowTexel, localCount, localPosition, localDirection, localColor;
    } litUniform{};
    // GL ignores uniform calls made on location -1.
    GLint depthModel = -1, depthViewProjection = -1;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    // Edge length of the storage now in shadowTexture, compared with each request to decide
    // whether to reallocate.
    int shadowResolution = 0;
    // Set once the driver rejects the depth framebuffer, so later frames neither try again nor
    // repeat the error.
    bool shadowUnsupported = false;
    struct {
        GLint forward, right, up, zenith, horizon, ground, toSun, sunColor;
    } skyUniform{};
    GLint uiProjection = -1, uiTexture = -1;
    // Core profile contexts refuse to draw without a vertex array bound, and the sky triangle has
    // no attributes of its own.
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLsizeiptr uiVboCapacity = 0, uiIboCapacity = 0;
    GLuint whiteTexture = 0;
    std::string description;
    // Limits the log to the first GL error, since a fault that recurs would otherwise be written
    // every frame.
    bool reportedError = false;
};

// This body runs before the members are destroyed, so the programs and pooled resources go
// afterwards. The context must stay current until all of that is done.
GraphicsDevice::Impl::~Impl() {
    if (emptyVao) GL::DeleteVertexArrays(1, &emptyVao);
    if (uiVao) GL::DeleteVertexArrays(1, &uiVao);
    if (uiVbo) GL::DeleteBuffers(1, &uiVbo);
    if (uiIbo) GL::DeleteBuffers(1, &uiIbo);
    if (whiteTexture) GL::DeleteTextures(1, &whiteTexture);
    if (shadowFramebuffer) GL::DeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) GL::DeleteTextures(1, &shadowTexture);
}

// Can stop after any program that fails. The names not yet generated are still 0, so destroying a
// partly built Impl deletes only what exists.
bool GraphicsDevice::Impl::Build() {
    if (!lit.Build("lit", ShaderSources::litVertex, ShaderSources::litFragment) ||
        !depth.Build("shadow depth", ShaderSources::depthVertex, ShaderSources::depthFragment) ||
        !sky.Build("sky", ShaderSources::skyVertex, ShaderSources::skyFragment) ||
        !ui.Build("interface", ShaderSources::uiVertex, ShaderSources::uiFragment))
        return false;
    // The values fill the struct by position, so their order must follow the field declarations
    // exactly. All fields are GLint, so a swapped pair would still compile.
    litUniform = {lit.Uniform("uModel"),       lit.Uniform("uNormalMatrix"),   lit.Uniform("uViewProjection"),
                  lit.Uniform("uColor"),       lit.Uniform("uUnlit"),          lit.Uniform("uToLight"),
                  lit.Uniform("uLightColor"),  lit.Uniform("uAmbientSky"),     lit.Uniform("uAmbientGround"),
                  lit.Uniform("uRimColor"),    lit.Uniform("uCameraPosition"), lit.Uniform("uFogColor"),
                  lit.Uniform("uFogDensity"),  lit.Uniform("uShadowLookup"),   lit.Uniform("uShadowNormalOffset"),
                  lit.Uniform("uShadowMap"),   lit.Uniform("uShadowStrength"), lit.Uniform("uShadowTexel"),
                  lit.Uniform("uLocalCount"),  lit.Uniform("uLocalPosition"),  lit.Uniform("uLocalDirection"),
                  lit.Uniform("uLocalColor")};
    // The shadow map lives on unit 1 so it never shares a unit with the interface textures.
    lit.Use();
    // A sampler's unit is stored in the program, so setting it once is enough for every later
    // frame.
    GL::Uniform1i(litUniform.shadowMap, 1);
    depthModel = depth.Uniform("uModel");
    depthViewProjection = depth.Uniform("uViewProjection");
    skyUniform = {sky.Uniform("uForward"), sky.Uniform("uRight"),   sky.Uniform("uUp"),    sky.Uniform("uZenith"),
                  sky.Uniform("uHorizon"), sky.Uniform("uGround"), sky.Uniform("uToSun"), sky.Uniform("uSunColor")};
    uiProjection = ui.Uniform("uProjection");
    uiTexture = ui.Uniform("uTexture");

    GL::GenVertexArrays(1, &emptyVao);
    GL::GenVertexArrays(1, &uiVao);
    GL::GenBuffers(1, &uiVbo);
    GL::GenBuffers(1, &uiIbo);
    // From here to the unbind, uiVao records the index buffer and the attribute layout, so
    // DrawInterface only has to bind it.
    GL::BindVertexArray(uiVao);
    GL::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    GL::EnableVertexAttribArray(0);
    GL::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    GL::EnableVertexAttribArray(1);
    GL::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    GL::EnableVertexAttribArray(2);
    GL::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    // Unbinding keeps a later index buffer bind from altering uiVao.
    GL::BindVertexArray(0);

    // One white texel is bound for batches that have no texture, so the interface needs just one
    // program. It is made outside GpuResources and is not counted by LiveTextures.
    const uint8_t white[4] = {255, 255, 255, 255};
    GL::GenTextures(1, &whiteTexture);
    GL::BindTexture(GL_TEXTURE_2D, whiteTexture);
    GL::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Returns null on any failure. The order matters: loading functions needs a current context, and
// the version query already goes through the loaded pointers.
std::unique_ptr<GraphicsDevice> GraphicsDevice::Create() {
    if (!SDL_GL_GetCurrentContext()) {
        Log::Warning("GraphicsDevice: no OpenGL context is current; drawing is off");
        return nullptr;
    }
    if (!GL::LoadFunctions()) return nullptr;
    GLint major = 0, minor = 0;
    GL::GetIntegerv(GL_MAJOR_VERSION, &major);
    GL::GetIntegerv(GL_MINOR_VERSION, &minor);
    // Folds the version into one number: 3.2 gives 32 and is refused, 3.3 gives 33 and passes, as
    // does 4.1 with 41.
    if (major * 10 + minor < 33) {
        Log::Error("GraphicsDevice: OpenGL ", major, ".", minor, " is below the 3.3 the renderer needs");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(nextDeviceId++);
    if (!impl->Build()) return nullptr;
    auto text = [](GLenum name) {
        const GLubyte* s = GL::GetString(name);
        // GetString can return null on error, and building a std::string from null is undefined
        // behaviour.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    impl->description = text(GL_VERSION) + " | " + text(GL_RENDERER);
    Log::Machine("GraphicsDevice: ", impl->description);
    return std::unique_ptr<GraphicsDevice>(new GraphicsDevice(std::move(impl)));
}

GraphicsDevice::GraphicsDevice(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl type to
// delete it.
GraphicsDevice::~GraphicsDevice() = default;

const std::string& GraphicsDevice::Description() const { return impl->description; }
size_t GraphicsDevice::LiveMeshes() const { return impl->resources.LiveMeshes(); }
size_t GraphicsDevice::LiveTextures() const { return impl->resources.LiveTextures(); }

void GraphicsDevice::BeginFrame(int width, int height, RenderStats&) {
    // Freeing first lets this frame's new meshes and textures reuse the slots.
    impl->resources.ReleaseQueued();
    // Clears obey the scissor test and the write masks, so settings left from the previous frame
    // could leave parts of the window uncleared.
    GL::Disable(GL_SCISSOR_TEST);
    GL::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GL::DepthMask(GL_TRUE);
    GL::Viewport(0, 0, width, height);
    GL::ClearColor(0, 0, 0, 1);
    GL::ClearDepth(1.0);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills the viewport with one triangle. The camera axes, scaled to the edges of the view, are
// passed so that a view direction can be formed for each pixel.
void GraphicsDevice::Impl::DrawSky(const ScenePass& pass) {
    const CameraView& camera = *pass.camera;
    Matrix4x4 view = camera.ViewMatrix();
    // Half the height of the view at distance 1. A field of view of 90 degrees gives tan 45 = 1,
    // and a 16:9 viewport then gives a half width of about 1.78.
    float tanY = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    float aspect = static_cast<float>(pass.viewportWidth) / static_cast<float>(pass.viewportHeight);
    sky.Use();
    // The rows of the view matrix's rotation part are the camera's axes in world space, so no
    // inverse is needed.
    Uniform(skyUniform.forward, Row(view, 2));
    Uniform(skyUniform.right, Row(view, 0) * (tanY * aspect));
    Uniform(skyUniform.up, Row(view, 1) * tanY);
    Uniform(skyUniform.zenith, pass.sky->zenith);
    Uniform(skyUniform.horizon, pass.sky->horizon);
    Uniform(skyUniform.ground, pass.sky->ground);
    // The light's direction points away from the sun, hence the minus sign.
    Uniform(skyUniform.toSun, (-pass.light->direction).Normalized());
    Uniform(skyUniform.sunColor, pass.light->color * pass.light->intensity);
    // With depth testing and writing off, the sky covers every pixel yet leaves the cleared depth
    // alone, so any mesh drawn later can appear in front of it.
    GL::Disable(GL_DEPTH_TEST);
    GL::Disable(GL_BLEND);
    GL::Disable(GL_CULL_FACE);
    GL::DepthMask(GL_FALSE);
    GL::BindVertexArray(emptyVao);
    GL::DrawArrays(GL_TRIANGLES, 0, 3);
    GL::DepthMask(GL_TRUE);
}

// Draws the items named by order, which holds indices into the queue's items. The lit program must
// be in use with its per-pass uniforms set, and blending and depth writes are left to the caller,
// so the same loop serves opaque and transparent items.
void GraphicsDevice::Impl::DrawItems(const ScenePass& pass, std::span<const uint32_t> order, RenderStats& stats) {
    auto items = pass.queue->Items();
    for (uint32_t index : order) {
        const DrawItem& item = items[index];
        // May upload the mesh first, and leaves its vertex array bound for the draw below.
        GLsizei count = resources.BindMesh(*item.mesh, stats);
        if (count == 0) continue;
        const Material& material = *item.material;
        float normalMatrix[9];
        float det = 1;
        // The determinant comes back as well because its sign tells whether the model mirrors.
        NormalMatrix(item.model, normalMatrix, det);
        if (material.IsDoubleSided()) {
            GL::Disable(GL_CULL_FACE);
        } else {
            GL::Enable(GL_CULL_FACE);
            // A mirroring transform reverses the winding seen on screen.
            GL::FrontFace(det < 0 ? GL_CCW : GL_CW);
        }
        Color c = material.GetColor();
        GL::UniformMatrix4fv(litUniform.model, 1, GL_FALSE, item.model.m);
        GL::UniformMatrix3fv(litUniform.normalMatrix, 1, GL_FALSE, normalMatrix);
        GL::Uniform4f(litUniform.color, c.r, c.g, c.b, c.a);
        GL::Uniform1i(litUniform.unlit, material.Shading() == MaterialShading::Unlit ? 1 : 0);
        // With an index buffer bound, the last argument is a byte offset, so nullptr means start
        // at the first index.
        GL::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += count / 3;
    }
}

// Makes sure a depth texture of the requested size is attached to the shadow framebuffer. An
// unchanged size returns at once; a new size reallocates the storage under the same texture name.
bool GraphicsDevice::Impl::MakeShadowTarget(int resolution) {
    if (shadowTexture && shadowResolution == resolution) return true;
    if (shadowUnsupported) return false;
    if (!shadowTexture) {
        GL::GenTextures(1, &shadowTexture);
        GL::GenFramebuffers(1, &shadowFramebuffer);
    }
    // Unit 1 is where the lit program looks for the shadow map.
    GL::ActiveTexture(GL_TEXTURE1);
    GL::BindTexture(GL_TEXTURE_2D, shadowTexture);
    GL::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    // Linear filtering of a compared depth texture gives each lookup a 2 x 2 comparison.
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing a reference depth with the stored one instead
    // of the depth itself. With GL_LEQUAL, 1 means nothing nearer to the light was recorded.
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    GL::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // TextureId binds on whichever unit is active, so unit 0 has to be restored.
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    GL::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so colour drawing and reading are switched off; without this
    // the framebuffer can count as incomplete. The setting belongs to the framebuffer and persists
    // with it.
    GL::DrawBuffer(GL_NONE);
    GL::ReadBuffer(GL_NONE);
    const bool complete = GL::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("GraphicsDevice: the driver cannot draw into a depth texture; shadows are off");
        shadowUnsupported = true;
        GL::DeleteFramebuffers(1, &shadowFramebuffer);
        GL::DeleteTextures(1, &shadowTexture);
        // Zeroed names tell the destructor and SetShadowAndLocalLights that there is no shadow
        // map.
        shadowFramebuffer = shadowTexture = 0;
        return false;
    }
    shadowResolution = resolution;
    return true;
}

// Renders the depth of the queue's casters as seen from the light. Returns false, with nothing
// drawn, if no shadow target can be made; otherwise the window framebuffer and the earlier
// viewport are back in place on return.
bool GraphicsDevice::DrawShadowMap(const ShadowView& view, int resolution, const RenderQueue& queue, RenderStats& stats) {
    if (!impl->MakeShadowTarget(resolution)) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    // Saved because the shadow map needs a viewport of its own size.
    GL::GetIntegerv(GL_VIEWPORT, viewport);
    GL::BindFramebuffer(GL_FRAMEBUFFER, impl->shadowFramebuffer);
    GL::Viewport(0, 0, resolution, resolution);
    GL::Disable(GL_SCISSOR_TEST);
    GL::Disable(GL_BLEND);
    GL::Enable(GL_DEPTH_TEST);
    GL::DepthFunc(GL_LEQUAL);
    // Depth clears obey the depth mask, so it must be on before the clear below.
    GL::DepthMask(GL_TRUE);
    GL::ClearDepth(1.0);
    GL::Clear(GL_DEPTH_BUFFER_BIT);
    // Both faces: open meshes (planes, quads) cast too; the slope-scaled offset keeps lit faces
    // from shadowing themselves.
    GL::Disable(GL_CULL_FACE);
    GL::Enable(GL_POLYGON_OFFSET_FILL);
    // The first number scales with the slope of the polygon and the second adds a constant of two
    // smallest depth steps, so steep surfaces are pushed back further.
    GL::PolygonOffset(1.5f, 2.0f);
    impl->depth.Use();
    GL::UniformMatrix4fv(impl->depthViewProjection, 1, GL_FALSE, view.viewProjection.m);
    auto items = queue.Items();
    for (uint32_t index : queue.Casters()) {
        const DrawItem& item = items[index];
        GLsizei count = impl->resources.BindMesh(*item.mesh, stats);
        if (count == 0) continue;
        GL::UniformMatrix4fv(impl->depthModel, 1, GL_FALSE, item.model.m);
        GL::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += count / 3;
    }
    // Left on, the offset would also shift the depths of the scene's own meshes.
    GL::Disable(GL_POLYGON_OFFSET_FILL);
    GL::BindVertexArray(0);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

// Sets the shadow and local light uniforms of the lit program, which must already be in use.
void GraphicsDevice::Impl::SetShadowAndLocalLights(const ScenePass& pass) {
    auto& u = litUniform;
    // Needs both a shadow view for this pass and a texture that was actually created.
    if (pass.shadow && shadowTexture) {
        GL::ActiveTexture(GL_TEXTURE1);
        GL::BindTexture(GL_TEXTURE_2D, shadowTexture);
        GL::ActiveTexture(GL_TEXTURE0);
        GL::UniformMatrix4fv(u.shadowLookup, 1, GL_FALSE, pass.shadow->lookup.m);
        // The offset grows with the texel size, so a coarser map gets a larger one.
        GL::Uniform1f(u.shadowNormalOffset, pass.shadow->texelSize * 1.5f);
        GL::Uniform1f(u.shadowStrength, std::clamp(pass.light->shadowStrength, 0.0f, 1.0f));
        // The size of one texel in texture coordinates: a 2048 map gives about 0.00049.
        GL::Uniform1f(u.shadowTexel, 1.0f / static_cast<float>(shadowResolution));
    } else {
        // Uniforms keep their values between passes, so the strength must be zeroed explicitly or
        // the previous pass's shadow would still apply.
        GL::Uniform1f(u.shadowStrength, 0.0f);
        GL::Uniform1f(u.shadowNormalOffset, 0.0f);
    }
    float position[4 * 8], direction[4 * 8], colour[3 * 8];
    // The arrays have room for eight lights, so lights after the eighth in the list are ignored.
    const size_t count = std::min<size_t>(pass.localLights.size(), 8);
    for (size_t i = 0; i < count; ++i) {
        const LocalLight& l = pass.localLights[i];
        // A zero vector cannot be normalised, so a light without a direction points straight down.
        const Vector3 d = l.direction.SqrMagnitude() > 1e-12f ? l.direction.Normalized() : Vector3{0, -1, 0};
        const float halfAngle = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
        // The fourth value is the inverse range, so a range of 10 is sent as 0.1. The lower bound
        // prevents a division by zero.
        const float values[4] = {l.position.x, l.position.y, l.position.z, 1.0f / std::max(l.range, 1e-3f)};
        // The fourth value is the cosine of half the cone: a 90 degree spot sends cos 45, about
        // 0.707. From 180 degrees up it is -2, which is below every possible cosine and so cannot
        // exclude a direction.
        const float dirs[4] = {d.x, d.y, d.z, l.spotAngle >= 180.0f ? -2.0f : std::cos(halfAngle)};
        const Color c = l.color * l.intensity;
        std::copy(values, values + 4, position + 4 * i);
        std::copy(dirs, dirs + 4, direction + 4 * i);
        colour[3 * i] = c.r;
        colour[3 * i + 1] = c.g;
        colour[3 * i + 2] = c.b;
    }
    // Sent even when it is 0, or the lights of an earlier pass would remain active.
    GL::Uniform1i(u.localCount, static_cast<GLint>(count));
    if (count > 0) {
        GL::Uniform4fv(u.localPosition, static_cast<GLsizei>(count), position);
        GL::Uniform4fv(u.localDirection, static_cast<GLsizei>(count), direction);
        GL::Uniform3fv(u.localColor, static_cast<GLsizei>(count), colour);
    }
}

// Draws one camera's view into its viewport: clear, sky if asked for, opaque items, then
// transparent ones. The shadow map must already be drawn if pass.shadow is set.
void GraphicsDevice::DrawScene(const ScenePass& pass, RenderStats& stats) {
    const CameraView& camera = *pass.camera;
    GL::Viewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
    // Clears stay inside the viewport.
    GL::Enable(GL_SCISSOR_TEST);
    GL::Scissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
    // A depth mask left off would make the depth clears below do nothing.
    GL::DepthMask(GL_TRUE);
    switch (camera.clear) {
    case CameraClear::Sky:
        GL::Clear(GL_DEPTH_BUFFER_BIT);
        impl->DrawSky(pass);
        break;
    case CameraClear::SolidColor:
        GL::ClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // Keeps the colours already there but forgets their depth, so this pass draws on top of
    // earlier ones.
    case CameraClear::DepthOnly:
        GL::Clear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::Nothing:
        break;
    }
    GL::Disable(GL_SCISSOR_TEST);

    float aspect = static_cast<float>(pass.viewportWidth) / static_cast<float>(pass.viewportHeight);
    // The product applies right to left: world to camera first, then camera to clip space.
    Matrix4x4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    const DirectionalLight& light = *pass.light;
    const FogSettings& fog = *pass.fog;
    Color fogColor = fog.color;
    // Fog fades towards the colour behind the scene: the background for a solid clear, the horizon
    // for the other modes.
    if (fog.colorFromSky) fogColor = camera.clear == CameraClear::SolidColor ? camera.background : pass.sky->horizon;

    auto& u = impl->litUniform;
    impl->lit.Use();
    GL::UniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m);
    Uniform(u.toLight, (-light.direction).Normalized());
    Uniform(u.lightColor, light.color * light.intensity);
    Uniform(u.ambientSky, light.ambient);
    Uniform(u.ambientGround, light.ambient * 0.55f);
    Uniform(u.rimColor, pass.sky->horizon * 0.45f);
    Uniform(u.cameraPosition, camera.Position());
    Uniform(u.fogColor, fogColor);
    // A density of 0 switches fog off without a second program, and negative densities count as 0.
    GL::Uniform1f(u.fogDensity, fog.enabled ? std::max(fog.density, 0.0f) : 0.0f);
    impl->SetShadowAndLocalLights(pass);

    // The sky pass turns depth testing off, so it has to be enabled again here.
    GL::Enable(GL_DEPTH_TEST);
    GL::DepthFunc(GL_LEQUAL);
    GL::CullFace(GL_BACK);
    GL::Disable(GL_BLEND);
    GL::DepthMask(GL_TRUE);
    impl->DrawItems(pass, pass.queue->Opaque(), stats);

    GL::Enable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factors would give 0.5.
    GL::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still hidden by opaque ones, but do not write depth, so they cannot
    // hide each other. The result therefore depends on the order the queue supplies.
    GL::DepthMask(GL_FALSE);
    impl->DrawItems(pass, pass.queue->Transparent(), stats);
    GL::DepthMask(GL_TRUE);
    GL::Disable(GL_BLEND);
    // DrawItems may end on a mirrored item, which leaves the winding reversed.
    GL::FrontFace(GL_CW);
    GL::BindVertexArray(0);
}

// Uploads the whole sprite batch once, then draws it as index ranges, changing the texture and
// clip rectangle between them. An empty batch skips the drawing but still reaches the error check
// at the end.
void GraphicsDevice::DrawInterface(const SpriteBatch& batch, int width, int height, RenderStats& stats) {
    auto vertices = batch.Vertices();
    auto indices = batch.Indices();
    if (!indices.empty()) {
        GL::Viewport(0, 0, width, height);
        GL::Disable(GL_DEPTH_TEST);
        GL::Disable(GL_CULL_FACE);
        GL::Enable(GL_BLEND);
        GL::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        impl->ui.Use();
        // Maps one unit to one pixel, the same unit the scissor rectangles below use.
        Matrix4x4 projection = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height));
        GL::UniformMatrix4fv(impl->uiProjection, 1, GL_FALSE, projection.m);
        GL::Uniform1i(impl->uiTexture, 0);
        GL::ActiveTexture(GL_TEXTURE0);
        // Must come before the index upload, which writes to the index buffer held by the bound
        // vertex array.
        GL::BindVertexArray(impl->uiVao);
        GL::BindBuffer(GL_ARRAY_BUFFER, impl->uiVbo);
        GL::FillBuffer(GL_ARRAY_BUFFER, impl->uiVboCapacity, static_cast<GLsizeiptr>(vertices.size_bytes()),
                       vertices.data());
        GL::FillBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->uiIboCapacity, static_cast<GLsizeiptr>(indices.size_bytes()),
                       indices.data());
        for (const UiDrawBatch& b : batch.Batches()) {
            if (b.indexCount == 0) continue;
            // Called for its side effects: it uploads the texture if needed and leaves it bound on
            // unit 0.
            if (b.texture) impl->resources.TextureId(*b.texture, stats);
            else GL::BindTexture(GL_TEXTURE_2D, impl->whiteTexture);
            if (b.clipped) {
                GL::Enable(GL_SCISSOR_TEST);
                // The edges round outwards so that partly covered pixels are kept: x from 10.4 to
                // 20.2 becomes 10 to 21, a width of 11.
                auto x0 = static_cast<GLint>(std::floor(b.clip.x)), y0 = static_cast<GLint>(std::floor(b.clip.y));
                auto x1 = static_cast<GLint>(std::ceil(b.clip.XMax())), y1 = static_cast<GLint>(std::ceil(b.clip.YMax()));
                // GL rejects a negative scissor size, so an inverted clip rectangle becomes an
                // empty one.
                GL::Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
            } else {
                GL::Disable(GL_SCISSOR_TEST);
            }
            // The offset is in bytes, so a batch starting at index 6 begins at byte 24.
            GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += static_cast<int>(b.indexCount / 3);
        }
        GL::Disable(GL_SCISSOR_TEST);
        GL::Disable(GL_BLEND);
        GL::BindVertexArray(0);
    }
    // GL holds an error until it is read, so this one check can report a failure from any earlier
    // call in the frame.
    GLenum error = GL::GetError();
    if (error != GL_NO_ERROR && !impl->reportedError) {
        Log::Error("GraphicsDevice: OpenGL error 0x", std::hex, error, " during the frame");
        impl->reportedError = true;
    }
}

// Copies the framebuffer into out as RGBA bytes, four per pixel, with the bottom row first as GL
// returns it. A size that is not positive returns false and leaves out untouched.
bool GraphicsDevice::ReadPixels(int width, int height, std::vector<uint8_t>& out) {
    if (width <= 0 || height <= 0) return false;
    // The cast makes the whole product size_t, so large sizes do not overflow int.
    out.resize(static_cast<size_t>(width) * height * 4);
    GLint drawBuffer = GL_BACK;
    GL::GetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // Reads from the same buffer that drawing goes to.
    GL::ReadBuffer(static_cast<GLenum>(drawBuffer));
    GL::PixelStorei(GL_PACK_ALIGNMENT, 1);
    GL::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // Blending leaves partial alpha in the framebuffer; a screenshot is an opaque picture.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return GL::GetError() == GL_NO_ERROR;
}

}  // namespace Engine
