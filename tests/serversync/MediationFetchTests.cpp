#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Portico/PTKSettings.h"
#include "Tollgate/TGSettings.h"
#include "shared/SharedUtils.h"
#include "tests/serversync/SyncWorld.h"

namespace SyncTests {
namespace {

using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Shared::Platforms;
using HalvaneInteractive::Tollgate::BannerSizes;
using HalvaneInteractive::Tollgate::TGSettings;
using HalvaneInteractive::Tollgate::Tollgate;

constexpr const char* MediationPath = "/tg/fetchServerAdIds.php";
// Logged by the mediation start whether or not it found a key.
constexpr const char* Reached = "Initializing Crosspromo!";

// Looks for the exact start line at index `from` or later. The size test comes first because an
// iterator moved past the end would be undefined; with 3 lines and from = 3 the answer is false.
bool ReachesStart(const std::vector<std::string>& lines, size_t from) {
    return lines.size() > from && std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                            std::string(Reached)) != lines.end();
}
constexpr const char* BuiltInGoogleKey = "0a1b2c3d4";  // the settings asset's

// Runs the key fetch of the mediation layer against the stand-in answering `fault`.
std::vector<std::string> Fetch(SyncWorld& world, const std::string& fault) {
    PTKSettings::OverrideSharedData();
    if (!fault.empty()) world.server->SetFault(MediationPath, FaultOf(fault));
    // Cleared just before the start, so that index 0 of the result is the first line of this
    // fetch.
    world.engine.ClearLogs();
    Tollgate::Instance()->StartMediation();
    world.Settle();
    return world.Lines("Coinrise: ");
}

TEST(MediationFetch, EveryReplyEndsInTheMediationStartWithWhatTheSettingsThenHold) {
    struct Case {
        const char* name;
        Platforms platform;
        std::string fault;                      // "" answers from the demo data
        // Left empty when only the beginning of the line is compared.
        std::string line;                       // the line between "Fetching…" and the start
        std::function<void(const TGSettings&)> check;
    };
    // Shared by the cases whose reply is refused or never arrives: the settings must read as they
    // did before the fetch.
    auto builtIn = [](const TGSettings& s) {
        EXPECT_EQ(s.MEDKEY_Google, BuiltInGoogleKey);
        // The one-line reply asks for size 1 and position 1, which would read as LARGE and top.
        // SMART and bottom therefore show that a readable banner line is not applied without its
        // ID line.
        EXPECT_EQ(TGSettings::GetBannerSize(), BannerSizes::SMART);
        EXPECT_EQ(s.BannerPosition, TGSettings::BannerBottom);
    };
    const Case cases[] = {
        {"the demo project's keys", Platforms::Google, "", "Mediation data fetched from server !",
         [](const TGSettings& s) {
             // The keys of several stores are filled in one fetch, whatever platform is running:
             // this case runs as Google and still receives the Apple and Amazon values.
             EXPECT_EQ(s.MEDKEY_Google, "1a2b3c4d5");
             EXPECT_EQ(s.MEDKEY_Apple, "6e7f8a9b0");
             EXPECT_EQ(s.Facebook_AppID, "100100000000001");
             EXPECT_EQ(s.GameAnalyticsIDs_Amazon.GameKey, "2f3e4d5c6b7a89998897a6b5c4d3e2f2");
             EXPECT_EQ(TGSettings::GetAdmobAppID(), "ca-app-pub-1001000000000000~1001000001");
         }},
        {"banner rows only", Platforms::Google,
         R"(reply={"Data":[{"Platform":"Google","BannerSize":1,"BannerPosition":1}]})" "\n" R"({"Data":[]})",
         "Mediation data fetched from server !",
         [](const TGSettings& s) {
             EXPECT_EQ(s.MEDKEY_Google, "") << "what the server does not send becomes empty";
             EXPECT_EQ(s.Facebook_AppID, "");
             // The 1 sent for the size reads back as LARGE, and the 1 sent for the position as
             // BannerTop.
             EXPECT_EQ(TGSettings::GetBannerSize(), BannerSizes::LARGE);
             EXPECT_EQ(s.BannerPosition, TGSettings::BannerTop);
         }},
        {"rows for UDP", Platforms::UDP,
         R"(reply={"Data":[{"Platform":"UDP","BannerSize":1,"BannerPosition":1}]})" "\n"
         R"({"Data":[{"Platform":"UDP","Network":"ISKey","AdKey":"udp-key"}]})",
         "Mediation data fetched from server !",
         [](const TGSettings& s) {
             // Ad keys sent for UDP are stored in the Amazon fields, both in the raw record and in
             // the key derived from it.
             EXPECT_EQ(s.Amazon_IDs.ISKey, "udp-key");
             EXPECT_EQ(s.MEDKEY_Amazon, "udp-key");
             EXPECT_EQ(s.banner_Amazon.Platform, "") << "banner rows for UDP are skipped";
             EXPECT_EQ(TGSettings::GetBannerSize(), BannerSizes::SMART) << "a UDP build keeps its banner values";
             EXPECT_EQ(s.BannerPosition, TGSettings::BannerBottom);
             EXPECT_EQ(TGSettings::GetAdmobAppID(), "");
         }},
        {"no banner row for this store", Platforms::Apple,
         R"(reply={"Data":[{"Platform":"Google","BannerSize":1,"BannerPosition":1}]})" "\n"
         R"({"Data":[{"Platform":"Apple","Network":"ISKey","AdKey":"apple-key"}]})",
         "Mediation data fetched from server !",
         [](const TGSettings& s) {
             // The reply has a banner row for Google only, so an Apple build ends with a raw size
             // of 0, which GetBannerSize reports as SMART. The ad key row is applied all the same.
             EXPECT_EQ(static_cast<int>(s.BannerSize), 0);
             EXPECT_EQ(TGSettings::GetBannerSize(), BannerSizes::SMART);
             EXPECT_EQ(TGSettings::GetBannerPosition(), 0);
             EXPECT_EQ(s.MEDKEY_Apple, "apple-key");
         }},
        {"keys with blanks around them", Platforms::Google,
         R"(reply={"Data":[]})" "\n"
         R"({"Data":[{"Platform":"Google","Network":"ISKey","AdKey":"  k1 \t"},{"Platform":"Google","Network":"FBAppId","AdKey":" fb "},)"
         R"({"Platform":"Google","Network":"ISKey","AdKey":" k2 "},{"Platform":"Web","Network":"ISKey","AdKey":"x"},)"
         R"({"Platform":"Google","Network":"Other","AdKey":"y"}]})",
         "Mediation data fetched from server !",
         [](const TGSettings& s) {
             // Two ISKey rows arrive for Google, "  k1 \t" and then " k2 ". The Web row comes
             // later still with "x" but does not touch the Google key, so the result is "k2".
             EXPECT_EQ(s.MEDKEY_Google, "k2") << "a later row wins, trimmed";
             EXPECT_EQ(s.Google_IDs.ISKey, " k2 ") << "the raw record keeps the blanks";
             EXPECT_EQ(s.Facebook_AppID, "fb");
         }},
        {"Invalid anywhere", Platforms::Google, "reply=Project 1001: Invalid signature", "Project 1001: Invalid signature",
         builtIn},
        {"Failed anywhere", Platforms::Google, R"(reply={"Data":[]} Failed)", R"({"Data":[]} Failed)", builtIn},
        {"No Data", Platforms::Google, "reply=No Data", "Mediation data is not available on the server for this project!",
         builtIn},
        {"an HTTP error", Platforms::Google, "status=500", "HTTP 500", builtIn},
        {"a dropped connection", Platforms::Google, "drop",
         "Server returned nothing (no headers, no data): Empty reply from server", builtIn},
        {"one line only", Platforms::Google, R"(reply={"Data":[{"Platform":"Google","BannerSize":1,"BannerPosition":1}]})",
         "Mediation data reply of /tg/fetchServerAdIds.php not applied: it holds fewer than two lines", builtIn},
        {"a line that is not JSON", Platforms::Google, R"(reply={"Data":[]})" "\n" R"({"Data":[{"Platform":"Goo)",
         "Mediation data reply of /tg/fetchServerAdIds.php not applied: its ID line does not read (not valid JSON)", builtIn},
        {"a banner line of the wrong shape", Platforms::Google, R"(reply={"Data":{"Platform":"Google"}})" "\n" R"({"Data":[]})",
         "", builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the log and the server's answer of one case out of the
        // next.
        SyncWorld world;
        // Has to precede Fetch, because the platform decides which rows of the reply apply.
        TGSettings::SetPlatform(c.platform);
        const auto lines = Fetch(world, c.fault);
        // Indexes 0 to 2 are read directly below and the start line comes after them, so fewer
        // than four lines cannot be right. Stopping here also prevents a read past the end.
        ASSERT_GE(lines.size(), 4u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "Initializing Mediation!");
        EXPECT_EQ(lines[1], "Fetching mediation data from server !");
        if (!c.line.empty()) {
            EXPECT_EQ(lines[2], c.line);
        } else {
            // The line goes on with details of the parse error, so only its fixed beginning is
            // compared.
            EXPECT_TRUE(lines[2].starts_with("Mediation data reply of /tg/fetchServerAdIds.php not applied: its banner line"))
                << lines[2];
        }
        // Searching from index 3 proves the order too: the start is logged after the outcome, not
        // before it.
        EXPECT_TRUE(ReachesStart(lines, 3)) << testing::PrintToString(lines);
        c.check(TGSettings::Instance());
    }
}

TEST(MediationFetch, TheFormCarriesTheMediationSettingsSignatureAndPlatformAndTheSharedProjectNumber) {
    SyncWorld world;
    TGSettings::SetPlatform(Platforms::Amazon);
    // Set before Fetch, because the form is built during that call; the number then has to appear
    // in the ProjectId field.
    PTKSettings::Instance().ProjectID = -1;
    const auto lines = Fetch(world, "");
    // The expected list has one entry, so exactly one form may have been sent. Its fields are an
    // array of pairs and not an object, which makes their order part of the comparison.
    EXPECT_EQ(world.server.FieldsOf(MediationPath),
              std::vector<nlohmann::ordered_json>{
                  nlohmann::ordered_json::parse(R"([["Signature","<hidden>"],["ProjectId","-1"],["Platform","Amazon"]])")});
    // The stand-in knows no project -1; its refusal carries "Invalid".
    EXPECT_EQ(lines[2], "Invalid project: -1 is not on this server");
    // Even a project the server refuses must not keep the mediation from starting.
    EXPECT_TRUE(ReachesStart(lines, 3)) << testing::PrintToString(lines);
}

}  // namespace
}  // namespace SyncTests
