#pragma once
// A guard's behaviour. The guard patrols its waypoint path; when its vision cone (FieldOfView,
// on a child object) reports a target it stops (the first time only), turns towards the target,
// takes the alert posture and starts a bust countdown; a countdown that ends while the target is
// still seen busts the player and loses the run. The player entering the guard's close range
// (its sphere trigger) is engaged: the rig turns to the guard's look target, grabs its weapon
// and casts its detection ray; leaving lets it go. The strike kills the guard (AIDeathHandle)
// unless it is busting. Each guard shows one mood icon: 0 calm, 1 alert, 2 bust.
//
//   guard root (layer off the player's 8): AIHandle, AIDeathHandle, Animator ("Alert", "Bust",
//   "Dead" bools; layer 1 the alert layer), WaypointFollower, AudioSource, a BoxCollider tagged
//   "AI" (its object's tag), a trigger SphereCollider (the close range)
//     FieldOfView child (FieldofView)   LookTarget child (PlayerLookTarget)
//     two guns (Guns: 0 patrol, 1 bust)  three icons under one parent (MoodEmojies)
//
// States: patrolling -> alerted (seen) -> idle (lost; the path stays paused until the animator's
// look-around ends with SetAlertModeOnn) -> patrolling; alerted -> busting (countdown ends with
// the target seen); any but busting -> dead. Bust countdowns and the mood refresh are routines on
// the guard's object in scaled time: they keep running across sightings, and pausing the game
// holds them. Trace: "guard" events with the object's name and state "alerted", "busting",
// "dead". Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Content/FieldList.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "game/AIDeathHandle.h"
#include "game/DetectionMeter.h"
#include "game/FirstPersonController.h"
#include "plugins/Waypoints/WaypointFollower.h"

class AIHandle : public Engine::Component {
public:
    // Tag of the colliders the close range reacts to.
    static constexpr const char* PlayerTag = "Player";
    // Animator bools.
    static constexpr const char* AlertParameter = "Alert";
    static constexpr const char* BustParameter = "Bust";
    // The animator layer of the alert posture, weighted 1 while alerted and 0 otherwise.
    static constexpr int AlertLayer = 1;
    // Player steering rate while engaged, and after the guard lets go.
    static constexpr float EngagedRotateSpeed = 5.0f;
    static constexpr float ReleasedRotateSpeed = 2.5f;
    // Seconds of game time between mood icon refreshes.
    static constexpr float MoodRefreshSeconds = 4.0f;
    // Mood indices.
    static constexpr std::int32_t CalmMood = 0;
    static constexpr std::int32_t AlertMood = 1;
    static constexpr std::int32_t BustMood = 2;

    // The guard's animator, taken from its own object on the first frame.
    Engine::Handle<Engine::Animator> AIAnimator;
    // The object the engaged player turns to (authored; at or below the guard's root).
    Engine::Handle<Engine::GameObject> PlayerLookTarget;
    // The seen target, written by the vision cone; empty after a frame without one.
    Engine::Handle<Engine::GameObject> Target;
    // The guard's path follower, taken from its own object on the first frame.
    Engine::Handle<Waypoints::WaypointFollower> AIPathRef;
    // The path has not been paused by a sighting yet.
    bool StartedMoving = true;
    // The vision-cone object (authored).
    Engine::Handle<Engine::GameObject> FieldofView;
    // The vision cone sees a target; written by the cone every frame.
    bool TargetAcquired = false;
    // The alert posture may still be entered (re-armed by a frame without a target).
    bool AlertMode = true;
    // The path is to resume at the next frame without a target (set by SetAlertModeOnn).
    bool SetAlertMode = false;
    // A bust countdown may be started (re-armed by a frame without a target).
    bool CallBustingRoutine = true;
    // This guard has not busted yet.
    bool BustPlayer = true;
    // Seconds of game time from a sighting to the bust (authored).
    float WaitBeforeBust = 2.0f;
    // Unread (authored).
    bool StartRotation = false;
    // Turning rate towards the target while it is seen (authored).
    float RotateSpeed = 1.0f;
    // The close-range entry is armed.
    bool TriggerEnter = true;
    // The close-range exit is armed.
    bool TriggerExit = true;
    // This guard's death component, taken from its own object on the first frame.
    Engine::Handle<AIDeathHandle> AIDeath;
    // The player met in the close range; empty until the first entry.
    Engine::Handle<FirstPersonController> PlayerRef;
    // Mood icons by index: 0 calm, 1 alert, 2 bust; all under one parent object (authored).
    std::vector<Engine::Handle<Engine::GameObject>> MoodEmojies;
    // The mood refresh routine may be started.
    bool PlayMood = true;
    // Current mood.
    std::int32_t MoodIndex = 0;
    // Mood icon shown last.
    std::int32_t PrevIndex = 0;
    // Entry 0: the gun carried on patrol; entry 1: the gun shown when busting (authored).
    std::vector<Engine::Handle<Engine::GameObject>> Guns;

    // Authored fields and the public operations as methods for animation events.
    static void DescribeFields(Engine::FieldList<AIHandle>& f);

    // Shows mood icon `index` (0..2) and hides the one shown before; on a dead guard hides the
    // icons' parent instead. A bad index is logged and ignored.
    void MoodHandle(std::int32_t index);
    // End of the look-around that follows a lost target (an animation event of the guard): if no
    // target is seen, the path resumes at the next frame and the mood returns to calm.
    void SetAlertModeOnn();

    // First frame: takes the path follower, animator and death component; shows MoodIndex.
    void Start() override;
    void OnDestroy() override;
    // The lost run continues after a revive: the range works again and a guard that busted the
    // player goes back to its patrol (traced as state "patrolling").
    void ResumePatrol();
    // Per frame: sighting or its loss, death, the end of the run, the mood refresh (in order).
    void Update() override;
    // The player's collider (tag "Player") entering the close range engages it, once until it
    // leaves; leaving releases it unless the player is engaged with another guard by then.
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    // True once the guard has died and stopped (after the frame that handled AIDeathCall).
    bool IsDead() const { return dead; }
    // True once a bust countdown has busted the player (the animator's "Bust" is then set too).
    bool IsBusting() const;
    // The vision cone sees the player now (never once the guard is dead).
    bool SeesPlayer() const { return TargetAcquired && !dead; }
    // How close the guard is to busting the player, 0 to 1 (DetectionMeter); 1 once busting.
    float DetectionFill() const;

private:
    void OnTargetAcquired();
    void OnNoTarget();
    void HandleDeath();
    void TurnTowardsTarget();
    Engine::Routine BustCountdown();
    Engine::Routine MoodRefresh();
    void Bust();
    void SetAlertLayer(float weight);
    void SetAnimatorBool(const char* name, bool value);
    bool AnimatorBool(const char* name) const;
    static void SetObjectActive(const Engine::Handle<Engine::GameObject>& object, bool on);
    Engine::GameObject* Gun(size_t index) const;
    void SetCollidersEnabled(bool box, bool sphere);
    // Ends the player's engagement with this guard: steering rate, weapon and detection ray.
    void ReleasePlayer(FirstPersonController& player) const;
    FirstPersonController* PlayerOf(Engine::Collider& other) const;
    void TraceState(const char* state) const;

    Engine::RoutineHandle moodRoutine;
    DetectionMeter meter;
    bool dead = false;
    bool busting = false;
    bool warnedContent = false;
};
