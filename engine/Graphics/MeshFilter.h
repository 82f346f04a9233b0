#pragma once
// The mesh an object draws (with a MeshRenderer): a shared primitive named in content, a shared
// mesh given by code, or a run-time mesh the component owns and code rebuilds (the vision cones
// rebuild theirs every frame; rebuilding reuses the mesh's buffers, see Mesh).
//
// Authored field: "primitive" (None | Box | Sphere | Capsule | Cylinder | Cone | Plane | Quad),
// sized like the unit primitives of engine/Render/Primitives.h.
#include <memory>

#include "engine/Content/EnumTraits.h"
#include "engine/Render/Mesh.h"
#include "engine/Scene/Component.h"

namespace Engine {

enum class MeshPrimitive { None, Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class MeshFilter final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<MeshFilter>& f);

    // The mesh drawn: the run-time mesh if code asked for one, else the shared mesh or
    // primitive; null when there is none. Valid until the source is changed.
    const Mesh* GetMesh() const;

    // The authored primitive; None when the mesh came from code.
    MeshPrimitive Primitive() const { return primitive; }
    // Draws the shared unit primitive (drops a run-time mesh).
    void SetPrimitive(MeshPrimitive p);
    // The component's own mesh, created empty on first use and drawn from then on; fill it in
    // place (Clear, EditVertices, SetTriangles, RecalculateNormals) as often as needed.
    Mesh& RuntimeMesh();

    void Awake() override;

private:
    MeshPrimitive primitive = MeshPrimitive::None;
    std::shared_ptr<const Mesh> shared;
    std::unique_ptr<Mesh> runtime;
};

}  // namespace Engine

HS_ENUM_NAMES(Engine::MeshPrimitive, "None", "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad");
