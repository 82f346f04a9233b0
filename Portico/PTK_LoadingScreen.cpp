/*
 * Loads the next scene in the background behind an indicator and times the change to it. Start
 * launches LoadRoutine, which creates Async after DelayTime with activation held back; from then
 * on Update turns the load's progress into the fill. Once fill and progress are both far enough,
 * Update starts SwitchRoutine, which begins the fades and at last lets the scene activate. The
 * target must be in GameManager beforehand, since both routines read it there.
 */
#include "Portico/PTK_LoadingScreen.h"

#include <algorithm>
#include <string>

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_SFXController.h"
#include "Tollgate/AdsManager.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Time/Time.h"
#include "shared/SharedUtils.h"

using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SceneName;
using HalvaneInteractive::Portico::Scenes;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Tollgate::AdsManager;

void PTK_LoadingScreen::DescribeFields(Engine::FieldList<PTK_LoadingScreen>& f) {
    f.Field("DelayTime", &PTK_LoadingScreen::DelayTime)
        .Field("LoadingType", &PTK_LoadingScreen::LoadingType)
        .Field("LoadingBar", &PTK_LoadingScreen::LoadingBar)
        .Field("LoadingBarFill", &PTK_LoadingScreen::LoadingBarFill)
        .Field("LoadingIcon", &PTK_LoadingScreen::LoadingIcon)
        .Field("ActivationDelay", &PTK_LoadingScreen::ActivationDelay)
        .Field("SwitchToGamePlayMusic", &PTK_LoadingScreen::SwitchToGamePlayMusic);
}

void PTK_LoadingScreen::LoadThroughLoadingScreen(Scenes next) {
    // Stored before any scene change, because the loading scene's own component reads it from
    // GameManager after the delay.
    GameManager::Instance().NextSceneToLoad = next;
    std::string target = SceneName(Scenes::LoadingScreen);
    if (!Engine::SceneManager::SceneExists(target)) {
        Engine::Log::Warning("PTK_LoadingScreen: no scene '", target, "'; going to ", SceneName(next), " directly");
        target = SceneName(next);
    }
    if (FadeSystem* fade = FadeSystem::Instance()) {
        fade->LoadScene(target);
        return;
    }
    Engine::Log::Warning("PTK_LoadingScreen: no fade system; loading ", target, " without a fade");
    Engine::SceneManager::LoadScene(target);
}

void PTK_LoadingScreen::Start() {
    if (auto placement = PTKSettings::GetPlacementByName(PlacementNames::LoadingScreen))
        AdsManager::ShowAds(*placement);
    else
        SharedUtils::ShowWarning_PTK("Placement not defined for LoadingScreen in PTKSettings !");
    AdsManager::ShowCrosspromoNativeAd();

    // Both indicators are switched off first, so one left active in the scene does not show beside
    // the chosen one. Handles that are not set are skipped.
    if (Engine::GameObject* bar = LoadingBar.Get()) bar->SetActive(false);
    if (Engine::GameObject* icon = LoadingIcon.Get()) icon->SetActive(false);
    fill = 0;
    if (Engine::UI::Image* image = LoadingBarFill.Get()) image->SetFillAmount(fill);
    Engine::GameObject* shown = LoadingType == LoadingTypes::Icon ? LoadingIcon.Get() : LoadingBar.Get();
    if (shown) shown->SetActive(true);
    TraceStage("shown", {{"type", Engine::EnumName(LoadingType)}});

    StartRoutine(LoadRoutine());
}

Engine::Routine PTK_LoadingScreen::LoadRoutine() {
    co_await Engine::WaitForSeconds(DelayTime);
    const std::string next = SceneName(GameManager::Instance().NextSceneToLoad);
    Async = Engine::SceneManager::LoadSceneAsync(next);
    // Without this the scene could take over as soon as it was loaded, ahead of the fill, the
    // music change and the fade.
    Async->SetAllowSceneActivation(false);
    TraceStage("started", {{"scene", next}});
    co_await Async;
    // Reached only when the file could not be read: an activation replaces this scene.
    if (Async->Failed()) Engine::Log::Error("PTK_LoadingScreen: the scene '", next, "' could not be loaded");
}

