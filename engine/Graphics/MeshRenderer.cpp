/*
 * Settles which material and mesh a renderer draws and keeps the list of enabled renderers. The
 * shared material is drawn directly until GetMaterial makes an own copy, which wins from then on.
 */
#include "engine/Graphics/MeshRenderer.h"

#include <algorithm>

#include "engine/Content/JsonCodec.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}
}  // namespace

void MeshRenderer::DescribeFields(FieldList<MeshRenderer>& f) {
    f.Field("material", &MeshRenderer::sharedMaterial)
        .Field("color", &MeshRenderer::color)
        .Field("shading", &MeshRenderer::shading)
        .Field("doubleSided", &MeshRenderer::doubleSided);
}

// This is the live list: enabling or disabling a renderer while looping over it invalidates the
// iterators.
const std::vector<MeshRenderer*>& MeshRenderer::AllRenderers() { return Registry(); }

void MeshRenderer::ResetRegistry() { Registry().clear(); }

// The authored fields are in by Awake; decide once whether the renderer needs its own copy.
void MeshRenderer::Awake() {
    if (!sharedMaterial || !(color == Color::White()) || doubleSided) GetMaterial();
}

void MeshRenderer::OnEnable() { Registry().push_back(this); }

void MeshRenderer::OnDisable() { std::erase(Registry(), this); }

Material& MeshRenderer::GetMaterial() {
    if (!own) {
        if (sharedMaterial) {
            // The cast copies only the Material part, once, so later changes to the shared asset
            // do not reach this renderer.
            own.emplace(static_cast<const Material&>(*sharedMaterial));
            // White counts as "not authored" and leaves the shared material's colour alone.
            if (!(color == Color::White())) own->SetColor(color);
        } else {
            own.emplace(color, shading);
        }
        if (doubleSided) own->SetDoubleSided(true);
    }
    return *own;
}

const Material& MeshRenderer::DrawnMaterial() {
    if (own) return *own;
    if (sharedMaterial) return *sharedMaterial;
    return GetMaterial();
}

void MeshRenderer::SetColor(Color c) {
    color = c;
    // Set explicitly, because GetMaterial ignores `color` once the copy exists and skips white
    // when making it.
    GetMaterial().SetColor(c);
}

const Mesh* MeshRenderer::GetMesh() {
    MeshFilter* f = filter.Get();
    // Looked up again while the handle gives null, so a filter added later is still found.
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter = f;
    }
    const Mesh* mesh = f ? f->GetMesh() : nullptr;
    return mesh && mesh->TriangleCount() > 0 ? mesh : nullptr;
}

}  // namespace Engine
