/*
 * Swaps the scene's global light settings for the level's on enable and writes the saved ones back
 * on disable. The two calls must come in pairs, since OnDisable relies on the values OnEnable
 * stored.
 */
#include "game/LevelAtmosphere.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Graphics/Light.h"
#include "engine/Graphics/RenderSettings.h"

void LevelAtmosphere::DescribeFields(Engine::FieldList<LevelAtmosphere>& f) {
    f.Field("ambientLight", &LevelAtmosphere::ambientLight)
        .Field("sunColor", &LevelAtmosphere::sunColor)
        .Field("sunIntensity", &LevelAtmosphere::sunIntensity)
        .Field("fogDensity", &LevelAtmosphere::fogDensity);
}

void LevelAtmosphere::OnEnable() {
    using Engine::RenderSettings;
    sceneAmbient = RenderSettings::AmbientLight();
    RenderSettings::SetAmbientLight(ambientLight);
    // The whole fog settings are read, changed and written back, so that only the density differs.
    Engine::FogSettings fog = RenderSettings::Fog();
    sceneFogDensity = fog.density;
    fog.density = fogDensity;
    RenderSettings::SetFog(fog);
    Engine::Light* sun = Engine::Light::Sun();
    hadSun = sun != nullptr;
    if (sun) {
        sceneSunColor = sun->GetColor();
        sceneSunIntensity = sun->GetIntensity();
        sun->SetColor(sunColor);
        sun->SetIntensity(sunIntensity);
    }
}

void LevelAtmosphere::OnDisable() {
    using Engine::RenderSettings;
    RenderSettings::SetAmbientLight(sceneAmbient);
    Engine::FogSettings fog = RenderSettings::Fog();
    fog.density = sceneFogDensity;
    RenderSettings::SetFog(fog);
    // hadSun keeps the unfilled sceneSunColor and an intensity of 0 off a sun that appeared after
    // OnEnable found none.
    if (Engine::Light* sun = Engine::Light::Sun(); sun && hadSun) {
        sun->SetColor(sceneSunColor);
        sun->SetIntensity(sceneSunIntensity);
    }
}
