#pragma once
// One playable character as the gameplay controller sees it: the character's object in the
// gameplay scene. The controller holds them in character order (index = GameManager's
// CurrentPlayer) and activates the chosen one at the start of a run.
#include <string>

#include "engine/Content/FieldList.h"
#include "engine/Scene/GameObject.h"

namespace HalvaneInteractive::Portico::GamePlay {

struct PlayerAttributes {
    // Shown when no object is assigned.
    static constexpr const char* NoPlayerAssigned = "No Player Assigned !";

    // The character's object in the gameplay scene; empty when not assigned (or destroyed).
    Engine::Handle<Engine::GameObject> PlayerObject;

    // The name of PlayerObject, or "No Player Assigned !" when it is empty.
    std::string GetPlayerName() const {
        const Engine::GameObject* object = PlayerObject.Get();
        return object ? object->Name() : std::string(NoPlayerAssigned);
    }

    // Authored field: "PlayerObject" ({"ref": id}).
    static void DescribeFields(Engine::FieldList<PlayerAttributes>& f);
};

}  // namespace HalvaneInteractive::Portico::GamePlay
