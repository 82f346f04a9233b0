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

bool Material::IsTransparent() const { return forceTransparent || GetColor().a < 0.999f; }

}  // namespace Engine
