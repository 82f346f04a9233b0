/*
 * Runs the real play scene and checks that its contents fit the code: button wiring, the character
 * list, a purchase carried through into play, and the reset question. The tests call Load first,
 * which installs a fresh save and fills `panels` and `selection`; the other helpers work on those
 * objects. Tap acts as a player would and succeeds once a button is uncovered, so the order of
 * taps has to follow the screens. WiredMethods instead reads the wiring without pressing anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plugins/AdNetwork/AdNetwork.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_ButtonAction.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_PlayerSelection.h"
#include "Portico/SaveData.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "game/FirstPersonController.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace {

using Engine::GameObject;
using HalvaneInteractive::Portico::ItemPurchaseTypes;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

// The shipped play scene "GamePlay" with its own settings and fades, on a save made beforehand.
struct ShippedMenuTest : ::testing::Test {
    Engine::TestEngine engine;
    // Both pointers are null until Load has run and point into the loaded scene, which owns the
    // objects.
    PTK_InterfaceController* panels = nullptr;
    PTK_PlayerSelection* selection = nullptr;

    // The save is replaced before the scene loads, so whatever the scene reads while starting up
    // already sees these coins. The function returns void because the ASSERT macros require it.
    void Load(int coins) {
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Coins = coins;
        Engine::SceneManager::LoadScene("GamePlay");
        // Lets the scene's components start before their instance and children are looked up.
        engine.StepFrames(2);
        panels = PTK_InterfaceController::Instance();
        ASSERT_NE(panels, nullptr);
        selection = panels->PlayerSelection->GetComponent<PTK_PlayerSelection>();
        ASSERT_NE(selection, nullptr);
    }
    // Needs a completed Load, as it goes through `panels` without a null check.
    PTK_GamePlay& Gc() const { return *panels->GamePlay->GetComponent<PTK_GamePlay>(); }

    // The first button named `name` below `root` (inactive ones included).
    static Engine::UI::Button* ButtonNamed(const GameObject& root, const std::string& name) {
        std::vector<Engine::UI::Button*> buttons;
        root.GetComponentsInChildren(buttons, true);
        for (auto* b : buttons)
            if (b->GetGameObject().Name() == name) return b;
        return nullptr;
    }
    // Taps a button as a player would once it shows, uncovered; false if it never does.
    bool Tap(const GameObject& root, const std::string& name) {
        using Engine::UI::EventSystem;
        Engine::UI::Button* button = ButtonNamed(root, name);
        // Uses `button` without a check, which holds because the condition below tests for null
        // before it passes this to StepUntil.
        auto reachable = [&] {
            AdNetworkSDK::AdNetwork::PressClose();  // a player closes a network ad covering the screen
            // A click still waiting to be delivered also counts as not reachable, so that two taps
            // do not overlap.
            if (!button->IsInteractableNow() || EventSystem::PendingInjections() > 0) return false;
            const Engine::Rect r = button->GetWorldRect();
            // Casts at the centre of the button. The graphic hit may be a label or icon inside it,
            // so the handler found for that graphic is compared, not the graphic itself; a panel
            // lying on top yields another handler or none.
            const Engine::UI::Graphic* hit = EventSystem::Raycast({r.x + r.width / 2, r.y + r.height / 2});
            return hit && EventSystem::FindHandler(*hit) == button;
        };
        // Gives up after 3 seconds, long enough for a fade to end, and reports false so that the
        // caller's ASSERT_TRUE names the failing tap.
        if (!button || !engine.StepUntil(reachable, 3.0)) return false;
        EventSystem::Click(*button);
        // Time for the click to be delivered and for its action to run before the caller looks at
        // the result.
        engine.StepFrames(3);
        return true;
    }
    // Every PTK_ButtonAction below `panel` calls a method its target registers; returns the methods.
    static std::set<std::string> WiredMethods(const GameObject& panel) {
        std::vector<PTK_ButtonAction*> actions;
        panel.GetComponentsInChildren(actions, true);
        std::set<std::string> methods;
        for (PTK_ButtonAction* action : actions) {
            // An action without a method name has nothing to call, so it is not treated as a
            // wiring error.
            if (action->Method.empty()) continue;
            const std::string where = action->GetGameObject().Name();
            // Reported without ending the walk, so one run lists all the broken buttons; the
            // `continue` keeps the null target from being dereferenced below.
            EXPECT_TRUE(action->Target) << where;
            if (!action->Target) continue;
            // Looks up the type of the object itself and not that of the reference holding it,
            // since the methods are registered under the concrete component type.
            const Engine::TypeInfo* type = Engine::TypeRegistry::FindByType(typeid(*action->Target.Get()));
            EXPECT_TRUE(type && type->methods.count(action->Method)) << where << " calls " << action->Method;
            methods.insert(action->Method);
        }
        return methods;
    }
};

// Checks both directions: WiredMethods makes sure that each wired button has a registered method
// to call, and the lists here make sure that each needed entry point has a button.
TEST_F(ShippedMenuTest, TheMenuButtonsReachEveryEntryPointAndTheSelectionButtonsTheirs) {
    Load(0);
    const std::set<std::string> menu = WiredMethods(*panels->MainMenu);
    for (const char* needed : {"PlayGame", "PlayerSelection", "ShareGame", "OpenSettingsScreen", "OpenExitScreen",
                               "CloseExitScreen", "ExitGame", "PrivacyDialogue", "OpenMoreGames", "RateGame", "Facebook",
                               "Youtube", "ResetGame"})
        EXPECT_EQ(menu.count(needed), 1u) << needed;
    const std::set<std::string> chooser = WiredMethods(*panels->PlayerSelection);
    for (const char* needed : {"SelectNext", "SelectPrevious", "SelectPlayer", "BackButton"})
        EXPECT_EQ(chooser.count(needed), 1u) << needed;

    auto* menuComponent = panels->MainMenu->GetComponent<PTK_MainMenu>();
    ASSERT_NE(menuComponent, nullptr);
    EXPECT_TRUE(menuComponent->SettingsScreen);
    EXPECT_TRUE(menuComponent->ExitScreen);
    EXPECT_FALSE(menuComponent->ShareMessage.empty());
}

TEST_F(ShippedMenuTest, TheSelectionOffersTheGamesThreeCharactersInTheGameplayOrder) {
    Load(0);
    const auto& players = selection->Players;
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].PurchaseType, ItemPurchaseTypes::None);
    EXPECT_TRUE(players[1].LevelBasedUnlock());
    EXPECT_EQ(players[1].LevelRequired, 3);
    EXPECT_TRUE(players[2].VirtualItemBasedUnlock());
    EXPECT_EQ(players[2].VirtualItemPrice, 200);
    EXPECT_FALSE(players[1].PlayerInfo.empty());
    EXPECT_FALSE(players[2].PlayerInfo.empty());

    // The chosen character travels from the menu to play as a bare index, so both lists must agree
    // in length and order. If two entries were swapped on one side, a player would pick one
    // character and play another.
    const PTK_GamePlay& gc = Gc();
    ASSERT_EQ(gc.Players.size(), players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(players[i].PlayerName, gc.Players[i].GetPlayerName()) << i;
        EXPECT_TRUE(players[i].PlayerObject) << i;
    }
    EXPECT_EQ(PTKSettings::GetTotalPlayers(), static_cast<int>(players.size()));
    EXPECT_TRUE(PTKSettings::GetLockPlayers());

    GameObject& grid = *selection->PlayerSelectButtonsObject;
    ASSERT_EQ(grid.GetTransform().ChildCount(), static_cast<int>(players.size()));
    for (Engine::Transform* slot : grid.GetTransform().Children()) {
        EXPECT_NE(slot->GetGameObject().GetComponent<Engine::UI::Button>(), nullptr);
        // The slot's child is what can be shown or hidden as the badge, so a slot without one
        // could not mark its character as locked.
        EXPECT_GT(slot->ChildCount(), 0) << "the lock badge";
    }
    // The highlight frame must start outside the grid: every child of the grid is taken for a
    // character's slot, and the frame would count as a fourth.
    EXPECT_NE(selection->ButtonBorder->GetTransform().Parent(), &grid.GetTransform());
}

TEST_F(ShippedMenuTest, APlayerWithTwoHundredCoinsBuysKaitoAndPlaysWithHimAndHisSword) {
    // Exactly the price of the third character, so the purchase leaves 0 coins.
    Load(200);
    ASSERT_TRUE(Tap(*panels->MainMenu, "CharactersButton"));
    // Waits for the end of the first run as well as for the panel, so the grid is ready before a
    // slot is tapped.
    ASSERT_TRUE(engine.StepUntil([&] { return panels->PlayerSelection->ActiveSelf() && !selection->FirstRun; }, 5.0));
    ASSERT_TRUE(Tap(*panels->PlayerSelection, "KaitoSlot"));
    EXPECT_EQ(selection->PurchaseAmount_Virtual->GetText(), "200");
    ASSERT_TRUE(Tap(*panels->PlayerSelection, "BuyButton"));
    ASSERT_TRUE(NativeServices::NativeDialogs::IsOpen());
    EXPECT_EQ(NativeServices::NativeDialogs::Current()->title, "Player Unlocked");
    // The dialog has to be answered before the test goes back to the scene's own buttons.
    ASSERT_TRUE(NativeServices::NativeDialogs::Press("Ok"));
    EXPECT_EQ(selection->CoinsAmount->GetText(), "0");
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 2);

    ASSERT_TRUE(Tap(*panels->PlayerSelection, "BackButton"));
    ASSERT_TRUE(Tap(*panels->MainMenu, "PlayButton"));
    PTK_GamePlay& gc = Gc();
    // The panel being active is not enough; the spawner instance is awaited too, so that play has
    // been set up when the player fields are read.
    ASSERT_TRUE(engine.StepUntil([&] { return panels->GamePlay->ActiveSelf() && gc.SpawnerInst; }, 5.0));
    EXPECT_EQ(gc.currentPlayer, 2);
    EXPECT_EQ(gc.currentPlayerObj.Get(), gc.Players[2].PlayerObject.Get());
    EXPECT_TRUE(gc.Players[2].PlayerObject->ActiveSelf());
    EXPECT_FALSE(gc.Players[0].PlayerObject->ActiveSelf());

    auto* rig = gc.PlayerRef->GetComponent<FirstPersonController>();
    ASSERT_NE(rig, nullptr);
    // The item number equals the character's index, and the same index picks the entry of
    // HitObjects that gets shown, which is how character 2 ends up with the sword.
    EXPECT_EQ(rig->ItemNumber, 2);
    rig->GrabWeapon();
    rig->ActivateItem();
    // Checks all entries, so a weapon left visible from another character fails as well.
    for (size_t i = 0; i < rig->HitObjects.size(); ++i) EXPECT_EQ(rig->HitObjects[i]->ActiveSelf(), i == 2) << i;
    EXPECT_EQ(rig->HitObjects[2]->Name(), "Sword");

    // Fatal on a wrong size because entry 2 is read next.
    ASSERT_EQ(SaveData::Instance->PlayersData.size(), 3u);
    EXPECT_TRUE(SaveData::Instance->PlayersData[2].isUnlocked);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
}

}  // namespace


TEST_F(ShippedMenuTest, ResetProgressSitsInTheSettingsAwayFromTheBackCornerAndAsksFirst) {
    Load(120);
    const GameObject& menu = *panels->MainMenu;
    Engine::UI::Button* reset = ButtonNamed(menu, "ResetButton");
    ASSERT_NE(reset, nullptr);
    auto* menuComponent = menu.GetComponent<PTK_MainMenu>();
    const Engine::Transform* settings = &menuComponent->SettingsScreen->GetTransform();
    bool inSettings = false;
    // Climbs from the button to the root and compares addresses, so the button may sit at any
    // depth below the settings screen.
    for (const Engine::Transform* t = &reset->GetTransform(); t; t = t->Parent()) inSettings |= t == settings;
    EXPECT_TRUE(inSettings) << "the reset is one of the settings, not a corner button of the menu";

    // The settings have to be open first, because Tap waits for a button that can be reached and
    // the reset button lies inside them.
    ASSERT_TRUE(Tap(menu, "SettingsButton"));
    ASSERT_TRUE(Tap(menu, "ResetButton"));
    ASSERT_TRUE(NativeServices::NativeDialogs::IsOpen());
    EXPECT_EQ(NativeServices::NativeDialogs::Current()->title, PTK_MainMenu::ResetQuestionTitle);
    // The dialog is left unanswered on purpose here: the coins must be intact while the question
    // is still open.
    EXPECT_EQ(SaveData::Instance->Coins, 120) << "nothing is wiped before the answer";
}
