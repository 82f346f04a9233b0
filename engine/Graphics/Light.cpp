/*
 * Keeps a static list of enabled lights and converts each into the form the renderer takes.
 * OnEnable and OnDisable maintain the list; Sun and All read it. Describe serves the directional
 * sun and DescribeLocal the point and spot lights, both reading the object's transform at the time
 * of the call.
 */
#include "engine/Graphics/Light.h"

#include <algorithm>

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

void Light::DescribeFields(FieldList<Light>& f) {
    f.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadowStrength", &Light::shadowStrength);
}

Light* Light::Sun() {
    for (Light* l : Registry())
        if (l->type == LightType::Directional) return l;
    return nullptr;
}

std::span<Light* const> Light::All() { return Registry(); }

void Light::OnEnable() { Registry().push_back(this); }

void Light::OnDisable() { std::erase(Registry(), this); }

void Light::ResetRegistry() { Registry().clear(); }

DirectionalLight Light::Describe(Color ambient) const {
    DirectionalLight l;
    l.direction = GetTransform().Forward();
    l.color = color;
    l.intensity = intensity;
    l.ambient = ambient;
    l.shadowStrength = shadowStrength;
    return l;
}

LocalLight Light::DescribeLocal() const {
    LocalLight l;
    l.position = GetTransform().Position();
    l.direction = GetTransform().Forward();
    l.color = color;
    l.intensity = intensity;
    l.range = range;
    // The authored spotAngle counts only for spots: with 60 authored, a spot passes 60 and a point
    // light 180.
    l.spotAngle = type == LightType::Spot ? spotAngle : 180.0f;
    return l;
}

}  // namespace Engine
