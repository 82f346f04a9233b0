#pragma once
// One start of the game's consent flow against the stand-in server on loopback: the mediation
// object, the stored preferences of an earlier start (copied into this start's data folder), the
// region endpoint switched as the test says, and the trace recording.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Tollgate/Privacy/ConsentDialogue.h"
#include "Tollgate/Privacy/TG_PrivacyConsent.h"
#include "Tollgate/TGSettings.h"
#include "Tollgate/Tollgate.h"
#include "engine/Scene/GameObject.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/EventSystem.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "shared/ProductServer.h"
#include "shared/SharedUtils.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TraceFile.h"

namespace ConsentTesting {

using AdNetworkSDK::AdNetwork;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Tollgate::ConsentDialogue;
using HalvaneInteractive::Tollgate::EEARegionStatus;
using HalvaneInteractive::Tollgate::TG_PrivacyConsent;
using HalvaneInteractive::Tollgate::TGSettings;
using HalvaneInteractive::Tollgate::Tollgate;
using StandIn::RegionAnswer;

constexpr const char* AppKey = "C0NSENTKEY";

class ConsentStart {
public:
    Engine::TestEngine engine;
    TestSupport::TraceFile trace{engine};
    TestSupport::StandInServer server;

    // `earlierPrefs`: the preference file an earlier start left (StoredPrefs()); none: a first start.
    explicit ConsentStart(RegionAnswer region, const std::optional<std::string>& earlierPrefs = std::nullopt) {
        if (earlierPrefs) {
            std::ofstream(engine.DataDir() + "/" + Engine::PlayerPrefs::FileName) << *earlierPrefs;
            Engine::PlayerPrefs::Reset();
        }
        server->SetRegion(region);
        SharedUtils::EnableLogs = true;
        // The stand-in refuses the key fetch of an unnumbered project: the built-in key starts.
        TGSettings::Instance().MEDKEY_Google = AppKey;
        layer = Engine::GameObject::Create("Tollgate")->AddComponent<Tollgate>();
    }

    Tollgate& Layer() { return *layer.Get(); }
    TG_PrivacyConsent& Privacy() { return *Layer()._Privacy.Get(); }
    ConsentDialogue& Dialog() { return *Privacy()._consent.Get(); }
    bool DialogShown() {
        TG_PrivacyConsent* privacy = Layer()._Privacy.Get();
        Engine::GameObject* dialog = privacy ? privacy->ConsentDialogue.Get() : nullptr;
        return dialog && dialog->ActiveInHierarchy();
    }
    // The stored answer; -1 when none is stored.
    int Stored() const { return Engine::PlayerPrefs::GetInt(TG_PrivacyConsent::ConsentKey, -1); }

    // The project-data sync's call, then frames until the region request has been answered.
    void Start() {
        Layer().Initialize();
        ASSERT_TRUE(TestSupport::StepUntilReal(engine, [&] { return Layer()._Privacy->ConsentDialogue.Get() != nullptr; }));
    }
    // Frames until the mediation layer has started the ad network.
    bool MediationStarts() {
        return TestSupport::StepUntilReal(engine, [&] { return Layer().IsInitialized; });
    }
    // The key fetch was posted: the mediation start-up has begun.
    bool MediationBegun() const { return !server.FieldsOf(HalvaneInteractive::Shared::ServerPaths::MediationIds).empty(); }
    int RegionRequests() const { return static_cast<int>(server.FieldsOf(HalvaneInteractive::Shared::ServerPaths::Region).size()); }

    // A player's tap on a control, and the frames it takes to arrive.
    void Tap(const Engine::UI::Selectable* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(Engine::UI::EventSystem::Click(*control)) << control->GetGameObject().Name() << " takes no tap";
        engine.StepFrames(3);
    }

    // The preference file as this start leaves it, for the next start.
    std::string StoredPrefs() const {
        std::ifstream in(engine.DataDir() + "/" + Engine::PlayerPrefs::FileName);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    Engine::Handle<Tollgate> layer;
};

}  // namespace ConsentTesting
