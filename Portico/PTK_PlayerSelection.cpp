/*
 * Runs the character-selection panel around one index, currentPlayer, which says who is on
 * display; the chosen character lives in GameManager and changes only through SelectPlayer.
 * Browsing, grid taps and purchases alter the index or the save and then call GetPlayerInfo, which
 * redraws the panel from both. OnEnable runs on every opening and performs the first redraw before
 * Start has gathered the grid, so FirstRun holds the grid work back until then. Lock decisions go
 * through IsAvailable, which keeps badges, the buy button and grid selection in agreement.
 */
#include "Portico/PTK_PlayerSelection.h"

#include <optional>
#include <string>

#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "Tollgate/AdsManager.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Diagnostics/Trace.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "shared/SharedUtils.h"

using Engine::GameObject;
using HalvaneInteractive::Portico::ItemPurchaseTypes;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::SoundType;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Tollgate::AdsManager;

namespace {

// Tolerates an unassigned or dead handle, so optional scene objects can be left out without a
// check at each call.
void SetActive(const Engine::Handle<GameObject>& object, bool on) {
    if (GameObject* o = object.Get()) o->SetActive(on);
}

void Alert(const std::string& title, const std::string& message) {
    NativeServices::NativeBinding::UI().ShowAlertDialogWithSingleButton(title, message, PTK_PlayerSelection::AlertButton);
}

}  // namespace

void PTK_PlayerSelection::PlayerAttributes::DescribeFields(Engine::FieldList<PlayerAttributes>& f) {
    f.Field("PlayerName", &PlayerAttributes::PlayerName)
        .Field("PlayerObject", &PlayerAttributes::PlayerObject)
        .Field("PlayerInfo", &PlayerAttributes::PlayerInfo)
        .Field("PurchaseType", &PlayerAttributes::PurchaseType)
        .Field("VirtualItemPrice", &PlayerAttributes::VirtualItemPrice)
        .Field("LevelRequired", &PlayerAttributes::LevelRequired);
}

// ChangePlayer and PurchasePlayer are not registered because they take arguments; listeners bound
// in code call them instead. The grid array, FirstRun, currentPlayer and currentCounter are
// run-time state and stay unregistered too.
void PTK_PlayerSelection::DescribeFields(Engine::FieldList<PTK_PlayerSelection>& f) {
    f.Field("EnablePlayerInfo", &PTK_PlayerSelection::EnablePlayerInfo)
        .Field("Players", &PTK_PlayerSelection::Players)
        .Field("PlayerName", &PTK_PlayerSelection::PlayerName)
        .Field("PlayerInfoObject", &PTK_PlayerSelection::PlayerInfoObject)
        .Field("PlayerInfoText", &PTK_PlayerSelection::PlayerInfoText)
        .Field("CoinsAmount", &PTK_PlayerSelection::CoinsAmount)
        .Field("PurchaseButton_Virtual", &PTK_PlayerSelection::PurchaseButton_Virtual)
        .Field("PurchaseAmount_Virtual", &PTK_PlayerSelection::PurchaseAmount_Virtual)
        .Field("NextPlayer", &PTK_PlayerSelection::NextPlayer)
        .Field("PreviousPlayer", &PTK_PlayerSelection::PreviousPlayer)
        .Field("ChoosePlayer", &PTK_PlayerSelection::ChoosePlayer)
        .Field("PlayerSelectButtonsObject", &PTK_PlayerSelection::PlayerSelectButtonsObject)
        .Field("ButtonBorder", &PTK_PlayerSelection::ButtonBorder)
        .Field("AdCounter", &PTK_PlayerSelection::AdCounter)
        .Method("SelectNext", &PTK_PlayerSelection::SelectNext)
        .Method("SelectPrevious", &PTK_PlayerSelection::SelectPrevious)
        .Method("SelectPlayer", &PTK_PlayerSelection::SelectPlayer)
        .Method("BackButton", &PTK_PlayerSelection::BackButton)
        .Method("SetButtonState", &PTK_PlayerSelection::SetButtonState);
}

void PTK_PlayerSelection::OnEnable() {
    GameManager& gm = GameManager::Instance();
    // The main menu loads the save before this panel can open; a scene that starts here has not
    // been through it.
    if (!SaveData::Instance) gm.InitializeGame();
    // Starting from the chosen character discards any browsing that was left unconfirmed when the
    // panel was last closed.
    currentPlayer = gm.CurrentPlayer;
    InitializeAds();
    InitializeController();
    AdsManager::HideCrosspromoIcon();
    AdsManager::HideCrosspromoVideo();
}

