/*
 * Brings up one named screen by running a routine on an object of its own. Spawn checks the name
 * and creates the object, Start launches Open, and Open waits for the menu, then takes the branch
 * for the name. A branch drives the game's own panels and leaves the object to report in `shown`;
 * screens that need a run share the code that starts one and, if a level is asked for, reloads it.
 * The result is published only after a last settling wait, so callers poll Ready() before using
 * Root().
 */
#include "autoplay/ScreenOpener.h"

#include <algorithm>
#include <string_view>

#include "Portico/GameManager.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_StoreManager.h"
#include "Tollgate/Tollgate.h"
#include "engine/Core/Log.h"
#include "Portico/SaveData.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/Camera.h"
#include "engine/Graphics/RenderSettings.h"
#include "game/FinaleScreen.h"
#include "game/LevelSpawner.h"

using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

namespace {
// Longer than a panel switch's fade out and in; the outcome dialogs add their own delay.
constexpr double SettleSeconds = 1.2;

// Polled from before the play scene has loaded, so a missing controller or menu simply counts as
// not shown.
bool MenuShown() {
    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    return ui && ui->MainMenu && ui->MainMenu->ActiveInHierarchy();
}

// Any link of this chain may be missing while the consent flow is loading. A dialog that exists
// but is inactive also gives null, so the wait in Open goes on until it is really visible.
Engine::GameObject* ConsentDialogShown() {
    auto* tollgate = HalvaneInteractive::Tollgate::Tollgate::Instance();
    auto* privacy = tollgate ? tollgate->_Privacy.Get() : nullptr;
    Engine::GameObject* dialog = privacy ? privacy->ConsentDialogue.Get() : nullptr;
    return dialog && dialog->ActiveInHierarchy() ? dialog : nullptr;
}

PTK_MainMenu* Menu() {
    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    return ui && ui->MainMenu ? ui->MainMenu->GetComponent<PTK_MainMenu>() : nullptr;
}
}  // namespace

const std::vector<std::string>& ScreenOpener::ScreenNames() {
    static const std::vector<std::string> names = {"MainMenu", "Consent", "Settings",   "Exit", "Store", "PlayerSelection",
                                                   "GamePlay", "Pause",   "LeaveHeist", "Win",  "Loss",  "Finale"};
    return names;
}

int ScreenOpener::LevelOfView(std::string_view screen) {
    constexpr std::string_view prefix = "Level";
    // At least one and at most three digits may follow the prefix, which also keeps the sum below
    // from overflowing.
    if (screen.size() <= prefix.size() || screen.size() > prefix.size() + 3 || !screen.starts_with(prefix)) return 0;
    int level = 0;
    for (char c : screen.substr(prefix.size())) {
        if (c < '0' || c > '9') return 0;
        // "Level12" gives 1, then 1 * 10 + 2 = 12. "Level0" gives 0, the same answer as for a name
        // that is no level view, so Spawn refuses it.
        level = level * 10 + (c - '0');
    }
    return level;
}

ScreenOpener* ScreenOpener::Spawn(const std::string& screen) {
    const auto& names = ScreenNames();
    if (std::find(names.begin(), names.end(), screen) == names.end() && LevelOfView(screen) < 1) {
        Engine::Log::Error("no screen '", screen, "' to show");
        return nullptr;
    }
    Engine::GameObject* go = Engine::GameObject::Create("ScreenOpener");
    Engine::DontDestroyOnLoad(go);
    auto* opener = go->AddComponent<ScreenOpener>();
    // Open reads the name, so it has to be set before Start runs.
    opener->screen = screen;
    return opener;
}

void ScreenOpener::Start() { StartRoutine(Open()); }

void ScreenOpener::LookDownOnLevel(PTK_GamePlay& run) {
    Engine::GameObject* spawner = run.SpawnerInst.Get();
    // The level is taken to be the spawner's first child, so this works only once the spawner has
    // put one there.
    Engine::Transform* level = spawner && spawner->GetTransform().ChildCount() > 0 ? spawner->GetTransform().GetChild(0) : nullptr;
    Engine::Transform* floors = level ? level->Find("Geometry/Floors") : nullptr;
    if (!floors) {
        Engine::Log::Error("ScreenOpener: the level has no floors to look down on");
        return;
    }
    // The bounds start inside out, so the first floor replaces all four. A floor at x = 10 with a
    // scale of 6 spans 7 to 13; the scale is used directly as the size in metres.
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (Engine::Transform* f : floors->Children()) {
        const Engine::Vector3 p = f->Position(), half = f->LossyScale() * 0.5f;
        x0 = std::min(x0, p.x - half.x);
        x1 = std::max(x1, p.x + half.x);
        z0 = std::min(z0, p.z - half.z);
        z1 = std::max(z1, p.z + half.z);
    }
    // From above the near edge, tilted to take in the whole plan; no fog so the far end shows.
    const float size = std::max(x1 - x0, z1 - z0);
    const Engine::Vector3 centre{(x0 + x1) / 2, 0, (z0 + z1) / 2};
    Engine::GameObject* view = Engine::GameObject::Create("LevelOverview");
    // Height and setback both grow with the level, which keeps its centre on the line of sight.
    // For a size of 40 the camera is 38 up and 22 back, and atan(38 / 22) is about 60 degrees, the
    // pitch given here; changing one factor means changing the angle too.
    view->GetTransform().SetPositionAndRotation(centre + Engine::Vector3{0, size * 0.95f, -size * 0.55f},
                                                Engine::Quaternion::Euler(60, 0, 0));
    auto* camera = view->AddComponent<Engine::Camera>();
    // Cameras draw in order of depth, so this picture goes over that of any camera with a lower
    // one.
    camera->SetDepth(100);
    camera->SetFieldOfView(55);
    // Read, changed and written back whole, so the other fog settings are kept.
    Engine::FogSettings fog = Engine::RenderSettings::Fog();
    fog.enabled = false;
    Engine::RenderSettings::SetFog(fog);
    // The picture is of the level: the run's HUD would only cover it.
    if (Engine::Transform* hud = run.GetTransform().Find("HUD")) hud->GetGameObject().SetActive(false);
    if (Engine::GameObject* demo = run.ControllsDemo.Get()) demo->SetActive(false);
}

