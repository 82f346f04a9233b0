#pragma once
// A component exposing named float properties to animator tracks ("fillAmount", "alpha").
// The animator binds a track to the first component on its object that knows the name.
#include <string_view>

namespace Engine {

class FloatTarget {
public:
    virtual ~FloatTarget() = default;
    // Writes the property; only called with names GetAnimatedFloat accepted.
    virtual void SetAnimatedFloat(std::string_view name, float value) = 0;
    // Reads the property into `value`; false when this component has no property of that name.
    virtual bool GetAnimatedFloat(std::string_view name, float& value) const = 0;
};

}  // namespace Engine
