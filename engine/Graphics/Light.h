#pragma once
// A directional light: it shines along its object's forward axis. The scene has one sun: the
// first enabled Light on an active object (Light::Sun()); others are ignored by the renderer.
//
// Authored fields: "color" (white), "intensity" (1).
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Render/RenderTypes.h"
#include "engine/Scene/Component.h"

namespace Engine {

class Light final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Light>& f);

    // The first enabled light on an active object, or null (the scene is then lit by the
    // ambient colour only).
    static Light* Sun();

    // The authored fields, readable and settable at run time.
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    void SetIntensity(float i) { intensity = i; }

    // The renderer's description: direction from the object's forward, this colour and
    // intensity, and `ambient` from the render settings.
    DirectionalLight Describe(Color ambient) const;

    void OnEnable() override;
    void OnDisable() override;
    // Forgets the registry (engine teardown).
    static void ResetRegistry();

private:
    Color color = Color::White();
    float intensity = 1.0f;
};

}  // namespace Engine
