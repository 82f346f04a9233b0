// The end of a level run: win and loss, sub-level and level advance, rewards, the revive offer,
// the rating-prompt cadence and the win/loss ads.
#include "Portico/PTK_GamePlay.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "Tollgate/AdsManager.h"
#include "Tollgate/Tollgate.h"
#include "engine/Diagnostics/Trace.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Portico::GamePlay {

namespace {

using Shared::SharedUtils;
using Tollgate::AdsManager;

// Coin arithmetic is 32-bit; a product of authored values or a long-lived balance that leaves
// the range saturates instead of wrapping into a negative balance.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Saved values are the player's to edit: the level may already be at the top of the range.
std::int32_t Next(std::int32_t value) { return Saturate(static_cast<std::int64_t>(value) + 1); }

// A reward pays coins; whatever the level (a hand-edited save may hold a negative one) or the
// authored amount says, it never takes coins away.
std::int32_t Reward(std::int64_t amount) { return Saturate(std::max<std::int64_t>(amount, 0)); }

// A rating period below 1 (only a hand edit stores one) never comes round.
bool RatingDue(int playCount, int period) { return period > 0 && playCount % period == period - 1; }

// A period of 0 is met only by the first event (counter 0), never by a division by zero.
bool PeriodReached(std::int32_t counter, std::int32_t period) {
    return period == 0 ? counter == 0 : counter % period == 0;
}

const char* CauseName(PTK_GamePlay::LossCause cause) {
    return cause == PTK_GamePlay::LossCause::Guard ? "guard" : "blades";
}

void PlayOutcomeSound(SoundType sound) {
    if (!GameManager::Instance().IsSFXControllerAvailable()) return;
    PTK_SFXController* sfx = PTK_SFXController::Instance();
    sfx->PauseMusicLoop();
    sfx->PlaySingleSFX(sound);
}

void AskForReview() { NativeServices::NativeBinding::RateMyApp().AskForReviewNow(); }

}  // namespace

bool PTK_GamePlay::IsRunLive(const char* operation) const {
    if (IsActiveAndEnabled()) return true;
    // Between runs there is nothing to end; acting anyway would move the saved sub-level, the
    // play count and the ad counters for a level nobody is playing.
    SharedUtils::ShowWarning_PTK(std::string("PTK_GamePlay: ") + operation + " ignored, no level run is in progress");
    return false;
}

void PTK_GamePlay::GameWin() {
    if (GameEnded || !IsRunLive("GameWin")) return;
    GameEnded = true;
    PlayOutcomeSound(SoundType::LevelComplete);
    SetPlayerControl(false);

    if (EnableSublevelSystem) {
        int next = Next(currentSublevel);
        if (next > TotalSubLevels) {
            // The stored sub-level is already at (or past) the last one: a run left during the
            // win delay of a level's last sub-level, or fewer sub-levels than the save was made
            // with. Stopping here would freeze every later win of this level without a dialog;
            // the win completes the level instead.
            SharedUtils::ShowWarning_PTK("Stored sub-level " + std::to_string(currentSublevel) +
                                         " is not below TotalSubLevels (" + std::to_string(TotalSubLevels) +
                                         "); this win completes the level");
            next = TotalSubLevels;
        }
        currentSublevel = next;
        if (SaveData::Instance) SaveData::Instance->SubLevel = next;
        UpdateSubLevelUI();
    }
    Engine::Trace::Write("win", {{"level", currentLevel}, {"sublevel", currentSublevel}});

    RunRatingLogic();
    AdsManager::LevelCompletedEvent(currentLevel);
    StartRoutine(GameWinLogic());
}

void PTK_GamePlay::RunRatingLogic() {
    GameManager& gm = GameManager::Instance();
    if (gm.dontShowRateUsInSession) return;
    const int playCount = gm.PlayCount;
    const int savedPeriod = SaveData::Instance ? SaveData::Instance->RateCounter : 0;
    if (savedPeriod != 0) {
        if (RatingDue(playCount, savedPeriod)) AskForReview();
    } else if (firstReviewAsked) {
        if (RatingDue(playCount, RateCounter)) AskForReview();
    } else if (playCount == FirstRateDisplayInterval - 1) {
        AskForReview();
        firstReviewAsked = true;
        gm.PlayCount = -1;
    }
    gm.PlayCount += 1;
}

Engine::Routine PTK_GamePlay::GameWinLogic() {
    co_await Engine::WaitForSeconds(GameWinDelay);
    ShowDialog(GameWinDialogue.Get());
    if (IsSublevelCompleted()) {
        if (Engine::GameObject* title = SubLevelWinTitleObject.Get()) title->SetActive(true);
    } else {
        if (SaveData::Instance) SaveData::Instance->Level = Next(SaveData::Instance->Level);
        if (Engine::GameObject* title = GameWinTitleObject.Get()) title->SetActive(true);
    }
    if (EnableRewardSystem) CalculateRewards(true);
    if (SaveData::Instance) PTK_SaveSystem::SaveProgress();
    if (PeriodReached(currentWinCounter, LevelWinCounter)) ShowPlacementAd(levelWinPlacement, "LevelComplete");
    currentWinCounter += 1;
}

bool PTK_GamePlay::IsSublevelCompleted() {
    if (currentSublevel != TotalSubLevels) return true;
    if (SaveData::Instance) SaveData::Instance->SubLevel = 0;
    return false;
}

void PTK_GamePlay::GameLoose() { GameLoose(LossCause::Blades); }

