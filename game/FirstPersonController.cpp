#include "game/FirstPersonController.h"

#include <string_view>
#include <utility>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Math/Mathf.h"
#include "engine/PhysicsScene/Physics.h"
#include "engine/PhysicsScene/Rigidbody.h"
#include "engine/Platform/Random.h"
#include "engine/Scene/World.h"
#include "engine/Time/Time.h"
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"
#include "plugins/TouchInput/TouchControls.h"

using Engine::Vector2;
using Engine::Vector3;
using Engine::Quaternion;
using TouchInput::TouchControls;

namespace {
// A capsule standing on the ground reports a speed of a few millionths from the rounding of its
// position; below this it counts as standing still, so the camera does not bob and pushing
// against a wall plays no footsteps.
constexpr float MovingSpeed = 0.01f;

Engine::GameObject* FindActiveWithTag(Engine::GameObject& object, std::string_view tag) {
    if (!object.ActiveInHierarchy()) return nullptr;
    if (object.CompareTag(tag)) return &object;
    for (Engine::Transform* child : object.GetTransform().Children())
        if (Engine::GameObject* found = FindActiveWithTag(child->GetGameObject(), tag)) return found;
    return nullptr;
}
}  // namespace

void FirstPersonController::DescribeFields(Engine::FieldList<FirstPersonController>& f) {
    using C = FirstPersonController;
    f.Field("m_IsWalking", &C::m_IsWalking)
        .Field("m_WalkSpeed", &C::m_WalkSpeed)
        .Field("m_RunSpeed", &C::m_RunSpeed)
        .Field("m_RunstepLenghten", &C::m_RunstepLenghten)
        .Field("m_JumpSpeed", &C::m_JumpSpeed)
        .Field("m_StickToGroundForce", &C::m_StickToGroundForce)
        .Field("m_GravityMultiplier", &C::m_GravityMultiplier)
        .Field("m_MouseLook", &C::m_MouseLook)
        .Field("m_UseFovKick", &C::m_UseFovKick)
        .Field("m_FovKick", &C::m_FovKick)
        .Field("m_UseHeadBob", &C::m_UseHeadBob)
        .Field("m_HeadBob", &C::m_HeadBob)
        .Field("m_JumpBob", &C::m_JumpBob)
        .Field("m_StepInterval", &C::m_StepInterval)
        .Field("m_FootstepSounds", &C::m_FootstepSounds)
        .Field("m_JumpSound", &C::m_JumpSound)
        .Field("m_LandSound", &C::m_LandSound)
        .Field("m_HitSound", &C::m_HitSound)
        .Field("ArmsAnimator", &C::ArmsAnimator)
        .Field("HitObjects", &C::HitObjects)
        .Field("ItemNumber", &C::ItemNumber)
        .Field("RaycastDistance", &C::RaycastDistance)
        .Field("m_Mask", &C::m_Mask)
        .Field("axesInputType", &C::axesInputType)
        .Field("RotateSpeed", &C::RotateSpeed);
    f.Method("SearchPathPoint", &C::SearchPathPoint)
        .Method("GrabWeapon", &C::GrabWeapon)
        .Method("DropWeapon", &C::DropWeapon)
        .Method("ActivateItem", &C::ActivateItem)
        .Method("StartCastingRay", &C::StartCastingRay)
        .Method("StopCastingRay", &C::StopCastingRay)
        .Method("ResetPlayer", &C::ResetPlayer)
        .Method("ResetView", &C::ResetView)
        .Method("HitSound", &C::HitSound);
}

void FirstPersonController::SearchPathPoint() {
    // The same walk as GameObject::FindWithTag (roots in scene order, depth first, active only),
    // over a kept buffer: the search repeats every frame while a level has no path point.
    searchRoots.clear();
    Engine::World::AllRoots(searchRoots);
    for (Engine::GameObject* root : searchRoots)
        if (Engine::GameObject* point = FindActiveWithTag(*root, PathPointTag)) {
            PathPoint = point;
            break;
        }
    searchRoots.clear();
}

void FirstPersonController::GrabWeapon() {
    if (Engine::Animator* arms = Arms()) arms->SetBool(GrabItemParameter, true);
}

void FirstPersonController::DropWeapon() {
    if (Engine::Animator* arms = Arms()) arms->SetBool(GrabItemParameter, false);
}

