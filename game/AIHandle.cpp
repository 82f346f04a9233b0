#include "game/AIHandle.h"

#include "Portico/GameManager.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Math/Mathf.h"
#include "engine/Time/Time.h"
#include "game/StealthScore.h"

using Engine::Quaternion;
using Engine::Vector3;
using HalvaneInteractive::Portico::LossCause;

namespace {
constexpr size_t GunCount = 2;
constexpr size_t MoodCount = 3;

// The gameplay controller of the game manager; asking must not create the manager (and its
// service objects) as a side effect.
IGameplayController* GameplayController() {
    return GameManager::Exists() ? GameManager::Instance().Controller() : nullptr;
}
}  // namespace

void AIHandle::DescribeFields(Engine::FieldList<AIHandle>& f) {
    using C = AIHandle;
    f.Field("PlayerLookTarget", &C::PlayerLookTarget)
        .Field("FieldofView", &C::FieldofView)
        .Field("WaitBeforeBust", &C::WaitBeforeBust)
        .Field("StartRotation", &C::StartRotation)
        .Field("RotateSpeed", &C::RotateSpeed)
        .Field("MoodEmojies", &C::MoodEmojies)
        .Field("Guns", &C::Guns);
    f.Method("SetAlertModeOnn", &C::SetAlertModeOnn);
}

void AIHandle::Start() {
    AIPathRef = GetComponent<Waypoints::WaypointFollower>();
    AIAnimator = GetComponent<Engine::Animator>();
    AIDeath = GetComponent<AIDeathHandle>();
    const std::string& name = GetGameObject().Name();
    if (Guns.size() < GunCount || MoodEmojies.size() < MoodCount)
        Engine::Log::Warning("AIHandle on '", name, "': needs 2 Guns and 3 MoodEmojies, has ", Guns.size(), " and ",
                             MoodEmojies.size());
    if (!FieldofView) Engine::Log::Warning("AIHandle on '", name, "': no FieldofView; the guard can never bust");
    if (!AIPathRef) Engine::Log::Warning("AIHandle on '", name, "': no WaypointFollower; the guard stands still");
    if (!AIDeath) Engine::Log::Warning("AIHandle on '", name, "': no AIDeathHandle; the guard cannot die");
    MoodHandle(MoodIndex);
    GameManager::Instance().OnRunContinued.Add(this, &AIHandle::ResumePatrol);
}

void AIHandle::OnDestroy() {
    if (GameManager::Exists()) GameManager::Instance().OnRunContinued.Remove(this, &AIHandle::ResumePatrol);
}

void AIHandle::ResumePatrol() {
    if (dead) return;
    if (auto* range = GetComponent<Engine::SphereCollider>()) range->SetEnabled(true);
    if (!busting) return;
    busting = false;
    BustPlayer = true;
    CallBustingRoutine = true;
    AlertMode = true;
    SetAnimatorBool(BustParameter, false);
    SetAnimatorBool(AlertParameter, false);
    SetAlertLayer(0);
    if (Engine::GameObject* gun = Gun(1)) gun->SetActive(false);
    if (Engine::GameObject* gun = Gun(0)) gun->SetActive(true);
    MoodIndex = CalmMood;
    MoodHandle(CalmMood);
    if (Waypoints::WaypointFollower* path = AIPathRef.Get()) path->Resume();
    StartedMoving = true;
    if (!moodRoutine.IsRunning()) moodRoutine = StartRoutine(MoodRefresh());
    TraceState("patrolling");
}

void AIHandle::Update() {
    if (TargetAcquired) OnTargetAcquired();
    else OnNoTarget();

    AIDeathHandle* death = AIDeath.Get();
    if (death && death->ISDead && !IsBusting()) {
        HandleDeath();
        return;
    }

    if (IGameplayController* gc = GameplayController(); gc && gc->IsGameEnded())
        if (auto* range = GetComponent<Engine::SphereCollider>(); range && range->Enabled()) range->SetEnabled(false);

    if (PlayMood) {
        PlayMood = false;
        // The refresh that raised PlayMood is still waiting for this frame to pass; it carries on
        // as the next refresh rather than being started anew, so a patrolling guard allocates
        // nothing every four seconds.
        if (!moodRoutine.IsRunning()) moodRoutine = StartRoutine(MoodRefresh());
    }
}

