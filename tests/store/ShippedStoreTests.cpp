// The shipped store panel template, in a small scene of the test's own: the shipped audio
// controller, a menu canvas with the store button the play scene's menu carries, and the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/AdNetwork/AdNetwork.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_StoreButton.h"
#include "Portico/PTK_Inventory.h"
#include "Portico/PTK_StoreManager.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "game/ItemBelt.h"
#include "engine/UI/RectTransform.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "tests/store/StoreTestSupport.h"

using NativeServices::NativeDialogs;
using StoreTests::Answer;
using StoreTests::ButtonNamed;
using StoreTests::Coins;
using StoreTests::GiveCoins;
using StoreTests::Tap;

namespace {

// Both the fixture and the reload test load this path, so the second store is a true copy of the
// first.
constexpr const char* ShippedStore = "HalvaneInteractive/Portico/StorePanel";

// The menu's store button, as the play scene's menu panel carries it.
Engine::UI::Button* MakeMenuStoreButton(bool stopTime) {
    Engine::GameObject* canvas = Engine::GameObject::Create("Menu");
    canvas->AddComponent<Engine::UI::Canvas>();
    Engine::GameObject* go = Engine::GameObject::Create("MenuStoreButton");
    go->GetTransform().SetParent(&canvas->GetTransform(), false);
    go->AddComponent<Engine::UI::RectTransform>()->SetSizeDelta({300, 120});
    go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    // The flag is assigned after the component already exists. The reload test passes true and
    // sees a time scale of 0.01 on the tap, so the value counts when the button is used, not when
    // it is created.
    go->AddComponent<PTK_StoreButton>()->StopTime = stopTime;
    return button;
}

class ShippedStoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test runs in its own engine.
    // The two pointers below are not owned here; they refer to objects of the running scene.
    Engine::TestEngine engine;
    PTK_SFXController* sfx = nullptr;
    PTK_StoreManager* store = nullptr;

    void SetUp() override {
        auto audio = Engine::Resources::Load<Engine::Template>("HalvaneInteractive/Portico/AudioController");
        ASSERT_TRUE(audio);
        sfx = Engine::Instantiate(*audio)->GetComponent<PTK_SFXController>();
        // SpawnStore returns null for a missing template, a failed build or a duplicate store. A
        // failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests use the pointer
        // without checking it again.
        store = StoreTests::SpawnStore(ShippedStore);
        ASSERT_NE(store, nullptr);
        engine.StepFrames(1);
    }
};

}  // namespace

TEST_F(ShippedStoreTest, EveryItemSoldDoesSomethingInARunAndIsFilledInOnItsButton) {
    // Without this check an empty item list would pass, because the loop below would run no
    // expectations.
    ASSERT_GE(store->VirtualItems.size(), 2u);
    for (const PTK_StoreManager::VirtualItem& item : store->VirtualItems) {
        // An item added to the template needs its identifier listed here as well as code in a run
        // that uses it.
        EXPECT_TRUE(item.Identifier == ItemBelt::SmokeBomb || item.Identifier == ItemBelt::ShadowCloak)
            << item.Identifier << " is sold but nothing in a run uses it";
        // The price must be in coins: the store refuses an item priced in the other currency
        // however many coins the player has.
        EXPECT_EQ(item.Currency, HalvaneInteractive::Portico::CurrencyTypes::Coins) << item.Identifier << " can be bought";
        EXPECT_GT(item.Price, 0) << item.Identifier;
        EXPECT_TRUE(item.Icon) << item.Identifier << " has an icon";
        // This has to stop the test, since the next line dereferences the button.
        ASSERT_TRUE(item.ItemButton) << item.Identifier;
        Engine::GameObject& button = item.ItemButton->GetGameObject();
        // LabelText gives an empty string when the label is absent, so a renamed or missing label
        // shows up as a mismatch with the item's name.
        EXPECT_EQ(StoreTests::LabelText(button, "Name"), item.Name);
        EXPECT_EQ(StoreTests::LabelText(button, "Price"), std::to_string(item.Price));
        Engine::Transform* icon = button.GetTransform().Find("Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetGameObject().GetComponent<Engine::UI::Image>()->GetSprite(), item.Icon);
    }
    EXPECT_FALSE(store->StorePanel->ActiveInHierarchy()) << "the store starts closed";
}

TEST_F(ShippedStoreTest, AMenuButtonOpensTheStoreThePlayerBuysAnItemIntoTheInventoryAndClosesIt) {
    // The balance is set before the tap because opening the store copies it into the coin label.
    GiveCoins(150);
    Tap(engine, MakeMenuStoreButton(false));
    ASSERT_TRUE(store->StorePanel->ActiveInHierarchy());
    EXPECT_EQ(store->Coins->GetText(), "150");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);

    const PTK_StoreManager::VirtualItem* sample = &store->VirtualItems.front();
    // A price above 150 would bring up the refusal alert instead of the confirmation, and the
    // steps below would then fail for a misleading reason.
    ASSERT_LE(sample->Price, 150);
    Tap(engine, sample->ItemButton.Get());
    ASSERT_NE(NativeDialogs::Current(), nullptr);
    // The expected text is built from the template's own name and price, so changing either in the
    // template does not break the test.
    EXPECT_EQ(NativeDialogs::Current()->message,
              "Do you want to buy " + sample->Name + " for " + std::to_string(sample->Price) + " Coins?");
    Answer(engine, "Purchase");
    // With a price of 100, for example, the balance and the label must both show 150 - 100 = 50.
    EXPECT_EQ(Coins(), 150 - sample->Price);
    EXPECT_EQ(store->Coins->GetText(), std::to_string(150 - sample->Price));
    // The same audio source plays the purchase and the button sounds, so its clip is checked here,
    // before the tap on the close button replaces it.
    EXPECT_EQ(sfx->SFXAudioSource->clip, sfx->VirtualItemPurchase) << "the purchase sound plays";
    EXPECT_EQ(HalvaneInteractive::Portico::PTK_Inventory::Count(sample->Identifier), 1) << "the item is the player's";
    // A purchase ends with a second alert, which is dismissed before the panel's own buttons are
    // used again.
    Answer(engine, "Ok");

    Tap(engine, ButtonNamed("CloseStoreButton"));
    EXPECT_FALSE(store->StorePanel->ActiveInHierarchy());
    EXPECT_EQ(sfx->SFXAudioSource->clip, sfx->ButtonPress) << "closing plays the button sound";
}