void FirstPersonController::ActivateItem() {
    const bool grabbed = Arms() && Arms()->GetBool(GrabItemParameter);
    const bool validItem = ItemNumber >= 0 && static_cast<size_t>(ItemNumber) < HitObjects.size();
    if (!validItem)
        Engine::Log::Warning("FirstPersonController on '", GetGameObject().Name(), "': ItemNumber ", ItemNumber,
                             " has no weapon object (", HitObjects.size(), " in HitObjects)");
    // Another character's weapon left visible from an earlier run would sit in the new
    // character's hand, so every weapon but the chosen one is kept hidden.
    for (size_t i = 0; i < HitObjects.size(); ++i) {
        Engine::GameObject* weapon = HitObjects[i].Get();
        if (!weapon) continue;
        const bool show = grabbed && validItem && i == static_cast<size_t>(ItemNumber);
        if (weapon->ActiveSelf() != show) weapon->SetActive(show);
    }
}

void FirstPersonController::StartCastingRay() { raycasting = true; }

void FirstPersonController::StopCastingRay() { raycasting = false; }

void FirstPersonController::ResetPlayer() {
    ActivateItem();
    InTargetRange = false;
}

void FirstPersonController::ResetView() {
    if (Engine::GameObject* point = PathPoint.Get())
        GetTransform().LookAt(point->GetTransform().Position());
    else
        SearchPathPoint();
}

void FirstPersonController::HitSound() {
    if (!m_AudioSource) m_AudioSource = GetComponent<Engine::AudioSource>();
    if (Engine::AudioSource* source = m_AudioSource.Get(); source && m_HitSound) source->PlayOneShot(m_HitSound);
}

void FirstPersonController::GetPlayerAxes(float x, float y, Engine::TouchPhase) {
    if (axesInputType == AxesInputType::Broadcasting) PlayerMovement(x, y);
}

void FirstPersonController::BindPlayerAxes(float x, float y, Engine::TouchPhase) { PlayerMovement(x, y); }

void FirstPersonController::PlayerMovement(float x, float y) {
    horizontal = x;
    vertical = y;
}

void FirstPersonController::SetPlayerControl(bool on) {
    if (auto* capsule = GetComponent<Engine::CharacterController>()) capsule->SetEnabled(on);
    SetEnabled(on);
}

void FirstPersonController::SetCharacter(std::int32_t index) { ItemNumber = index; }

void FirstPersonController::OnEnable() {
    // Enabling starts a run. The run before may have ended while a guard was engaged (a bust
    // destroys the level, and with it the guard that would have released the player), so the
    // engagement it left behind is cleared rather than carried into the new level.
    if (InTargetRange || AITarget || raycasting) {
        DropWeapon();
        StopCastingRay();
        AIDetected = false;
        AITarget.Reset();
    }
    ResetPlayer();
}

void FirstPersonController::OnDisable() {
    // A handler left bound would keep being called for a rig that is not playing; the next
    // step in BindAxes mode binds it again.
    if (binded) {
        TouchControls::UnbindAxes(JoystickName, this, &FirstPersonController::BindPlayerAxes);
        binded = false;
    }
}

void FirstPersonController::Start() {
    SearchPathPoint();
    m_CharacterController = GetComponent<Engine::CharacterController>();
    if (!m_CharacterController)
        Engine::Log::Warning("FirstPersonController on '", GetGameObject().Name(), "': no CharacterController");
    // The rig's own camera is the player's view even when another camera tagged "MainCamera"
    // (a menu camera) was enabled first.
    Engine::Camera* camera = nullptr;
    std::vector<Engine::Camera*> cameras;
    GetGameObject().GetComponentsInChildren(cameras, true);
    for (Engine::Camera* c : cameras)
        if (c->GetGameObject().CompareTag("MainCamera")) {
            camera = c;
            break;
        }
    if (!camera) camera = Engine::Camera::Main();
    if (!camera && !cameras.empty()) camera = cameras.front();
    m_Camera = camera;
    if (camera) {
        m_OriginalCameraPosition = camera->GetTransform().LocalPosition();
        m_FovKick.Setup(*camera);
        m_HeadBob.Setup(*camera, m_StepInterval);
    }
    m_StepCycle = 0;
    m_NextStep = 0;
    m_Jumping = false;
    m_AudioSource = GetComponent<Engine::AudioSource>();
    if (camera) m_MouseLook.Init(GetTransform(), camera->GetTransform());
    lastStepWalking = m_IsWalking;
}

void FirstPersonController::Update() {
    if (!PathPoint) SearchPathPoint();

    if (InTargetRange) {
        if (Engine::GameObject* target = AITarget.Get()) RotateView(target->GetTransform());
    } else if (Engine::GameObject* point = PathPoint.Get()) {
        RotateView(point->GetTransform());
    }

    if (!m_Jump) m_Jump = CrossPlatformInput::CrossPlatformInputManager::GetButtonDown(JumpButton);

    Engine::CharacterController* cc = m_CharacterController.Get();
    const bool grounded = cc && cc->IsGrounded();
    if (!m_PreviouslyGrounded && grounded) {
        StartRoutine(m_JumpBob.DoBobCycle());
        PlayLandingSound();
        m_Jumping = false;
    }
    m_PreviouslyGrounded = grounded;

    if (raycasting) CastDetectionRay();
}

