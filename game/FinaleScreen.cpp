#include "game/FinaleScreen.h"

#include "Portico/PTK_GamePlay.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Diagnostics/Trace.h"
#include "game/LevelSpawner.h"

using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

namespace {
// The spawner of the run in progress, when it built its level.
LevelSpawner* RunSpawner(const PTK_GamePlay& run) {
    Engine::GameObject* spawner = run.SpawnerInst.Get();
    return spawner ? spawner->GetComponent<LevelSpawner>() : nullptr;
}
}  // namespace

void FinaleScreen::DescribeFields(Engine::FieldList<FinaleScreen>& f) {
    f.Field("Screen", &FinaleScreen::Screen).Field("Summary", &FinaleScreen::Summary);
    f.Method("BackToMenu", &FinaleScreen::BackToMenu).Method("KeepStealing", &FinaleScreen::KeepStealing);
}

void FinaleScreen::OnEnable() {
    PTK_GamePlay* run = PTK_GamePlay::Registered();
    LevelSpawner* spawner = run ? RunSpawner(*run) : nullptr;
    // A sub-level win replays the same level; only the win that completes it ends the set.
    const bool levelComplete = run && (!run->EnableSublevelSystem || run->currentSublevel >= run->TotalSubLevels);
    if (!run || !run->GameEnded || !spawner || !spawner->BuiltLastLevel() || !levelComplete) return;
    if (Engine::UI::Text* summary = Summary.Get()) {
        if (summaryFormat.empty()) summaryFormat = summary->GetText();
        std::string text = summaryFormat;
        if (const size_t at = text.find("{levels}"); at != std::string::npos)
            text.replace(at, 8, std::to_string(spawner->BuiltLevel()));
        summary->SetText(std::move(text));
    }
    if (Engine::GameObject* screen = Screen.Get()) screen->SetActive(true);
    Engine::Trace::Write("finale", {{"level", spawner->BuiltLevel()}});
}

void FinaleScreen::LateUpdate() {
    // The finale takes the whole screen: the win's coin row (already paid and saved), shown by
    // the win after this opened, would be drawn over it. Before any frame is drawn, it goes.
    Engine::GameObject* screen = Screen.Get();
    if (!screen || !screen->ActiveSelf()) return;
    PTK_GamePlay* run = PTK_GamePlay::Registered();
    if (Engine::GameObject* reward = run ? run->RewardPanel.Get() : nullptr; reward && reward->ActiveSelf())
        reward->SetActive(false);
}

void FinaleScreen::OnDisable() {
    if (Engine::GameObject* screen = Screen.Get(); screen && screen->ActiveSelf()) screen->SetActive(false);
}

void FinaleScreen::BackToMenu() {
    if (PTK_GamePlay* run = PTK_GamePlay::Registered()) run->LoadMainMenu();
}

void FinaleScreen::KeepStealing() {
    if (PTK_GamePlay* run = PTK_GamePlay::Registered()) run->ReloadGame();
}
