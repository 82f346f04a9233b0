#pragma once
// Draws its object's MeshFilter mesh with the object's world matrix, on the object's layer,
// while enabled on an active object. No shadows are cast or received.
//
// Authored fields: "material" (a MaterialAsset by resource path, shared), "color" (main colour,
// its alpha below 1 makes the surface transparent), "shading" (Lit | Unlit, for the renderer's
// own material), "doubleSided".
// Without a material the renderer draws a material of its own in `color`. With one, it draws
// the shared material as is, unless `color` is not white or doubleSided is set: then it draws
// its own copy of the material with that colour.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Graphics/MaterialAsset.h"
#include "engine/Core/Object.h"
#include "engine/Scene/Component.h"

namespace Engine {

class Mesh;
class MeshFilter;

class MeshRenderer final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<MeshRenderer>& f);

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& AllRenderers();

    // The renderer's own material, created on first use as a copy of the shared one (or a lit
    // material in `color`); changing it affects this renderer only.
    Material& GetMaterial();
    // The material drawn this frame.
    const Material& DrawnMaterial();
    // Sets the main colour of the renderer's own material (creating it if needed).
    void SetColor(Color c);
    // The main colour drawn.
    Color GetColor() { return DrawnMaterial().GetColor(); }

    // The mesh of the MeshFilter on the same object; null when there is none or it is empty.
    const Mesh* GetMesh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Forgets the registry (engine teardown).
    static void ResetRegistry();

private:
    std::shared_ptr<MaterialAsset> sharedMaterial;
    Color color = Color::White();
    MaterialShading shading = MaterialShading::Lit;
    bool doubleSided = false;
    std::optional<Material> own;
    Handle<MeshFilter> filter;
};

}  // namespace Engine