void FirstPersonController::RotateView(const Engine::Transform& target) {
    if (!PathPoint) SearchPathPoint();
    Engine::Transform& rig = GetTransform();
    Vector3 d = target.Position() - rig.Position();
    d.y = 0;
    // A target straight above or below gives no heading; turning to the identity would spin the
    // rig to world forward.
    if (d.SqrMagnitude() < 1e-8f) return;
    const float t = Engine::Mathf::Clamp01(RotateSpeed * Engine::Time::DeltaTime());
    rig.SetRotation(Quaternion::Lerp(rig.Rotation(), Quaternion::LookRotation(d), t));
}

void FirstPersonController::CastDetectionRay() {
    Engine::Transform& rig = GetTransform();
    Engine::PhysicsHit hit;
    if (!Engine::Physics::Raycast(rig.Position(), rig.Forward(), hit, RaycastDistance, m_Mask,
                                  Engine::QueryTriggers::Ignore)) {
        AIDetected = false;
        return;
    }
    if (AIDetected || !hit.collider || !hit.collider->GetGameObject().CompareTag(AITag)) return;
    AIDetected = true;
    if (Engine::Animator* arms = Arms()) arms->SetBool(AITriggeredParameter, true);
}

void FirstPersonController::FixedUpdate() {
    if (!UpdateInputMode()) return;

    float speed = 0;
    GetInput(speed);

    Engine::CharacterController* cc = m_CharacterController.Get();
    // While the capsule is switched off (the spawner placing the rig) nothing moves, and gravity
    // must not build up a fall for the moment it comes back.
    if (!cc || !cc->IsActiveAndEnabled()) return;

    Engine::Transform& rig = GetTransform();
    Vector3 desiredMove = rig.Forward() * m_Input.y + rig.Right() * m_Input.x;

    Engine::PhysicsHit ground;
    Vector3 groundNormal = Vector3::Up();
    if (Engine::Physics::SphereCast(rig.Position(), cc->radius, Vector3::Down(), ground, cc->height / 2.0f,
                                    Engine::kAllLayers, Engine::QueryTriggers::Ignore))
        groundNormal = ground.normal;
    desiredMove = Vector3::ProjectOnPlane(desiredMove, groundNormal).Normalized();

    m_MoveDir.x = desiredMove.x * speed;
    m_MoveDir.z = desiredMove.z * speed;

    if (cc->IsGrounded()) {
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            PlayJumpSound();
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        m_MoveDir += Engine::Physics::Gravity() * m_GravityMultiplier * Engine::Time::FixedDeltaTime;
    }

    // What the capsule is driven at, for shoving loose bodies during the move; the pull that keeps
    // it on the ground is not motion.
    pushVelocity = m_MoveDir;
    if (cc->IsGrounded() && !m_Jumping) pushVelocity.y = 0;
    const Vector3 displacement = m_MoveDir * Engine::Time::FixedDeltaTime;
    ListenForHits(*cc, LooseBodyWithinReach(*cc, displacement.Magnitude()));
    m_CollisionFlags = cc->Move(displacement);

    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);

    if (m_MouseLook.lockCursor) m_MouseLook.UpdateCursorLock();
}

bool FirstPersonController::UpdateInputMode() {
    if (axesInputType == AxesInputType::BindAxes) {
        if (!binded) {
            TouchControls::BindAxes(JoystickName, this, &FirstPersonController::BindPlayerAxes);
            binded = true;
        }
        return false;
    }
    if (binded) {
        TouchControls::UnbindAxes(JoystickName, this, &FirstPersonController::BindPlayerAxes);
        binded = false;
        return false;
    }
    if (axesInputType == AxesInputType::Broadcasting) return false;
    horizontal = TouchControls::GetAxis(JoystickName, TouchControls::HorizontalAxis);
    vertical = TouchControls::GetAxis(JoystickName, TouchControls::VerticalAxis);
    return true;
}

void FirstPersonController::GetInput(float& speed) {
    speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    m_Input = Vector2{horizontal, vertical};
    // A diagonal full push must not move faster than a straight one.
    if (m_Input.SqrMagnitude() > 1) m_Input = m_Input.Normalized();

    Engine::CharacterController* cc = m_CharacterController.Get();
    if (m_IsWalking != lastStepWalking && m_UseFovKick && cc && cc->Velocity().Magnitude() > MovingSpeed) {
        StopRoutine(fovKickRoutine);
        fovKickRoutine = StartRoutine(m_IsWalking ? m_FovKick.FOVKickDown() : m_FovKick.FOVKickUp());
    }
    lastStepWalking = m_IsWalking;
}

float FirstPersonController::StepCycleSpeed(float speed) const {
    return speed * (m_IsWalking ? 1.0f : m_RunstepLenghten);
}

