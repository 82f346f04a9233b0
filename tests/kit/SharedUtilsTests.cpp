/*
 * Checks the SharedUtils helpers, the text form of ad types and the JSON array wrapper, mostly
 * through tables of inputs and expected results. SharedUtils keeps the project identity, platform
 * and log switch in static fields, so the tests that set them do it under a TestEngine, whose
 * teardown puts the starting values back. The sync checklist test also points a process-wide
 * environment variable at a folder of its own, and has to restore it and reset Application before
 * it ends. The JsonHelper tests work on text alone and need no engine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Platform/Application.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Testing/TestEngine.h"
#include "shared/JsonHelper.h"
#include "shared/MediationData.h"
#include "shared/SharedUtils.h"

using namespace HalvaneInteractive::Shared;
using Engine::TestEngine;

TEST(SharedUtils, TheReplyErrorRuleFindsTheFourWordsAnywhereInAnyCase) {
    struct Case {
        const char* reply;
        bool kitError;          // HasError_PTK(reply, false)
        bool kitErrorIgnoring;  // HasError_PTK(reply, true)
        bool layersError;       // HasError_TG(reply)
    };
    // The flag forgives only the word failed: "Request failed" is an error without it and none
    // with it, while "failed and sorry" stays an error because of its other word. The match is on
    // plain text, so a word inside a JSON value counts too, as in "key-INVALID-here".
    const std::vector<Case> cases = {
        {"", false, false, false},
        {"{\"Data\":[{\"ProjectId\":\"12\"}]}", false, false, false},
        {"Request failed", true, false, true},
        {"Project FAILED to load", true, false, true},
        {"Sorry, no project with this id", true, true, true},
        {"Invalid signature", true, true, true},
        {"{\"Data\":[{\"MediationKey\":\"key-INVALID-here\"}]}", true, true, true},
        {"Version mismatch", true, true, true},
        {"failed and sorry", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(SharedUtils::HasError_PTK(c.reply, false), c.kitError);
        EXPECT_EQ(SharedUtils::HasError_PTK(c.reply, true), c.kitErrorIgnoring);
        EXPECT_EQ(SharedUtils::HasError_TG(c.reply), c.layersError);
    }
}

TEST(SharedUtils, TheSixLogUtilitiesWriteTheirPrefixAtInformationLevelOnlyWhileLogsAreOn) {
    struct Utility {
        // A plain function pointer, so all six utilities must stay static and keep this one
        // signature.
        void (*write)(std::string_view);
        const char* prefix;
    };
    const std::vector<Utility> utilities = {
        {&SharedUtils::ShowMessage_PTK, "Portico: "}, {&SharedUtils::ShowWarning_PTK, "Portico: "},
        {&SharedUtils::ShowError_PTK, "Portico: "},   {&SharedUtils::ShowMessage_TG, "Coinrise: "},
        {&SharedUtils::ShowWarning_TG, "Coinrise: "}, {&SharedUtils::ShowError_TG, "Coinrise: "},
    };
    TestEngine engine;
    // If logs were already on, the check for dropped lines would be testing the wrong state.
    ASSERT_FALSE(SharedUtils::EnableLogs);
    for (const Utility& u : utilities) u.write("dropped line");
    EXPECT_FALSE(engine.LogContains("dropped line"));

    SharedUtils::EnableLogs = true;
    for (const Utility& u : utilities) {
        SCOPED_TRACE(u.prefix);
        engine.ClearLogs();
        u.write("vault door open");
        // Exactly one line, so a utility that wrote twice would fail.
        ASSERT_EQ(engine.Logs().size(), 1u);
        EXPECT_EQ(engine.Logs()[0].text, std::string(u.prefix) + "vault door open");
        // This holds for the warning and error utilities as well: their names do not change the
        // level they log at.
        EXPECT_EQ(engine.Logs()[0].level, Engine::LogLevel::Info);
    }
}

TEST(SharedUtils, TheSharedIdentityStartsUnsetAndEngineTeardownPutsItBack) {
    {
        TestEngine engine;
        SharedUtils::ProjectID = 77;
        SharedUtils::Signature = "sig";
        SharedUtils::EnableLogs = true;
        SharedUtils::Platform = Platforms::Amazon;
    }
    // -1 stands for no project set; the 77 from the block above must be gone.
    EXPECT_EQ(SharedUtils::GetProjectId(), -1);
    EXPECT_EQ(SharedUtils::Signature, "");
    EXPECT_FALSE(SharedUtils::EnableLogs);
    EXPECT_FALSE(SharedUtils::TestAds);
    // Brand, Category and TestAds were not changed above, so their checks pin the starting values
    // instead of the clean-up.
    EXPECT_EQ(SharedUtils::Brand, Brands::Thimblewick);
    EXPECT_EQ(SharedUtils::GetCurrentPlatform(), Platforms::Google);
    EXPECT_EQ(SharedUtils::Category, ProjectCategory::Arcade);
}

TEST(SharedUtils, ConsentIsGivenOnlyWhenTheStoredPreferenceIsOne) {
    struct Case {
        // An empty optional means that the key is not stored at all, which is different from a
        // stored 0.
        std::optional<int> stored;
        bool consent;
    };
    // 2 and -1 are there to show that the rule is equality with one; a test for any non-zero value
    // would accept both.
    for (const Case& c : std::vector<Case>{{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        TestEngine engine;
        if (c.stored) Engine::PlayerPrefs::SetInt("ConsentGiven", *c.stored);
        EXPECT_EQ(SharedUtils::GDPRConsent(), c.consent);
    }
}

TEST(SharedUtils, StoreLinksOpenThePageOfTheCurrentPlatformAndNothingOnUDP) {
    struct Case {
        Platforms platform;
        const char* identifier;
        const char* url;  // nullptr: nothing is opened
    };
    // The Apple page takes a numeric id in its path, while Google and Amazon take the package name
    // as a query value. In the last row &, = and # become %26, %3D and %23, so they stay part of
    // that value.
    const std::vector<Case> cases = {
        {Platforms::Google, "com.quennick.vaultrun", "https://play.google.com/store/apps/details?id=com.quennick.vaultrun"},
        {Platforms::Apple, "1640000042", "itms-apps://itunes.apple.com/app/id1640000042"},
        {Platforms::Amazon, "com.quennick.vaultrun", "https://www.amazon.com/gp/mas/dl/android?p=com.quennick.vaultrun"},
        {Platforms::UDP, "com.quennick.vaultrun", nullptr},
        // An identifier from a server reply cannot add query keys or fragments to the page.
        {Platforms::Google, "com.evil&referrer=x#y", "https://play.google.com/store/apps/details?id=com.evil%26referrer%3Dx%23y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        TestEngine engine;
        SharedUtils::Platform = c.platform;
        SharedUtils::OpenAppURL(c.identifier);
        const auto& opened = Engine::Application::OpenedUrls();
        if (!c.url) {
            EXPECT_TRUE(opened.empty());
            // Nothing was opened, so there is no first entry for the checks below to look at.
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].url, c.url);
        EXPECT_TRUE(opened[0].allowed);
    }
}

TEST(SharedUtils, AnAdTypeWithoutAMemberBecomesItsDigitsAsText) {
    EXPECT_EQ(ToText(AdTypes::ICON), "ICON");
    EXPECT_EQ(ToText(AdTypes::REWARDED), "REWARDED");
    // 0 and 9 match no member, so the number itself becomes the text.
    EXPECT_EQ(ToText(static_cast<AdTypes>(0)), "0");
    EXPECT_EQ(ToText(static_cast<AdTypes>(9)), "9");
}

TEST(SharedUtils, TheSyncChecklistAnswersByTheEntrysPresenceNotItsFlag) {
    namespace fs = std::filesystem;
    TestEngine engine;
    fs::path root = fs::path(engine.DataDir()) / "project";
    fs::create_directories(root / "Resources");
    fs::create_directories(root / "ProjectSettings");
    const char* oldResources = std::getenv(Engine::Application::ResourcesEnvVar);
    // Copied at once, because changing the variable can invalidate the pointer from getenv. Later
    // the pointer only tells whether the variable was set.
    std::string saved = oldResources ? oldResources : "";
    setenv(Engine::Application::ResourcesEnvVar, (root / "Resources").c_str(), 1);
    // Has to follow the change of the variable, so that the paths checked next come from the new
    // folder.
    Engine::Application::Reset();

    // ProjectSettings lies beside Resources, so the path is built from the parent of the Resources
    // folder.
    EXPECT_EQ(SharedUtils::GetSavePath(), (root / "ProjectSettings" / "ProjectMeta.asset").string());
    EXPECT_FALSE(SharedUtils::GetMeta().has_value());
    // Without a meta file nothing counts as synced, and asking is not an error.
    EXPECT_FALSE(SharedUtils::IsSynced(SharedUtils::SyncTypes::Project, "Google", false));

    ProjectMeta meta(12, "1.0");
    // The flags are set against what one would expect: the icon entry holds false and must still
    // answer true, because only its presence counts.
    meta.CheckList.emplace_back("Google", "Icon", false);
    meta.AdCompleted.emplace_back("Apple", "Interstitial", true);
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before the first query.
    std::ofstream(SharedUtils::GetSavePath()) << Engine::ToJsonText(meta, 4);

    struct Case {
        SharedUtils::SyncTypes type;
        const char* platform;
        bool interstitial;
        bool synced;
    };
    // The boolean picks the list: false looks in CheckList, true in AdCompleted. Icon for Google
    // is found with false, but not with true, since AdCompleted holds only the Apple interstitial.
    // Platform names are case-sensitive, so "google" finds nothing.
    const std::vector<Case> cases = {
        {SharedUtils::SyncTypes::Icon, "Google", false, true},
        {SharedUtils::SyncTypes::Icon, "google", false, false},
        {SharedUtils::SyncTypes::Icon, "Apple", false, false},
        {SharedUtils::SyncTypes::Icon, "Google", true, false},
        {SharedUtils::SyncTypes::Interstitial, "Apple", true, true},
        {SharedUtils::SyncTypes::Interstitial, "Apple", false, false},
        {SharedUtils::SyncTypes::Video, "Google", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Engine::EnumName(c.type)) + " " + c.platform + (c.interstitial ? " ads" : ""));
        EXPECT_EQ(SharedUtils::IsSynced(c.type, c.platform, c.interstitial), c.synced);
    }

    // A variable that was absent before is removed again, because setting it to empty text would
    // not be the same.
    if (oldResources) setenv(Engine::Application::ResourcesEnvVar, saved.c_str(), 1);
    else unsetenv(Engine::Application::ResourcesEnvVar);
    // Without this second reset later tests could still get paths in this test's folder.
    Engine::Application::Reset();
}

TEST(JsonHelper, AnArrayTravelsAsTheValueOfTheSingleKeyData) {
    std::vector<MediationData> keys = {{"key-one", "Google"}, {"key-two", "Apple"}};
    std::string compact = JsonHelper::ToJson(keys);
    EXPECT_EQ(compact,
              "{\"Data\":[{\"MediationKey\":\"key-one\",\"Platform\":\"Google\"},"
              "{\"MediationKey\":\"key-two\",\"Platform\":\"Apple\"}]}");
    std::string pretty = JsonHelper::ToJson(keys, true);
    // Pretty text indents by four spaces, so the key starts a line of its own.
    EXPECT_NE(pretty.find("\n    \"Data\": ["), std::string::npos);

    // Reads the pretty form back, which shows that the added white space does not matter to the
    // reader.
    std::vector<MediationData> back = JsonHelper::FromJson<MediationData>(pretty);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].MediationKey, "key-two");
    EXPECT_EQ(back[1].Platform, "Apple");
}

TEST(JsonHelper, AnEmptyArrayIsAnEmptyDataArrayBothWays) {
    EXPECT_EQ(JsonHelper::ToJson(std::vector<MediationData>{}), "{\"Data\":[]}");
    EXPECT_TRUE(JsonHelper::FromJson<MediationData>("{\"Data\":[]}").empty());
    // An object without the key reads the same as one with an empty array.
    EXPECT_TRUE(JsonHelper::FromJson<MediationData>("{}").empty());
}

TEST(JsonHelper, TextThatIsNotAWrappedArrayGivesAnEmptyArrayAndTheReason) {
    // Three different failures: text that is not JSON, a bare array without its wrapper, and a
    // Data value that is an object instead of an array.
    for (const char* text : {"Sorry, no data", "[{\"MediationKey\":\"k\"}]", "{\"Data\":{\"MediationKey\":\"k\"}}"}) {
        SCOPED_TRACE(text);
        // An empty result can also mean a valid empty list, so a caller needs this text to tell
        // the two apart. It is new for each input, so an earlier reason cannot satisfy the check.
        std::string error;
        EXPECT_TRUE(JsonHelper::FromJson<MediationData>(text, &error).empty());
        EXPECT_FALSE(error.empty());
    }
}
