#pragma once
// The guards of the level being played: every AIHandle under the run's level spawner. The list is
// found again only when the level changes (another spawner, or the spawner's level built on its
// first frame), so asking every frame walks nothing and allocates nothing once warm.
//
//   guards.Refresh();
//   for (const auto& g : guards.All()) if (AIHandle* guard = g.Get()) ...
//
// Handles turn empty when a level is destroyed. Main thread only.
#include <vector>

#include "engine/Scene/GameObject.h"

class AIHandle;

class LevelGuards {
public:
    LevelGuards();
    // Finds the guards again when the level changed since the last call; true when it did.
    bool Refresh();
    // Forgets the level, so the next Refresh finds the guards again.
    void Forget();
    // The guards as last found, in hierarchy order (dead and destroyed ones included).
    const std::vector<Engine::Handle<AIHandle>>& All() const { return guards; }

private:
    std::vector<Engine::Handle<AIHandle>> guards;
    std::vector<AIHandle*> found;
    Engine::Handle<Engine::GameObject> spawner;
    int spawnerChildren = -1;
};
