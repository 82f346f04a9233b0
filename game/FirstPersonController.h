#pragma once
// The player's first-person rig: a character capsule that the on-screen joystick moves relative
// to its facing, once per physics step, with gravity, jumping, sticking to the ground, head bob
// and footsteps; the rig does not look around freely but turns, horizontally, towards the
// level's current path point or, while a guard has the player in range, towards that guard's
// look target. It also carries the arms: the guard in range makes the player grab the weapon
// and cast a detection ray forwards, and the ray meeting a guard's body ("AI") starts the strike.
//
//   auto* player = rig->GetComponent<FirstPersonController>();
//   player->PathPoint = nextPoint;                // a path gate hands on the next target
//   player->RotateSpeed = 5.0f;                   // a guard engages ...
//   player->AITarget = lookTarget;
//   player->InTargetRange = true;
//   player->GrabWeapon();
//   player->StartCastingRay();
//
// The kit's gameplay controller freezes and releases the rig and names the run's character
// through IPlayerRig.
//
// Per frame (Update): path-point search while none is known, steering, the jump button, the
// landing, the detection ray. Per physics step (FixedUpdate): the joystick input mode, the move,
// the step cycle and footsteps, the camera bob. Main thread only.
//
// The rig is authored content (Resources/Templates/Player/PlayerRig.json): the capsule, an audio
// source, this component, the camera tagged "MainCamera" and the arms below it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Portico/PlayerRig.h"
#include "engine/Animation/Animator.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Content/FieldList.h"
#include "engine/Graphics/Camera.h"
#include "engine/Input/Input.h"
#include "engine/Math/Math.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "plugins/FirstPerson/CurveControlledBob.h"
#include "plugins/FirstPerson/FOVKick.h"
#include "plugins/FirstPerson/LerpControlledBob.h"
#include "plugins/FirstPerson/MouseLook.h"
#include "plugins/TouchInput/AxesReceiver.h"

