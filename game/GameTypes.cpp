/*
 * Ties each component class of the game to the string that level and rig templates know it by,
 * with one call per class to the engine's type registry. Plain helpers such as LevelGuards are not
 * components and so have no entry.
 */
#include "game/GameTypes.h"

#include "engine/Content/TypeRegistry.h"
#include "game/AIDeathHandle.h"
#include "game/AIHandle.h"
#include "game/ArmsHandle.h"
#include "game/BladesHandle.h"
#include "game/FieldOfView.h"
#include "game/FinaleScreen.h"
#include "game/FirstPersonController.h"
#include "game/ItemBelt.h"
#include "game/LevelAtmosphere.h"
#include "game/LevelSpawner.h"
#include "game/PEDestoryTimed.h"
#include "game/PathPoinstHandle.h"
#include "game/PlayerWinLoseHandle.h"
#include "game/StealthScore.h"
#include "game/ThreatIndicator.h"
#include "game/WinAnimationHandle.h"

// A new component needs its header included above and a line here before templates can name it; a
// class left out still compiles.
void RegisterGameTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::RegisterComponent<AIDeathHandle>("AIDeathHandle");
    TypeRegistry::RegisterComponent<AIHandle>("AIHandle");
    TypeRegistry::RegisterComponent<ArmsHandle>("ArmsHandle");
    TypeRegistry::RegisterComponent<BladesHandle>("BladesHandle");
    TypeRegistry::RegisterComponent<FieldOfView>("FieldOfView");
    TypeRegistry::RegisterComponent<FinaleScreen>("FinaleScreen");
    TypeRegistry::RegisterComponent<FirstPersonController>("FirstPersonController");
    TypeRegistry::RegisterComponent<ItemBelt>("ItemBelt");
    TypeRegistry::RegisterComponent<LevelAtmosphere>("LevelAtmosphere");
    TypeRegistry::RegisterComponent<LevelSpawner>("LevelSpawner");
    // The spelling stays as it is, since the string has to match the name written in content.
    TypeRegistry::RegisterComponent<PEDestoryTimed>("PEDestoryTimed");
    TypeRegistry::RegisterComponent<PathPoinstHandle>("PathPoinstHandle");
    TypeRegistry::RegisterComponent<PlayerWinLoseHandle>("PlayerWinLoseHandle");
    TypeRegistry::RegisterComponent<StealthScore>("StealthScore");
    TypeRegistry::RegisterComponent<ThreatIndicator>("ThreatIndicator");
    TypeRegistry::RegisterComponent<WinAnimationHandle>("WinAnimationHandle");
}