void FirstPersonController::ProgressStepCycle(float speed) {
    Engine::CharacterController* cc = m_CharacterController.Get();
    const Vector3 velocity = cc->Velocity();
    if (velocity.Magnitude() > MovingSpeed && (m_Input.x != 0 || m_Input.y != 0))
        m_StepCycle += (velocity.Magnitude() + StepCycleSpeed(speed)) * Engine::Time::FixedDeltaTime;
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
    Engine::CharacterController* cc = m_CharacterController.Get();
    if (!cc || !cc->IsGrounded()) return;
    Engine::AudioSource* source = m_AudioSource.Get();
    const size_t count = m_FootstepSounds.size();
    if (count < 2) {
        // The pick below needs a clip besides the last one; with fewer the rig still walks and
        // plays what it has.
        if (!warnedFewFootsteps) {
            Engine::Log::Warning("FirstPersonController on '", GetGameObject().Name(), "': ", count,
                                 " footstep clip(s), at least two are needed");
            warnedFewFootsteps = true;
        }
        if (count == 1 && source) source->PlayOneShot(m_FootstepSounds[0]);
        return;
    }
    const int n = Engine::Random::Range(1, static_cast<int>(count));
    if (source) source->PlayOneShot(m_FootstepSounds[static_cast<size_t>(n)]);
    // Entry 0 holds the clip just played, so it is out of the next pick.
    std::swap(m_FootstepSounds[static_cast<size_t>(n)], m_FootstepSounds[0]);
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    Engine::Camera* camera = m_Camera.Get();
    if (!camera) return;
    Engine::CharacterController* cc = m_CharacterController.Get();
    Engine::Transform& view = camera->GetTransform();
    const float velocity = cc->Velocity().Magnitude();
    Vector3 position;
    if (m_UseHeadBob && velocity > MovingSpeed && cc->IsGrounded()) {
        position = m_HeadBob.DoHeadBob(velocity + StepCycleSpeed(speed));
        position.y -= m_JumpBob.Offset();
    } else {
        position = view.LocalPosition();
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    view.SetLocalPosition(position);
}

void FirstPersonController::PlayJumpSound() {
    if (Engine::AudioSource* source = m_AudioSource.Get()) {
        source->SetClip(m_JumpSound);
        source->Play();
    }
}

void FirstPersonController::PlayLandingSound() {
    if (Engine::AudioSource* source = m_AudioSource.Get()) {
        source->SetClip(m_LandSound);
        source->Play();
    }
    m_NextStep = m_StepCycle + 0.5f;
}

bool FirstPersonController::LooseBodyWithinReach(const Engine::CharacterController& cc, float moveLength) {
    // A sphere around the capsule, grown by this step's move: whatever the move can touch lies in it.
    const Vector3 centre = cc.GetTransform().TransformPoint(cc.center);
    const float reach = cc.height / 2.0f + moveLength + cc.skinWidth + 0.05f;
    const int found = Engine::Physics::OverlapSphere(centre, reach, nearbyColliders, Engine::kAllLayers,
                                                     Engine::QueryTriggers::Ignore);
    if (found >= static_cast<int>(nearbyColliders.size())) return true;  // a crowd: listen to be safe
    for (int i = 0; i < found; ++i) {
        const Engine::Rigidbody* body = nearbyColliders[static_cast<size_t>(i)]->AttachedRigidbody();
        if (body && !body->isKinematic) return true;
    }
    return false;
}

void FirstPersonController::ListenForHits(Engine::CharacterController& cc, bool on) {
    // The capsule's hit event copies its listeners each time it is raised, and the ground is hit
    // every step; listening only while there is something to shove keeps plain walking free of
    // allocations.
    if (on == listeningForHits) return;
    if (on)
        cc.onControllerColliderHit.Add(this, &FirstPersonController::OnControllerColliderHit);
    else
        cc.onControllerColliderHit.Remove(this, &FirstPersonController::OnControllerColliderHit);
    listeningForHits = on;
}

void FirstPersonController::OnControllerColliderHit(const Engine::ControllerColliderHit& hit) {
    // m_CollisionFlags still holds the previous move's result here: the capsule reports its hits
    // before Move returns. Standing on a prop does not shove it.
    if (m_CollisionFlags == Engine::CollisionFlags::Below) return;
    Engine::Rigidbody* body = hit.collider ? hit.collider->AttachedRigidbody() : nullptr;
    if (!body || body->isKinematic || !body->IsActiveAndEnabled()) return;
    // The capsule's reported velocity is the distance it actually covered, which is next to
    // nothing while a body blocks it, so the shove uses the velocity it was driven at.
    body->AddImpulseAtPosition(pushVelocity * 0.1f, hit.point);
}
