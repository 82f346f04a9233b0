#pragma once
// A headless engine with the fixture play scene "GamePlayRun": an interface controller, an empty
// main menu and the gameplay panel with its controller, dialogs, three characters, a player rig
// and the spawner template Templates/Spawner (two small levels). Fades are off, ads and kit logs
// are on, no placement is defined unless a test defines one, and the event trace records into
// the test's data folder. The run starts with StartRun().
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Storage/Storage.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "shared/SharedUtils.h"
#include "tests/support/TraceFile.h"

namespace GamePlayTest {

using HalvaneInteractive::Portico::LossCause;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;
using HalvaneInteractive::Shared::AdPlacements;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::PlacementTypes;
using HalvaneInteractive::Shared::SharedUtils;

class GamePlayWorld {
public:
    Engine::TestEngine engine;
    TestSupport::TraceFile trace{engine};  // declared after the engine: it needs its data folder

    GamePlayWorld() {
        SharedUtils::EnableLogs = true;
        Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
        PTKSettings::Instance().FadeTransition = false;
        PTKSettings::Instance().EnableAdvertisements = true;
        PTKSettings::OverridePlacements({});
        Engine::SceneManager::LoadScene("GamePlayRun");
        engine.StepFrames(1);
    }
    GamePlayWorld(const GamePlayWorld&) = delete;
    GamePlayWorld& operator=(const GamePlayWorld&) = delete;

    PTK_InterfaceController& Panels() const { return *PTK_InterfaceController::Instance(); }
    Engine::GameObject& Panel() const { return *Panels().GamePlay.Get(); }
    PTK_GamePlay& Gc() const { return *Panel().GetComponent<PTK_GamePlay>(); }
    GameManager& Gm() const { return GameManager::Instance(); }

    // Progress as if loaded from a save: makes SaveData::Instance before the first run start,
    // so the game manager does not read a file.
    SaveData& SeedSave(int level = 1, int subLevel = 0, int coins = 0) {
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Level = level;
        SaveData::Instance->SubLevel = subLevel;
        SaveData::Instance->Coins = coins;
        return *SaveData::Instance;
    }
    SaveData& Save() const { return *SaveData::Instance; }

    // Defines a used network placement of that name (read at the next run start).
    void DefinePlacements(std::vector<PlacementNames> names) {
        std::vector<AdPlacements> list;
        for (PlacementNames name : names) list.emplace_back(true, name, PlacementTypes::Network);
        PTKSettings::OverridePlacements(list);
    }

    // Shows the gameplay panel through the interface controller; the spawner builds on the frame.
    void StartRun() {
        Panels().StartGamePlay();
        engine.StepFrames(1);
    }
    // The replay button: the panel is hidden and shown again; the new spawner builds on the frame.
    void Replay() {
        Gc().ReloadGame();
        engine.StepFrames(1);
    }
    // A win through the game manager (the goal trigger's path), then the win delay and a frame.
    void WinAndWait() {
        Gm().GameWin();
        engine.StepSeconds(Gc().GameWinDelay + 2 * engine.FrameStep());
    }
    // A loss through the game manager (the blades' path), then the loss delay and a frame.
    void LoseAndWait() {
        Gm().GameLoose(LossCause::Blades);
        engine.StepSeconds(Gc().GameLooseDelay + 2 * engine.FrameStep());
    }

    static bool Active(const Engine::Handle<Engine::GameObject>& object) {
        return object.Get() && object->ActiveInHierarchy();
    }

    // Every traced event named `name`, in order.
    std::vector<Engine::Json> Events(const std::string& name) const {
        return trace.Events(name);
    }
    // Traced "ShowAds" requests for the placement named `placement`.
    int AdRequests(const std::string& placement) const {
        int n = 0;
        for (const Engine::Json& j : Events("ad"))
            n += j.value("call", "") == "ShowAds" && j.value("placement", "") == placement ? 1 : 0;
        return n;
    }

    // The save file as JSON; a discarded value when it is missing.
    static Engine::Json SavedFile() {
        Engine::Storage::Flush();  // what is on disk once the background writer is done
        std::ifstream in(PTK_SaveSystem::GetSavePath());
        if (!in) return Engine::Json(Engine::Json::value_t::discarded);
        return Engine::Json::parse(in, nullptr, false);
    }
};

}  // namespace GamePlayTest