void AIHandle::OnTargetAcquired() {
    if (StartedMoving) {
        StartedMoving = false;
        if (Waypoints::WaypointFollower* path = AIPathRef.Get()) path->Pause();
    }
    if (AlertMode) {
        AlertMode = false;
        SetAlertLayer(1);
        SetAnimatorBool(AlertParameter, true);
        if (Engine::GameObject* gun = Gun(0)) gun->SetActive(false);
        MoodIndex = AlertMood;
        MoodHandle(AlertMood);
        TraceState("alerted");
        StealthScore::PlayerSeen();
    }
    if (CallBustingRoutine) {
        CallBustingRoutine = false;
        meter.CountdownStarted(Engine::Time::TimeSinceStart());
        StartRoutine(BustCountdown());
    }
    TurnTowardsTarget();
}

void AIHandle::OnNoTarget() {
    SetAlertLayer(0);
    SetAnimatorBool(AlertParameter, false);
    // Once busted the guard holds the bust gun; the patrol gun coming back beside it would put
    // two guns in one guard's hands.
    if (!busting)
        if (Engine::GameObject* gun = Gun(0); gun && !gun->ActiveSelf()) gun->SetActive(true);
    if (SetAlertMode) {
        if (Waypoints::WaypointFollower* path = AIPathRef.Get()) path->Resume();
        SetAlertMode = false;
    }
    AlertMode = true;
    CallBustingRoutine = true;
    Target.Reset();
}

void AIHandle::TurnTowardsTarget() {
    Engine::GameObject* target = Target.Get();
    if (!target) return;
    Engine::Transform& self = GetTransform();
    Vector3 d = target->GetTransform().Position() - self.Position();
    d.y = 0;
    // A target straight above or below gives no heading; the identity would spin the guard.
    if (d.SqrMagnitude() < 1e-8f) return;
    const float t = Engine::Mathf::Clamp01(RotateSpeed * Engine::Time::DeltaTime());
    self.SetRotation(Quaternion::Lerp(self.Rotation(), Quaternion::LookRotation(d), t));
}

void AIHandle::HandleDeath() {
    AIDeathHandle* death = AIDeath.Get();
    for (const auto& gun : Guns) SetObjectActive(gun, false);
    SetObjectActive(FieldofView, false);
    // The icons are hidden while ISDead still marks the death; the refresh, which would
    // otherwise show the last mood again on the body, is stopped for good.
    MoodHandle(MoodIndex);
    StopRoutine(moodRoutine);
    dead = true;
    death->ISDead = false;
    if (Waypoints::WaypointFollower* path = AIPathRef.Get()) path->Pause();
    SetCollidersEnabled(false, false);
    if (FirstPersonController* player = PlayerRef.Get()) {
        // Released as by leaving the range: otherwise the rig would keep the engaged steering rate
        // and its detection ray, which would strike at the next guard without a weapon.
        ReleasePlayer(*player);
    }
    TraceState("dead");
    StealthScore::GuardTakenDown();
    SetEnabled(false);
}

Engine::Routine AIHandle::BustCountdown() {
    co_await Engine::WaitForSeconds(WaitBeforeBust);
    meter.CountdownEnded();
    if (!TargetAcquired || !BustPlayer) co_return;
    BustPlayer = false;
    Engine::GameObject* view = FieldofView.Get();
    if (view && view->ActiveInHierarchy() && !dead) Bust();
}

void AIHandle::Bust() {
    busting = true;
    SetAlertLayer(0);
    MoodIndex = BustMood;
    MoodHandle(BustMood);
    if (Engine::GameObject* gun = Gun(0)) gun->SetActive(false);
    if (Engine::GameObject* gun = Gun(1)) gun->SetActive(true);
    SetAnimatorBool(BustParameter, true);
    TraceState("busting");
    if (GameplayController())
        GameManager::Instance().GameLoose(LossCause::Guard);
    else
        Engine::Log::Warning("AIHandle on '", GetGameObject().Name(), "' busted the player, but no gameplay controller is registered");
}

Engine::Routine AIHandle::MoodRefresh() {
    while (true) {
        co_await Engine::WaitForSeconds(MoodRefreshSeconds);
        if (IsBusting() || dead) co_return;
        PlayMood = true;
        MoodHandle(MoodIndex);
        // The next refresh counts from the frame whose Update takes PlayMood (none runs while
        // the component is disabled).
        do co_await Engine::NextFrame();
        while (PlayMood);
    }
}

