#pragma once
// Surface description for the mesh renderer: a main colour (its alpha drives transparency),
// a shading model, a small map of named colour properties ("_Color", "_Color1", ...) and one of
// named numbers ("_Calm", ...).
// The main colour is the property "_Color", so Color()/SetColor(c) and
// GetColor("_Color")/SetColor("_Color", c) are the same value.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/Color.h"

namespace Engine {

enum class MaterialShading {
    Lit,    // lambert from the directional light, hemisphere ambient, rim, fog
    Unlit,  // the colour as is (fog still applies)
    Sky     // not drawn on meshes: its "_Color1" (and optional "_Color2", "_Calm") colour the sky
};

class Material {
public:
    Material() = default;
    // A lit material of the given colour.
    explicit Material(Color color, MaterialShading shading = MaterialShading::Lit);

    // The main colour ("_Color"); white when never set.
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // A named colour property; black for a property never set (white for "_Color").
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color c);
    bool HasColor(std::string_view property) const;
    // A named number; `fallback` for a property never set.
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetFloat(std::string_view property, float value);

    // Lit by default.
    MaterialShading Shading() const { return shading; }
    void SetShading(MaterialShading s) { shading = s; }

    // Transparent materials draw after opaque ones, back to front, blended, without depth
    // writes. True when forced by SetTransparent(true) or when the main colour's alpha is below 1.
    bool IsTransparent() const;
    void SetTransparent(bool on) { forceTransparent = on; }

    // Both faces drawn (no back-face culling); for run-time meshes of either winding.
    bool IsDoubleSided() const { return doubleSided; }
    void SetDoubleSided(bool on) { doubleSided = on; }

    // For warnings and lookups by the asset layer.
    std::string name;

private:
    template <class T> struct Named {
        std::string name;
        T value;
    };
    std::vector<Named<Color>> colors;
    std::vector<Named<float>> floats;
    MaterialShading shading = MaterialShading::Lit;
    bool forceTransparent = false;
    bool doubleSided = false;
};

}  // namespace Engine