void PTK_GamePlay::GameLoose(LossCause cause) {
    if (GameEnded || !IsRunLive("GameLoose")) return;
    GameEnded = true;
    PlayOutcomeSound(SoundType::LevelFailed);
    SetPlayerControl(false);
    Engine::Trace::Write("loss", {{"level", currentLevel}, {"cause", CauseName(cause)}});
    // A cut is not a bust: the dialog names what ended the run, and the blades mark the screen.
    const bool blades = cause == LossCause::Blades;
    for (auto [view, on] : {std::pair{&GuardLossTitleObject, !blades}, std::pair{&BladesLossTitleObject, blades},
                            std::pair{&BladesLossEffect, blades}})
        if (Engine::GameObject* object = view->Get()) object->SetActive(on);

    lossRoutine = StartRoutine(GameLooseLogic());
    if (EnableReviveSystem && RewardVideoAvailable()) {
        if (Engine::UI::Button* revive = ReviveButton.Get()) revive->GetGameObject().SetActive(true);
        StartReviveCountdown();
    } else if (Engine::UI::Button* revive = ReviveButton.Get()) {
        revive->GetGameObject().SetActive(false);
    }
    GameManager::Instance().PlayCount += 1;
    AdsManager::LevelFailedEvent(currentLevel);
}

Engine::Routine PTK_GamePlay::GameLooseLogic() {
    co_await Engine::WaitForSeconds(GameLooseDelay);
    ShowDialog(GameLooseDialogue.Get());
    if (EnableRewardSystem) CalculateRewards(false);
    if (PeriodReached(currentLooseCounter, LevelLooseCounter)) ShowPlacementAd(levelFailedPlacement, "LevelFailed");
    currentLooseCounter += 1;
}

void PTK_GamePlay::CalculateRewards(bool win) {
    GameManager& gm = GameManager::Instance();
    if (win) {
        switch (GameReward.MultiplierCondition) {
            case RewardMultipliers::Level:
                rewardAmount = Reward(static_cast<std::int64_t>(GameReward.BaseAmount) * currentLevel);
                break;
            case RewardMultipliers::Score:
                rewardAmount = Reward(static_cast<std::int64_t>(GameReward.BaseAmount) * gm.Score);
                break;
            default: break;
        }
    } else {
        rewardAmount = Reward(GameReward.BaseAmount);
    }
    if (SaveData* save = SaveData::Instance.get()) {
        const int before = save->Coins;
        save->Coins = Saturate(static_cast<std::int64_t>(before) + rewardAmount);
        PTK_SaveSystem::SaveProgress();
        Engine::Trace::Write("coins", {{"amount", static_cast<std::int64_t>(save->Coins) - before}, {"balance", save->Coins}});
    }
    OverrideRewardsValue(rewardAmount);
    if (Engine::GameObject* panel = RewardPanel.Get()) panel->SetActive(true);
}

bool PTK_GamePlay::RewardVideoAvailable() const {
    return RewardVideoCheck ? RewardVideoCheck() : AdsManager::IsRewardVideoAvailable();
}

void PTK_GamePlay::StartReviveCountdown() {
    StopRoutine(reviveRoutine);
    reviveRoutine = StartRoutine(ReviveRoutine());
}

void PTK_GamePlay::SetReviveFill() {
    Engine::UI::Image* ring = ReviveFill.Get();
    if (!ring) return;
    ring->SetFillAmount(ReviveCountdown > 0 ? static_cast<float>(std::max(reviveCounter, 0)) /
                                                  static_cast<float>(ReviveCountdown)
                                            : 0.0f);
}

Engine::Routine PTK_GamePlay::ReviveRoutine() {
    reviveCounter = ReviveCountdown;
    SetReviveFill();
    // Counting from a negative length would never meet -1 exactly; anything below 0 has run out.
    while (reviveCounter > -1) {
        co_await Engine::WaitForSeconds(1.0);
        reviveCounter -= 1;
        SetReviveFill();
    }
    if (Engine::UI::Button* revive = ReviveButton.Get()) revive->GetGameObject().SetActive(false);
}

void PTK_GamePlay::Revive() {
    if (!GameEnded || !SpawnerInst) return;
    if (!reviveAsked) {
        reviveAsked = true;
        HalvaneInteractive::Tollgate::Tollgate::OnRewardedVideoCompleted.Add(this, &PTK_GamePlay::ContinueRun);
    }
    AdsManager::ShowRewardedVideo();
}

void PTK_GamePlay::ContinueRun() {
    if (reviveAsked) {
        reviveAsked = false;
        HalvaneInteractive::Tollgate::Tollgate::OnRewardedVideoCompleted.Remove(this, &PTK_GamePlay::ContinueRun);
    }
    if (!GameEnded || !SpawnerInst) return;
    StopRoutine(lossRoutine);
    StopRoutine(reviveRoutine);
    if (Engine::UI::Button* revive = ReviveButton.Get()) revive->GetGameObject().SetActive(false);
    if (Engine::GameObject* dialog = GameLooseDialogue.Get()) dialog->SetActive(false);
    if (Engine::GameObject* panel = RewardPanel.Get()) panel->SetActive(false);
    if (Engine::GameObject* effect = BladesLossEffect.Get()) effect->SetActive(false);
    GameEnded = false;
    if (GameManager::Instance().IsSFXControllerAvailable()) PTK_SFXController::Instance()->ResumMusicLoop();
    SetPlayerControl(true);
    Engine::Trace::Write("revive", {{"level", currentLevel}});
    GameManager::Instance().OnRunContinued.Raise();
}

void PTK_GamePlay::UserRatedApp() {
    if (!SaveData::Instance) return;
    SaveData::Instance->RateCounter = AfterRatingDisplayInterval;
    PTK_SaveSystem::SaveProgress();
}

}  // namespace HalvaneInteractive::Portico::GamePlay
