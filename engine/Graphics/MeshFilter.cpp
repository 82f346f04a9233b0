/*
 * Chooses between two mesh sources, a shared mesh and a run-time mesh the component owns, with the
 * run-time one winning. SetPrimitive and RuntimeMesh each drop the other source, so a switch
 * leaves one in place. Awake turns the authored primitive into the shared mesh, and GetMesh looks
 * it up afresh until then.
 */
#include "engine/Graphics/MeshFilter.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Render/Primitives.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

namespace {
std::shared_ptr<const Mesh> PrimitiveMesh(MeshPrimitive p) {
    switch (p) {
    case MeshPrimitive::Box: return Primitives::Shared(PrimitiveType::Cube);
    case MeshPrimitive::Sphere: return Primitives::Shared(PrimitiveType::Sphere);
    case MeshPrimitive::Capsule: return Primitives::Shared(PrimitiveType::Capsule);
    case MeshPrimitive::Cylinder: return Primitives::Shared(PrimitiveType::Cylinder);
    case MeshPrimitive::Cone: return Primitives::Shared(PrimitiveType::Cone);
    case MeshPrimitive::Plane: return Primitives::Shared(PrimitiveType::Plane);
    case MeshPrimitive::Quad: return Primitives::Shared(PrimitiveType::Quad);
    case MeshPrimitive::None: break;
    }
    return nullptr;
}
}  // namespace

void MeshFilter::DescribeFields(FieldList<MeshFilter>& f) { f.Field("primitive", &MeshFilter::primitive); }

// Content writes the primitive field directly, so the mesh is fetched once the fields are in.
void MeshFilter::Awake() {
    // A mesh that code chose before Awake is kept.
    if (!shared && !runtime) shared = PrimitiveMesh(primitive);
}

const Mesh* MeshFilter::GetMesh() const {
    if (runtime) return runtime.get();
    if (shared) return shared.get();
    // Before Awake (an inactive object) the authored primitive still names the mesh.
    return PrimitiveMesh(primitive).get();
}

void MeshFilter::SetPrimitive(MeshPrimitive p) {
    primitive = p;
    runtime.reset();
    shared = PrimitiveMesh(p);
}

Mesh& MeshFilter::RuntimeMesh() {
    if (!runtime) {
        runtime = std::make_unique<Mesh>();
        runtime->name = GetGameObject().Name();
        // Cleared so that Primitive() stops naming a shape that is no longer drawn. Later calls
        // skip this block and return the same mesh, until SetPrimitive destroys it.
        primitive = MeshPrimitive::None;
        shared.reset();
    }
    return *runtime;
}

}  // namespace Engine
