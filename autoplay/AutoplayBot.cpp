#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cstdio>

#include "engine/Core/EngineLoop.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/World.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "game/FirstPersonController.h"
#include "game/LevelSpawner.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "plugins/TouchInput/TouchControls.h"

namespace {
constexpr const char* JoystickName = "Joystick";
// A person takes a moment between taps; it also lets the fades finish.
constexpr double TapPause = 0.6;
}  // namespace

AutoplayBot* AutoplayBot::Spawn(const Settings& settings) {
    Engine::GameObject* go = Engine::GameObject::Create("AutoplayBot");
    Engine::DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<AutoplayBot>();
    bot->settings = settings;
    if (settings.choose >= 0) bot->picker.emplace(settings.choose);
    return bot;
}

void AutoplayBot::Awake() {
    observer = Engine::Trace::AddObserver([this](const std::string& e, const Engine::Json& f) { OnEvent(e, f); });
    // Rating prompts and alerts are answered like a player who taps the first button.
    NativeServices::AutoAnswerPolicy policy;
    policy.enabled = true;
    policy.delaySeconds = TapPause;
    NativeServices::NativeDialogs::SetAutoAnswer(policy);
}

void AutoplayBot::OnDestroy() { Engine::Trace::RemoveObserver(observer); }

void AutoplayBot::OnEvent(const std::string& event, const Engine::Json& fields) {
    auto number = [&](const char* key) { return fields.contains(key) && fields[key].is_number() ? fields[key].get<int>() : 0; };
    if (event == "run_start") {
        phase = Phase::Playing;
        level = number("level");
        coinsEarned = 0;
        runStart = Engine::Time::TimeSinceStart();
        reviveTried = false;
        patient.reset();
        reckless.reset();
    } else if (event == "revive") {
        // The lost run goes on from where it was lost: it is not finished after all.
        --finished;
        phase = Phase::Playing;
        waitingSince = Engine::Time::RealtimeSinceStartup();
        std::printf("run %d: level %d revived\n", finished + 1, level);
        std::fflush(stdout);
    } else if (event == "coins") {
        coinsEarned += number("amount");
        balance = number("balance");
    } else if (event == "win" || event == "loss") {
        waitingSince = Engine::Time::RealtimeSinceStartup();
        TouchInput::TouchControls::ReleaseAxes(JoystickName);
        patient.reset();
        reckless.reset();
        ++finished;
        won = event == "win";
        cause = fields.contains("cause") && fields["cause"].is_string() ? fields["cause"].get<std::string>() : "";
        runTime = Engine::Time::TimeSinceStart() - runStart;
        phase = won ? Phase::AfterWin : Phase::AfterLoss;
        outcomeShown = false;
        reported = false;
        nextAction = Engine::Time::RealtimeSinceStartup() + TapPause * 3;
    } else if (event == "dialog" && phase != Phase::Playing && !outcomeShown) {
        // The outcome dialog opens as the run's rewards are credited; report on the next frame,
        // when the coins of this run have arrived.
        outcomeShown = true;
    }
}

void AutoplayBot::Report() {
    reported = true;
    std::printf("run %d: level %d %s%s after %.1f s of game time, %+d coins (balance %d)\n", finished, level,
                won ? "won" : "lost", cause.empty() ? "" : (" to " + cause).c_str(), runTime, coinsEarned, balance);
    std::fflush(stdout);
}

bool AutoplayBot::GiveUpIfStuck(double now) {
    if (gaveUp) return true;
    if (now - waitingSince < settings.runLimit) return false;
    gaveUp = true;
    TouchInput::TouchControls::ReleaseAxes(JoystickName);
    char error[160];
    std::snprintf(error, sizeof error, "the bot gave up: run %d did not end within %g s of game time (%s)", finished + 1,
                  settings.runLimit, phase == Phase::Playing ? "playing" : "in the menus");
    std::printf("%s\n", error);
    std::fflush(stdout);
    Engine::Trace::Write("bot_gave_up", {{"run", finished + 1}, {"error", error}});
    return true;
}

