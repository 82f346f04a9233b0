#pragma once
// A component whose colour an animator track may drive (the interface image, a tinted sprite).
// The animator finds the first component implementing it on a track's object when it binds.
#include "engine/Math/Color.h"

namespace Engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    // Called by the animator after it advanced, with the blended value of every layer driving it.
    virtual void SetAnimatedColor(Color color) = 0;
    // The current colour; read once when the animator binds, as the value no layer overrides.
    virtual Color GetAnimatedColor() const = 0;
};

}  // namespace Engine
