#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Tollgate/Privacy/ConsentDialogue.h"
#include "Tollgate/Tollgate.h"
#include "engine/Core/EngineLoop.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/World.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Toggle.h"
#include "game/FirstPersonController.h"
#include "game/LevelSpawner.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "plugins/TouchInput/TouchControls.h"
#include "plugins/TouchInput/TouchJoystick.h"

namespace {
constexpr const char* JoystickName = "Joystick";
// A person takes a moment between taps; it also lets the fades finish.
constexpr double TapPause = 0.6;
// Finger ids of the window's touch screen: one holds the stick, the other taps.
constexpr std::int64_t StickFinger = 1;
constexpr std::int64_t TapFinger = 2;
}  // namespace

bool AutoplayBot::ParseConsentAnswer(std::string_view text, ConsentAnswer& out) {
    if (text == "accept") out = ConsentAnswer::Accept;
    else if (text == "decline") out = ConsentAnswer::Decline;
    else if (text == "close") out = ConsentAnswer::Close;
    else return false;
    return true;
}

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
    if (settings.throughWindow) return;  // it taps the dialogs' buttons itself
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
        if (settings.throughWindow) DragStick({0, 0});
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
    if (settings.throughWindow)
        DragStick(push);
    else
        TouchInput::TouchControls::HoldAxes(JoystickName, push.x, push.y);
}

void AutoplayBot::DragStick(Engine::Vector2 push) {
    const bool walk = push.x != 0 || push.y != 0;
    if (!walk) {
        if (stickHeld) fingerEvents.push_back({StickFinger, stickPoint, false, true});
        stickHeld = false;
        return;
    }
    TouchInput::TouchJoystick* stick = nullptr;
    for (Engine::Component* c : Engine::World::AllComponents())
        if (auto* s = dynamic_cast<TouchInput::TouchJoystick*>(c); s && s->IsAlive() && s->IsActiveAndEnabled()) stick = s;
    auto* area = stick ? stick->GetGameObject().GetComponent<Engine::UI::RectTransform>() : nullptr;
    if (!area) return;
    const Engine::Rect r = area->GetWorldRect();
    const Engine::Vector2 centre = r.Center();
    if (stickHeld && fingerEvents.empty() && !TouchInput::TouchControls::IsDriven(JoystickName)) {
        // The press landed on something else (a fade still covering the screen): lift and retry.
        fingerEvents.push_back({StickFinger, stickPoint, false, true});
        stickHeld = false;
        return;
    }
    Engine::UI::Graphic* hit = Engine::UI::EventSystem::Raycast(centre);
    if (!stickHeld && (!hit || Engine::UI::EventSystem::FindHandler(*hit) != stick)) return;
    // Well past the knob's range: full deflection in the direction of the push.
    const float length = std::sqrt(push.x * push.x + push.y * push.y);
    const Engine::Vector2 to = centre + Engine::Vector2{push.x / length, push.y / length} * (r.height * 0.5f);
    if (stickHeld && to == stickPoint) return;
    if (!stickHeld) fingerEvents.push_back({StickFinger, centre, true, false});
    fingerEvents.push_back({StickFinger, to, false, false});
    stickHeld = true;
    stickPoint = to;
}

bool AutoplayBot::Click(const Engine::UI::Selectable& control) {
    if (!settings.throughWindow) return Engine::UI::EventSystem::Click(control);
    const Engine::Rect r = control.GetWorldRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const Engine::Vector2 centre = r.Center();
    fingerEvents.push_back({TapFinger, centre, true, false});
    fingerEvents.push_back({TapFinger, centre, false, true});
    Engine::UI::Graphic* hit = Engine::UI::EventSystem::Raycast(centre);
    return control.IsActiveAndEnabled() && hit && Engine::UI::EventSystem::FindHandler(*hit) == &control;
}

