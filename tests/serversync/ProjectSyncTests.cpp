#include <gtest/gtest.h>

#include <algorithm>

#include "Portico/PTKSettings.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/SceneManager.h"
#include "shared/SharedUtils.h"
#include "tests/serversync/SyncWorld.h"

namespace SyncTests {
namespace {

using HalvaneInteractive::Portico::CampaignType;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::PlacementTypes;
using HalvaneInteractive::Shared::Platforms;
using HalvaneInteractive::Shared::SharedUtils;
using Json = nlohmann::ordered_json;

constexpr const char* ProjectPath = "/ptk/fetchproject.php";
constexpr const char* PlacementsPath = "/ptk/fetchadplacements.php";
constexpr const char* MediationPath = "/tg/fetchServerAdIds.php";
constexpr const char* RegionPath = "/getconfig/pubvendors";
// Both lines end in the platform named by the project settings, so these constants fit only runs
// left on Google; the UDP test spells out its own line.
constexpr const char* Fetched = "Project record fetched from server for Project ID: 1001 - Platform: Google";
constexpr const char* PlacementsFetched = "Project ad placements fetched from server for Project ID: 1001 - Platform: Google";

// The paths of `paths` that do (or do not) belong to the cross-promotion sync, which the
// mediation start begins, in order.
std::vector<std::string> CrossPromoPaths(const std::vector<std::string>& paths, bool crossPromo = true) {
    std::vector<std::string> out;
    // The prefix test is compared with the flag, so true keeps the paths under /halvaneads/ and
    // false keeps the others. Arrival order survives either way, which lets the tests index the
    // result.
    for (const std::string& path : paths)
        if (path.starts_with("/halvaneads/") == crossPromo) out.push_back(path);
    return out;
}

// Compares whole lines, not parts of them, so a different project number or platform counts as
// absent.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ProjectSync, TheDemoProjectsSwitchesAndPlacementsReplaceTheAssetsAndMediationStarts) {
    SyncWorld world;
    // The asset starts with values that differ from the server's, so the same fields can only pass
    // the later checks if both replies were applied.
    ASSERT_EQ(PTKSettings::Instance().CampaignType, CampaignType::LocalCampaign);
    ASSERT_EQ(PTKSettings::GetPlacementByName(PlacementNames::LevelFailed)->PlacementType, PlacementTypes::Network);
    world.StartSync();
    world.Settle();

    const PTKSettings& settings = PTKSettings::Instance();
    EXPECT_EQ(settings.CampaignType, CampaignType::BrandCampaign);
    EXPECT_EQ(settings.ReceiveUniversalAds, CampaignType::UniversalCampaign);
    EXPECT_EQ(PTKSettings::GetPlacementByName(PlacementNames::LevelFailed)->PlacementType, PlacementTypes::Both);
    // The count proves little alone, because the asset's own list also has 7 entries; the
    // LevelFailed type above shows that the list was replaced.
    EXPECT_EQ(settings.AdPlacement.size(), 7u);
    const auto kit = world.Lines("Portico: ");
    EXPECT_TRUE(Has(kit, Fetched));
    EXPECT_TRUE(Has(kit, PlacementsFetched));
    EXPECT_TRUE(Has(world.Lines("Coinrise: "), "Mediation data fetched from server !"));

