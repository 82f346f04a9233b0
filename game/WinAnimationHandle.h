#pragma once
// The level's goal (the object tagged "StealObject") and its win effect. It also carries where
// the player starts the level: the level spawner places the rig at the PlayerSpawnPoint of the
// first WinAnimationHandle among the level's objects.
//
// Authored fields, in declared order: "WinObjectAnimator" (the goal's win animation, authored
// disabled), "WinParticels" (the goal's win particles), "PlayAnimation" (authoring flag, not
// read), "PlayerSpawnPoint" (an object whose position and rotation the player starts at).
#include "engine/Animation/Animator.h"
#include "engine/Animation/ParticleSystem.h"
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"

class WinAnimationHandle : public Engine::Component {
public:
    // Enabled by the win; authored disabled so the goal keeps its idle look until then.
    Engine::Handle<Engine::Animator> WinObjectAnimator;
    // Played by the win.
    Engine::Handle<Engine::ParticleSystem> WinParticels;
    // Carried with the content; nothing reads it.
    bool PlayAnimation = false;
    // The player's start of this level (position and rotation of the object).
    Engine::Handle<Engine::GameObject> PlayerSpawnPoint;

    // Plays WinParticels, then enables WinObjectAnimator; either may be missing. Also callable
    // by name (animation events, SendMessage).
    void PlayWinObjectAnimation();

    // No per-frame work.
    bool WantsUpdate() const override { return false; }
    // Authored fields: see the file comment.
    static void DescribeFields(Engine::FieldList<WinAnimationHandle>& f);
};
