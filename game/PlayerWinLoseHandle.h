#pragma once
// The player's end of the level's triggers, on the player rig: touching the goal ("StealObject")
// wins the run, touching blades ("Blades") loses it, and inside a low passage ("tunnel") the rig
// crouches and slows down. The first goal or blade contact of a run is the only one that counts;
// enabling the component re-arms it for the next run.
//
// The character controller and the player controller are found on the component's own object or
// its ancestors.
//
// Authored fields, in declared order: "OneTimeCheck", "TunnelCheck", "PlayerPrevHeight",
// "PlayerPrevSpeed" (run state; content normally leaves them at their defaults).
#include "engine/Content/FieldList.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Scene/Component.h"

namespace Engine {
class CharacterController;
}
class FirstPersonController;

class PlayerWinLoseHandle : public Engine::Component {
public:
    // Character height inside a tunnel.
    static constexpr float TunnelHeight = 1.5f;
    // Run speed (`m_RunSpeed`) inside a tunnel.
    static constexpr float TunnelSpeed = 1.0f;

    // True until the run's first goal or blade contact.
    bool OneTimeCheck = true;
    // True while the player is not inside a tunnel.
    bool TunnelCheck = true;
    // Character height from before the tunnel; valid while TunnelCheck is false.
    float PlayerPrevHeight = 0;
    // `m_RunSpeed` from before the tunnel; valid while TunnelCheck is false.
    float PlayerPrevSpeed = 0;

    // Re-arms: OneTimeCheck and TunnelCheck become true.
    void OnEnable() override;
    // Leaving play inside a tunnel stands the player up again first, so the rig does not stay
    // crouched and slow into the next run.
    void OnDisable() override;
    // Stands the player up when the tunnel it is in has gone (its level was destroyed or the
    // tunnel's collider switched off), since that ends the contact without an exit call.
    void Update() override;
    // Goal, blades or tunnel touched.
    void OnTriggerEnter(Engine::Collider& other) override;
    // Tunnel left.
    void OnTriggerExit(Engine::Collider& other) override;

    // Authored fields: see the file comment.
    static void DescribeFields(Engine::FieldList<PlayerWinLoseHandle>& f);

private:
    void EnterTunnel(Engine::Collider& tunnel);
    void LeaveTunnel();

    Engine::Handle<Engine::Collider> currentTunnel;
    Engine::Handle<Engine::CharacterController> crouchedCapsule;
    Engine::Handle<FirstPersonController> slowedController;
};