    // The project first; placements and the consent flow's region check only after its reply, in
    // flight together; the keys once the consent flow has ended; the cross-promotion's catalogue
    // and its creatives once the keys have started mediation.
    const auto paths = CrossPromoPaths(world.Paths(), false);
    // Has to stop the test on a mismatch: the three-iterator is_permutation below reads as many
    // elements from its second range as the first one has, which must be exactly 3.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], ProjectPath);
    // Placements and the region check are in flight together and may arrive either way round, so
    // these three are compared as a set.
    EXPECT_TRUE(std::is_permutation(paths.begin() + 1, paths.end(),
                                    std::vector<std::string>{PlacementsPath, RegionPath, MediationPath}.begin()));
    // A missing path would be found at end() and could pass as the later one; the permutation
    // check above rules that out.
    EXPECT_LT(std::find(paths.begin(), paths.end(), RegionPath), std::find(paths.begin(), paths.end(), MediationPath));
    const auto all = world.Paths();
    const auto crossPromo = CrossPromoPaths(all);
    // Only a lower bound, because entries 0 and 1 are read below and further cross-promotion
    // requests are tolerated.
    ASSERT_GE(crossPromo.size(), 2u);
    EXPECT_EQ(crossPromo[0], "/halvaneads/scripts/fetchcpproject.php");
    EXPECT_EQ(crossPromo[1], "/halvaneads/scripts/fetchcpadurl.php");
    // Positions are compared in the unfiltered list, the only one that holds both groups.
    EXPECT_GT(std::find(all.begin(), all.end(), crossPromo[0]), std::find(all.begin(), all.end(), MediationPath));
}

// Field order counts here because each form is logged as an array of name and value pairs. The
// one-element vectors also require that each path was posted exactly once.
TEST(ProjectSync, EachFormCarriesExactlyItsFieldsInOrder) {
    SyncWorld world;
    world.StartSync();
    world.Settle();
    // Spliced into the expected JSON as it is, so the version must not contain characters that
    // JSON would need escaped.
    const std::string version = Engine::Application::Version();
    EXPECT_EQ(world.server.FieldsOf(ProjectPath),
              std::vector<Json>{Json::parse(R"([["ProjectId","1001"],["Signature","<hidden>"],["Version",")" + version +
                                            R"("],["Platform","Google"]])")});
    EXPECT_EQ(world.server.FieldsOf(PlacementsPath),
              std::vector<Json>{Json::parse(R"([["ProjectId","1001"],["Signature","<hidden>"],["Platform","Google"]])")});
    EXPECT_EQ(world.server.FieldsOf(MediationPath),
              std::vector<Json>{Json::parse(R"([["Signature","<hidden>"],["ProjectId","1001"],["Platform","Google"]])")});
    // Every signature matched: the stand-in answered each form.
    for (const auto& line : world.server->Requests()) EXPECT_EQ(line["outcome"], "ok") << line.dump();
}

TEST(ProjectSync, ASignatureWithFormCharactersRoundTrips) {
    StandIn::Testing::ScratchDir data;
    const std::string signature = "QNK a+b&c=d e%41-0123456789abcdefghijklmn";
    data.Write("projects/1001/project.json", Json{{"Signature", signature}}.dump());
    data.Write("projects/1001/switches.json", R"({"ShowAds": false})");
    Engine::TestEngine engine;
    TestSupport::StandInServer server(data.Path().string());
    // Has to equal the signature in project.json before the initializer runs, since the project
    // form is signed from these settings.
    PTKSettings::Instance().UserSignature = signature;
    Engine::GameObject::Create("ProjectInitializer")->AddComponent<HalvaneInteractive::Portico::PTK_Initializer>();
    // One frame lets the new component start its request, so that the wait below has a reply to
    // wait for.
    engine.StepFrames(1);
    ASSERT_TRUE(TestSupport::StepUntilRepliesArrived(engine));
    ASSERT_FALSE(server->Requests().empty());
    EXPECT_EQ(server->Requests()[0]["outcome"], "ok");
    // Advertisements are on in the asset, as the refused-record test below shows, so finding them
    // off means that ShowAds from switches.json arrived and was applied.
    EXPECT_FALSE(PTKSettings::IsAdvertisementsEnabled()) << "the stand-in took the signature and answered";
}

