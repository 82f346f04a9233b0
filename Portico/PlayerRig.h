#pragma once
// What the gameplay controller needs of the player rig: the stealth game's first-person
// controller implements it on the rig object (PTK_GamePlay::PlayerRef). The kit lies below the
// game, so it freezes and releases the rig through this instead of knowing the controller.
//
//   if (auto* rig = player->GetComponent<IPlayerRig>()) rig->SetPlayerControl(false);
//
// Main thread only.
#include <cstdint>

namespace HalvaneInteractive::Portico {

class IPlayerRig {
public:
    virtual ~IPlayerRig() = default;
    // Hands the rig to the player (true) or freezes it where it stands (false): the character
    // capsule and the controls together.
    virtual void SetPlayerControl(bool on) = 0;
    // The character of this run (GameManager::CurrentPlayer), whose weapon the arms show.
    virtual void SetCharacter(std::int32_t index) = 0;
};

}  // namespace HalvaneInteractive::Portico