void PTK_LoadingScreen::Update() {
    // Async stays empty during DelayTime, so the fill rests at 0 until the load exists.
    if (!Async || Async->IsDone()) return;
    const float progress = Async->Progress();
    if (!ready && progress >= ReadyProgress) {
        ready = true;
        TraceStage("ready");
    }
    const float dt = Engine::Time::DeltaTime();
    if (fill < FollowLimit) {
        // Closes a share of the gap equal to the frame time: with fill 0.4, progress 0.9 and a
        // frame of 0.02 s it adds 0.5 * 0.02 = 0.01. The clamp stops a frame longer than a second
        // from overshooting the progress. A load that stays below 0.8 therefore keeps the fill
        // below FollowLimit.
        fill += (progress - fill) * std::clamp(dt, 0.0f, 1.0f);
    } else {
        // Five times faster and no longer tied to the progress: a 0.02 s frame closes a tenth of
        // the gap, so 0.8 becomes 0.82 and SwitchFill is reached in about 22 such frames. A frame
        // of 0.2 s or more fills the bar at once.
        if (fill != 1.0f) fill += (1.0f - fill) * std::min(dt * 5.0f, 1.0f);
        // Tested also once the fill is full: a bar that filled before the load was ready would
        // otherwise never switch.
        if (fill >= SwitchFill && progress >= ReadyProgress && !LevelLoadComplete) {
            // Set before the routine starts, since Update keeps running during ActivationDelay and
            // would otherwise start another switch each frame.
            LevelLoadComplete = true;
            StartRoutine(SwitchRoutine());
        }
    }
    if (Engine::UI::Image* image = LoadingBarFill.Get()) image->SetFillAmount(fill);
}

Engine::Routine PTK_LoadingScreen::SwitchRoutine() {
    TraceStage("switching", {{"fill", Engine::JsonCodec<float>::Write(fill)}});
    GameManager& manager = GameManager::Instance();
    if (SwitchToGamePlayMusic && manager.NextSceneToLoad == Scenes::GamePlay && manager.IsSFXControllerAvailable()) {
        PTK_SFXController* sfx = PTK_SFXController::Instance();
        sfx->Initialized = false;
        // Started on the audio controller, which outlives this scene.
        sfx->StartRoutine(sfx->FadeSwitchAudio(sfx->SoundFadeDuration, PTK_SFXController::FadeType::Out, sfx->GamePlayMusic));
    }
    AdsManager::HideCrosspromoNativeAd();
    AdsManager::HideBanner();
    if (FadeSystem* fade = FadeSystem::Instance())
        fade->LoadScene();
    else
        Engine::Log::Warning("PTK_LoadingScreen: no fade system; switching without a fade");
    // The fade is not awaited, so this delay runs alongside it and counts from its start.
    co_await Engine::WaitForSeconds(ActivationDelay);
    TraceStage("activating");
    // Activation replaces the scene this component belongs to, so work the switch depends on has
    // to come before this line.
    Async->SetAllowSceneActivation(true);
}

void PTK_LoadingScreen::TraceStage(const char* stage) const { TraceStage(stage, Engine::Json::object()); }

void PTK_LoadingScreen::TraceStage(const char* stage, const Engine::Json& extra) const {
    // Shortest float text, so a progress of 0.9f reads 0.9 in the trace.
    Engine::Json fields = {{"stage", stage}, {"progress", Engine::JsonCodec<float>::Write(Async ? Async->Progress() : 0.0f)}};
    // A key in `extra` that matches "stage" or "progress" replaces the standard value.
    for (const auto& [key, value] : extra.items()) fields[key] = value;
    Engine::Trace::Write("loading", fields);
}
