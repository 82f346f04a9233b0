#pragma once
// Axis-aligned box given by its corners.
#include "engine/Math/Vector.h"

namespace Engine {

struct Bounds {
    Vector3 min, max;

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    Vector3 Extents() const { return (max - min) * 0.5f; }
    // Grows the box to contain p.
    void Encapsulate(Vector3 p) { min = Vector3::Min(min, p); max = Vector3::Max(max, p); }
    bool Contains(Vector3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

}  // namespace Engine