void AIHandle::MoodHandle(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= MoodEmojies.size()) {
        if (!warnedContent)
            Engine::Log::Warning("AIHandle on '", GetGameObject().Name(), "': no mood icon ", index, " (",
                                 MoodEmojies.size(), " in MoodEmojies)");
        warnedContent = true;
        return;
    }
    Engine::GameObject* icon = MoodEmojies[static_cast<size_t>(index)].Get();
    const AIDeathHandle* death = AIDeath.Get();
    if (dead || (death && death->ISDead)) {
        Engine::Transform* parent = icon ? icon->GetTransform().Parent() : nullptr;
        // Icons authored straight under the guard would take the whole guard with them.
        if (parent && parent != &GetTransform()) parent->GetGameObject().SetActive(false);
        else
            for (const auto& each : MoodEmojies) SetObjectActive(each, false);
        return;
    }
    // The refresh shows the icon already shown; switching it off and on again would only run
    // its renderers' disable and enable for nothing.
    if (PrevIndex != index && PrevIndex >= 0 && static_cast<size_t>(PrevIndex) < MoodEmojies.size())
        SetObjectActive(MoodEmojies[static_cast<size_t>(PrevIndex)], false);
    if (icon && !icon->ActiveSelf()) icon->SetActive(true);
    PrevIndex = index;
}

void AIHandle::SetAlertModeOnn() {
    if (TargetAcquired) return;
    SetAlertMode = true;
    MoodIndex = CalmMood;
    MoodHandle(CalmMood);
}

void AIHandle::OnTriggerEnter(Engine::Collider& other) {
    if (!other.GetGameObject().CompareTag(PlayerTag) || !TriggerEnter) return;
    FirstPersonController* player = PlayerOf(other);
    if (!player) return;
    PlayerRef = player;
    player->RotateSpeed = EngagedRotateSpeed;
    player->AITarget = PlayerLookTarget.Get();
    player->InTargetRange = true;
    player->GrabWeapon();
    player->StartCastingRay();
    TriggerEnter = false;
    TriggerExit = true;
}

void AIHandle::OnTriggerExit(Engine::Collider& other) {
    if (!other.GetGameObject().CompareTag(PlayerTag) || !TriggerExit) return;
    FirstPersonController* player = PlayerOf(other);
    if (!player) return;
    PlayerRef = player;
    ReleasePlayer(*player);
    TriggerEnter = true;
    TriggerExit = false;
}

void AIHandle::ReleasePlayer(FirstPersonController& player) const {
    // A player engaged with another guard meanwhile (leaving one of two overlapping ranges, whose
    // other entry has already been spent) keeps that engagement.
    Engine::GameObject* engagedWith = player.AITarget.Get();
    if (engagedWith && engagedWith != PlayerLookTarget.Get()) return;
    player.RotateSpeed = ReleasedRotateSpeed;
    player.InTargetRange = false;
    player.AITarget.Reset();
    player.DropWeapon();
    player.StopCastingRay();
}

FirstPersonController* AIHandle::PlayerOf(Engine::Collider& other) const {
    FirstPersonController* player = other.GetGameObject().GetComponentInParent<FirstPersonController>();
    if (!player)
        Engine::Log::Warning("AIHandle on '", GetGameObject().Name(), "': '", other.GetGameObject().Name(),
                             "' is tagged Player but has no FirstPersonController");
    return player;
}

void AIHandle::SetAlertLayer(float weight) {
    Engine::Animator* animator = AIAnimator.Get();
    if (animator && animator->LayerCount() > AlertLayer && animator->GetLayerWeight(AlertLayer) != weight)
        animator->SetLayerWeight(AlertLayer, weight);
}

void AIHandle::SetAnimatorBool(const char* name, bool value) {
    if (Engine::Animator* animator = AIAnimator.Get()) animator->SetBool(name, value);
}

bool AIHandle::IsBusting() const { return busting || AnimatorBool(BustParameter); }

float AIHandle::DetectionFill() const {
    if (busting) return 1.0f;
    return meter.Fill(Engine::Time::TimeSinceStart(), WaitBeforeBust, SeesPlayer());
}

bool AIHandle::AnimatorBool(const char* name) const {
    const Engine::Animator* animator = AIAnimator.Get();
    return animator && animator->GetBool(name);
}

void AIHandle::SetObjectActive(const Engine::Handle<Engine::GameObject>& object, bool on) {
    if (Engine::GameObject* o = object.Get(); o && o->ActiveSelf() != on) o->SetActive(on);
}

Engine::GameObject* AIHandle::Gun(size_t index) const { return index < Guns.size() ? Guns[index].Get() : nullptr; }

void AIHandle::SetCollidersEnabled(bool box, bool sphere) {
    if (auto* body = GetComponent<Engine::BoxCollider>()) body->SetEnabled(box);
    if (auto* range = GetComponent<Engine::SphereCollider>()) range->SetEnabled(sphere);
}

void AIHandle::TraceState(const char* state) const {
    // The event's fields are built only for a trace: play frames allocate nothing otherwise.
    if (!Engine::Trace::Wanted()) return;
    Engine::Trace::Write("guard", {{"name", GetGameObject().Name()}, {"state", state}});
}
