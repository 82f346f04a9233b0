/*
 * Plays the game unattended, driven by the game's own trace events. OnEvent follows runs as they
 * start and end and sets the phase; Update then acts on that phase each frame, steering the stick
 * during a run and clicking menu buttons between runs. The two share the phase, the finished count
 * and nextAction, the earliest time of the next action. A run is reported once its outcome dialog
 * has appeared.
 */
#include "AutoplayBot.h"

#include <cstdio>

#include "engine/Diagnostics/Trace.h"
#include "engine/PhysicsScene/Physics.h"
#include "game/FieldOfView.h"
#include "engine/Interface/Button.h"
#include "engine/Interface/EventSystem.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/World.h"
#include "engine/Time/Time.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "plugins/TouchInput/TouchControls.h"

namespace {
constexpr const char* JoystickName = "Joystick";
// A person takes a moment between taps; it also lets the fades finish.
constexpr double TapPause = 0.6;
// How far ahead a patient player checks the path against the guards' cones, and how finely.
constexpr float LookAhead = 4.0f;
// Gives eight probes, at 0.5, 1.0 and so on up to 4.0. The step is exact in binary, so the loop
// does reach the last one.
constexpr float LookAheadStep = 0.5f;
constexpr float ConeMargin = 1.0f;
constexpr float ConeAngleMargin = 8.0f;
}  // namespace

AutoplayBot* AutoplayBot::Spawn(const Settings& settings) {
    Engine::GameObject* go = Engine::GameObject::Create("AutoplayBot");
    Engine::DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<AutoplayBot>();
    // The settings are stored after AddComponent returns, so Awake must not depend on them.
    bot->settings = settings;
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

// The observer captured this, so leaving it registered would have later events call into a
// destroyed bot.
void AutoplayBot::OnDestroy() { Engine::Trace::RemoveObserver(observer); }

void AutoplayBot::OnEvent(const std::string& event, const Engine::Json& fields) {
    // A missing or non-numeric field reads as 0 instead of failing.
    auto number = [&](const char* key) { return fields.contains(key) && fields[key].is_number() ? fields[key].get<int>() : 0; };
    if (event == "run_start") {
        phase = Phase::Playing;
        level = number("level");
        coinsEarned = 0;
        runStart = Engine::Time::TimeSinceStart();
        // Pushes straight forward from the first moment. A reckless bot never changes this during
        // the run, while a patient one re-decides it in Update.
        TouchInput::TouchControls::HoldAxes(JoystickName, 0.0f, 1.0f);
    } else if (event == "coins") {
        coinsEarned += number("amount");
        balance = number("balance");
    } else if (event == "win" || event == "loss") {
        TouchInput::TouchControls::ReleaseAxes(JoystickName);
        ++finished;
        won = event == "win";
        cause = fields.contains("cause") && fields["cause"].is_string() ? fields["cause"].get<std::string>() : "";
        runTime = Engine::Time::TimeSinceStart() - runStart;
        phase = won ? Phase::AfterWin : Phase::AfterLoss;
        outcomeShown = false;
        reported = false;
        // Three pauses, 1.8 seconds, before the first tap after a run.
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

// True as soon as one active cone covers the point. Each cone is tested by distance, then angle,
// and last by the line cast, so the physics query runs only for cones that could see the point.
bool AutoplayBot::InSight(Engine::Vector3 point) {
    for (Engine::Component* c : Engine::World::AllComponents()) {
        auto* cone = dynamic_cast<FieldOfView*>(c);
        if (!cone || !cone->IsAlive() || !cone->IsActiveAndEnabled()) continue;
        Engine::Transform& t = cone->GetTransform();
        Engine::Vector3 apex = t.Position();
        Engine::Vector3 to = point - apex;
        // Height is ignored, so the distance and angle are measured on the ground plane.
        to.y = 0;
        float distance = to.Magnitude();
        // A safety margin around the cone: a patient player keeps a little distance.
        if (distance > cone->viewRadius + ConeMargin) continue;
        Engine::Vector3 forward = t.Forward();
        forward.y = 0;
        // Half the view angle counts to either side: a 90 degree cone catches points up to 45 + 8
        // = 53 degrees off its axis. Almost on top of the apex the direction means nothing, so the
        // angle test is skipped and the point stays a candidate.
        if (distance > 0.01f && Engine::Vector3::Angle(forward, to) > cone->viewAngle * 0.5f + ConeAngleMargin) continue;
        // The target is raised or lowered to the cone's own height so that the line runs level; an
        // obstacle it hits hides the point.
        Engine::Vector3 eye{point.x, apex.y, point.z};
        if (Engine::Physics::Linecast(apex, eye, cone->obstacleMask)) continue;
        return true;
    }
    return false;
}

void AutoplayBot::WalkWhenClear() {
    Engine::GameObject* player = Engine::GameObject::FindWithTag("Player");
    if (!player) return;
    Engine::Transform& t = player->GetTransform();
    Engine::Vector3 here = t.Position();
    Engine::Vector3 ahead = t.Forward();
    ahead.y = 0;
    ahead = ahead.Normalized();
    // Already seen: walking on is the way out. Otherwise wait while the stretch ahead is watched.
    bool wait = false;
    if (!InSight(here))
        for (float d = LookAheadStep; d <= LookAhead && !wait; d += LookAheadStep) wait = InSight(here + ahead * d);
    if (wait)
        TouchInput::TouchControls::ReleaseAxes(JoystickName);
    else
        TouchInput::TouchControls::HoldAxes(JoystickName, 0.0f, 1.0f);
}

// Only the first usable button of that name is tried. False also covers a button that has not
// appeared yet; Update then leaves nextAction alone and tries again on the next frame.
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
    // Once enough runs are finished this returns early even while waiting, so no button is clicked
    // that would start another run. Quitting waits for the outcome dialog and the pause.
    if (settings.levels > 0 && finished >= settings.levels && phase != Phase::Playing) {
        if (outcomeShown && now >= nextAction) Engine::Application::Quit();
        return;
    }
    // Holds back until injected input has been consumed, so that actions do not pile up.
    if (now < nextAction || Engine::UI::EventSystem::PendingInjections() > 0) return;
    switch (phase) {
        case Phase::Playing:
            if (!settings.reckless) WalkWhenClear();
            return;
        case Phase::Menu:
            if (ClickButton("PlayButton")) nextAction = now + TapPause;
            return;
        case Phase::AfterWin:
            if (ClickButton("NextButton")) nextAction = now + TapPause;
            return;
        case Phase::AfterLoss:
            if (ClickButton("MenuButton")) {
                // Switched here because no event handled in OnEvent announces the menu; the next
                // step is then PlayButton. After a win the phase stays until run_start arrives.
                phase = Phase::Menu;
                nextAction = now + TapPause * 2;
            }
            return;
    }
}
