/*
 * Holds one process-wide set of sky, ambient and fog settings, filled from a scene's section or by
 * code. ReadSection parses into a temporary Section, copies it into the State and raises a flag.
 * The scene-loaded listener that Install adds then uses the flag to decide whether the settings
 * stay or fall back to the defaults.
 */
#include "engine/Graphics/RenderSettings.h"

#include "engine/Content/ContentLoader.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Scene/SceneManager.h"

namespace Engine {

namespace {
// Starts at the same defaults as State, so a key absent from the section gives the default and not
// the previous scene's value.
struct Section {
    std::shared_ptr<MaterialAsset> skybox;
    Color ambientLight = DirectionalLight{}.ambient;
    bool fog = false;
    float fogDensity = FogSettings{}.density;
    Color fogColor = FogSettings{}.color;
    bool fogColorFromSky = true;

    static void DescribeFields(FieldList<Section>& f) {
        f.Field("skybox", &Section::skybox)
            .Field("ambientLight", &Section::ambientLight)
            .Field("fog", &Section::fog)
            .Field("fogDensity", &Section::fogDensity)
            .Field("fogColor", &Section::fogColor)
            .Field("fogColorFromSky", &Section::fogColorFromSky);
    }
};

struct State {
    std::shared_ptr<MaterialAsset> skybox;
    Color ambient = DirectionalLight{}.ambient;
    FogSettings fog = [] {
        FogSettings f;
        f.enabled = false;
        return f;
    }();
    bool sectionRead = false;  // since the last scene load finished
    int loadedKey = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

const std::shared_ptr<MaterialAsset>& RenderSettings::Skybox() { return S().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<MaterialAsset> material) { S().skybox = std::move(material); }

SkyColors RenderSettings::Sky() { return S().skybox ? SkyColors::FromMaterial(*S().skybox) : SkyColors{}; }

Color RenderSettings::AmbientLight() { return S().ambient; }
void RenderSettings::SetAmbientLight(Color ambient) { S().ambient = ambient; }

const FogSettings& RenderSettings::Fog() { return S().fog; }
void RenderSettings::SetFog(const FogSettings& fog) { S().fog = fog; }

void RenderSettings::ReadSection(const Json& section, LoadContext& ctx) {
    // Returning here leaves sectionRead as it was, so a scene whose only section is malformed ends
    // up with the defaults.
    if (!section.is_object()) {
        ctx.Error("expected an object");
        return;
    }
    Section read;
    ReadFields(RecordType<Section>(), &read, section, ctx);
    auto& s = S();
    s.skybox = read.skybox;
    s.ambient = read.ambientLight;
    s.fog.enabled = read.fog;
    s.fog.density = read.fogDensity;
    s.fog.color = read.fogColor;
    s.fog.colorFromSky = read.fogColorFromSky;
    s.sectionRead = true;
}

void RenderSettings::ResetToDefaults() {
    // The listener key must survive the reset, as Uninstall needs it to remove the listener.
    int key = S().loadedKey;
    S() = State{};
    S().loadedKey = key;
}

void RenderSettings::Install() {
    ResetToDefaults();
    ContentLoader::RegisterSceneSection("renderSettings", &RenderSettings::ReadSection);
    // Settings belong to the scene that set them: a scene loaded without the section starts
    // from the defaults instead of inheriting the previous scene's sky.
    S().loadedKey = SceneManager::SceneLoaded().AddFunction([](const std::string&) {
        // Scene A with a section keeps its settings and the flag is lowered; scene B without one
        // finds it false and gets the defaults. This relies on sections being read before
        // SceneLoaded fires.
        if (!S().sectionRead) ResetToDefaults();
        S().sectionRead = false;
    });
}

void RenderSettings::Uninstall() {
    // Must come before the reset, which wipes the key.
    SceneManager::SceneLoaded().RemoveKey(S().loadedKey);
    S() = State{};
}

}  // namespace Engine
