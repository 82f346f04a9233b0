#pragma once
// A level's light: while the level is there, the scene's ambient light, its sun (colour,
// intensity) and its fog density are the level's, so each level can be its own night (a cold
// moonlit museum, a sodium-lit dock). Sits on the level's root; when the level goes (the run
// ends) the scene's own values come back, so the menu and the next level start from them.
//
// Authored fields: "ambientLight", "sunColor" (colours), "sunIntensity", "fogDensity" (numbers).
// Without a sun in the scene only the ambient light and the fog change.
#include "engine/Content/FieldList.h"
#include "engine/Math/Color.h"
#include "engine/Scene/Component.h"

class LevelAtmosphere : public Engine::Component {
public:
    Engine::Color ambientLight{0.12f, 0.14f, 0.2f, 1.0f};
    Engine::Color sunColor{0.55f, 0.62f, 0.8f, 1.0f};
    float sunIntensity = 0.5f;
    float fogDensity = 0.02f;

    // Applies the level's light, remembering the scene's.
    void OnEnable() override;
    // Puts the scene's light back.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    static void DescribeFields(Engine::FieldList<LevelAtmosphere>& f);

private:
    Engine::Color sceneAmbient;
    Engine::Color sceneSunColor;
    float sceneSunIntensity = 0;
    float sceneFogDensity = 0;
    bool hadSun = false;
};