void PTK_PlayerSelection::Start() {
    if (GameObject* grid = PlayerSelectButtonsObject.Get()) {
        for (Engine::Transform* child : grid->GetTransform().Children()) {
            // Taken before the append, so it equals the child's position: the first child gets 0,
            // the second 1. A child without a Button still takes a place, which keeps later
            // indices aligned with Players.
            const int index = static_cast<int>(PlayerSelectButtonArray.size());
            PlayerSelectButtonArray.emplace_back(&child->GetGameObject());
            // The listener holds a handle rather than a bare pointer, so a click arriving after
            // this component is gone does nothing.
            if (auto* button = child->GetGameObject().GetComponent<Engine::UI::Button>())
                button->onClick.AddListener([self = Engine::Handle<PTK_PlayerSelection>(this), index] {
                    if (PTK_PlayerSelection* selection = self.Get()) selection->ChangePlayer(index);
                });
        }
    } else {
        // Without a grid the array stays empty, and the badge and frame code below then has
        // nothing to act on.
        SharedUtils::ShowWarning_PTK("PTK_PlayerSelection: no grid (PlayerSelectButtonsObject) assigned");
    }
    SetButtonState();
    // From here on GetPlayerInfo refreshes the badges and the frame itself.
    FirstRun = false;
    // The first opening refreshed before the grid existed; without this the frame would sit on
    // whichever button it was authored in until the next refresh.
    PlaceButtonBorder();
}

void PTK_PlayerSelection::InitializeAds() {
    std::optional placement = PTKSettings::GetPlacementByName(PlacementNames::PlayerSelection);
    // With AdCounter 3, the first opening sees old 0, requests the ad and leaves the counter at 1.
    // The second leaves 2, the third reaches 3 and resets to 0, so the fourth requests again. The
    // counter advances even when the placement is undefined.
    const int old = currentCounter++;
    if (old == 0) {
        if (placement)
            AdsManager::ShowAds(*placement);
        else
            SharedUtils::ShowWarning_PTK("Placement not defined for PlayerSelection in PTKSettings !");
    } else if (currentCounter == AdCounter) {
        currentCounter = 0;
    }
}

void PTK_PlayerSelection::InitializeController() {
    UpdateCoinsText();
    // Must precede GetPlayerInfo, whose lock checks read the saved list that is filled here. In a
    // fresh save a coin-priced character 0 would otherwise be drawn as locked.
    InitializePlayers();
    GetPlayerInfo();
}

void PTK_PlayerSelection::UpdateCoinsText() {
    if (Engine::UI::Text* label = CoinsAmount.Get(); label && SaveData::Instance)
        label->SetText(std::to_string(SaveData::Instance->Coins));
}

void PTK_PlayerSelection::InitializePlayers() {
    // Reported before the save check, so the total is set even when no save is loaded.
    PTKSettings::SetTotalPlayers(static_cast<int>(Players.size()));
    if (!SaveData::Instance) return;
    std::vector<HalvaneInteractive::Portico::PlayerData>& saved = SaveData::Instance->PlayersData;
    if (saved.empty()) {
        // Three characters in an empty save give the flags true, false, false.
        for (size_t i = 0; i < Players.size(); ++i) saved.emplace_back(i == 0);
    } else {
        // Characters added by an update arrive locked; what the save already holds stays.
        while (saved.size() < Players.size()) saved.emplace_back(false);
    }
    // Runs on every opening, including those that added no entry. A saved list longer than Players
    // is written back uncut.
    PTK_SaveSystem::SaveProgress();
}

// Returns null for an empty list or an index outside it, so callers test the pointer instead of
// the range. It points into Players and must not be kept across a resize of that vector.
const PTK_PlayerSelection::PlayerAttributes* PTK_PlayerSelection::Displayed() const {
    if (currentPlayer < 0 || static_cast<size_t>(currentPlayer) >= Players.size()) return nullptr;
    return &Players[static_cast<size_t>(currentPlayer)];
}

// A missing save or an entry beyond the saved list counts as not unlocked.
bool PTK_PlayerSelection::SavedFlag(int index) const {
    if (!SaveData::Instance || index < 0) return false;
    const auto& saved = SaveData::Instance->PlayersData;
    return static_cast<size_t>(index) < saved.size() && saved[static_cast<size_t>(index)].isUnlocked;
}

bool PTK_PlayerSelection::IsPlayerUnlocked() const { return IsAvailable(currentPlayer); }