bool AutoplayBot::InputPending() const {
    return !fingerEvents.empty() || Engine::UI::EventSystem::PendingInjections() > 0;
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

bool AutoplayBot::AnswerConsent(double now) {
    using HalvaneInteractive::Tollgate::Tollgate;
    Tollgate* tollgate = Tollgate::Instance();
    auto* privacy = tollgate ? tollgate->_Privacy.Get() : nullptr;
    Engine::GameObject* shown = privacy ? privacy->ConsentDialogue.Get() : nullptr;
    auto* dialog = privacy ? privacy->_consent.Get() : nullptr;
    if (!shown || !shown->ActiveInHierarchy() || !dialog) return false;
    if (now < nextAction || InputPending()) return true;
    // One tap per pause, each on the control a player would touch next.
    Engine::UI::Selectable* next = nullptr;
    Engine::UI::Toggle* privacyToggle = dialog->PrivacyToggle.Get();
    Engine::UI::Toggle* consentToggle = dialog->ConsentToggle.Get();
    Engine::UI::Button* close = dialog->CloseButton.Get();
    if (settings.consent == ConsentAnswer::Close && close && close->IsInteractableNow())
        next = close;
    else if (privacyToggle && !privacyToggle->IsOn())
        next = privacyToggle;
    else if (settings.consent == ConsentAnswer::Decline && consentToggle && consentToggle->IsOn())
        next = consentToggle;
    else if (settings.consent != ConsentAnswer::Close)
        next = dialog->AcceptButton.Get();
    if (next) Click(*next);
    nextAction = now + TapPause;
    return true;
}

bool AutoplayBot::ClickButton(const char* name) {
    for (Engine::Component* c : Engine::World::AllComponents()) {
        auto* b = dynamic_cast<Engine::UI::Button*>(c);
        if (!b || !b->IsAlive() || !b->IsActiveAndEnabled() || !b->IsInteractableNow()) continue;
        if (b->GetGameObject().Name() != name) continue;
        return Click(*b);
    }
    return false;
}

void AutoplayBot::Update() {
    double now = Engine::Time::RealtimeSinceStartup();
    // A finger event a frame, as the window's queue would carry a person's.
    if (!fingerEvents.empty()) {
        const FingerEvent e = fingerEvents.front();
        fingerEvents.pop_front();
        Engine::Graphics::PushFinger(e.finger, e.point, e.down, e.up);
        // The stick follows its finger through the run; everything else waits for the tap.
        if (phase != Phase::Playing) return;
    }
    if (outcomeShown && !reported && phase != Phase::Playing) Report();
    if (GiveUpIfStuck(now)) return;
    if (AnswerConsent(now)) return;
    // A network ad covers the screen: in the window the bot presses its close control as a player
    // does (a rewarded video once its reward is earned); headless the ad ends by itself. Its
    // outcome (a revive, say) arrives on a later frame, so the bot waits a tap pause after it.
    if (AdNetworkSDK::AdNetwork::ShownAd() != AdNetworkSDK::AdNetwork::Shown::None) {
        adOnScreen = true;
        Engine::UI::Button* close = AdNetworkSDK::AdNetwork::CloseButton();
        const bool rewarded = AdNetworkSDK::AdNetwork::ShownAd() == AdNetworkSDK::AdNetwork::Shown::Rewarded;
        if (now >= nextAction && !InputPending() && !Engine::EngineLoop::Headless() && close &&
            (!rewarded || AdNetworkSDK::AdNetwork::IsRewardEarned()) && Click(*close))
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
    if (now < nextAction || InputPending()) return;
    // Through the window nobody answers dialogs by code: the bot taps the first button.
    if (settings.throughWindow && NativeServices::NativeDialogs::IsOpen()) {
        const auto* dialog = NativeServices::NativeDialogs::Current();
        Engine::UI::Button* first = dialog && !dialog->buttons.empty()
                                        ? NativeServices::NativeDialogs::ViewButton(dialog->buttons.front())
                                        : nullptr;
        if (first && Click(*first)) nextAction = now + TapPause;
        return;
    }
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