TEST(ProjectSync, AnEmptyProjectRecordSwitchesNetworkAdsOnAndTheRestOff) {
    SyncWorld world;
    world.server->SetFault(ProjectPath, FaultOf("reply={}"));
    world.StartSync();
    world.Settle();
    const PTKSettings& settings = PTKSettings::Instance();
    // A switch missing from the record does not keep the asset's value. Logs are on in the asset
    // and end up off here, while advertisements come out on.
    EXPECT_TRUE(settings.EnableAdvertisements);
    EXPECT_FALSE(settings.EnableCrossPromo);
    EXPECT_FALSE(settings.EnableTestAds);
    EXPECT_FALSE(settings.EnableLogs);
    EXPECT_EQ(settings.CampaignType, CampaignType::LocalCampaign);
    EXPECT_EQ(settings.ReceiveUniversalAds, CampaignType::LocalCampaign);
    // The server switched the logs off: the placements line that follows is not written.
    EXPECT_FALSE(SharedUtils::EnableLogs);
    EXPECT_FALSE(Has(world.Lines("Portico: "), PlacementsFetched));
    // An empty object still counts as an accepted record, so placements, region check and keys
    // follow the project request as usual.
    EXPECT_EQ(CrossPromoPaths(world.Paths(), false).size(), 4u);
}

TEST(ProjectSync, FailedRefusesAProjectReplyButNotAPlacementsReply) {
    SyncWorld world;
    // The reply is well-formed JSON, but the word inside the Note value is enough to refuse the
    // whole record, so ShowAds must not get through either.
    world.server->SetFault(ProjectPath, FaultOf(R"(reply={"ShowAds": false, "Note": "FAILED once"})"));
    world.StartSync();
    world.Settle();
    EXPECT_TRUE(PTKSettings::IsAdvertisementsEnabled()) << "nothing of a refused record is applied";
    // Comparing the full list shows that the refusal is also the only line the kit writes.
    EXPECT_EQ(world.Lines("Portico: "),
              std::vector<std::string>{"Project record not synced to server for Project ID: 1001 - Platform: Google"});
    EXPECT_EQ(world.Paths(), std::vector<std::string>{ProjectPath}) << "no placements, no mediation after a refusal";

    SyncWorld again;
    // The placement name LevelFailed contains the word that refused the project record. If
    // placements were judged by the same words, this list would be dropped and the asset's 7
    // entries would stay.
    again.server->SetFault(PlacementsPath,
                           FaultOf(R"(reply={"Data": [{"Placement": "LevelFailed", "PlacementType": "Network", "Use": 0}]})"));
    again.StartSync();
    again.Settle();
    // One entry replaces all 7, so the reply's list is not merged into the asset's.
    ASSERT_EQ(PTKSettings::Instance().AdPlacement.size(), 1u);
    EXPECT_FALSE(PTKSettings::Instance().AdPlacement[0].Use);
    EXPECT_TRUE(Has(again.Lines("Portico: "), PlacementsFetched));
}

TEST(ProjectSync, DuplicatePlacementsAreAllKeptAndTheFirstIsFound) {
    SyncWorld world;
    world.server->SetFault(PlacementsPath, FaultOf(R"(reply={"Data": [
        {"Placement": "MainMenu", "PlacementType": "Network", "Use": 1},
        {"Placement": "PauseScreen", "PlacementType": "4", "Use": 0},
        {"Placement": "MainMenu", "PlacementType": "CrossPromo", "Use": 7}]})"));
    world.StartSync();
    world.Settle();
    // "4" is no PlacementTypes value: the whole list is refused.
    EXPECT_EQ(PTKSettings::Instance().AdPlacement.size(), 7u);
    EXPECT_FALSE(Has(world.Lines("Portico: "), PlacementsFetched));

    SyncWorld again;
    // The same "4" that was refused as a type above is accepted as a placement, because there it
    // is the value of PauseScreen; the type "2" is read as Both.
    again.server->SetFault(PlacementsPath, FaultOf(R"(reply={"Data": [
        {"Placement": "MainMenu", "PlacementType": "Network", "Use": 1},
        {"Placement": "4", "PlacementType": "2", "Use": 0},
        {"Placement": "MainMenu", "PlacementType": "CrossPromo", "Use": 7}]})"));
    again.StartSync();
    again.Settle();
    const auto& list = PTKSettings::Instance().AdPlacement;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].PlacementName, PlacementNames::PauseScreen) << "a member's value in decimal is accepted";
    EXPECT_EQ(list[1].PlacementType, PlacementTypes::Both);
    EXPECT_TRUE(list[2].Use) << "any value but 0 is on";
    // The lookup stops at the first match: entry 1 is Network and entry 3, with the same name, is
    // CrossPromo.
    EXPECT_EQ(PTKSettings::GetPlacementByName(PlacementNames::MainMenu)->PlacementType, PlacementTypes::Network);
}

