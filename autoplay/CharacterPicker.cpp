/*
 * Drives the character choice as a state machine that is polled: a call to Step does at most one
 * tap and answers whether it landed. The panels and buttons are looked up afresh on each call, so
 * nothing is held across a scene change. A stage moves on only after a tap has landed or a
 * condition has been seen, so a false answer mostly means that the same stage is tried again. Take
 * repeats until the game reports the wanted character as current or the choice is refused; Finish
 * then sends the machine through Leave to Done.
 */
#include "autoplay/CharacterPicker.h"

#include <cstdio>
#include <vector>

#include "Portico/GameManager.h"
#include "Portico/PTK_ButtonAction.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_PlayerSelection.h"
#include "Portico/SaveData.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Graphic.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace {

using Engine::GameObject;
using Engine::UI::Button;

// Null when the panel or its component is absent, which Step takes as a scene without a selection.
PTK_PlayerSelection* Selection(const PTK_InterfaceController& panels) {
    GameObject* panel = panels.PlayerSelection.Get();
    return panel ? panel->GetComponent<PTK_PlayerSelection>() : nullptr;
}

// The button below `root` whose PTK_ButtonAction calls `method`: found by what it does, so
// renaming or restyling the button does not lose it.
Button* ButtonCalling(const GameObject* root, const char* method) {
    if (!root) return nullptr;
    std::vector<PTK_ButtonAction*> actions;
    root->GetComponentsInChildren(actions);
    // The first match decides. If its object carries no Button the result is null, which Tap
    // treats as a button that cannot be tapped yet.
    for (PTK_ButtonAction* action : actions)
        if (action->Method == method) return action->GetComponent<Button>();
    return nullptr;
}

// Taps the button when a tap would reach it now. A covered button (a fade, an overlay) is not
// tapped at all: a queued tap could land after the cover lifts and count twice.
bool Tap(Button* button) {
    using Engine::UI::EventSystem;
    // Null is accepted so that callers can pass a lookup's result straight in.
    if (!button || !button->IsInteractableNow()) return false;
    const Engine::Rect r = button->GetWorldRect();
    // The test point is the centre of the button's rectangle, so a cover over the centre blocks
    // the tap even if an edge is still free.
    const Engine::UI::Graphic* hit = EventSystem::Raycast({r.x + r.width / 2, r.y + r.height / 2});
    // The graphic under the point need not be the button's own, so the handler found for it is
    // compared rather than the graphic itself.
    if (!hit || EventSystem::FindHandler(*hit) != button) return false;
    return EventSystem::Click(*button);
}

}  // namespace

void CharacterPicker::Finish(const std::string& outcome) {
    std::printf("character %d: %s\n", index, outcome.c_str());
    // Flushed so that the line appears at once even when the output is a pipe or a file.
    std::fflush(stdout);
    // Success and refusal both go through Leave, because the selection is still open and has to be
    // closed by its back button.
    stage = Stage::Leave;
}

bool CharacterPicker::Step() {
    // The purchase alert covers the screen until it has been answered.
    if (NativeServices::NativeDialogs::IsOpen()) return false;
    PTK_InterfaceController* panels = PTK_InterfaceController::Instance();
    if (!panels) return false;  // the play scene has not loaded yet
    PTK_PlayerSelection* selection = Selection(*panels);
    if (!selection) {
        std::printf("character %d: this scene has no player selection\n", index);
        // Goes straight to Done: without a selection there is no back button for Leave to tap.
        stage = Stage::Done;
        return false;
    }
    const GameManager& gm = GameManager::Instance();
    switch (stage) {
        case Stage::OpenSelection:
            if (!Tap(ButtonCalling(panels->MainMenu.Get(), "PlayerSelection"))) return false;
            stage = Stage::WaitForSelection;
            return true;
        case Stage::WaitForSelection:
            // The grid is gathered on the panel's first frame.
            if (selection->GetGameObject().ActiveInHierarchy() && !selection->FirstRun) stage = Stage::ShowCharacter;
            // False even when the stage has just advanced, since nothing was tapped; the grid is
            // used from the next call on.
            return false;
        case Stage::ShowCharacter: {
            const auto& grid = selection->PlayerSelectButtonArray;
            // Both lists are checked because the grid is indexed here and Players in Take. With 6
            // players but 5 grid buttons, index 5 is refused.
            if (index >= static_cast<int>(selection->Players.size()) || index >= static_cast<int>(grid.size())) {
                Finish("there is no such character");
                return false;
            }
            GameObject* slot = grid[static_cast<size_t>(index)].Get();
            if (!Tap(slot ? slot->GetComponent<Button>() : nullptr)) return false;
            stage = Stage::Take;
            return true;
        }
        case Stage::Take: {
            const auto& player = selection->Players[static_cast<size_t>(index)];
            // Checked before the buttons, so this one test ends the stage after a purchase, after
            // a choose tap, or at once when the character was already current.
            if (gm.CurrentPlayer == index) {
                Finish(player.PlayerName + (bought ? " bought for " + std::to_string(player.VirtualItemPrice) + " coins" : "") +
                       " and chosen");
                return false;
            }
            if (Button* buy = selection->PurchaseButton_Virtual.Get(); buy && buy->IsInteractableNow()) {
                const int balance = HalvaneInteractive::Portico::SaveData::Instance->Coins;
                // A balance equal to the price is enough. With a price of 500 and 300 coins the
                // choice ends here, without a tap on the buy button.
                if (balance < player.VirtualItemPrice) {
                    Finish(player.PlayerName + " costs " + std::to_string(player.VirtualItemPrice) + " coins, the balance is " +
                           std::to_string(balance) + "; keeping character " + std::to_string(gm.CurrentPlayer));
                    return false;
                }
                // The stage stays at Take: the next call looks at the result, and `bought` only
                // decides the wording of the final line.
                bought = Tap(buy);
                return bought;
            }
            GameObject* choose = selection->ChoosePlayer.Get();
            if (choose && choose->ActiveInHierarchy()) return Tap(choose->GetComponent<Button>());
            Finish(player.PlayerName + " is locked; keeping character " + std::to_string(gm.CurrentPlayer));
            return false;
        }
        case Stage::Leave:
            if (!Tap(ButtonCalling(&selection->GetGameObject(), "BackButton"))) return false;
            stage = Stage::Done;
            return true;
        case Stage::Done: return false;
    }
    return false;
}
