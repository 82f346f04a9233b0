#pragma once
// The kit's shop of virtual items bought with coins. The items are authored with their buttons
// in the store panel; at creation every button gets its item's name, price and icon and a click
// listener. A click checks the coin balance and asks the player to confirm in a native
// two-button alert; "Purchase" adds one of the item to the player's inventory (PTK_Inventory, a
// file of its own), deducts the price, saves and reports the purchase in a one-button alert.
// What an item does is the game's (it takes items from the inventory); the sample item
// "onehundred_bullets" also writes a debug log line.
//
//   PTK_StoreManager::Instance()->OpenStore(true);   // the panel over a stopped game
//   PTK_StoreManager::Instance()->CloseStore();      // back to the default time scale
//
// The first store becomes Instance() and survives scene loads (put it on a root object); a
// later one (the copy in a reloaded scene) destroys its own object when it is created. Scene
// buttons outside the store's own file reach it through PTK_StoreButton.
//
// Trace events: "store" with "action" "opened" (and "stop_time"), "closed", "confirmed" or
// "cancelled" (with "item", the identifier); "purchase" (item, price, balance after) and "coins"
// (amount spent as a negative number, balance) for every purchase. The alerts write "dialog".
//
// Main thread only; alert completions arrive on a later frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Portico/CurrencyTypes.h"
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/Sprite.h"
#include "engine/UI/Text.h"

class PTK_StoreManager : public Engine::Component {
public:
    // The kit's sample item: buying it writes OneHundredBulletsLog to the debug log.
    static constexpr const char* SampleItemIdentifier = "onehundred_bullets";
    static constexpr const char* OneHundredBulletsLog = "One Hundred Bullets";
    // Seconds of game time after creation at which the coin label is refreshed once more.
    static constexpr float CoinRefreshDelay = 2.0f;
    // Labels of the confirmation alert's buttons, in their order.
    static constexpr const char* PurchaseButton = "Purchase";
    static constexpr const char* CancelButton = "Cancel";

    // One item for sale, authored in the scene.
    struct VirtualItem {
        // Shown on the item button and in the alerts.
        std::string Name;
        // Authored description; the store does not show it.
        std::string Description;
        // The item's key.
        std::string Identifier;
        // Currency of the price; only Coins can be paid.
        HalvaneInteractive::Portico::CurrencyTypes Currency = HalvaneInteractive::Portico::CurrencyTypes::Coins;
        std::int32_t Price = 0;
        // Shown on the item button.
        std::shared_ptr<Engine::UI::Sprite> Icon;
        // The item's button; its children "Name" and "Price" (labels) and "Icon" (image) show
        // the item.
        Engine::Handle<Engine::UI::Button> ItemButton;

        static void DescribeFields(Engine::FieldList<VirtualItem>& f);
    };

    // The items, in button order (authored). Only the items present at creation are wired.
    std::vector<VirtualItem> VirtualItems;
    // The store panel, hidden at creation (authored).
    Engine::Handle<Engine::GameObject> StorePanel;
    // The coin balance on the panel (authored).
    Engine::Handle<Engine::UI::Text> Coins;
    // Index of the item awaiting confirmation.
    std::int32_t tempID = 0;
    // Identifier of the item awaiting confirmation; empty when nothing is pending. It stays set
    // after a purchase.
    std::optional<std::string> tempIdentifer;
    // Currency of the item awaiting confirmation.
    HalvaneInteractive::Portico::CurrencyTypes tempCurrency = HalvaneInteractive::Portico::CurrencyTypes::Coins;

    // The live store, or null.
    static PTK_StoreManager* Instance();

    // Refreshes the balance, shows the panel, plays the button sound and, with StopTime, slows
    // game time to the kit's pause time scale.
    void OpenStore(bool StopTime);
    // Refreshes the balance, hides the panel, sets the kit's default time scale (whether or not
    // the store stopped time) and plays the button sound.
    void CloseStore();
    // The listener of item `id`'s button: the not-enough alert when the balance (in Coins) does
    // not cover the price or the price is in another currency, otherwise the confirmation alert.
    // An id outside the list is logged and ignored.
    void QueuePurchaseVirtualItem(int id);
    // The Coins label shows SaveData's coin balance.
    void UpdateCoins();
    // True when `currency` is Coins and the balance is at least `amount`.
    bool CurrencyCheck(int amount, HalvaneInteractive::Portico::CurrencyTypes currency) const;

    // A duplicate destroys its own object here. The first becomes Instance, survives scene
    // loads, hides the panel, wires the item buttons and refreshes the coins CoinRefreshDelay
    // seconds later (a delayed call of "UpdateCoins").
    void Awake() override;
    void OnDestroy() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: VirtualItems, StorePanel, Coins; methods buttons may call: CloseStore,
    // UpdateCoins.
    static void DescribeFields(Engine::FieldList<PTK_StoreManager>& f);
    // Forgets the live store (engine teardown).
    static void ResetInstance();

private:
    void InitializeStore();
    void ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice, const std::string& identifier,
                                HalvaneInteractive::Portico::CurrencyTypes currency);
    void ConfirmItemPurchase(const std::string& _buttonPressed);
    void PurchaseVirtualItem();
    void ButtonPressed();
    void ShowItem(const VirtualItem& item, int index);
};
