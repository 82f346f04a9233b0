/*
 * Keeps named colours and numbers in small unsorted lists searched from the front. Setters go
 * through Put, which overwrites an existing entry, so a name occurs at most once per list; getters
 * fall back when Find returns null.
 */
#include "engine/Render/Material.h"

namespace Engine {

Material::Material(Color color, MaterialShading s) : shading(s) { SetColor(color); }

namespace {
// The value named `name` in a list of named values, or null.
template <class List> auto* Find(List& list, std::string_view name) {
    for (auto& entry : list)
        if (entry.name == name) return &entry.value;
    // The cast gives both returns one pointer type, as the deduced `auto*` needs; decltype never
    // evaluates front(), so an empty list is fine.
    return static_cast<decltype(&list.front().value)>(nullptr);
}

template <class List, class T> void Put(List& list, std::string_view name, T value) {
    if (auto* existing = Find(list, name)) *existing = value;
    else list.push_back({std::string(name), value});
}
}  // namespace

Color Material::GetColor(std::string_view property) const {
    if (const Color* c = Find(colors, property)) return *c;
    return property == "_Color" ? Color::White() : Color::Black();
}

void Material::SetColor(std::string_view property, Color c) { Put(colors, property, c); }

bool Material::HasColor(std::string_view property) const { return Find(colors, property) != nullptr; }

float Material::GetFloat(std::string_view property, float fallback) const {
    const float* f = Find(floats, property);
    return f ? *f : fallback;
}

void Material::SetFloat(std::string_view property, float value) { Put(floats, property, value); }

// An alpha of 0.9995 still counts as opaque.
bool Material::IsTransparent() const { return forceTransparent || GetColor().a < 0.999f; }

}  // namespace Engine