bool PTK_PlayerSelection::IsAvailable(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= Players.size()) return false;
    // Tested before the purchase type, so a set flag keeps a character available even if its level
    // requirement is not met.
    if (!PTKSettings::GetLockPlayers() || SavedFlag(index)) return true;
    const PlayerAttributes& player = Players[static_cast<size_t>(index)];
    switch (player.PurchaseType) {
        case ItemPurchaseTypes::VirtualItem: return false;
        // The bound is inclusive: with LevelRequired 5, level 4 is locked and level 5 is
        // available. Without a save the answer is locked.
        case ItemPurchaseTypes::LevelBased: return SaveData::Instance && SaveData::Instance->Level >= player.LevelRequired;
        default: return true;
    }
}

void PTK_PlayerSelection::GetPlayerInfo() {
    const PlayerAttributes* shown = Displayed();
    // Shown again below only while a locked character is displayed: the label keeps the last
    // locked character's condition, which must not appear under an available one.
    SetActive(PlayerInfoObject, false);
    // Visits every model rather than just the previous one, so exactly the one matching
    // currentPlayer is left active, whatever was active before.
    for (size_t i = 0; i < Players.size(); ++i)
        SetActive(Players[i].PlayerObject, static_cast<int>(i) == currentPlayer);
    if (Engine::UI::Text* label = PlayerName.Get(); label && shown) label->SetText(shown->PlayerName);

    Engine::UI::Button* buy = PurchaseButton_Virtual.Get();
    if (buy) {
        buy->GetGameObject().SetActive(false);
        // Each refresh may add a purchase listener below. Without this removal they would add up,
        // and one click would run the purchase several times.
        buy->onClick.RemoveAllListeners();
    }
    // Before Start the grid array is empty; Start does both steps itself once it is filled.
    if (!FirstRun) {
        PlaceButtonBorder();
        SetButtonState();
    }

    // With LockPlayers off this block is skipped, so the choose control stays as it was.
    if (shown && PTKSettings::GetLockPlayers()) {
        if (IsPlayerUnlocked()) {
            // The character is already the chosen one, so there is nothing to choose. For another
            // available character the control is left untouched, not shown.
            if (GameManager::Instance().CurrentPlayer == currentPlayer) SetActive(ChoosePlayer, false);
        } else {
            SetActive(ChoosePlayer, false);
            if (EnablePlayerInfo) SetActive(PlayerInfoObject, true);
            if (Engine::UI::Text* info = PlayerInfoText.Get()) info->SetText(shown->PlayerInfo);
            // A locked level-based character gets its condition text but no buy button, since
            // coins cannot unlock it.
            if (shown->VirtualItemBasedUnlock() && buy) {
                buy->onClick.AddListener([self = Engine::Handle<PTK_PlayerSelection>(this)] {
                    if (PTK_PlayerSelection* selection = self.Get()) selection->PurchasePlayer(ItemPurchaseTypes::VirtualItem);
                });
                buy->GetGameObject().SetActive(true);
                if (Engine::UI::Text* price = PurchaseAmount_Virtual.Get())
                    price->SetText(std::to_string(shown->VirtualItemPrice));
            }
        }
    }
    SetSelectionButtonsState();
}

void PTK_PlayerSelection::PlaceButtonBorder() {
    GameObject* border = ButtonBorder.Get();
    if (!border || currentPlayer < 0 || static_cast<size_t>(currentPlayer) >= PlayerSelectButtonArray.size()) return;
    GameObject* button = PlayerSelectButtonArray[static_cast<size_t>(currentPlayer)].Get();
    if (!button) return;
    // The frame becomes a child of the button and sits at its origin. The lock badge must remain
    // the button's first child, because SetButtonState finds it by that position.
    border->GetTransform().SetParent(&button->GetTransform(), false);
    border->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
}

void PTK_PlayerSelection::SetSelectionButtonsState() {
    // Next stops at the last character even when that is the first one: with a single
    // character an interactable Next would browse past the end of the list.
    const int last = static_cast<int>(Players.size()) - 1;
    // With three characters last is 2: index 0 enables only Next, index 1 both, index 2 only
    // Previous. With an empty list last is -1 and both are disabled.
    if (Engine::UI::Button* previous = PreviousPlayer.Get()) previous->SetInteractable(currentPlayer > 0);
    if (Engine::UI::Button* next = NextPlayer.Get()) next->SetInteractable(currentPlayer < last);
}

void PTK_PlayerSelection::SetButtonState() {
    // Stops at the shorter list, so surplus buttons or characters are left alone. Before Start the
    // array is empty and nothing happens.
    for (size_t i = 0; i < Players.size() && i < PlayerSelectButtonArray.size(); ++i) {
        GameObject* button = PlayerSelectButtonArray[i].Get();
        if (!button || button->GetTransform().ChildCount() == 0) continue;
        button->GetTransform().GetChild(0)->GetGameObject().SetActive(!IsAvailable(static_cast<int>(i)));
    }
}