TEST_F(ShippedStoreTest, AReloadedSceneKeepsTheFirstStoreAndItsButtonsStillReachIt) {
    Engine::SceneManager::LoadScene("Demo");
    engine.StepFrames(1);
    // The reloaded play scene brings its own copy of the panel and of the menu's button.
    EXPECT_EQ(StoreTests::SpawnStore(ShippedStore), nullptr) << "the copy destroys itself";
    EXPECT_EQ(PTK_StoreManager::Instance(), store);
    // This button asks for stopped time, unlike the one in the previous test, so the tap shows
    // both that the surviving store is reached and that the flag arrives there.
    Engine::UI::Button* button = MakeMenuStoreButton(true);
    engine.StepFrames(1);
    Tap(engine, button);
    EXPECT_TRUE(store->StorePanel->ActiveInHierarchy());
    // Stopping time means a scale of 0.01, not zero: one real second still moves game time on by
    // 0.01 seconds.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.01f);
}

// The play scene's own store: the menu's store button opens it over the running menu, and the
// pause dialog's store button resumes the run (the dialog closes, the music goes on) while the
// store takes over the pause, so closing the store returns to a running game instead of a pause
// dialog over a running game.
TEST(ShippedStoreInPlay, TheMenusStoreButtonOpensTheStoreAndThePauseDialogsHandsThePauseToIt) {
    Engine::TestEngine engine;
    Engine::SceneManager::LoadScene("GamePlay");
    engine.StepFrames(2);
    PTK_StoreManager* store = PTK_StoreManager::Instance();
    ASSERT_NE(store, nullptr) << "the play scene carries the store";
    // The menu and the pause dialog each have an object called StoreButton. The lookup takes the
    // active one, so which button this gets depends on what is on screen.
    Tap(engine, ButtonNamed("StoreButton"));
    EXPECT_TRUE(store->StorePanel->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f) << "the menu's store does not stop time";
    Tap(engine, ButtonNamed("CloseStoreButton"));
    EXPECT_FALSE(store->StorePanel->ActiveInHierarchy());

    Tap(engine, ButtonNamed("PlayButton"));
    auto* gc = HalvaneInteractive::Portico::GamePlay::PTK_GamePlay::Registered();
    // The controller is looked up again on each poll, so after the wait the pointer is the
    // registered, active one. It is not null past this point, because the condition requires it.
    ASSERT_TRUE(engine.StepUntil([&] {
        gc = HalvaneInteractive::Portico::GamePlay::PTK_GamePlay::Registered();
        return gc && gc->GetGameObject().ActiveInHierarchy();
    }, 3.0));
    engine.StepSeconds(1.0);
    gc->PauseGame();
    Engine::GameObject* pause = gc->PauseDialogue.Get();
    ASSERT_TRUE(pause && pause->ActiveInHierarchy());

    // The pause placement's interstitial covers the dialog until the player closes it.
    AdNetworkSDK::AdNetwork::PressClose();
    Engine::UI::Button* button = ButtonNamed("StoreButton");
    ASSERT_NE(button, nullptr);
    // This makes sure the shared name now leads to the dialog's button and not to the menu's,
    // which was tapped earlier.
    ASSERT_TRUE(button->GetTransform().IsChildOf(pause->GetTransform())) << "the pause dialog's own button";
    Tap(engine, button);
    EXPECT_FALSE(pause->ActiveInHierarchy());
    EXPECT_TRUE(store->StorePanel->ActiveInHierarchy());
    // A scale of 1 here would mean that the resumed run went on behind the open store.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.01f) << "the store holds the game";
    Tap(engine, ButtonNamed("CloseStoreButton"));
    EXPECT_FALSE(store->StorePanel->ActiveInHierarchy());
    EXPECT_FALSE(pause->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(PTK_SFXController::Instance()->BGAudioSource->IsPlaying()) << "the music was resumed";
}
