/*
 * Caches the guards under the running game's spawner and rescans only when the spawner or its
 * number of children differs from the last call.
 */
#include "game/LevelGuards.h"

#include "Portico/PTK_GamePlay.h"
#include "game/AIHandle.h"

namespace {
// Room for the guards of the shipped levels; a bigger level grows the lists once.
constexpr size_t GuardRoom = 16;
}  // namespace

LevelGuards::LevelGuards() {
    guards.reserve(GuardRoom);
    found.reserve(GuardRoom);
}

void LevelGuards::Forget() {
    guards.clear();
    spawner.Reset();
    spawnerChildren = -1;
}

bool LevelGuards::Refresh() {
    const auto* run = HalvaneInteractive::Portico::GamePlay::PTK_GamePlay::Registered();
    Engine::GameObject* current = run ? run->SpawnerInst.Get() : nullptr;
    // -1 stands for no spawner. A spawner with no other children goes from 0 to 1 when
    // LevelSpawner adds the level, and that difference triggers the new search.
    const int children = current ? current->GetTransform().ChildCount() : -1;
    if (spawner.Get() == current && children == spawnerChildren) return false;
    spawner = current;
    spawnerChildren = children;
    found.clear();
    if (current) current->GetComponentsInChildren(found, true);
    guards.clear();
    for (AIHandle* g : found) guards.emplace_back(g);
    return true;
}