void PTK_PlayerSelection::SelectNext() {
    PlaySound(SoundType::ButtonPressed);
    // At the last character the index stays put: with three characters and index 2, 3 < 3 fails.
    // The redraw still runs.
    if (currentPlayer + 1 < static_cast<int>(Players.size())) ++currentPlayer;
    GetPlayerInfo();
}

void PTK_PlayerSelection::SelectPrevious() {
    PlaySound(SoundType::ButtonPressed);
    if (currentPlayer > 0) --currentPlayer;
    GetPlayerInfo();
}

void PTK_PlayerSelection::ChangePlayer(int playerid) {
    if (playerid < 0 || static_cast<size_t>(playerid) >= Players.size()) {
        SharedUtils::ShowWarning_PTK("PTK_PlayerSelection: no character " + std::to_string(playerid) + " (" +
                                     std::to_string(Players.size()) + " authored)");
        return;
    }
    currentPlayer = playerid;
    GetPlayerInfo();
    // The redraw comes first and works with the previous choice; SelectPlayer then records the new
    // one and hides the choose control itself. A tap on a locked character only displays it,
    // without the button sound.
    if (IsAvailable(playerid)) SelectPlayer();
}

void PTK_PlayerSelection::SelectPlayer() {
    PlaySound(SoundType::ButtonPressed);
    // Only valid indices reach the game manager: the gameplay controller activates by it.
    if (Displayed()) GameManager::Instance().CurrentPlayer = currentPlayer;
    SetActive(ChoosePlayer, false);
}

void PTK_PlayerSelection::PurchasePlayer(ItemPurchaseTypes purchaseType) {
    const PlayerAttributes* shown = Displayed();
    SaveData* save = SaveData::Instance.get();
    // The size test protects the PlayersData index used below. If a condition fails, no coins
    // move, but the save and refresh at the end still run.
    if (purchaseType == ItemPurchaseTypes::VirtualItem && shown && save &&
        static_cast<size_t>(currentPlayer) < save->PlayersData.size()) {
        const std::int32_t price = shown->VirtualItemPrice;
        // A balance equal to the price is enough: 100 coins buy a 100-coin character and leave 0,
        // while 99 brings up the alert.
        if (save->Coins < price) {
            Alert(PurchaseFailedTitle, " You need " + std::to_string(price) + " coins to buy this item.");
        } else {
            save->Coins -= price;
            save->PlayersData[static_cast<size_t>(currentPlayer)].isUnlocked = true;
            PlaySound(SoundType::VirtualItemPurchased);
            Alert(PlayerUnlockedTitle, " You have unlocked " + shown->PlayerName + ".");
            // Written after the deduction, so both events carry the new balance. Buying for 250
            // from 400 gives price 250 and amount -250, each with balance 150. The price is
            // widened to 64 bits before it is negated, so the negation cannot overflow.
            Engine::Trace::Write("purchase", {{"item", shown->PlayerName}, {"price", price}, {"balance", save->Coins}});
            Engine::Trace::Write("coins", {{"amount", -static_cast<std::int64_t>(price)}, {"balance", save->Coins}});
            // Needs the flag set above, since the badge is drawn from IsAvailable.
            SetButtonState();
            // Makes the bought character current before ChangePlayer redraws, so that redraw
            // already sees it as the chosen one.
            SelectPlayer();
            ChangePlayer(currentPlayer);
        }
    }
    // Coins and unlock flag have both changed by now, so one write stores them together.
    if (SaveData::Instance) PTK_SaveSystem::SaveProgress();
    UpdateCoinsText();
    GetPlayerInfo();
}

void PTK_PlayerSelection::BackButton() {
    PlaySound(SoundType::ButtonPressed);
    PTK_InterfaceController* panels = PTK_InterfaceController::Instance();
    // Without the interface controller there is no panel to switch to, so this one stays open
    // after the warning.
    if (!panels) {
        SharedUtils::ShowWarning_PTK("PTK_PlayerSelection: no interface controller; cannot go back to the main menu");
        return;
    }
    panels->ToggleGameObjects(panels->PlayerSelection.Get(), panels->MainMenu.Get());
}

void PTK_PlayerSelection::PlaySound(SoundType sound) {
    // The availability check comes first because Instance() is dereferenced directly; without a
    // sound controller the call is silent.
    if (GameManager::Instance().IsSFXControllerAvailable()) PTK_SFXController::Instance()->PlaySingleSFX(sound);
}
