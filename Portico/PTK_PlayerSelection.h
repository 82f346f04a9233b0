#pragma once
// The player-selection panel of the play scene: browse the characters on a small stage, see
// whether each one is available, buy the coin characters and choose the one the next level
// run uses (GameManager::CurrentPlayer, which is kept in memory only: every start of the
// application begins with character 0). The component sits on the panel object; the interface
// controller's switches show and hide it.
//
// What persists is the coin balance and one unlock flag per character in SaveData::PlayersData,
// in character order. Each opening extends that list to the authored characters (character 0
// unlocked in a fresh save, the rest locked, existing entries untouched) and saves.
//
// Lock rules: a VirtualItem character is unlocked by its saved flag, a LevelBased one by
// SaveData::Level >= LevelRequired, any other one always. The grid's lock badges and a grid tap's
// selection follow the same availability (a set saved flag also counts), refreshed with the
// display, so they match the panel at every opening, after a purchase and after a progress
// reset. Only a purchase sets a saved flag; reaching a level never writes one. With PTKSettings
// LockPlayers off nothing is shown locked and every character can be chosen.
//
// Grid: the children of PlayerSelectButtonsObject, one per character in character order, are
// gathered on the first frame; each one's first child is its lock badge, and its Button is bound
// to ChangePlayer(its index) then. The highlight frame ButtonBorder moves onto the displayed
// character's grid button (author it inside a grid button, never as a direct child of the grid).
// The choose control is only ever hidden here; content shows it (the browse and grid buttons
// activate it through PTK_ButtonAction's "Show").
//
// Trace events: "purchase" (item, price, balance) and "coins" (amount, balance) for a bought
// character; the alerts write "dialog".
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Portico/ItemPurchaseTypes.h"
#include "Portico/SoundType.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Interface/Button.h"
#include "engine/Interface/Text.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

class PTK_PlayerSelection : public Engine::Component {
public:
    // One character of the selection, authored in the scene; index = character index.
    struct PlayerAttributes {
        // Shown in the name label and the unlock message.
        std::string PlayerName;
        // The character's model on the stage; only the displayed one is active.
        Engine::Handle<Engine::GameObject> PlayerObject;
        // Put into the info label while this character is locked (its unlock condition).
        std::string PlayerInfo;
        // How the character becomes available.
        HalvaneInteractive::Portico::ItemPurchaseTypes PurchaseType = HalvaneInteractive::Portico::ItemPurchaseTypes::None;
        // Price in coins (VirtualItem).
        std::int32_t VirtualItemPrice = 0;
        // Saved level needed (LevelBased).
        std::int32_t LevelRequired = 0;

        // PlayerName.
        const std::string& GetPlayerName() const { return PlayerName; }
        // True when the kind is LevelBased (LevelRequired applies).
        bool LevelBasedUnlock() const { return PurchaseType == HalvaneInteractive::Portico::ItemPurchaseTypes::LevelBased; }
        // True when the kind is VirtualItem (VirtualItemPrice applies).
        bool VirtualItemBasedUnlock() const {
            return PurchaseType == HalvaneInteractive::Portico::ItemPurchaseTypes::VirtualItem;
        }

        static void DescribeFields(Engine::FieldList<PlayerAttributes>& f);
    };

    // Alert texts of a coin purchase.
    static constexpr const char* PurchaseFailedTitle = "Purchase Failed";
    static constexpr const char* PlayerUnlockedTitle = "Player Unlocked";
    static constexpr const char* AlertButton = "Ok";

    // Whether the info panel is shown at all (authored).
    bool EnablePlayerInfo = false;
    // The characters (authored).
    std::vector<PlayerAttributes> Players;
    // Name of the displayed character (authored).
    Engine::Handle<Engine::UI::Text> PlayerName;
    // The info panel (authored).
    Engine::Handle<Engine::GameObject> PlayerInfoObject;
    // Unlock condition of a displayed locked character (authored).
    Engine::Handle<Engine::UI::Text> PlayerInfoText;
    // Coin balance (authored).
    Engine::Handle<Engine::UI::Text> CoinsAmount;
    // Buys the displayed character with coins; its listener is set by every refresh (authored).
    Engine::Handle<Engine::UI::Button> PurchaseButton_Virtual;
    // The purchase button's price (authored).
    Engine::Handle<Engine::UI::Text> PurchaseAmount_Virtual;
    // Browse forward / backward (authored).
    Engine::Handle<Engine::UI::Button> NextPlayer;
    Engine::Handle<Engine::UI::Button> PreviousPlayer;
    // The control that makes the displayed character current (authored).
    Engine::Handle<Engine::GameObject> ChoosePlayer;
    // Parent of the grid buttons, one child per character in character order (authored).
    Engine::Handle<Engine::GameObject> PlayerSelectButtonsObject;
    // Highlight frame of the displayed character's grid button (authored).
    Engine::Handle<Engine::GameObject> ButtonBorder;
    // The grid buttons, gathered on the first frame.
    std::vector<Engine::Handle<Engine::GameObject>> PlayerSelectButtonArray;
    // True until the grid has been gathered.
    bool FirstRun = true;
    // Ad period in panel openings: the 1st, (1 + AdCounter)th, ... opening requests an ad.
    std::int32_t AdCounter = 3;
    // Index of the displayed character.
    std::int32_t currentPlayer = 0;
    // Openings counted for the ad period.
    std::int32_t currentCounter = 0;

    // Button sound, then the next / previous character is displayed (kept inside the list).
    void SelectNext();
    void SelectPrevious();
    // The grid: displays `playerid`, and chooses it when it is available (IsAvailable). An index
    // outside the list is logged and ignored.
    void ChangePlayer(int playerid);
    // Button sound; the displayed character becomes GameManager::CurrentPlayer; hides the choose
    // control. It does not test the lock (the refresh hides the control for locked characters).
    void SelectPlayer();
    // VirtualItem: buys the displayed character when the balance reaches its price (alert
    // "Player Unlocked", the character is chosen) or says what it costs (alert "Purchase
    // Failed"). Every kind then saves and refreshes.
    void PurchasePlayer(HalvaneInteractive::Portico::ItemPurchaseTypes purchaseType);
    // Button sound, then back to the main-menu panel.
    void BackButton();
    // Each grid button's lock badge is shown exactly while its character is not available.
    void SetButtonState();
    // Whether character `index` can be chosen: bought (saved flag set), unlocked by the saved
    // level (LevelBased), free (any other kind), or LockPlayers is off. False outside the list.
    bool IsAvailable(int index) const;

    // Opening the panel: the displayed character is the current one, the ad period advances,
    // the coin label, the saved character list and the display are refreshed (which saves),
    // the cross-promotion icon and video are hidden.
    void OnEnable() override;
    // The first frame: gathers and binds the grid, sets the badges, places the highlight frame.
    void Start() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: the ones marked authored above and AdCounter; methods buttons may call:
    // SelectNext, SelectPrevious, SelectPlayer, BackButton, SetButtonState.
    static void DescribeFields(Engine::FieldList<PTK_PlayerSelection>& f);

private:
    void InitializeAds();
    void InitializeController();
    void UpdateCoinsText();
    void InitializePlayers();
    // The display refresh.
    void GetPlayerInfo();
    bool IsPlayerUnlocked() const;
    void SetSelectionButtonsState();
    void PlaceButtonBorder();
    void PlaySound(HalvaneInteractive::Portico::SoundType sound);
    // The displayed character; null when currentPlayer is outside Players.
    const PlayerAttributes* Displayed() const;
    bool SavedFlag(int index) const;
};
