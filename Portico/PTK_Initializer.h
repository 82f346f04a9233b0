#pragma once
// The project-data sync of the splash scene: on its first frame it publishes the kit settings'
// identity to SharedUtils, then asks the product server for the project's switches; when they
// arrive it applies them, publishes the identity again (the server's log and test-ads switches
// now count), fetches the ad placements and starts the mediation layer.
//
// Nothing fetched is stored: until the replies arrive, and when they fail, the settings asset's
// values stand. The sync runs once per application start: the first initializer's object
// survives scene loads, so a reply slower than the splash still arrives; a later initializer (the
// splash scene loaded again) removes its own object. A reply that comes after the object is gone
// is never read. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "shared/AdPlacements.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"

namespace HalvaneInteractive::Portico {

class PTK_Initializer : public Engine::Component {
public:
    // The project record as the server sends it; absent keys keep these values.
    struct PTKVariables {
        bool TestAds = false;
        bool ShowAds = true;
        bool ShowCrossPromo = false;
        bool EnableLog = false;
        int CampaignType = 0;      // a CampaignType value
        int CampaignOverride = 0;  // a CampaignType value

        static void DescribeFields(Engine::FieldList<PTKVariables>& f) {
            f.Field("TestAds", &PTKVariables::TestAds)
                .Field("ShowAds", &PTKVariables::ShowAds)
                .Field("ShowCrossPromo", &PTKVariables::ShowCrossPromo)
                .Field("EnableLog", &PTKVariables::EnableLog)
                .Field("CampaignType", &PTKVariables::CampaignType)
                .Field("CampaignOverride", &PTKVariables::CampaignOverride);
        }
    };

    // A network placement record of the server; nothing reads or writes it yet.
    struct NetworkServerDataFetch {
        std::string Placement;
        std::string IterationType;
        int Adtype = 0;
        int SortIndex = 0;
        std::string Network;
        int NetworkListId = 0;

        static void DescribeFields(Engine::FieldList<NetworkServerDataFetch>& f) {
            f.Field("Placement", &NetworkServerDataFetch::Placement)
                .Field("IterationType", &NetworkServerDataFetch::IterationType)
                .Field("Adtype", &NetworkServerDataFetch::Adtype)
                .Field("SortIndex", &NetworkServerDataFetch::SortIndex)
                .Field("Network", &NetworkServerDataFetch::Network)
                .Field("NetworkListId", &NetworkServerDataFetch::NetworkListId);
        }
    };

    // The first initializer of the run keeps its object across scene loads; a later one destroys
    // its own object.
    void Awake() override;
    // The first frame: publishes the identity and begins FetchProjectData.
    void Start() override;
    // Lets the next engine run sync again (engine teardown).
    static void ResetForNextRun();
    bool WantsUpdate() const override { return false; }

    // Posts ProjectId, Signature, Version and Platform; on a good reply applies the switches,
    // republishes the identity, begins FetchProjectPlacements and initialises the mediation layer.
    Engine::Routine FetchProjectData();
    // Posts ProjectId, Signature and Platform; on a good reply replaces the settings' placements.
    Engine::Routine FetchProjectPlacements();

    // Reads a project reply: one JSON object. False with `why` when it is not one.
    static bool ReadProjectRecord(std::string_view text, PTKVariables& out, std::string& why);
    // Reads a placements reply: {"Data": [{"Placement", "PlacementType", "Use"}...]}, names exact
    // (or a member's value in decimal). False with `why` when it does not read or any entry
    // names no member: then nothing of it counts.
    static bool ReadPlacements(std::string_view text, std::vector<Shared::AdPlacements>& out, std::string& why);
};

}  // namespace HalvaneInteractive::Portico