// The early exits log an error and leave `ready` false, so a caller that polls Ready() needs a
// limit of its own.
Engine::Routine ScreenOpener::Open() {
    co_await Engine::WaitUntil(MenuShown);
    // Real time, so the wait also ends when the game's time scale is zero.
    co_await Engine::WaitForSecondsRealtime(SettleSeconds);
    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    PTK_MainMenu* menu = Menu();
    if (!ui || !menu) {
        Engine::Log::Error("ScreenOpener: the play scene has no main menu");
        co_return;
    }
    Engine::GameObject* shown = ui->MainMenu.Get();
    if (screen == "Consent") {
        // The menu's privacy button: the dialog opens once the consent flow has loaded it.
        menu->PrivacyDialogue();
        co_await Engine::WaitUntil([] { return ConsentDialogShown() != nullptr; });
        shown = ConsentDialogShown();
    } else if (screen == "Settings") {
        menu->OpenSettingsScreen();
        shown = menu->SettingsScreen.Get();
    } else if (screen == "Exit") {
        menu->OpenExitScreen();
        shown = menu->ExitScreen.Get();
    } else if (screen == "Store") {
        if (PTK_StoreManager* store = PTK_StoreManager::Instance()) {
            store->OpenStore(false);
            shown = store->StorePanel.Get();
        }
    } else if (screen == "PlayerSelection") {
        ui->StartPlayerSelection();
        shown = ui->PlayerSelection.Get();
    } else if (screen != "MainMenu") {
        ui->StartGamePlay();
        co_await Engine::WaitUntil([] { return PTK_GamePlay::Registered() != nullptr; });
        co_await Engine::WaitForSecondsRealtime(SettleSeconds);
        // Fetched only after the waits, when a run has registered itself.
        PTK_GamePlay* run = PTK_GamePlay::Registered();
        // The finale and the level views: a run of that level, the way a player who has come so
        // far gets one (the finale then wins it).
        const LevelSpawner* spawner = run->SpawnerInst ? run->SpawnerInst->GetComponent<LevelSpawner>() : nullptr;
        const int levels = spawner ? static_cast<int>(spawner->GameLevels.size()) : 0;
        // With 10 levels, "Finale" asks for level 10 and "Level3" for level 3. The other names
        // give 0, which skips the reload and keeps the run that was started.
        const int level = screen == "Finale" ? levels : LevelOfView(screen);
        if (level > levels) {
            Engine::Log::Error("ScreenOpener: there is no level ", level, " (the game has ", levels, ")");
            co_return;
        }
        if (level > 0 && HalvaneInteractive::Portico::SaveData::Instance) {
            // Set before the reload, because the new run takes its level from the saved data. This
            // changes the player's progress in memory.
            HalvaneInteractive::Portico::SaveData::Instance->Level = level;
            run->ReloadGame();
            co_await Engine::WaitForSecondsRealtime(SettleSeconds);
            // Asked for again because the reload may have put another run in place of the old one;
            // the earlier pointer must not be used from here on.
            run = PTK_GamePlay::Registered();
            if (LevelOfView(screen) > 0) LookDownOnLevel(*run);
        }
        shown = ui->GamePlay.Get();
        if (screen == "Pause" || screen == "LeaveHeist") {
            // The exit question lies over the pause dialog, so LeaveHeist pauses first and then
            // opens it on top.
            run->PauseGame();
            shown = run->PauseDialogue.Get();
            if (screen == "LeaveHeist") {
                run->OpenExitDialogue();
                shown = run->ExitDialogue.Get();
            }
        } else if (screen == "Win" || screen == "Finale") {
            GameManager::Instance().GameWin();
            // This wait runs in game time for the run's own delay, so the dialog is looked up only
            // once it is due.
            co_await Engine::WaitForSeconds(run->GameWinDelay);
            shown = run->GameWinDialogue.Get();
            if (screen == "Finale") {
                const FinaleScreen* finale = shown ? shown->GetComponentInChildren<FinaleScreen>(true) : nullptr;
                // The finale's own screen is reported instead of the win dialog that contains it,
                // and only while it is showing.
                shown = finale && finale->Showing() ? finale->Screen.Get() : nullptr;
                if (!shown) Engine::Log::Error("ScreenOpener: the last level's win shows no finale");
            }
        } else if (screen == "Loss") {
            GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Guard);
            co_await Engine::WaitForSeconds(run->GameLooseDelay);
            shown = run->GameLooseDialogue.Get();
        }
    }
    co_await Engine::WaitForSecondsRealtime(SettleSeconds);
    // Set before `ready`, so whoever sees Ready() turn true can already read the root.
    root = shown;
    ready = true;
    Engine::Trace::Write("screen", {{"name", screen}});
}