TEST(ProjectSync, AnUnknownPlacementNameRejectsTheWholeList) {
    struct Case {
        const char* reply;
        const char* why;
    };
    // Entry numbers in the log count from 1, so the lower-case mainmenu, which matches no name, is
    // reported as entry 2. For a text in Use and for cut-off JSON, "not applied" only repeats the
    // start of the line, so those cases check the refusal and not its reason.
    const Case cases[] = {
        {R"({"Data": [{"Placement": "MainMenu", "PlacementType": "Both", "Use": 1}, {"Placement": "mainmenu", "PlacementType": "Both", "Use": 1}]})",
         "entry 2 names no placement"},
        {R"({"Data": [{"Placement": "Shop", "PlacementType": "Network", "Use": 1}]})", "entry 1 names no placement"},
        {R"({"Data": [{"Placement": "MainMenu", "PlacementType": "Both", "Use": "yes"}]})", "not applied"},
        {R"({"Data": [{"Placement": "MainMenu")", "not applied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // A new world for each case keeps the lines counted below to a single reply.
        SyncWorld world;
        world.server->SetFault(PlacementsPath, FaultOf(std::string("reply=") + c.reply));
        world.StartSync();
        world.Settle();
        EXPECT_EQ(PTKSettings::Instance().AdPlacement.size(), 7u) << "the asset's placements stand";
        const auto kit = world.Lines("Portico: ");
        EXPECT_FALSE(Has(kit, PlacementsFetched));
        // Exactly one line may match, so a refusal that is reported twice or with another reason
        // fails as well.
        EXPECT_EQ(std::count_if(kit.begin(), kit.end(),
                                [&](const std::string& l) {
                                    return l.starts_with("Project ad placements reply of /ptk/fetchadplacements.php not applied") &&
                                           l.find(c.why) != std::string::npos;
                                }),
                  1);
    }
}

TEST(ProjectSync, AUdpBuildPostsUdpWhileTheSharedIdentitySaysGoogle) {
    SyncWorld world;
    // Set after the engine exists and before the initializer starts, because the forms take their
    // platform from these settings.
    PTKSettings::Instance().Platform = Platforms::UDP;
    world.StartSync();
    world.Settle();
    // The first index picks the request and the second the field. The project form has Version
    // before Platform, so the pair sits at 3; the placements form has no Version, so it sits at 2.
    EXPECT_EQ(world.server.FieldsOf(ProjectPath)[0][3], Json::parse(R"(["Platform","UDP"])"));
    EXPECT_EQ(world.server.FieldsOf(PlacementsPath)[0][2], Json::parse(R"(["Platform","UDP"])"));
    // SharedUtils holds a platform of its own, and changing the project settings does not carry
    // over to it.
    EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
    EXPECT_TRUE(Has(world.Lines("Portico: "), "Project record fetched from server for Project ID: 1001 - Platform: UDP"));
}

TEST(ProjectSync, TheServersLogSwitchCountsFromThePlacementsLineOn) {
    SyncWorld world;
    // The project line is written before the reply's switch takes effect and the placements line
    // after it. Applying the switch earlier would let the first line through and break the check
    // below.
    PTKSettings::Instance().EnableLogs = false;
    world.StartSync();
    world.Settle();
    const auto kit = world.Lines("Portico: ");
    EXPECT_FALSE(Has(kit, Fetched)) << "written under the asset's switch, which is off";
    EXPECT_TRUE(Has(kit, PlacementsFetched));
    EXPECT_TRUE(SharedUtils::EnableLogs);
}

TEST(ProjectSync, AProjectWithoutANumberMakesNoRequestAndSaysSoOnce) {
    SyncWorld world;
    PTKSettings::Instance().ProjectID = -1;
    world.StartSync();
    world.Settle();
    // Covers every path, so neither the placements nor the keys were asked for without the project
    // request.
    EXPECT_TRUE(world.server->Requests().empty());
    EXPECT_EQ(world.Lines("Portico: "), std::vector<std::string>{"Project Id hasn't been assigned. Please sync this project !"});
    EXPECT_TRUE(world.Lines("Coinrise: ").empty()) << "the mediation layer is not started from here";
}

TEST(ProjectSync, AFailedProjectRequestLeavesTheAssetAndStartsNothingElse) {
    struct Case {
        const char* fault;
        const char* line;  // a part of the one kit line
    };
    // The first three cases fail in the transfer, the fourth is refused for its wording, and the
    // last two arrive whole but cannot be applied: one is not JSON, the other is valid JSON but an
    // array where a record is expected.
    const Case cases[] = {
        {"status=500", "HTTP 500"},
        {"drop", "Empty reply"},
        {"truncate", "transfer closed"},
        {"reply=Sorry, project unknown", "Project record not synced to server"},
        {"reply=<html>maintenance</html>", "Project record reply of /ptk/fetchproject.php not applied: not valid JSON"},
        {"reply=[true]", "Project record reply of /ptk/fetchproject.php not applied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SyncWorld world;
        world.server->SetFault(ProjectPath, FaultOf(c.fault));
        world.StartSync();
        world.Settle();
        EXPECT_EQ(PTKSettings::Instance().CampaignType, CampaignType::LocalCampaign);
        EXPECT_EQ(PTKSettings::GetPlacementByName(PlacementNames::LevelFailed)->PlacementType, PlacementTypes::Network);
        const auto kit = world.Lines("Portico: ");
        // Stops the test before kit[0] is read, and shows that a failure is reported once.
        ASSERT_EQ(kit.size(), 1u);
        EXPECT_NE(kit[0].find(c.line), std::string::npos) << kit[0];
        // A single entry also shows that the failed request is not sent again.
        EXPECT_EQ(world.Paths(), std::vector<std::string>{ProjectPath});
    }
}

TEST(ProjectSync, TheSyncRunsOncePerStartAndOutlivesTheSplashScene) {
    SyncWorld world;
    world.server->SetFault(ProjectPath, FaultOf("delay=200"));
    world.StartSync();
    // One frame sends the request; the delay then keeps it open while the scene is changed.
    world.engine.StepFrames(1);
    // The splash scene is replaced while the project request is in flight, and loaded again.
    Engine::SceneManager::LoadScene("Demo");
    world.engine.StepFrames(2);
    // Adds a second initializer while the first one still waits for its reply. The counts of 1
    // below show that the second sends nothing of its own.
    world.StartSync();
    world.engine.StepFrames(1);
    world.Settle();
    EXPECT_EQ(PTKSettings::Instance().CampaignType, CampaignType::BrandCampaign) << "the first initializer read the reply";
    const auto paths = world.Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), ProjectPath), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), PlacementsPath), 1);
}

TEST(ProjectSync, AReplyAfterTheInitializerIsGoneIsNeverRead) {
    SyncWorld world;
    world.server->SetFault(ProjectPath, FaultOf("delay=200"));
    world.StartSync();
    world.engine.StepFrames(1);
    // Destroying the object is what ends the routine; replacing the scene, as in the test above,
    // does not.
    Engine::Destroy(Engine::GameObject::Find("ProjectInitializer"));
    // The reply has to arrive for real, or there would be nothing to ignore and the checks below
    // would pass for the wrong reason.
    ASSERT_TRUE(TestSupport::StepUntilRepliesArrived(world.engine));
    // Gives a routine that had survived the time to apply the reply and start the next request,
    // the same two frames that Settle allows.
    world.engine.StepFrames(2);
    EXPECT_EQ(PTKSettings::Instance().CampaignType, CampaignType::LocalCampaign);
    EXPECT_EQ(world.Paths(), std::vector<std::string>{ProjectPath});
    EXPECT_TRUE(world.Lines("Portico: ").empty());
}

}  // namespace
}  // namespace SyncTests
