/*
 * Turns one press of Escape into a single action on whatever is topmost. Press walks a fixed
 * order, native alert, then store panel, then the interface controller's panels, and the first
 * that is open takes the press. The helpers act through the screens' own methods and return a
 * short action name, which Press traces unless it is empty. Nothing is remembered between presses:
 * what is open is read from the scene each time, so stacked dialogs close one press at a time.
 */
#include "Portico/PTK_BackButton.h"

#include <string>

#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_GameSettings.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_PlayerSelection.h"
#include "Portico/PTK_StoreManager.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Input/Input.h"
#include "plugins/NativeServices/NativeDialogs.h"

using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;
using NativeServices::NativeDialogs;

namespace {

// An unset or destroyed object counts as closed. The test is on the whole hierarchy, so a dialog
// left active under a hidden panel does not take the press.
bool IsOpen(const Engine::Handle<Engine::GameObject>& object) {
    const Engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

// Null both when the panel is not shown and when it lacks the component, so Press goes on to the
// next panel in either case.
template <class T> T* PanelComponent(const Engine::Handle<Engine::GameObject>& panel) {
    Engine::GameObject* o = panel.Get();
    return o && o->ActiveInHierarchy() ? o->GetComponent<T>() : nullptr;
}

// The shown alert's way out: its cancel when it has one, else the last button (the only one of
// a notice); a share sheet is closed unshared.
std::string_view DismissAlert() {
    const NativeServices::DialogRecord* dialog = NativeDialogs::Current();
    if (!dialog) return "";
    if (dialog->kind == NativeServices::DialogKind::ShareSheet) {
        NativeDialogs::DismissShareSheet(NativeServices::ShareResult::CLOSED);
        return "share_close";
    }
    // An alert without buttons still uses up the press: the empty result means no action, and
    // Press does not go on to the screens beneath.
    if (dialog->buttons.empty()) return "";
    for (const std::string& label : dialog->buttons)
        if (label == "Cancel") {
            NativeDialogs::Press(label);
            return "alert_cancel";
        }
    NativeDialogs::Press(std::string(dialog->buttons.back()));
    return "alert_close";
}

std::string_view BackInMenu(PTK_MainMenu& menu) {
    if (IsOpen(menu.ExitScreen)) {
        menu.CloseExitScreen();
        return "close_exit";
    }
    if (IsOpen(menu.SettingsScreen)) {
        // As the screen's Close button: the volumes tried on the sliders are put back.
        if (auto* settings = menu.SettingsScreen->GetComponent<PTK_GameSettings>())
            settings->DiscardSettings();
        else
            menu.CloseSettingsScreen();
        return "close_settings";
    }
    menu.OpenExitScreen();
    return "open_exit";
}

std::string_view BackInRun(PTK_GamePlay& run) {
    // Tested before the pause dialog: with both open, the first press closes the question and the
    // second resumes the run.
    if (IsOpen(run.ExitDialogue)) {
        run.CloseExitDialogue();
        return "close_leave";
    }
    if (IsOpen(run.PauseDialogue)) {
        run.ResumeGame();
        return "resume";
    }
    if (IsOpen(run.GameWinDialogue) || IsOpen(run.GameLooseDialogue)) {
        run.LoadMainMenu();
        return "menu";
    }
    // Between the end of a run and its dialog there is nothing to pause.
    if (run.GameEnded) return "";
    run.PauseGame();
    return "pause";
}

}  // namespace

void PTK_BackButton::DescribeFields(Engine::FieldList<PTK_BackButton>&) {}

void PTK_BackButton::Update() {
    if (Engine::Input::GetKeyDown(Engine::Key::Escape)) Press();
}

std::string_view PTK_BackButton::Press() {
    std::string_view action;
    if (NativeDialogs::IsOpen()) {
        action = DismissAlert();
    } else if (PTK_StoreManager* store = PTK_StoreManager::Instance(); store && IsOpen(store->StorePanel)) {
        // The store comes before the panels, so when it is open over another screen that screen
        // stays as it was.
        store->CloseStore();
        action = "close_store";
    } else if (PTK_InterfaceController* panels = PTK_InterfaceController::Instance()) {
        if (auto* menu = PanelComponent<PTK_MainMenu>(panels->MainMenu))
            action = BackInMenu(*menu);
        else if (auto* selection = PanelComponent<PTK_PlayerSelection>(panels->PlayerSelection)) {
            selection->BackButton();
            action = "menu";
        } else if (auto* run = PanelComponent<PTK_GamePlay>(panels->GamePlay))
            action = BackInRun(*run);
    }
    if (!action.empty()) Engine::Trace::Write("back", {{"action", std::string(action)}});
    return action;
}
