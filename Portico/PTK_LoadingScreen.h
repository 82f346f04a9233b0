#pragma once
// The component of the loading scene ("LoadingScreen"). On its first frame it asks for the
// loading-screen ads and shows its indicator (a filling bar or a spinning icon); DelayTime
// seconds later it loads the scene named by GameManager::NextSceneToLoad in the background with
// activation held back. A fill amount follows the load: it trails the load's progress up to
// 0.8, then runs towards full. Once the fill is at 0.98 or more and the load has reached 0.9
// (ready, waiting for activation) the switch begins, once: the gameplay music cross-fade (when
// the next scene is GamePlay), the native and banner ads hidden, a fade out and back in, and
// ActivationDelay seconds later the loaded scene replaces the loading scene. The fill drives the
// switch in both modes; in Icon mode the bar is simply hidden.
//
// A screen that sends the player here sets the scene to load first:
//   PTK_LoadingScreen::LoadThroughLoadingScreen(Scenes::GamePlay);
//
// Trace events: "loading" with "stage" "shown" (and "type"), "started" (and "scene"), "ready",
// "switching" (and "fill") and "activating", each with the load's "progress".
//
// Main thread only.
#include <cstdint>
#include <memory>

#include "Portico/Scenes.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Interface/Image.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"

class PTK_LoadingScreen : public Engine::Component {
public:
    // The indicator shown while loading.
    enum class LoadingTypes : std::int32_t { Bar = 0, Icon = 1 };

    // Below this fill the fill trails the load's progress; from it on it runs towards 1.
    static constexpr float FollowLimit = 0.8f;
    // The fill and load progress the switch waits for.
    static constexpr float SwitchFill = 0.98f;
    static constexpr float ReadyProgress = 0.9f;

    // Seconds of game time between the first frame and the start of the background load.
    float DelayTime = 3;
    // Which indicator is shown.
    LoadingTypes LoadingType = LoadingTypes::Bar;
    // The bar indicator (authored).
    Engine::Handle<Engine::GameObject> LoadingBar;
    // The bar's filled part (a filled image, authored); advanced in both modes.
    Engine::Handle<Engine::UI::Image> LoadingBarFill;
    // The icon indicator (authored; it spins by its own content, a Rotator for instance).
    Engine::Handle<Engine::GameObject> LoadingIcon;
    // The load in progress; empty before it begins.
    std::shared_ptr<Engine::SceneLoadOperation> Async;
    // The switch has begun.
    bool LevelLoadComplete = false;
    // Seconds of game time from the start of the switch's fade to the activation of the loaded
    // scene. A scene may author it to the fade-out's length so the new scene appears behind a
    // covered screen.
    float ActivationDelay = 1;
    // Cross-fade to the gameplay music when the next scene is GamePlay. A scene that sends the
    // player to a play scene opening on its main menu (which starts the menu music itself) may
    // turn it off.
    bool SwitchToGamePlayMusic = true;

    // Sets GameManager::NextSceneToLoad and fades into the loading scene; without a loading
    // scene among the resources, straight into `next` (logged).
    static void LoadThroughLoadingScreen(HalvaneInteractive::Portico::Scenes next);

    // The fill amount that drives the switch: 0 until the first frame, then as described above
    // (mirrored into LoadingBarFill when there is one).
    float Fill() const { return fill; }

    // The first frame: ads, indicator, the load routine.
    void Start() override;
    // Advances the fill while the load runs and begins the switch.
    void Update() override;

    // Authored fields: DelayTime, LoadingType, LoadingBar, LoadingBarFill, LoadingIcon,
    // ActivationDelay, SwitchToGamePlayMusic.
    static void DescribeFields(Engine::FieldList<PTK_LoadingScreen>& f);

private:
    Engine::Routine LoadRoutine();
    Engine::Routine SwitchRoutine();
    void TraceStage(const char* stage, const Engine::Json& extra = Engine::Json::object()) const;

    float fill = 0;
    bool ready = false;
};

HS_ENUM_NAMES(PTK_LoadingScreen::LoadingTypes, "Bar", "Icon");
