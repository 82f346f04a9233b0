/*
 * Tests the character selection screen through a MenuWorld that each test builds for itself. A
 * test prepares the progress, opens the selection, drives it with calls such as ChangePlayer,
 * SelectNext or PurchasePlayer, then compares what the widgets show with what the game holds. Two
 * indexes must be kept apart: the selection's currentPlayer is the character on display, while the
 * game manager's CurrentPlayer is the chosen one, and displaying a locked character leaves the
 * choice alone. Progress and character lists are set before OpenSelection, because opening is what
 * works out badges, saved flags and buttons from them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UI/EventSystem.h"
#include "tests/menu/MenuTestSupport.h"

namespace {

using namespace MenuTest;

// Positions in the selection's Players list, which also index the saved flags, the badges and the
// grid buttons, so the three numbers must follow the order of that list.
constexpr int Ash = 0, Brick = 1, Coil = 2;

// The flags in `saved` exist before the opening and those in `expected` after it; `characters` is
// the length given to the selection's list, which may be shorter or longer than `saved`.
struct SavedListCase {
    const char* name;
    std::vector<bool> saved;
    int characters;
    std::vector<bool> expected;
};

class SavedCharacterList : public ::testing::TestWithParam<SavedListCase> {};

TEST_P(SavedCharacterList, OpeningExtendsTheSavedListToTheCharactersAndSaves) {
    const SavedListCase& c = GetParam();
    MenuWorld world;
    PTK_PlayerSelection& selection = world.Selection();
    while (static_cast<int>(selection.Players.size()) < c.characters) selection.Players.push_back(selection.Players.back());
    world.SetProgress(1, 0, c.saved);
    // Deleted after SetProgress, so the flags compared below have to come from what the opening
    // writes and not from an earlier save.
    PTK_SaveSystem::DeleteProgress();

    world.OpenSelection();
    EXPECT_EQ(MenuWorld::SavedFlags(), c.expected);
    EXPECT_EQ(PTKSettings::GetTotalPlayers(), c.characters);
}

// An empty list becomes true, false, false: the first character starts unlocked. Two entries for
// four characters gain two false ones, and the leading false is kept, so the unlocked first entry
// belongs to the empty list alone. Four entries for three characters are not cut down.
INSTANTIATE_TEST_SUITE_P(
    Lists, SavedCharacterList,
    ::testing::Values(SavedListCase{"FreshSaveThreeCharacters", {}, 3, {true, false, false}},
                      SavedListCase{"TwoEntriesFourCharacters", {false, true}, 4, {false, true, false, false}},
                      SavedListCase{"LongerListStays", {true, true, false, true}, 3, {true, true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// One purchase attempt: `alert` is the full text expected, title and message joined by "| ", and
// `bought` selects which set of outcomes the test expects.
struct PurchaseCase {
    const char* name;
    int price;
    int balance;
    bool bought;
    std::string alert;
};

class CoinPurchase : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(CoinPurchase, TheBalanceDecidesAndTheBoughtCharacterBecomesTheCurrentOne) {
    const PurchaseCase& c = GetParam();
    MenuWorld world;
    // The price is set before the opening, so the amount checked on the buy button is this case's
    // own and does not depend on the default.
    world.Selection().Players[Coil].VirtualItemPrice = c.price;
    world.SetProgress(1, c.balance, {true, false, false});
    world.OpenSelection();
    world.Selection().ChangePlayer(Coil);
    ASSERT_TRUE(world.BuyShown());
    EXPECT_EQ(world.Selection().PurchaseAmount_Virtual->GetText(), std::to_string(c.price));

    world.Selection().PurchasePlayer(ItemPurchaseTypes::VirtualItem);
    EXPECT_EQ(MenuWorld::Alerts(), std::vector<std::string>{c.alert});
    // A purchase takes the price off once, 50 - 50 = 0, and a refusal leaves the 49 coins
    // untouched. The same number is then expected in memory, in the saved file and on the label,
    // so a change that updates just one of them fails.
    const int balance = c.bought ? c.balance - c.price : c.balance;
    EXPECT_EQ(world.Save().Coins, balance);
    EXPECT_EQ(MenuWorld::SavedFile()["Coins"], balance);
    EXPECT_EQ(MenuWorld::SavedFlags(), (std::vector<bool>{true, false, c.bought}));
    EXPECT_EQ(world.Selection().CoinsAmount->GetText(), std::to_string(balance));
    EXPECT_EQ(world.Gm().CurrentPlayer, c.bought ? Coil : Ash);
    EXPECT_EQ(world.Badge(Coil).ActiveSelf(), !c.bought);
    // Hidden in both outcomes: a bought character has already become the current one, and a
    // refused one is still locked.
    EXPECT_FALSE(world.ChooseShown());
    EXPECT_EQ(world.BuyShown(), !c.bought);
    if (c.bought) {
        auto purchases = world.Events("purchase");
        // Fatal on a wrong count, because the lines below index the first event.
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_EQ(purchases[0]["item"], "Coil");
        EXPECT_EQ(purchases[0]["price"], c.price);
        EXPECT_EQ(purchases[0]["balance"], balance);
    } else {
        EXPECT_TRUE(world.Events("purchase").empty());
    }
}

// The two balances sit on either side of the comparison: 50 coins for a price of 50 must succeed,
// so it has to be "at least" and not "more than", and 49 must fail.
INSTANTIATE_TEST_SUITE_P(
    Balances, CoinPurchase,
    ::testing::Values(PurchaseCase{"BalanceEqualToThePrice", 50, 50, true, "Player Unlocked| You have unlocked Coil."},
                      PurchaseCase{"BalanceOneBelowThePrice", 50, 49, false,
                                   "Purchase Failed| You need 50 coins to buy this item."}),
    [](const auto& info) { return std::string(info.param.name); });

struct LevelCase {
    int level;
    bool unlocked;
};

class LevelBasedCharacter : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelBasedCharacter, TheLevelReachedDecidesTheDisplayTheBadgeAndTheGridTapWithoutWritingAFlag) {
    const LevelCase c = GetParam();
    MenuWorld world;
    world.SetProgress(1, 0, {true, false, false});
    world.OpenSelection();
    EXPECT_TRUE(world.Badge(Brick).ActiveSelf()) << "locked below level 5";
    // Closed and reopened around the level change, since the badge is brought up to date by an
    // opening.
    world.CloseSelection();

    world.Save().Level = c.level;
    world.OpenSelection();
    EXPECT_EQ(world.Badge(Brick).ActiveSelf(), !c.unlocked) << "the badge follows the level at every opening";
    // Shown by hand first, so that the hidden state expected further down must be the work of
    // ChangePlayer and not left over from the opening.
    world.Selection().ChoosePlayer->SetActive(true);  // as the grid button's tap shows it
    world.Selection().ChangePlayer(Brick);

    EXPECT_EQ(world.InfoShown(), !c.unlocked);
    if (!c.unlocked) {
        EXPECT_EQ(world.Selection().PlayerInfoText->GetText(), "Reach level 5");
    }
    EXPECT_FALSE(world.BuyShown());
    EXPECT_FALSE(world.ChooseShown()) << "chosen by the tap, or locked";
    EXPECT_EQ(world.Gm().CurrentPlayer, c.unlocked ? Brick : Ash);
    EXPECT_EQ(world.Badge(Brick).ActiveSelf(), !c.unlocked);
    // Brick's flag stays false even at level 5: a level unlock is worked out from the level each
    // time and is not stored.
    EXPECT_EQ(MenuWorld::SavedFlags(), (std::vector<bool>{true, false, false})) << "only purchases set flags";
}

// Level 4 is the last locked level and level 5 the first unlocked one, which pins the limit as
// inclusive.
INSTANTIATE_TEST_SUITE_P(Levels, LevelBasedCharacter, ::testing::Values(LevelCase{4, false}, LevelCase{5, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Opens the screen both before and after the reset, so a badge state kept from the first opening
// would show up as a failure in the second.
TEST(PlayerSelection, AfterAProgressResetABoughtCharacterIsLockedAgainInTheGridAndOnTheStage) {
    MenuWorld world;
    world.SetProgress(1, 0, {true, false, true});
    world.OpenSelection();
    EXPECT_FALSE(world.Badge(Coil).ActiveSelf());
    world.CloseSelection();

    world.Menu().ResetProgress();
    world.OpenSelection();
    EXPECT_TRUE(world.Badge(Coil).ActiveSelf());
    world.Selection().ChangePlayer(Coil);
    EXPECT_TRUE(world.BuyShown()) << "the stage offers it for coins again";
    EXPECT_TRUE(world.Badge(Coil).ActiveSelf());
    EXPECT_EQ(world.Gm().CurrentPlayer, Ash);
}

TEST(PlayerSelection, WithLockPlayersOffNothingIsLockedAndAGridTapChoosesAnyCharacter) {
    MenuWorld world([] { PTKSettings::Instance().LockPlayers = false; });
    world.SetProgress(1, 0, {true, false, false});
    world.OpenSelection();
    // Brick and Coil both have a false flag here, so their missing badges can be put down to the
    // setting alone.
    for (int i : {Ash, Brick, Coil}) EXPECT_FALSE(world.Badge(i).ActiveSelf()) << i;
    world.Selection().ChangePlayer(Brick);
    EXPECT_FALSE(world.BuyShown());
    EXPECT_FALSE(world.InfoShown());
    EXPECT_EQ(world.Gm().CurrentPlayer, Brick);
    world.Selection().ChangePlayer(Coil);
    EXPECT_EQ(world.Gm().CurrentPlayer, Coil);
    EXPECT_EQ(MenuWorld::SavedFlags(), (std::vector<bool>{true, false, false}));
}

TEST(PlayerSelection, AGridButtonTapDisplaysItsCharacterAndTheHighlightFrameFollowsTheDisplay) {
    MenuWorld world;
    world.SetProgress(1, 0, {true, false, true});
    // Starting from the last character makes the frame begin on Coil's slot, so the tap on Ash has
    // to move it.
    world.Gm().CurrentPlayer = Coil;
    world.OpenSelection();
    PTK_PlayerSelection& selection = world.Selection();
    ASSERT_EQ(selection.PlayerSelectButtonArray.size(), 3u);
    // Gives the address of a slot's transform, to be compared with the frame's parent: the frame
    // marks a character by being attached to its button.
    auto slot = [&](int i) { return &selection.PlayerSelectButtonArray[static_cast<size_t>(i)]->GetTransform(); };
    EXPECT_EQ(selection.ButtonBorder->GetTransform().Parent(), slot(Coil)) << "placed once the grid is gathered";

    auto* ashButton = selection.PlayerSelectButtonArray[Ash]->GetComponent<Engine::UI::Button>();
    // Goes through the event system instead of calling ChangePlayer, so the button's own wiring is
    // tested too; the frames after it give the click time to take effect.
    ASSERT_TRUE(Engine::UI::EventSystem::Click(*ashButton));
    world.engine.StepFrames(3);
    EXPECT_EQ(selection.currentPlayer, Ash);
    EXPECT_EQ(world.Gm().CurrentPlayer, Ash) << "its saved flag is set";
    EXPECT_EQ(selection.ButtonBorder->GetTransform().Parent(), slot(Ash));
    EXPECT_TRUE(selection.Players[Ash].PlayerObject->ActiveSelf());
    EXPECT_FALSE(selection.Players[Coil].PlayerObject->ActiveSelf());
    EXPECT_EQ(selection.PlayerName->GetText(), "Ash");
}

TEST(PlayerSelection, TheInfoPanelShowsOnlyWhileALockedCharacterIsDisplayed) {
    MenuWorld world;
    world.OpenSelection();
    world.Selection().ChangePlayer(Coil);
    EXPECT_TRUE(world.InfoShown());
    world.Selection().ChangePlayer(Ash);
    EXPECT_FALSE(world.InfoShown()) << "the label still holds Coil's condition";
}

// `previous` and `next` tell whether each browse button can be pressed while the character at
// `index` is displayed.
struct BrowseCase {
    int characters;
    int index;
    bool previous;
    bool next;
};

class BrowseButtons : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(BrowseButtons, BrowsingStaysInsideTheList) {
    const BrowseCase c = GetParam();
    MenuWorld world;
    // Resized before the opening, so the grid and the buttons are built for this many characters.
    world.Selection().Players.resize(static_cast<size_t>(c.characters));
    world.OpenSelection();
    world.Selection().ChangePlayer(c.index);
    EXPECT_EQ(world.Selection().PreviousPlayer->IsInteractable(), c.previous);
    EXPECT_EQ(world.Selection().NextPlayer->IsInteractable(), c.next);
}

// Covers both ends and the middle of a list of three. With a single character the one entry is
// first and last at once, so both buttons are off.
INSTANTIATE_TEST_SUITE_P(Ends, BrowseButtons,
                         ::testing::Values(BrowseCase{3, 0, false, true}, BrowseCase{3, 1, true, true},
                                           BrowseCase{3, 2, true, false}, BrowseCase{1, 0, false, false}),
                         [](const auto& info) {
                             return "Index" + std::to_string(info.param.index) + "Of" + std::to_string(info.param.characters);
                         });

TEST(PlayerSelection, NextAndPreviousWalkTheListWithoutLeavingIt) {
    MenuWorld world;
    world.OpenSelection();
    PTK_PlayerSelection& selection = world.Selection();
    selection.SelectPrevious();
    EXPECT_EQ(selection.currentPlayer, Ash);
    // Four steps over three characters: two reach Coil and the other two must stay there instead
    // of wrapping round to Ash.
    for (int i = 0; i < 4; ++i) selection.SelectNext();
    EXPECT_EQ(selection.currentPlayer, Coil);
    EXPECT_EQ(world.Gm().CurrentPlayer, Ash) << "browsing does not choose";
}

struct AdPeriodCase {
    int adCounter;
    std::vector<bool> requested;  // per opening
};

class SelectionAdPeriod : public ::testing::TestWithParam<AdPeriodCase> {};

TEST_P(SelectionAdPeriod, AdsAreRequestedAtTheFirstOpeningAndThenEveryPeriod) {
    const AdPeriodCase& c = GetParam();
    MenuWorld world;
    world.Selection().AdCounter = c.adCounter;
    std::vector<bool> requested;
    for (size_t opening = 0; opening < c.requested.size(); ++opening) {
        // Compares the call count before and after one opening, so requests from earlier openings
        // do not matter.
        const int before = world.AdCalls("ShowAds", "PlayerSelection");
        world.OpenSelection();
        requested.push_back(world.AdCalls("ShowAds", "PlayerSelection") > before);
        world.CloseSelection();
    }
    EXPECT_EQ(requested, c.requested);
}

// With a counter of 3 the requests fall on openings 1, 4 and 7. With a counter of 1 just the first
// opening makes one.
INSTANTIATE_TEST_SUITE_P(Periods, SelectionAdPeriod,
                         ::testing::Values(AdPeriodCase{3, {true, false, false, true, false, false, true}},
                                           AdPeriodCase{1, {true, false, false, false}}),
                         [](const auto& info) { return "Every" + std::to_string(info.param.adCounter); });

TEST(PlayerSelection, AnOpeningShowsTheCurrentCharacterNotTheOneLastBrowsed) {
    MenuWorld world;
    world.OpenSelection();
    // Moves the display to Brick while the chosen character stays Ash, which gives the second
    // opening two different indexes to pick from.
    world.Selection().SelectNext();
    world.CloseSelection();
    world.OpenSelection();
    EXPECT_EQ(world.Selection().currentPlayer, Ash);
}

}  // namespace
