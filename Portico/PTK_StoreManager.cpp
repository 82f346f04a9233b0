/*
 * Sells authored items for saved coins. Awake claims the single instance and wires each item
 * button to an index; a click then runs through the balance check, the confirmation alert and the
 * purchase. The alert answers later, so the pending item is held in tempID, tempIdentifer and
 * tempCurrency between the two halves. The balance itself lives in SaveData and is read afresh
 * whenever it is needed; the label is just a copy of it.
 */
#include "Portico/PTK_StoreManager.h"

#include <string>

#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_Inventory.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/PorticoStartup.h"
#include "Portico/SaveData.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Time/Time.h"
#include "engine/UI/Image.h"
#include "plugins/NativeServices/NativeBinding.h"

using HalvaneInteractive::Portico::CurrencyTypes;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::SoundType;
using NativeServices::NativeBinding;

namespace {

// A handle, not a plain pointer: Get returns null once the store is gone.
Engine::Handle<PTK_StoreManager> instance;

void ResetOnTeardown() { PTK_StoreManager::ResetInstance(); }

// The store opens from the play scene, after the game manager has loaded the save; this covers a
// store used before that (a test scene, a debug path) without inventing a balance.
SaveData& StoredData() {
    // The line after this dereferences without a test, so it relies on InitializeGame leaving a
    // record in place.
    if (!SaveData::Instance) GameManager::Instance().InitializeGame();
    return *SaveData::Instance;
}

std::string CurrencyName(CurrencyTypes currency) { return std::string(Engine::EnumName(currency)); }

}  // namespace

// Dropped at teardown before the save data and the game manager, whose state the store reads.
const Engine::Subsystem PTK_StoreManagerSubsystem{"PTK_StoreManager", nullptr, &ResetOnTeardown};

void PTK_StoreManager::VirtualItem::DescribeFields(Engine::FieldList<VirtualItem>& f) {
    f.Field("Name", &VirtualItem::Name)
        .Field("Description", &VirtualItem::Description)
        .Field("Identifier", &VirtualItem::Identifier)
        .Field("Currency", &VirtualItem::Currency)
        .Field("Price", &VirtualItem::Price)
        .Field("Icon", &VirtualItem::Icon)
        .Field("ItemButton", &VirtualItem::ItemButton);
}

void PTK_StoreManager::DescribeFields(Engine::FieldList<PTK_StoreManager>& f) {
    f.Field("VirtualItems", &PTK_StoreManager::VirtualItems)
        .Field("StorePanel", &PTK_StoreManager::StorePanel)
        .Field("Coins", &PTK_StoreManager::Coins)
        .Method("CloseStore", &PTK_StoreManager::CloseStore)
        .Method("UpdateCoins", &PTK_StoreManager::UpdateCoins);
}

PTK_StoreManager* PTK_StoreManager::Instance() { return instance.Get(); }

void PTK_StoreManager::ResetInstance() { instance.Reset(); }

