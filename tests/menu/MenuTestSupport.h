#pragma once
// A headless engine with the fixture play scene "MenuPanels": an interface controller, the main
// menu (with plain settings and exit screens), the player selection with three characters (Ash
// free, Brick unlocked at level 5, Coil sold for 50 coins) and its grid, and an empty gameplay
// panel. Fades are off, ads and kit logs on, the MainMenu and PlayerSelection placements are
// defined, and the event trace records into the test's data folder. Loading the scene shows the
// main menu once, which loads (or creates) the save.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Storage/Storage.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_PlayerSelection.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "shared/SharedUtils.h"
#include "tests/support/TraceFile.h"

namespace MenuTest {

using HalvaneInteractive::Portico::ItemPurchaseTypes;
using HalvaneInteractive::Portico::PlayerData;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Shared::AdPlacements;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::PlacementTypes;
using HalvaneInteractive::Shared::SharedUtils;

class MenuWorld {
public:
    Engine::TestEngine engine;
    TestSupport::TraceFile trace{engine};  // declared after the engine: it needs its data folder

    // `beforeLoad` runs before the scene is loaded (a save file to find, settings to change).
    template <class F> explicit MenuWorld(F beforeLoad) {
        SharedUtils::EnableLogs = true;
        Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
        PTKSettings& settings = PTKSettings::Instance();
        settings.FadeTransition = false;
        settings.EnableAdvertisements = true;
        PTKSettings::OverridePlacements({AdPlacements(true, PlacementNames::MainMenu, PlacementTypes::Network),
                                         AdPlacements(true, PlacementNames::PlayerSelection, PlacementTypes::Network)});
        beforeLoad();
        Engine::SceneManager::LoadScene("MenuPanels");
        engine.StepFrames(1);
    }
    MenuWorld() : MenuWorld([] {}) {}
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    PTK_InterfaceController& Panels() const { return *PTK_InterfaceController::Instance(); }
    PTK_MainMenu& Menu() const { return *Panels().MainMenu->GetComponent<PTK_MainMenu>(); }
    PTK_PlayerSelection& Selection() const { return *Panels().PlayerSelection->GetComponent<PTK_PlayerSelection>(); }
    GameManager& Gm() const { return GameManager::Instance(); }
    SaveData& Save() const { return *SaveData::Instance; }

    // Progress the next opening of the selection finds.
    void SetProgress(int level, int coins, std::vector<bool> unlocked) {
        Save().Level = level;
        Save().Coins = coins;
        Save().PlayersData.clear();
        for (bool flag : unlocked) Save().PlayersData.emplace_back(flag);
    }
    // From the menu to the selection; its first frame (the grid) follows.
    void OpenSelection() {
        Panels().StartPlayerSelection();
        engine.StepFrames(1);
    }
    // From the selection back to the menu.
    void CloseSelection() {
        Panels().StartMainMenu(HalvaneInteractive::Portico::Scenes::PlayerSelection);
        engine.StepFrames(1);
    }

    // The lock badge (first child) of grid button i.
    Engine::GameObject& Badge(int i) const {
        return Selection().PlayerSelectButtonArray[static_cast<size_t>(i)]->GetTransform().GetChild(0)->GetGameObject();
    }
    bool ChooseShown() const { return Selection().ChoosePlayer->ActiveSelf(); }
    bool BuyShown() const { return Selection().PurchaseButton_Virtual->GetGameObject().ActiveSelf(); }
    bool InfoShown() const { return Selection().PlayerInfoObject->ActiveSelf(); }

    // Every traced event named `name`, in order.
    std::vector<Engine::Json> Events(const std::string& name) const {
        return trace.Events(name);
    }
    // Traced ad requests with this call (and placement, when given).
    int AdCalls(const std::string& call, const std::string& placement = "") const {
        int n = 0;
        for (const Engine::Json& j : Events("ad"))
            n += j.value("call", "") == call && (placement.empty() || j.value("placement", "") == placement) ? 1 : 0;
        return n;
    }
    // The alerts opened so far, as "title|message".
    static std::vector<std::string> Alerts() {
        std::vector<std::string> out;
        for (const auto& d : NativeServices::NativeDialogs::History())
            if (d.kind == NativeServices::DialogKind::Alert) out.push_back(d.title + "|" + d.message);
        return out;
    }

    // The save file as JSON; a discarded value when it is missing.
    static Engine::Json SavedFile() {
        Engine::Storage::Flush();  // what is on disk once the background writer is done
        std::ifstream in(PTK_SaveSystem::GetSavePath());
        if (!in) return Engine::Json(Engine::Json::value_t::discarded);
        return Engine::Json::parse(in, nullptr, false);
    }
    // The save file's unlock flags; empty when there is no file.
    static std::vector<bool> SavedFlags() {
        std::vector<bool> out;
        Engine::Json file = SavedFile();
        if (file.is_discarded()) return out;
        for (const Engine::Json& entry : file["PlayersData"]) out.push_back(entry["isUnlocked"].get<bool>());
        return out;
    }
};

}  // namespace MenuTest
