#include "game/PlayerWinLoseHandle.h"

#include "Portico/GameManager.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "game/FirstPersonController.h"
#include "game/StealthScore.h"
#include "game/WinAnimationHandle.h"

void PlayerWinLoseHandle::DescribeFields(Engine::FieldList<PlayerWinLoseHandle>& f) {
    f.Field("OneTimeCheck", &PlayerWinLoseHandle::OneTimeCheck)
        .Field("TunnelCheck", &PlayerWinLoseHandle::TunnelCheck)
        .Field("PlayerPrevHeight", &PlayerWinLoseHandle::PlayerPrevHeight)
        .Field("PlayerPrevSpeed", &PlayerWinLoseHandle::PlayerPrevSpeed);
}

void PlayerWinLoseHandle::OnEnable() {
    OneTimeCheck = true;
    TunnelCheck = true;
}

void PlayerWinLoseHandle::OnDisable() {
    // Disabling ends every trigger contact without exit calls, and OnEnable forgets the tunnel,
    // so the remembered height and speed would otherwise never come back.
    if (!TunnelCheck) LeaveTunnel();
}

void PlayerWinLoseHandle::Update() {
    if (TunnelCheck) return;
    Engine::Collider* tunnel = currentTunnel.Get();
    if (!tunnel || !tunnel->IsActiveAndEnabled()) LeaveTunnel();
}

void PlayerWinLoseHandle::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject& object = other.GetGameObject();
    if (OneTimeCheck && object.CompareTag("StealObject")) {
        OneTimeCheck = false;
        // The goal may carry its handle on the tagged object or on an object above it.
        if (WinAnimationHandle* goal = object.GetComponentInParent<WinAnimationHandle>()) {
            goal->PlayWinObjectAnimation();
        } else {
            // A content fault, but the win still goes through: the contact has been spent, and
            // stopping here would leave a run that can never end.
            Engine::Log::Error("PlayerWinLoseHandle: goal '", object.Name(),
                               "' has no WinAnimationHandle; the win plays no effect");
        }
        StealthScore::GoalReached();
        GameManager::Instance().GameWin();
    }
    if (OneTimeCheck && object.CompareTag("Blades")) {
        OneTimeCheck = false;
        GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Blades);
    }
    if (TunnelCheck && object.CompareTag("tunnel")) EnterTunnel(other);
}

void PlayerWinLoseHandle::OnTriggerExit(Engine::Collider& other) {
    if (!TunnelCheck && other.GetGameObject().CompareTag("tunnel")) LeaveTunnel();
}

void PlayerWinLoseHandle::EnterTunnel(Engine::Collider& tunnel) {
    TunnelCheck = false;
    currentTunnel = &tunnel;
    auto* capsule = GetGameObject().GetComponentInParent<Engine::CharacterController>();
    auto* controller = GetGameObject().GetComponentInParent<FirstPersonController>();
    crouchedCapsule = capsule;
    slowedController = controller;
    if (capsule) {
        PlayerPrevHeight = capsule->height;
        capsule->SetHeight(TunnelHeight);
    }
    if (controller) {
        PlayerPrevSpeed = controller->m_RunSpeed;
        controller->m_RunSpeed = TunnelSpeed;
    }
    if (!capsule || !controller)
        Engine::Log::Warning("PlayerWinLoseHandle on '", GetGameObject().Name(),
                             "': no character controller or player controller to crouch in the tunnel");
}

void PlayerWinLoseHandle::LeaveTunnel() {
    TunnelCheck = true;
    currentTunnel.Reset();
    // Only what the entry changed is put back, so a part that was missing then is not set to 0.
    if (Engine::CharacterController* capsule = crouchedCapsule.Get()) capsule->SetHeight(PlayerPrevHeight);
    if (FirstPersonController* controller = slowedController.Get()) controller->m_RunSpeed = PlayerPrevSpeed;
    crouchedCapsule.Reset();
    slowedController.Reset();
}
