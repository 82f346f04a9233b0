#include "engine/Render/Material.h"

namespace Engine {

Material::Material(Color color, MaterialShading s) : shading(s) { SetColor(color); }

Color Material::GetColor(std::string_view property) const {
    for (const Property& p : colors)
        if (p.name == property) return p.value;
    return property == "_Color" ? Color::White() : Color::Black();
}

void Material::SetColor(std::string_view property, Color c) {
    for (Property& p : colors)
        if (p.name == property) {
            p.value = c;
            return;
        }
    colors.push_back({std::string(property), c});
}

bool Material::HasColor(std::string_view property) const {
    for (const Property& p : colors)
        if (p.name == property) return true;
    return false;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const Number& n : floats)
        if (n.name == property) return n.value;
    return fallback;
}

void Material::SetFloat(std::string_view property, float value) {
    for (Number& n : floats)
        if (n.name == property) {
            n.value = value;
            return;
        }
    floats.push_back({std::string(property), value});
}

bool Material::IsTransparent() const { return forceTransparent || GetColor().a < 0.999f; }

}  // namespace Engine