class FirstPersonController : public Engine::Component,
                              public TouchInput::AxesReceiver,
                              public HalvaneInteractive::Portico::IPlayerRig {
public:
    // How joystick values arrive: polled each physics step, pushed to a bound handler, or
    // broadcast by the joystick kit to GetPlayerAxes. Only GetAxis moves the rig.
    enum class AxesInputType : std::int32_t { GetAxis = 0, BindAxes = 1, Broadcasting = 2 };

    // The joystick the rig is steered with.
    static constexpr const char* JoystickName = "Joystick";
    // The input layer's button that jumps.
    static constexpr const char* JumpButton = "Jump";
    // Tag of the path points the rig walks towards.
    static constexpr const char* PathPointTag = "PathPoint";
    // Tag of a guard's body collider, the detection ray's target.
    static constexpr const char* AITag = "AI";
    // Arms animator bools.
    static constexpr const char* GrabItemParameter = "GrabItem";
    static constexpr const char* AITriggeredParameter = "AITriggered";

    // Selects m_WalkSpeed over m_RunSpeed; nothing changes it at run time (authored).
    bool m_IsWalking = false;
    // Speed while walking, units per second (authored).
    float m_WalkSpeed = 0;
    // Speed otherwise, units per second; a tunnel lowers it while the player is inside (authored).
    float m_RunSpeed = 0;
    // Step-cycle factor when not walking (authored).
    float m_RunstepLenghten = 0;
    // Upward speed of a jump, units per second (authored).
    float m_JumpSpeed = 0;
    // Downward speed kept while grounded, units per second (authored).
    float m_StickToGroundForce = 0;
    // Gravity scale while airborne (authored).
    float m_GravityMultiplier = 0;
    // Used only for its cursor-lock update (authored).
    FirstPerson::MouseLook m_MouseLook;
    // Field-of-view kick when m_IsWalking changes while moving (authored).
    bool m_UseFovKick = false;
    // The field-of-view kick utility, set up with the camera on the first frame.
    FirstPerson::FOVKick m_FovKick;
    // Camera head bob while moving on the ground (authored).
    bool m_UseHeadBob = false;
    // The head-bob utility, set up with the camera and m_StepInterval on the first frame.
    FirstPerson::CurveControlledBob m_HeadBob;
    // The landing dip of the camera.
    FirstPerson::LerpControlledBob m_JumpBob;
    // Step-cycle distance between footsteps (authored).
    float m_StepInterval = 0;
    // Footstep clips; entry 0 is the one played last. Needs two or more for variety (authored).
    std::vector<std::shared_ptr<Engine::AudioClip>> m_FootstepSounds;
    // Played when a jump starts (authored).
    std::shared_ptr<Engine::AudioClip> m_JumpSound;
    // Played on landing (authored).
    std::shared_ptr<Engine::AudioClip> m_LandSound;
    // Played by HitSound (authored).
    std::shared_ptr<Engine::AudioClip> m_HitSound;
    // The player's view: the rig's camera tagged "MainCamera", taken on the first frame.
    Engine::Handle<Engine::Camera> m_Camera;
    // A jump is requested and not yet started.
    bool m_Jump = false;
    // Unread.
    float m_YRotation = 0;
    // Joystick input of the last physics step, length at most 1.
    Engine::Vector2 m_Input;
    // Velocity applied by the last physics step.
    Engine::Vector3 m_MoveDir;
    // The rig's capsule, taken on the first frame.
    Engine::Handle<Engine::CharacterController> m_CharacterController;
    // What the last move touched.
    Engine::CollisionFlags m_CollisionFlags = Engine::CollisionFlags::None;
    // Grounded state seen by the previous frame.
    bool m_PreviouslyGrounded = false;
    // The camera's local position on the first frame.
    Engine::Vector3 m_OriginalCameraPosition;
    // Accumulated step distance.
    float m_StepCycle = 0;
    // Step distance at which the next footstep plays.
    float m_NextStep = 0;
    // In a jump (from its start to the landing).
    bool m_Jumping = false;
    // The rig's audio source, taken on the first frame.
    Engine::Handle<Engine::AudioSource> m_AudioSource;
    // The arms' animator, with the bools "GrabItem" and "AITriggered" (authored).
    Engine::Handle<Engine::Animator> ArmsAnimator;
    // The weapon object of each character, index = character index (authored).
    std::vector<Engine::Handle<Engine::GameObject>> HitObjects;
    // The chosen character's index into HitObjects (set by the gameplay controller, SetCharacter).
    std::int32_t ItemNumber = 0;
    // The detection ray is cast each frame.
    bool raycasting = false;
    // Length of the detection ray, units.
    float RaycastDistance = 5.0f;
    // Layers the detection ray can hit (-1: all).
    std::int32_t m_Mask = -1;
    // The ray has already started the strike for the guard in view; cleared by a frame in which
    // the ray hits nothing.
    bool AIDetected = false;
    // Joystick x of the last reading.
    float horizontal = 0;
    // Joystick y of the last reading.
    float vertical = 0;
    // How joystick values arrive (see AxesInputType).
    AxesInputType axesInputType = AxesInputType::GetAxis;
    // A joystick handler is registered with the kit.
    bool binded = false;
    // The engaged guard's look target (written by the guard).
    Engine::Handle<Engine::GameObject> AITarget;
    // A guard has the player in range (written by the guard and the arms).
    bool InTargetRange = false;
    // The object whose transform is the current path-point target (written by the path gates).
    Engine::Handle<Engine::GameObject> PathPoint;
    // Steering rate; a guard sets 5.0 when it engages and 2.5 when it lets go.
    float RotateSpeed = 2.0f;

    // Authored fields (the tuning, clips, arms and weapons) and the public operations as methods
    // for animation events and messages.
    static void DescribeFields(Engine::FieldList<FirstPersonController>& f);

    // PathPoint = the transform of the first active object tagged "PathPoint", if there is one.
    void SearchPathPoint();
    // Arms bool "GrabItem" = true.
    void GrabWeapon();
    // Arms bool "GrabItem" = false.
    void DropWeapon();
    // Shows HitObjects[ItemNumber] exactly while the arms hold "GrabItem"; every other
    // character's weapon is hidden. A bad ItemNumber is logged and shows nothing.
    void ActivateItem();
    // The detection ray is cast from the next frame on.
    void StartCastingRay();
    // The detection ray is no longer cast.
    void StopCastingRay();
    // ActivateItem(), then InTargetRange = false.
    void ResetPlayer();
    // Turns the rig at once to face PathPoint (its vertical offset included); without one,
    // searches for it instead.
    void ResetView();
    // Plays m_HitSound once on the rig's audio source.
    void HitSound();
    // Joystick push of the kit's broadcast mode: stored only while axesInputType is Broadcasting.
    void GetPlayerAxes(float x, float y, Engine::TouchPhase phase) override;
    // Enables or disables the rig's capsule and this component together.
    void SetPlayerControl(bool on) override;
    // ItemNumber = index.
    void SetCharacter(std::int32_t index) override;

    // A run starts: an engagement left over from the run before is dropped, then ResetPlayer().
    void OnEnable() override;
    // Unbinds the BindAxes handler, if bound; the next step in that mode binds it again.
    void OnDisable() override;
    // First frame: finds the path point, the capsule, the camera and the audio source, and sets
    // up the bob, kick and look utilities.
    void Start() override;
    // Per frame: path-point search while none is known, steering, jump button, landing, ray.
    void Update() override;
    // Per physics step: input mode, move, step cycle and footsteps, camera bob, cursor lock.
    void FixedUpdate() override;

private:
    // The handler bound with the kit in BindAxes mode; stores the values.
    void BindPlayerAxes(float x, float y, Engine::TouchPhase phase);
    void PlayerMovement(float x, float y);
    // Returns false when this step ends after the input-mode bookkeeping (no move).
    bool UpdateInputMode();
    void GetInput(float& speed);
    void RotateView(const Engine::Transform& target);
    void ProgressStepCycle(float speed);
    void UpdateCameraPosition(float speed);
    void PlayFootStepAudio();
    void PlayJumpSound();
    void PlayLandingSound();
    void CastDetectionRay();
    void OnControllerColliderHit(const Engine::ControllerColliderHit& hit);
    bool LooseBodyWithinReach(const Engine::CharacterController& cc, float moveLength);
    void ListenForHits(Engine::CharacterController& cc, bool on);
    float StepCycleSpeed(float speed) const;
    Engine::Animator* Arms() const { return ArmsAnimator.Get(); }

    std::vector<Engine::GameObject*> searchRoots;
    Engine::Vector3 pushVelocity;
    std::array<Engine::Collider*, 16> nearbyColliders{};
    Engine::RoutineHandle fovKickRoutine;
    bool lastStepWalking = false;
    bool warnedFewFootsteps = false;
    bool listeningForHits = false;
};

HS_ENUM_NAMES(FirstPersonController::AxesInputType, "GetAxis", "BindAxes", "Broadcasting");