void AutoplayBot::Steer() {
    if (!patient && !reckless && !FindPlayers()) return;
    Engine::Vector2 push{0, 1};
    if (reckless)
        push = reckless->Joystick();
    else if (!patient->WantsToWalk())
        push = {0, 0};
    TouchInput::TouchControls::HoldAxes(JoystickName, push.x, push.y);
}

bool AutoplayBot::FindPlayers() {
    Engine::GameObject* rig = Engine::GameObject::FindWithTag("Player");
    auto* player = rig ? rig->GetComponent<FirstPersonController>() : nullptr;
    if (!player) return false;
    if (settings.reckless) {
        reckless = std::make_unique<Autoplay::RecklessPlayer>(*player);
        return true;
    }
    // The patient player reads the guards and the goal of the level the spawner has built.
    for (Engine::Component* c : Engine::World::AllComponents()) {
        auto* spawner = dynamic_cast<LevelSpawner*>(c);
        if (!spawner || !spawner->IsAlive() || !spawner->IsActiveAndEnabled()) continue;
        Engine::Transform& t = spawner->GetTransform();
        if (t.ChildCount() == 0) return false;
        patient = std::make_unique<Autoplay::PatientPlayer>(*player, t.GetChild(0)->GetGameObject());
        return true;
    }
    return false;
}

bool AutoplayBot::WantsRevive() const {
    return settings.revive && phase == Phase::AfterLoss && outcomeShown && !reviveTried;
}

bool AutoplayBot::ClickButton(const char* name) {
    for (Engine::Component* c : Engine::World::AllComponents()) {
        auto* b = dynamic_cast<Engine::UI::Button*>(c);
        if (!b || !b->IsAlive() || !b->IsActiveAndEnabled() || !b->IsInteractableNow()) continue;
        if (b->GetGameObject().Name() != name) continue;
        return Engine::UI::EventSystem::Click(*b);
    }
    return false;
}

void AutoplayBot::Update() {
    double now = Engine::Time::RealtimeSinceStartup();
    if (outcomeShown && !reported && phase != Phase::Playing) Report();
    if (GiveUpIfStuck(now)) return;
    // A network ad covers the screen: in the window the bot presses its close control as a player
    // does (a rewarded video once its reward is earned); headless the ad ends by itself. Its
    // outcome (a revive, say) arrives on a later frame, so the bot waits a tap pause after it.
    if (AdNetworkSDK::AdNetwork::ShownAd() != AdNetworkSDK::AdNetwork::Shown::None) {
        adOnScreen = true;
        Engine::UI::Button* close = AdNetworkSDK::AdNetwork::CloseButton();
        const bool rewarded = AdNetworkSDK::AdNetwork::ShownAd() == AdNetworkSDK::AdNetwork::Shown::Rewarded;
        if (now >= nextAction && Engine::UI::EventSystem::PendingInjections() == 0 && !Engine::EngineLoop::Headless() &&
            close && (!rewarded || AdNetworkSDK::AdNetwork::IsRewardEarned()) && Engine::UI::EventSystem::Click(*close))
            nextAction = now + TapPause;
        return;
    }
    if (adOnScreen) {
        adOnScreen = false;
        nextAction = std::max(nextAction, now + TapPause);
    }
    if (settings.levels > 0 && finished >= settings.levels && phase != Phase::Playing && !WantsRevive()) {
        if (outcomeShown && now >= nextAction) Engine::Application::Quit();
        return;
    }
    if (now < nextAction || Engine::UI::EventSystem::PendingInjections() > 0) return;
    switch (phase) {
        case Phase::Playing:
            Steer();
            return;
        case Phase::Menu:
            if (picker && !picker->Done()) {
                if (picker->Step()) nextAction = now + TapPause;
                return;
            }
            if (ClickButton("PlayButton")) nextAction = now + TapPause;
            return;
        case Phase::AfterWin:
            // After the last level the finale covers the win dialog; it goes on the same way.
            if (ClickButton("KeepStealingButton") || ClickButton("NextButton")) nextAction = now + TapPause;
            return;
        case Phase::AfterLoss:
            if (WantsRevive()) {
                if (ClickButton("ReviveButton")) nextAction = now + TapPause;
                reviveTried = true;
                return;
            }
            if (ClickButton("MenuButton")) {
                phase = Phase::Menu;
                nextAction = now + TapPause * 2;
            }
            return;
    }
}
