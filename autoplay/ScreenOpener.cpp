#include "autoplay/ScreenOpener.h"

#include <algorithm>

#include "Portico/GameManager.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_StoreManager.h"
#include "Tollgate/Tollgate.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"

using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

namespace {
// Longer than a panel switch's fade out and in; the outcome dialogs add their own delay.
constexpr double SettleSeconds = 1.2;

bool MenuShown() {
    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    return ui && ui->MainMenu && ui->MainMenu->ActiveInHierarchy();
}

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
                                                   "GamePlay", "Pause",   "LeaveHeist", "Win",  "Loss"};
    return names;
}

ScreenOpener* ScreenOpener::Spawn(const std::string& screen) {
    const auto& names = ScreenNames();
    if (std::find(names.begin(), names.end(), screen) == names.end()) {
        Engine::Log::Error("no screen '", screen, "' to show");
        return nullptr;
    }
    Engine::GameObject* go = Engine::GameObject::Create("ScreenOpener");
    Engine::DontDestroyOnLoad(go);
    auto* opener = go->AddComponent<ScreenOpener>();
    opener->screen = screen;
    return opener;
}

void ScreenOpener::Start() { StartRoutine(Open()); }

Engine::Routine ScreenOpener::Open() {
    co_await Engine::WaitUntil(MenuShown);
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
        PTK_GamePlay* run = PTK_GamePlay::Registered();
        shown = ui->GamePlay.Get();
        if (screen == "Pause" || screen == "LeaveHeist") {
            run->PauseGame();
            shown = run->PauseDialogue.Get();
            if (screen == "LeaveHeist") {
                run->OpenExitDialogue();
                shown = run->ExitDialogue.Get();
            }
        } else if (screen == "Win") {
            GameManager::Instance().GameWin();
            co_await Engine::WaitForSeconds(run->GameWinDelay);
            shown = run->GameWinDialogue.Get();
        } else if (screen == "Loss") {
            GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Guard);
            co_await Engine::WaitForSeconds(run->GameLooseDelay);
            shown = run->GameLooseDialogue.Get();
        }
    }
    co_await Engine::WaitForSecondsRealtime(SettleSeconds);
    root = shown;
    ready = true;
    Engine::Trace::Write("screen", {{"name", screen}});
}
