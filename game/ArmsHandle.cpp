#include "game/ArmsHandle.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Math/Mathf.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/Transform.h"
#include "game/FirstPersonController.h"

void ArmsHandle::DescribeFields(Engine::FieldList<ArmsHandle>& f) {
    f.Field("CorrectRotation", &ArmsHandle::CorrectRotation)
        .Field("RotationLerpTime", &ArmsHandle::RotationLerpTime)
        .Field("ArmsAnimator", &ArmsHandle::ArmsAnimator)
        .Field("ArmsRotation", &ArmsHandle::ArmsRotation)
        .Field("AIDeathHandle", &ArmsHandle::AIDeathHandle);
    f.Method("ActivateObject", &ArmsHandle::ActivateObject)
        .Method("StartRotationCorrection", &ArmsHandle::StartRotationCorrection)
        .Method("StopRotationCorrection", &ArmsHandle::StopRotationCorrection)
        .Method("AITriggerFalse", &ArmsHandle::AITriggerFalse);
}

void ArmsHandle::Start() {
    if (auto* own = GetComponent<Engine::Animator>()) ArmsAnimator = own;
}

void ArmsHandle::Update() {
    if (!CorrectRotation) return;
    Engine::Transform& arms = GetTransform();
    const float t = Engine::Mathf::Clamp01(RotationLerpTime);
    // Blending from the local rotation, not the world one: the result is assigned as the local
    // rotation, and starting from the world rotation would fold the rig's and camera's turn into
    // it, so a factor below 1 would never settle on ArmsRotation.
    arms.SetLocalRotation(Engine::Quaternion::Lerp(arms.LocalRotation(), Engine::Quaternion::Euler(ArmsRotation), t));
}

FirstPersonController* ArmsHandle::ControllerAbove() const {
    Engine::Transform* parent = GetTransform().Parent();
    return parent ? parent->GetGameObject().GetComponentInParent<FirstPersonController>() : nullptr;
}

void ArmsHandle::ActivateObject() {
    if (FirstPersonController* player = ControllerAbove()) player->ActivateItem();
}

void ArmsHandle::StartRotationCorrection() { CorrectRotation = true; }

void ArmsHandle::StopRotationCorrection() { CorrectRotation = false; }

void ArmsHandle::AITriggerFalse() {
    if (Engine::Animator* arms = ArmsAnimator.Get()) arms->SetBool(AITriggeredParameter, false);

    Engine::Transform* parent = GetTransform().Parent();
    Engine::Transform* grandparent = parent ? parent->Parent() : nullptr;
    if (!grandparent || !grandparent->GetGameObject().GetComponent<FirstPersonController>()) return;

    FirstPersonController* player = ControllerAbove();
    if (!player) return;
    player->HitSound();

    Engine::GameObject* target = player->AITarget.Get();
    ::AIDeathHandle* guard = target ? target->GetComponentInParent<::AIDeathHandle>() : nullptr;
    AIDeathHandle = guard;
    if (!guard) return;
    // Busting is shown only by the guard's animator; a guard without one cannot be busting.
    const Engine::Animator* guardAnimator = guard->GetGameObject().GetComponent<Engine::Animator>();
    if (guardAnimator && guardAnimator->GetBool(BustParameter)) return;
    guard->AIDeathCall();
    player->InTargetRange = false;
}
