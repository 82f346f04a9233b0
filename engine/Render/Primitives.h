#pragma once
// Builders for the unit primitives, sized like the authoring tool's: cube 1x1x1 centred, sphere
// of diameter 1, capsule of height 2 and diameter 1 (Y axis), cylinder of height 2 and diameter
// 1, cone of height 1 and base diameter 1 (apex up), plane 10x10 on XZ facing +Y, quad 1x1 on XY
// facing -Z. Faces do not share vertices, so the meshes are flat-shaded (low-poly look).
#include <memory>
#include <string_view>

#include "engine/Render/Mesh.h"

namespace Engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class Primitives {
public:
    // Clears `out` and fills it with the primitive, normals and bounds included.
    static void Build(PrimitiveType type, Mesh& out);
    // One shared, immutable instance per type, built on first use; lives until exit.
    static std::shared_ptr<const Mesh> Shared(PrimitiveType type);
    // "Cube" (or "Box"), "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad", case-insensitive.
    static bool TryParse(std::string_view name, PrimitiveType& out);
    // The type's name as TryParse takes it ("Cube", ...).
    static std::string_view Name(PrimitiveType type);
};

}  // namespace Engine