void PTK_StoreManager::Awake() {
    // The duplicate leaves before touching the shared handle or wiring buttons. Its own OnDestroy
    // then finds another store in the handle and leaves it alone.
    if (PTK_StoreManager* live = instance.Get(); live && live != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    // Item buttons and panel must therefore belong to this object's hierarchy or otherwise outlive
    // the scene, or their handles come back empty after a load.
    Engine::DontDestroyOnLoad(&GetGameObject());
    InitializeStore();
    // Awake does not fill the coin label itself; it keeps its authored text until this call or an
    // earlier UpdateCoins.
    Invoke([this] { InvokeMethod("UpdateCoins"); }, CoinRefreshDelay);
}

void PTK_StoreManager::OnDestroy() {
    // The test matters for duplicates, whose destruction must not clear the live store.
    if (instance.Get() == this) instance.Reset();
}

void PTK_StoreManager::InitializeStore() {
    if (Engine::GameObject* panel = StorePanel.Get()) panel->SetActive(false);
    for (int i = 0; i < static_cast<int>(VirtualItems.size()); ++i) ShowItem(VirtualItems[static_cast<size_t>(i)], i);
}

// Fills one item's button and attaches its click listener. A missing button skips the item with a
// warning; a missing child is logged and skips that part alone, and the click still works.
void PTK_StoreManager::ShowItem(const VirtualItem& item, int index) {
    Engine::UI::Button* button = item.ItemButton.Get();
    if (!button) {
        Engine::Log::Warning("PTK_StoreManager: item '", item.Identifier, "' has no ItemButton; it cannot be bought");
        return;
    }
    Engine::Transform& t = button->GetTransform();
    auto child = [&](const char* name) -> Engine::GameObject* {
        Engine::Transform* found = t.Find(name);
        if (!found) Engine::Log::Warning("PTK_StoreManager: the button of item '", item.Identifier, "' has no child '", name, "'");
        return found ? &found->GetGameObject() : nullptr;
    };
    if (Engine::GameObject* name = child("Name"))
        if (auto* label = name->GetComponent<Engine::UI::Text>()) label->SetText(item.Name);
    if (Engine::GameObject* price = child("Price"))
        if (auto* label = price->GetComponent<Engine::UI::Text>()) label->SetText(std::to_string(item.Price));
    if (Engine::GameObject* icon = child("Icon"))
        if (auto* image = icon->GetComponent<Engine::UI::Image>()) image->SetSprite(item.Icon);
    // Captures a handle and the index, so a click after the store's destruction does nothing. The
    // index is resolved at click time: reordering VirtualItems after creation would make a button
    // sell a different entry.
    button->onClick.AddListener([store = Engine::Handle<PTK_StoreManager>(this), index] {
        if (PTK_StoreManager* live = store.Get()) live->QueuePurchaseVirtualItem(index);
    });
}

void PTK_StoreManager::OpenStore(bool StopTime) {
    // Refreshed before the panel appears, so the player does not see an old balance.
    UpdateCoins();
    if (Engine::GameObject* panel = StorePanel.Get()) panel->SetActive(true);
    ButtonPressed();
    if (StopTime) Engine::Time::SetTimeScale(PTKSettings::GetPauseTimeScale());
    Engine::Trace::Write("store", {{"action", "opened"}, {"stop_time", StopTime}});
}

void PTK_StoreManager::CloseStore() {
    UpdateCoins();
    if (Engine::GameObject* panel = StorePanel.Get()) panel->SetActive(false);
    Engine::Time::SetTimeScale(PTKSettings::GetDefaultTimeScale());
    ButtonPressed();
    Engine::Trace::Write("store", {{"action", "closed"}});
}

void PTK_StoreManager::UpdateCoins() {
    if (Engine::UI::Text* label = Coins.Get()) label->SetText(std::to_string(StoredData().Coins));
}

// The comparison is inclusive: with 250 coins a price of 250 passes and 251 fails. A price in
// another currency fails whatever the balance.
bool PTK_StoreManager::CurrencyCheck(int amount, CurrencyTypes currency) const {
    return currency == CurrencyTypes::Coins && StoredData().Coins >= amount;
}

// First half of a purchase: it validates the index and the balance and changes no coins. An
// unaffordable item returns before tempID is written, so it does not become the pending one.
void PTK_StoreManager::QueuePurchaseVirtualItem(int id) {
    if (id < 0 || id >= static_cast<int>(VirtualItems.size())) {
        Engine::Log::Warning("PTK_StoreManager: no item ", id, " (the store has ", VirtualItems.size(), ")");
        return;
    }
    const VirtualItem& item = VirtualItems[static_cast<size_t>(id)];
    if (!CurrencyCheck(item.Price, item.Currency)) {
        NativeBinding::UI().ShowAlertDialogWithSingleButton(
            "Purchase Failed", " You don't have enough " + CurrencyName(item.Currency) + ".", "Ok");
        return;
    }
    // Set before the prompt, because the confirmation receives just the button's label and must
    // find the item through the pending fields.
    tempID = id;
    ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
}

// Records the identifier and currency, then returns at once; the answer arrives in
// ConfirmItemPurchase on a later frame.
void PTK_StoreManager::ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                              const std::string& identifier, CurrencyTypes currency) {
    tempIdentifer = identifier;
    tempCurrency = currency;
    NativeBinding::UI().ShowAlertDialogWithMultipleButtons(
        "Confirm your purchase",
        "Do you want to buy " + itemName + " for " + itemPrice + " " + CurrencyName(currency) + "?",
        {PurchaseButton, CancelButton}, this, &PTK_StoreManager::ConfirmItemPurchase);
}

// Compares labels with the same constants the prompt was built from, so renaming a button there
// keeps both sides in step. A label that matches neither changes nothing.
void PTK_StoreManager::ConfirmItemPurchase(const std::string& _buttonPressed) {
    if (_buttonPressed == PurchaseButton) {
        Engine::Trace::Write("store", {{"action", "confirmed"}, {"item", tempIdentifer.value_or("")}});
        PurchaseVirtualItem();
    } else if (_buttonPressed == CancelButton) {
        Engine::Trace::Write("store", {{"action", "cancelled"}, {"item", tempIdentifer.value_or("")}});
        tempID = 0;
        tempIdentifer.reset();
    }
}

// Second half of a purchase, run after confirmation. It deducts in memory, adds the item to the
// inventory, saves, and then reports. With 500 coins and a price of 120, the balance becomes 380
// and the coins trace carries an amount of -120.
void PTK_StoreManager::PurchaseVirtualItem() {
    if (!tempIdentifer) return;
    // The list is public and may have shrunk while the alert was open, so the index is checked
    // again.
    if (tempID < 0 || tempID >= static_cast<int>(VirtualItems.size())) {
        Engine::Log::Warning("PTK_StoreManager: the pending item ", tempID, " is no longer in the store");
        return;
    }
    const VirtualItem& item = VirtualItems[static_cast<size_t>(tempID)];
    // A reference to the shared record, so the deduction below is what SaveProgress writes and
    // what the traces report.
    SaveData& save = StoredData();
    if (tempCurrency == CurrencyTypes::Coins) save.Coins -= item.Price;
    if (*tempIdentifer == SampleItemIdentifier) Engine::Log::Info(OneHundredBulletsLog);
    if (GameManager::Instance().IsSFXControllerAvailable())
        PTK_SFXController::Instance()->PlaySingleSFX(SoundType::VirtualItemPurchased);
    // The item is stored before the coins: a run killed between the two writes then keeps what
    // was paid for, at worst without having paid.
    HalvaneInteractive::Portico::PTK_Inventory::Add(*tempIdentifer);
    PTK_SaveSystem::SaveProgress();
    Engine::Trace::Write("purchase", {{"item", *tempIdentifer}, {"price", item.Price}, {"balance", save.Coins}});
    if (tempCurrency == CurrencyTypes::Coins)
        Engine::Trace::Write("coins", {{"amount", -item.Price}, {"balance", save.Coins}});
    NativeBinding::UI().ShowAlertDialogWithSingleButton("Item Purchased", item.Name + " Added to Your Inventory !", "Ok");
    // Brings the label in line with the reduced balance while the panel is still open.
    UpdateCoins();
}

void PTK_StoreManager::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        PTK_SFXController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}
