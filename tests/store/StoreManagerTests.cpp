/*
 * Builds a store from a fixture template and drives it by button taps and alert answers, checking
 * the alerts, balance, save file, trace events and time scale that result. A tap on an item puts
 * up an alert, Shown reads it, and Answer presses one of its buttons and steps the frame in which
 * the outcome lands. The balance lives in the global SaveData instance, which GiveCoins creates
 * when there is none, so a test calls GiveCoins before it reads Coins. The parameterized suites
 * run the same fixture over rows of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Portico/PTK_SaveSystem.h"
#include "Portico/PTK_StoreButton.h"
#include "Portico/PTK_StoreManager.h"
#include "Portico/SaveData.h"
#include "engine/Content/Json.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "tests/plugins/PluginTestSupport.h"
#include "tests/store/StoreTestSupport.h"

using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;
using NativeServices::DialogRecord;
using NativeServices::NativeDialogs;
using StoreTests::Answer;
using StoreTests::ButtonNamed;
using StoreTests::Coins;
using StoreTests::GiveCoins;
using StoreTests::Tap;

namespace {

constexpr const char* Fixture = "Templates/TestStore";

class StoreTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    PTK_StoreManager* store = nullptr;

    void SetUp() override {
        // The fixture path is relative to this root, so the root is set before the store is
        // spawned.
        Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
        store = StoreTests::SpawnStore(Fixture);
        ASSERT_NE(store, nullptr);
        store->StorePanel->SetActive(true);  // as OpenStore leaves it, so its buttons take taps
    }

    // With no alert up, this records a failure and returns an empty record, so the caller's
    // comparisons fail normally instead of reading through null. Each call reads the alert shown
    // at that moment, so after an Answer it gives the following one.
    const DialogRecord& Shown() const {
        static const DialogRecord none;
        const DialogRecord* r = NativeDialogs::Current();
        EXPECT_NE(r, nullptr) << "an alert is shown";
        return r ? *r : none;
    }

    // A missing save file reads as an empty string.
    std::string SaveFileText() const { return Engine::Storage::ReadText(PTK_SaveSystem::GetSavePath()).value_or(""); }
};

// One row of the tap test: the button tapped, the balance before the tap and the whole alert
// expected. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct CheckCase {
    const char* name;
    const char* button;
    int balance;
    const char* title;
    const char* message;
    std::vector<std::string> buttons;
};

class StoreCheckTest : public StoreTest, public ::testing::WithParamInterface<CheckCase> {};

}  // namespace

TEST_P(StoreCheckTest, ATapOnAnItemShowsTheConfirmationOrTheNotEnoughAlert) {
    const CheckCase& c = GetParam();
    GiveCoins(c.balance);
    Tap(engine, ButtonNamed(c.button));
    // This stops the test when there is no alert, before the fields of one are compared.
    ASSERT_EQ(NativeDialogs::OpenCount(), 1) << "one alert, and only one";
    EXPECT_EQ(Shown().title, c.title);
    EXPECT_EQ(Shown().message, c.message);
    EXPECT_EQ(Shown().buttons, c.buttons);
    EXPECT_EQ(Coins(), c.balance) << "asking changes nothing";
}

// The first two rows sit on either side of the price: 100 coins buy an item that costs 100, and 99
// do not. The last two show that coins never pay for an item priced in Other, whose price is 5,
// even with 1000 of them. The space that begins the refusal message is part of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Items, StoreCheckTest,
    ::testing::Values(
        CheckCase{"BalanceEqualToThePrice", "AmmoButton", 100, "Confirm your purchase",
                  "Do you want to buy Ammo for 100 Coins?", {"Purchase", "Cancel"}},
        CheckCase{"OneCoinShort", "AmmoButton", 99, "Purchase Failed", " You don't have enough Coins.", {"Ok"}},
        CheckCase{"PricedInOtherWithPlentyOfCoins", "GemButton", 1000, "Purchase Failed",
                  " You don't have enough Other.", {"Ok"}},
        CheckCase{"PricedInOtherWithNoCoins", "GemButton", 0, "Purchase Failed", " You don't have enough Other.", {"Ok"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, PurchaseSpendsTheWholeBalanceSavesItAndNamesTheItemInTheLastAlert) {
    // The trace is opened before the tap so that it covers the whole purchase. GiveCoins writes
    // the balance field directly, and the single coins event expected below is the purchase's own
    // -100.
    PluginTests::TraceFile trace(engine);
    GiveCoins(100);
    Tap(engine, ButtonNamed("AmmoButton"));
    // Zero is the first item's index and also the value left after a cancel, so the identifier is
    // what tells a pending first item from none.
    EXPECT_EQ(store->tempID, 0);
    EXPECT_EQ(store->tempIdentifer, "onehundred_bullets");
    Answer(engine, "Purchase");

    EXPECT_EQ(Coins(), 0);
    // The last argument turns parse exceptions off. Empty or broken text then gives a value that
    // is not an object, and the next line reports it as a failed check.
    Engine::Json saved = Engine::Json::parse(SaveFileText(), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << "the purchase is saved";
    EXPECT_EQ(saved["Coins"], 0);
    // The confirmation has been answered, so Shown now reads the alert that follows it.
    EXPECT_EQ(Shown().title, "Item Purchased");
    EXPECT_EQ(Shown().message, "Ammo Added to Your Inventory !");
    EXPECT_EQ(Shown().buttons, std::vector<std::string>{"Ok"});
    EXPECT_EQ(store->Coins->GetText(), "0") << "the panel shows the new balance";
    EXPECT_TRUE(engine.LogContains("One Hundred Bullets")) << "the sample item's effect";
    EXPECT_EQ(store->tempIdentifer, "onehundred_bullets") << "the identifier stays set";

    auto purchases = trace.Events("purchase");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(purchases[0]["item"], "onehundred_bullets");
    EXPECT_EQ(purchases[0]["price"], 100);
    // The event carries the balance after the price is taken off: 100 - 100 = 0.
    EXPECT_EQ(purchases[0]["balance"], 0);
    auto coins = trace.Events("coins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["amount"], -100);
    auto storeEvents = trace.Events("store");
    ASSERT_EQ(storeEvents.size(), 1u);
    EXPECT_EQ(storeEvents[0]["action"], "confirmed");
}

TEST_F(StoreTest, OnlyTheSampleItemWritesItsDebugLine) {
    GiveCoins(40);
    Tap(engine, ButtonNamed("MapButton"));
    Answer(engine, "Purchase");
    // The map costs 30, so 40 - 30 leaves 10.
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Shown().message, "Map Added to Your Inventory !");
    EXPECT_FALSE(engine.LogContains("One Hundred Bullets"));
}

TEST_F(StoreTest, CancelLeavesCoinsAndTheSaveFileAsTheyWereAndClearsThePendingItem) {
    GiveCoins(100);
    // Saving first puts a file on disk holding the 100 coins, so the later comparison is against
    // real content and not between two empty strings.
    PTK_SaveSystem::SaveProgress();
    const std::string before = SaveFileText();
    // Opened after the save above, so that save is not counted among the zero save events expected
    // below.
    PluginTests::TraceFile trace(engine);
    Tap(engine, ButtonNamed("MapButton"));
    // The map is the third item, index 2, so the return to 0 after the cancel is a visible change.
    EXPECT_EQ(store->tempID, 2);
    Answer(engine, "Cancel");

    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(SaveFileText(), before);
    EXPECT_EQ(trace.Events("save").size(), 0u);
    EXPECT_EQ(store->tempID, 0);
    EXPECT_FALSE(store->tempIdentifer.has_value());
    EXPECT_FALSE(NativeDialogs::IsOpen()) << "no alert follows a cancel";
    auto events = trace.Events("store");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "cancelled");
    // The event still names the item although the pending identifier is empty by the time the test
    // looks.
    EXPECT_EQ(events[0]["item"], "map");
}

struct TimeCase {
    bool stopTime;
    float whileOpen;  // expected time scale while open, from 0.5
};

class StoreTimeTest : public StoreTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(StoreTimeTest, OpeningStopsTimeOnlyWhenAskedAndClosingAlwaysRestoresTheDefaultScale) {
    GiveCoins(7);
    // SetUp leaves the panel active, so it is hidden here to let OpenStore be seen showing it.
    store->StorePanel->SetActive(false);
    // Starting from 0.5 tells the outcomes apart: opening without a stop leaves 0.5, opening with
    // one gives 0.01, and closing gives 1.0 instead of going back to 0.5.
    Engine::Time::SetTimeScale(0.5f);
    store->OpenStore(GetParam().stopTime);
    EXPECT_TRUE(store->StorePanel->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), GetParam().whileOpen);
    EXPECT_EQ(store->Coins->GetText(), "7") << "opening refreshes the balance";
    store->CloseStore();
    EXPECT_FALSE(store->StorePanel->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreTimeTest, ::testing::Values(TimeCase{false, 0.5f}, TimeCase{true, 0.01f}),
                         [](const auto& info) { return info.param.stopTime ? "StopTime" : "KeepTime"; });

TEST_F(StoreTest, CreationHidesThePanelFillsTheButtonsAndWiresEachOnceWithItsIndex) {
    Engine::GameObject* fresh = Engine::GameObject::Find("Store");
    ASSERT_NE(fresh, nullptr);
    Engine::UI::Button* ammo = ButtonNamed("AmmoButton");
    ASSERT_NE(ammo, nullptr);
    // A second listener would make one tap ask twice.
    EXPECT_EQ(ammo->onClick.ListenerCount(), 1u);
    EXPECT_EQ(StoreTests::LabelText(ammo->GetGameObject(), "Name"), "Ammo");
    EXPECT_EQ(StoreTests::LabelText(ammo->GetGameObject(), "Price"), "100");
    EXPECT_EQ(StoreTests::LabelText(ButtonNamed("GemButton")->GetGameObject(), "Price"), "5");

    GiveCoins(50);
    Tap(engine, ButtonNamed("MapButton"));
    EXPECT_EQ(Shown().message, "Do you want to buy Map for 30 Coins?") << "the third button asks for the third item";
    Answer(engine, "Cancel");

    // An item added after creation gets no listener, even with a button of its own.
    PTK_StoreManager::VirtualItem late;
    late.Name = "Late";
    late.Identifier = "late";
    late.Price = 1;
    late.ItemButton = ButtonNamed("LateButton");
    store->VirtualItems.push_back(late);
    // Buttons are wired once, when the store is created, so growing the list later does not make
    // the new item's button work.
    EXPECT_EQ(ButtonNamed("LateButton")->onClick.ListenerCount(), 0u);
    Tap(engine, ButtonNamed("LateButton"));
    EXPECT_FALSE(NativeDialogs::IsOpen());
}

TEST_F(StoreTest, TheCoinLabelIsRefreshedTwoSecondsOfGameTimeAfterCreation) {
    GiveCoins(42);
    EXPECT_EQ(store->Coins->GetText(), "-") << "creation does not touch the label";
    // This stops 0.1 seconds short of the delay, so the label must still hold its template text.
    engine.StepSeconds(PTK_StoreManager::CoinRefreshDelay - 0.1);
    EXPECT_EQ(store->Coins->GetText(), "-");
    // The balance changes from 42 to 43 while the refresh is pending, which shows that the label
    // takes the value at the time it fires and not at creation.
    GiveCoins(43);
    // The extra frame step carries the clock past the delay even if the steps do not land on it
    // exactly.
    engine.StepSeconds(0.1 + engine.FrameStep());
    EXPECT_EQ(store->Coins->GetText(), "43") << "the balance at the time of the call";
}

TEST_F(StoreTest, ASecondStoreDestroysItselfAndTheFirstStaysAcrossASceneLoad) {
    PTK_StoreManager* second = StoreTests::SpawnStore(Fixture);
    EXPECT_EQ(second, nullptr) << "the duplicate's object is gone at once";
    EXPECT_EQ(PTK_StoreManager::Instance(), store);
    Engine::SceneManager::LoadScene("Empty");
    engine.StepFrames(2);
    EXPECT_EQ(PTK_StoreManager::Instance(), store) << "the store survives the scene load";
}

TEST_F(StoreTest, AStoreButtonOpensTheLiveStoreAndWarnsWhenThereIsNone) {
    store->StorePanel->SetActive(false);
    Engine::GameObject* canvas = Engine::GameObject::Create("Menu");
    canvas->AddComponent<Engine::UI::Canvas>();
    Engine::GameObject* go = Engine::GameObject::Create("StoreButton");
    // The button hangs under a canvas of its own and not under the store, so it is still there to
    // be tapped once the store is destroyed.
    go->GetTransform().SetParent(&canvas->GetTransform(), false);
    go->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({200, 100});
    go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    go->AddComponent<PTK_StoreButton>()->StopTime = true;

    Tap(engine, button);
    EXPECT_TRUE(store->StorePanel->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.01f);

    Engine::Destroy(&store->GetGameObject());
    // A frame passes so that the destruction is complete before the button looks for a store
    // again.
    engine.StepFrames(1);
    Tap(engine, button);
    EXPECT_TRUE(engine.LogContains("there is no store to open"));
}
