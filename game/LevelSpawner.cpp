/*
 * Runs once, from Start: finds the player and turns its character controller off, picks a template
 * index, instantiates that template under the spawner, moves the player to the level's spawn point
 * and turns the controller back on. Success ends in ResetPlayerPositionRotation and failure in
 * BuildLevel itself, and both re-enable the controller. Level numbers count from 1 in the save
 * data and the override, but from 0 as indexes into GameLevels.
 */
#include "game/LevelSpawner.h"

#include <string>

#include "Portico/SaveData.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"

#include "engine/Diagnostics/Trace.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/Platform/Random.h"
#include "game/WinAnimationHandle.h"

using HalvaneInteractive::Portico::SaveData;

void LevelSpawner::DescribeFields(Engine::FieldList<LevelSpawner>& f) {
    f.Field("GameLevels", &LevelSpawner::GameLevels)
        .Field("GameManager_Instance_Level", &LevelSpawner::GameManager_Instance_Level)
        .Field("AvailablePathRef", &LevelSpawner::AvailablePathRef)
        .Field("PlayerRef", &LevelSpawner::PlayerRef)
        .Field("SpawnPointRef", &LevelSpawner::SpawnPointRef);
}

void LevelSpawner::Start() {
    SetPlayerRef();
    BuildLevel();
}

void LevelSpawner::SetPlayerRef() {
    // Replaces whatever the content put in PlayerRef, even with an empty handle when the tag is
    // not found; later steps test for that.
    PlayerRef = Engine::GameObject::FindWithTag("Player");
    if (!PlayerRef) {
        Engine::Log::Warning("LevelSpawner: no object tagged \"Player\"; the level is built without placing the player");
        return;
    }
    // Off while the rig is carried to the spawn point, so the move is a plain teleport that no
    // trigger or wall between the old place and the new one takes part in.
    SetPlayerControllerEnabled(false);
}

void LevelSpawner::BuildLevel() {
    const int index = ChooseLevelIndex();
    Engine::GameObject* instance = nullptr;
    std::string error = "no level template";  // ChooseLevelIndex has logged why
    if (index >= 0) {
        // A slot can be empty: the default list holds one null template, which passes the
        // empty-list check in ChooseLevelIndex and is caught here.
        if (const std::shared_ptr<Engine::Template>& level = GameLevels[static_cast<size_t>(index)]) {
            Engine::Transform& self = GetTransform();
            // Parented to the spawner, which also raises the child count that LevelGuards
            // compares.
            instance = Engine::Instantiate(*level, self.Position(), self.Rotation(), &self);
            error = "LevelSpawner: level template " + level->File() + " could not be built";
        } else {
            error = "LevelSpawner: GameLevels[" + std::to_string(index) + "] names no template";
        }
        if (!instance) Engine::Log::Error(error);
    }
    if (instance) {
        // Stored as a level number, so 0 is left to mean that nothing was built.
        builtLevel = index + 1;
        ResetPlayerPositionRotation(*instance);
        return;
    }
    // A run without a level can never be won or lost: an unattended run stops on this.
    Engine::Trace::Write("level_failed", {{"error", error}});
    SetPlayerControllerEnabled(true);
}

int LevelSpawner::ChooseLevelIndex() {
    const int n = static_cast<int>(GameLevels.size());
    if (n == 0) {
        Engine::Log::Error("LevelSpawner: GameLevels is empty; no level is built");
        return -1;
    }
    SaveData* save = SaveData::Instance.get();
    if (!save) Engine::Log::Warning("LevelSpawner: no save data yet; building level 1");
    const int saved = save ? save->Level : 1;
    // Tested before the override, so a player past the last level gets a random repeat regardless.
    // With 5 templates, a saved 7 draws an index from 0 to 4 and the save stays at 7.
    if (saved > n) {
        builtRepeat = true;
        return Engine::Random::Range(0, n);
    }

    int level = saved;
    // With 5 templates and a saved 3, an override of 4 stores 4 in the save data and yields index
    // 3; an override of 6 is refused and yields index 2.
    if (GameManager_Instance_Level >= 1) {
        if (GameManager_Instance_Level > n) {
            Engine::Log::Error("LevelSpawner: GameManager_Instance_Level ", GameManager_Instance_Level,
                               " is past the last of the ", n, " level templates; the override is ignored");
        } else {
            level = GameManager_Instance_Level;
            if (save) save->Level = level;
            Engine::Log::Info("LevelSpawner: level set to ", level, " by GameManager_Instance_Level");
        }
    }
    if (level < 1) {
        // A save written by a broken build must not take the game down; the saved value is kept.
        Engine::Log::Warning("LevelSpawner: saved level ", level, " is below 1; building level 1");
        level = 1;
    }
    return level - 1;
}

void LevelSpawner::ResetPlayerPositionRotation(Engine::GameObject& currentlevel) {
    SpawnPointRef = currentlevel.GetComponentInChildren<WinAnimationHandle>(true);
    Engine::GameObject* spawn = SpawnPointRef ? SpawnPointRef->PlayerSpawnPoint.Get() : nullptr;
    if (!SpawnPointRef)
        Engine::Log::Error("LevelSpawner: level '", currentlevel.Name(),
                           "' has no WinAnimationHandle; the player stays where it is");
    else if (!spawn)
        Engine::Log::Error("LevelSpawner: the WinAnimationHandle of level '", currentlevel.Name(),
                           "' has no PlayerSpawnPoint; the player stays where it is");
    if (Engine::GameObject* player = PlayerRef.Get(); player && spawn) {
        Engine::Transform& rig = player->GetTransform();
        rig.SetPosition(spawn->GetTransform().Position());
        rig.SetRotation(spawn->GetTransform().Rotation());
    }
    // Outside the test above, so the controller comes back on even when the level has no spawn
    // point.
    SetPlayerControllerEnabled(true);
}

void LevelSpawner::SetPlayerControllerEnabled(bool on) {
    Engine::GameObject* player = PlayerRef.Get();
    // Without a player there is nothing to switch, so callers need not check first.
    if (!player) return;
    if (auto* capsule = player->GetComponentInChildren<Engine::CharacterController>(true)) capsule->SetEnabled(on);
}
