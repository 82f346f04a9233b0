#pragma once
// A light. A directional one shines along its object's forward axis; the scene has one sun: the
// first enabled directional Light on an active object (Light::Sun()), further directional ones
// are ignored by the renderer. A point light shines all round from its object's position, a spot
// light in a cone along its forward axis; each lights what lies within its range, and every frame
// the renderer takes the few nearest the camera.
//
// Authored fields: "type" ("Directional", "Point", "Spot"; Directional), "color" (white),
// "intensity" (1), "range" (metres, 8), "spotAngle" (the cone's full angle in degrees, 60),
// "shadowStrength" (0 to 1, 0; the sun's shadows, see DirectionalLight).
#include <span>
#include <vector>

#include "engine/Content/EnumTraits.h"
#include "engine/Math/Color.h"
#include "engine/Render/RenderTypes.h"
#include "engine/Scene/Component.h"

namespace Engine {

enum class LightType { Directional, Point, Spot };

class Light final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Light>& f);

    // The first enabled directional light on an active object, or null (the scene is then lit
    // by the ambient colour and its local lights only).
    static Light* Sun();
    // Every enabled light on an active object, in the order they were enabled.
    static std::span<Light* const> All();

    // The authored fields, readable and settable at run time.
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float GetIntensity() const { return intensity; }
    void SetIntensity(float i) { intensity = i; }
    LightType Type() const { return type; }

    // The renderer's description: direction from the object's forward, this colour and
    // intensity, and `ambient` from the render settings.
    DirectionalLight Describe(Color ambient) const;
    // The renderer's description of a point or spot light.
    LocalLight DescribeLocal() const;

    void OnEnable() override;
    void OnDisable() override;
    // Forgets the registry (engine teardown).
    static void ResetRegistry();

private:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 8.0f;
    float spotAngle = 60.0f;
    float shadowStrength = 0.0f;
};

}  // namespace Engine

HS_ENUM_NAMES(Engine::LightType, "Directional", "Point", "Spot");
