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

void Light::DescribeFields(FieldList<Light>& f) { f.Field("color", &Light::color).Field("intensity", &Light::intensity); }

Light* Light::Sun() { return Registry().empty() ? nullptr : Registry().front(); }

void Light::OnEnable() { Registry().push_back(this); }

void Light::OnDisable() { std::erase(Registry(), this); }

void Light::ResetRegistry() { Registry().clear(); }

DirectionalLight Light::Describe(Color ambient) const {
    DirectionalLight l;
    l.direction = GetTransform().Forward();
    l.color = color;
    l.intensity = intensity;
    l.ambient = ambient;
    return l;
}

}  // namespace Engine
