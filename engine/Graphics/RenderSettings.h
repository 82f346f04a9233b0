#pragma once
// Scene-wide drawing settings: the sky material, the ambient light and fog. A scene sets them in
// its "renderSettings" section:
//   "renderSettings": {"skybox": "Materials/Sky", "ambientLight": "#6b7385ff",
//                      "fog": true, "fogDensity": 0.012, "fogColor": "#b3bfccff",
//                      "fogColorFromSky": true}
// Every key is optional; a scene loaded without the section gets the defaults (no sky material,
// default ambient, no fog). The sky colour is the skybox material's "_Color1" (and "_Color2"
// at the horizon if present), read every frame, so game code may blend it at run time:
//   RenderSettings::Skybox()->SetColor("_Color1", Color::Lerp(day, dusk, t));
#include <memory>

#include "engine/Content/JsonFwd.h"
#include "engine/Content/LoadContext.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/Render/RenderTypes.h"

namespace Engine {

class RenderSettings {
public:
    // The sky material (shared with every holder of its resource path); null: the default sky.
    static const std::shared_ptr<MaterialAsset>& Skybox();
    // Replaces the sky material (null: the default sky gradient).
    static void SetSkybox(std::shared_ptr<MaterialAsset> material);
    // The sky gradient drawn this frame, from the skybox material or the default gradient.
    static SkyColors Sky();

    // Ambient light from above (a darker share of it from below).
    static Color AmbientLight();
    // Replaces the ambient light from the next frame on (until set again or the next scene).
    static void SetAmbientLight(Color ambient);

    // Distance fog (off unless a scene or code switches it on).
    static const FogSettings& Fog();
    // Replaces the fog settings from the next frame on.
    static void SetFog(const FogSettings& fog);

    // Reads a "renderSettings" section; bad values (and, in scene files, unknown keys) are errors
    // in ctx. Keys that read well are applied, absent ones take their defaults.
    static void ReadSection(const Json& section, LoadContext& ctx);
    // Back to the defaults.
    static void ResetToDefaults();

    // Registers the scene section and the per-scene reset; called by the graphics subsystem.
    static void Install();
    // Drops the per-scene reset and the settings; called by the graphics subsystem at stop.
    static void Uninstall();
};

}  // namespace Engine
