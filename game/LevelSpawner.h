#pragma once
// Builds the level of the saved level number and places the player rig at the level's spawn
// point. The gameplay controller instantiates the spawner's template at each run start and
// destroys it at the run end; the level instance is the spawner's child and goes with it.
//
// On its first frame: the object tagged "Player" becomes PlayerRef and its character controller
// is switched off; the level template is chosen (below) and instantiated at the spawner's pose as
// its child; SpawnPointRef becomes the level's first WinAnimationHandle; the player takes the
// position and then the rotation of its PlayerSpawnPoint; the character controller is switched
// on again (also when something above failed, so the player is never left without one).
//
// Template choice, with n templates and L = SaveData.Level:
//   L > n: a uniformly random template (engine's shared generator); the override is not applied;
//   otherwise, with GameManager_Instance_Level >= 1, SaveData.Level becomes the override (logged;
//   it reaches the save file with the next save), then template SaveData.Level - 1.
// Bad data is logged and handled softly: an override past the last template is ignored, a saved
// level below 1 builds the first template, an empty list or template builds nothing.
//
// Authored fields, in declared order: "GameLevels" (level template paths; template i is level
// i + 1), "GameManager_Instance_Level" (0 = off), "AvailablePathRef" (not read), "PlayerRef",
// "SpawnPointRef" (both replaced on the first frame).
#include <memory>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Content/Template.h"
#include "engine/Scene/Component.h"

class WinAnimationHandle;

class LevelSpawner : public Engine::Component {
public:
    // Level templates, level i + 1 at index i. One empty slot until content supplies the list.
    std::vector<std::shared_ptr<Engine::Template>> GameLevels = std::vector<std::shared_ptr<Engine::Template>>(1);
    // Authoring override of the level number; 0 (or below) is off.
    int GameManager_Instance_Level = 0;
    // Carried with the content; the spawner does not read it.
    Engine::Handle<Engine::GameObject> AvailablePathRef;
    // The player rig; found on the first frame.
    Engine::Handle<Engine::GameObject> PlayerRef;
    // The goal component of the built level; set on the first frame.
    Engine::Handle<WinAnimationHandle> SpawnPointRef;

    // Finds the player, then builds the level (see the file comment).
    void Start() override;

    // The level number whose template was built (index + 1), 0 before the build or when none
    // could be built.
    int BuiltLevel() const { return builtLevel; }
    // The build was a random repeat (the saved level is past the last template).
    bool BuiltRepeat() const { return builtRepeat; }
    // The built level is the last authored one, reached in order (not as a repeat): its win
    // completes the game's set of levels.
    bool BuiltLastLevel() const { return builtLevel > 0 && !builtRepeat && builtLevel == static_cast<int>(GameLevels.size()); }

    // Authored fields: see the file comment.
    static void DescribeFields(Engine::FieldList<LevelSpawner>& f);

private:
    void SetPlayerRef();
    void BuildLevel();
    // Index into GameLevels for the saved level, applying the override; -1 when none can be built.
    int ChooseLevelIndex();
    void ResetPlayerPositionRotation(Engine::GameObject& currentlevel);
    void SetPlayerControllerEnabled(bool on);

    int builtLevel = 0;
    bool builtRepeat = false;
};
