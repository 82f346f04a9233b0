// The catalogue sync against the stand-in product server on loopback: the two catalogue
// requests, eligibility, pruning of local folders and the creative downloads.
#include <gtest/gtest.h>

#include "engine/Storage/Storage.h"
#include "tests/crosspromo/CrossPromoWorld.h"

namespace CrossPromoTesting {
namespace {

using Engine::Json;

// Listed in the order of the demo catalogue: three projects with four creatives apiece. The order
// matters, since the first test compares entries, requests and trace lines with it by position;
// index 1 is the interstitial of 2001.
const char* const DemoFiles[] = {"2001/icon.png", "2001/interstitial.jpg", "2001/native.png", "2001/video.mp4",
                                 "2002/icon.png", "2002/interstitial.jpg", "2002/native.png", "2002/video.mp4",
                                 "2003/icon.png", "2003/interstitial.jpg", "2003/native.png", "2003/video.mp4"};

// Two starts share one data folder. The first must fetch the two catalogue replies and then twelve
// creatives; the second must repeat the two catalogue requests but find the files on disk and
// fetch none. Changing the demo data means changing the literals here as well.
TEST(CatalogueSync, TheDemoCatalogueIsDownloadedOnceAndASecondStartDownloadsNothing) {
    CrossPromoWorld w;
    int loaded = 0, videoLoaded = 0;
    std::vector<std::string> order;
    // The handlers capture locals by reference and stay attached for both starts, which is why the
    // counts reach 2 at the end. The shared order vector records that loaded fires before video.
    HalvaneAds::OnHalvaneAdsLoaded.AddFunction([&] { ++loaded, order.push_back("loaded"); });
    HalvaneAds::OnHalvaneAdsVideoLoaded.AddFunction([&](Engine::VideoPlayer* player) {
        EXPECT_EQ(player, nullptr);
        ++videoLoaded, order.push_back("video");
    });

    HalvaneAds& ads = w.Start();
    ASSERT_TRUE(ads.FetchCompleted);
    EXPECT_EQ(order, (std::vector<std::string>{"loaded", "video"}));

    // The forms, in field order (the stand-in's log hides the signature's value).
    EXPECT_EQ(w.server.FieldsOf(CrossPromoProjects)[0],
              Json::parse(R"([["ProjectId","1001"],["Signature","<hidden>"],["Platform","Google"],)"
                          R"(["Brand","Quennick"],["Category","Action"]])"));
    EXPECT_EQ(w.server.FieldsOf(CrossPromoAdUrls)[0],
              Json::parse(R"([["ProjectId1","2001"],["ProjectId2","2002"],["ProjectId3","2003"],)"
                          R"(["Signature","<hidden>"],["Platform","Google"],["Count","3"]])"));

    ASSERT_EQ(ads.crossPromoData.size(), 3u);
    EXPECT_EQ(ads.crossPromoData[0].Project, 2001);
    EXPECT_EQ(ads.crossPromoData[0].PromoMessage,
              (std::vector<std::string>{"Outrun the fire in Ember Run!", "One more run through the flames."}));
    EXPECT_EQ(ads.crossPromoData[2].PromoMessage, (std::vector<std::string>{"Crack the clockwork vault before it resets."}));

    // Every creative, one after another in list order, byte for byte as the server has it.
    std::vector<std::string> expected = {CrossPromoProjects, CrossPromoAdUrls};
    ASSERT_EQ(ads.crossPromoURLs.size(), std::size(DemoFiles));
    for (std::size_t i = 0; i < std::size(DemoFiles); ++i) {
        EXPECT_EQ(ads.crossPromoURLs[i].FileLink, DemoFiles[i]);
        // The expected list starts with the two catalogue requests and gains one path per file, so
        // the comparison after the loop fixes the order and number of requests, not just their
        // presence.
        expected.push_back(std::string("/halvaneads/ads/") + DemoFiles[i]);
        EXPECT_EQ(ReadFile(w.Data() / DemoFiles[i]), ReadFile(DemoAds() / DemoFiles[i])) << DemoFiles[i];
    }
    EXPECT_EQ(w.Paths(), expected);
    ASSERT_EQ(w.Traced("downloaded").size(), std::size(DemoFiles));
    EXPECT_EQ(w.Traced("downloaded")[1]["format"], "INTERSTITIAL");
    EXPECT_EQ(w.Traced("downloaded")[1]["project"], 2001);
    EXPECT_EQ(w.Traced("downloaded")[1]["file"], "2001/interstitial.jpg");
    ASSERT_EQ(w.Traced("synced").size(), 1u);
    EXPECT_EQ(w.Traced("synced")[0]["entries"], std::size(DemoFiles));

    // The next start (a new component, as every start-up attaches one) finds every file.
    w.server->ClearRequests();
    w.trace.Restart();
    HalvaneAds& again = w.Start();
    EXPECT_TRUE(again.FetchCompleted);
    EXPECT_EQ(w.Paths(), (std::vector<std::string>{CrossPromoProjects, CrossPromoAdUrls}));
    EXPECT_TRUE(w.Traced("downloaded").empty());
    // Both events fire again although nothing was downloaded: they report that the catalogue is
    // ready, not that files arrived.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(videoLoaded, 2);
}

TEST(CatalogueSync, AProjectNotYetSyncedAsksTheServerNothing) {
    CrossPromoWorld w;
    // An id of -1 ends the start before any request. The log must equal this one message, so an
    // extra line would also fail the test.
    SharedUtils::ProjectID = -1;
    HalvaneAds& ads = w.Start();
    EXPECT_EQ(w.Lines(), std::vector<std::string>{"Project Id Not Created. Sync Project First"});
    EXPECT_TRUE(w.Paths().empty());
    EXPECT_FALSE(ads.FetchCompleted);
}

// The projects reply: what reaches crossPromoData, and whether the sync goes on to the entries.
TEST(CatalogueSync, ProjectsReplies) {
    // A good reply holds a project line, then a line of messages. A row gives the reply or fault
    // to serve, the project entries expected, whether the second request follows, and the error
    // text.
    struct Case {
        const char* name;
        std::string reply;     // the projects reply ("" = the demo data's)
        const char* switches;  // or a fault of the projects path
        std::vector<std::pair<int, std::vector<std::string>>> projects;
        bool asksForEntries;
        const char* errorLine;  // the error logged, or "" for none
    };
    // The messages stand in another order than the project lines. Joined on project number, 12
    // collects "twelve" and "again" in the order they appear, 40 gets "forty", and 99 is dropped
    // since no project line names it.
    const std::string texts = R"({"Data":[{"Project":40,"PromoMessage":"forty"},{"Project":12,"PromoMessage":"twelve"},)"
                              R"({"Project":99,"PromoMessage":"not promoted"},{"Project":12,"PromoMessage":"again"}]})";
    // The project line decides order and count: a project listed twice stays twice with the same
    // messages, and 7, which has no message, stays with an empty list. A stop phrase empties the
    // result even after valid lines, and is found whatever its case. Stop phrases log no error,
    // while unreadable replies and transport faults do.
    const Case cases[] = {
        {"IdKey", R"({"Data":[{"Id":12},{"Id":40}]})" "\n" + texts, "", {{12, {"twelve", "again"}}, {40, {"forty"}}}, true, ""},
        {"ProjectKey", R"({"Data":[{"Project":40}]})" "\n" + texts, "", {{40, {"forty"}}}, true, ""},
        {"ListedTwice", R"({"Data":[{"Id":40},{"Id":40},{"Id":7}]})" "\n" + texts, "",
         {{40, {"forty"}}, {40, {"forty"}}, {7, {}}}, true, ""},
        {"CrLfLines", "{\"Data\":[{\"Id\":12}]}\r\n" + texts + "\r\n", "", {{12, {"twelve", "again"}}}, true, ""},
        {"NoPromoFirst", "No Promo Message Synced", "", {}, false, ""},
        {"NoPromoAfterValidLines", R"({"Data":[{"Id":12}]})" "\n" + texts + "\nNo Promo Message Synced", "", {}, false, ""},
        {"ErrorWord", "Invalid signature: mismatch for project 1001", "", {}, false, ""},
        {"ErrorWordAnyCase", "SORRY, down for upkeep", "", {}, false, ""},
        {"OneLine", R"({"Data":[{"Id":12}]})", "", {}, false,
         "Cross-promotion reply of /halvaneads/scripts/fetchcpproject.php not read: it holds fewer than two lines"},
        {"NotJson", "<html>\nmaintenance</html>", "", {}, false,
         "Cross-promotion reply of /halvaneads/scripts/fetchcpproject.php not read: its project line does not read"},
        {"WrongType", R"({"Data":[{"Id":"twelve"}]})" "\n" + texts, "", {}, false,
         "Cross-promotion reply of /halvaneads/scripts/fetchcpproject.php not read: its project line does not read"},
        {"Http500", "", "status=500,reply=boom", {}, false, "HTTP 500"},
        {"Dropped", "", "drop", {}, false, "Empty reply from server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrossPromoWorld w;
        // An empty reply or switches string means no override, so the fault rows leave the demo
        // reply in place and fail the request itself.
        if (!c.reply.empty()) w.Answer(CrossPromoProjects, c.reply);
        if (*c.switches) w.Fail(CrossPromoProjects, c.switches);
        // A refusal as the second reply ends the sync right after the projects stage, so
        // FetchCompleted is false in the good rows too, and only the request count tells whether
        // the sync went on.
        w.Answer(CrossPromoAdUrls, "Sorry, stop here");
        HalvaneAds& ads = w.Start();
        ASSERT_EQ(ads.crossPromoData.size(), c.projects.size());
        for (std::size_t i = 0; i < c.projects.size(); ++i) {
            EXPECT_EQ(ads.crossPromoData[i].Project, c.projects[i].first);
            EXPECT_EQ(ads.crossPromoData[i].PromoMessage, c.projects[i].second);
        }
        EXPECT_EQ(w.server.FieldsOf(CrossPromoAdUrls).size(), c.asksForEntries ? 1u : 0u);
        EXPECT_FALSE(ads.FetchCompleted);
        EXPECT_TRUE(w.Traced("synced").empty());
        bool anyError = false;
        for (const auto& line : w.engine.Logs()) anyError = anyError || line.text.starts_with("Coinrise: ");
        if (*c.errorLine) EXPECT_TRUE(w.HasLine(c.errorLine)) << testing::PrintToString(w.Lines());
        else EXPECT_FALSE(anyError) << testing::PrintToString(w.Lines());
    }
}

TEST(CatalogueSync, TheAdUrlFormNamesEveryProjectInOrderThenSignaturePlatformAndCount) {
    // Project fields are numbered from 1, and Count is the number of projects: ids 12 and 40 give
    // ProjectId1, ProjectId2 and Count 2. With no projects the form is still sent, with Count 0.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Data":[{"Id":12},{"Id":40}]})",
         R"([["ProjectId1","12"],["ProjectId2","40"],["Signature","<hidden>"],["Platform","Google"],["Count","2"]])"},
        {R"({"Data":[]})", R"([["Signature","<hidden>"],["Platform","Google"],["Count","0"]])"},
    };
    for (const auto& [projects, form] : cases) {
        SCOPED_TRACE(projects);
        CrossPromoWorld w;
        w.Answer(CrossPromoProjects, std::string(projects) + "\n{\"Data\":[]}");
        // An entries reply that reads but is empty gives one logged line and no completion, so the
        // test ends once the form has been sent.
        w.Answer(CrossPromoAdUrls, R"({"Data":[]})");
        HalvaneAds& ads = w.Start();
        ASSERT_EQ(w.server.FieldsOf(CrossPromoAdUrls).size(), 1u);
        EXPECT_EQ(w.server.FieldsOf(CrossPromoAdUrls)[0], Json::parse(form));
        EXPECT_EQ(w.CountLine("No Id Fetch. Check the server"), 1);
        EXPECT_FALSE(ads.FetchCompleted);
    }
}

TEST(CatalogueSync, OnlyProjectsWithAnIconAndAnInterstitialStayAndTheOthersFoldersArePruned) {
    CrossPromoWorld w;
    // Local state before the start: folders of projects promoted or not, and things that are
    // no project's folder.
    for (const char* folder : {"2001", "2002", "77", "0077", " 88", "+66", "abc", "1234-old", "2147483648"})
        WriteFile(w.Data() / folder / "old.png", "old");
    WriteFile(w.Data() / "55", "a plain file named like a project");

    // An entry takes project, format and link; here 1 goes with icons, 2 with interstitials and 4
    // with videos. Project 2001 has both needed formats, 2002 lacks the interstitial and 2003
    // lacks both, so eligibility can be settled only after the whole list has been read.
    w.Answer(CrossPromoAdUrls,
             Wrapped({Entry(2001, 4, "2001/video.mp4"),  // before its project's icon: still eligible
                      Entry(2002, 1, "2002/icon.png"), Entry(2001, 1, "2001/icon.png"), Entry(2002, 4, "2002/video.mp4"),
                      Entry(2001, 2, "2001/interstitial.jpg"), Entry(2003, 4, "2003/video.mp4"),
                      Entry(2003, 4, "2003/video.mp4")}));
    HalvaneAds& ads = w.Start();
    ASSERT_TRUE(ads.FetchCompleted);

    std::vector<std::string> kept;
    for (const CrossPromoURL& entry : ads.crossPromoURLs) kept.push_back(entry.FileLink);
    EXPECT_EQ(kept, (std::vector<std::string>{"2001/video.mp4", "2001/icon.png", "2001/interstitial.jpg"}));
    // One warning per record of a project that is not eligible.
    EXPECT_EQ(w.CountLine("Interstitial Ad Hasn't Been Synced"), 2);
    // 2002 and 2003 have two records apiece, hence 2 and 2. The shorter message is the tail of
    // this one, so the count of 2 above, not 4, relies on CountLine matching whole lines.
    EXPECT_EQ(w.CountLine("Icon AdInterstitial Ad Hasn't Been Synced"), 2);

    // Folder names that read as a number are pruned, even with leading zeros, a leading space or a
    // plus sign.
    for (const char* gone : {"2002", "77", "0077", " 88", "+66"}) EXPECT_FALSE(fs::exists(w.Data() / gone)) << gone;
    // 2001 is eligible and keeps even a file the catalogue does not list, two names are not wholly
    // numeric, and 2147483648 is one above the largest 32-bit signed int, so it is no project
    // number. 55 is a file, not a folder.
    for (const char* stays : {"2001/old.png", "abc/old.png", "1234-old/old.png", "2147483648/old.png", "55"})
        EXPECT_TRUE(fs::exists(w.Data() / stays)) << stays;
    EXPECT_EQ(w.Paths(true), (std::vector<std::string>{"/halvaneads/ads/2001/video.mp4", "/halvaneads/ads/2001/icon.png",
                                                       "/halvaneads/ads/2001/interstitial.jpg"}));
}

TEST(CatalogueSync, WithoutAnyEligibleProjectEveryNumberedFolderGoesAndNothingIsDownloaded) {
    CrossPromoWorld w;
    WriteFile(w.Data() / "2001/icon.png", "old");
    WriteFile(w.Data() / "abc/keep.txt", "keep");
    // The two needed formats are present but split: 2001 has only an icon, 2002 only an
    // interstitial. Eligibility is per project, so neither passes, and 2001's existing folder goes
    // although the catalogue names its file.
    w.Answer(CrossPromoAdUrls, Wrapped({Entry(2001, 1, "2001/icon.png"), Entry(2002, 2, "2002/interstitial.jpg")}));
    HalvaneAds& ads = w.Start();
    EXPECT_FALSE(ads.FetchCompleted);
    EXPECT_TRUE(ads.crossPromoURLs.empty());
    EXPECT_EQ(w.CountLine("No Id Fetch. Check the server"), 1);
    EXPECT_FALSE(fs::exists(w.Data() / "2001"));
    EXPECT_TRUE(fs::exists(w.Data() / "abc/keep.txt"));
    EXPECT_TRUE(w.Paths(true).empty());
}

TEST(CatalogueSync, AdUrlRepliesThatStopTheSync) {
    // Pairs a reply with the error it must log. The refusal phrase ends the sync with no log line
    // at all; an empty reply, an array at the top and a string where a project number belongs are
    // read errors.
    const std::pair<const char*, const char*> cases[] = {
        {"Failed: no such project", ""},
        {"", "Cross-promotion reply of /halvaneads/scripts/fetchcpadurl.php not read: its entry line does not read"},
        {"[1,2]", "Cross-promotion reply of /halvaneads/scripts/fetchcpadurl.php not read: its entry line does not read"},
        {R"({"Data":[{"Project":"2001"}]})",
         "Cross-promotion reply of /halvaneads/scripts/fetchcpadurl.php not read: its entry line does not read"},
    };
    for (const auto& [reply, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(reply)));
        CrossPromoWorld w;
        // Folder 77 belongs to no promoted project and would be pruned if the sync reached that
        // step, so it serves as the probe for an early stop.
        WriteFile(w.Data() / "77/x.png", "old");
        w.Answer(CrossPromoAdUrls, reply);
        HalvaneAds& ads = w.Start();
        EXPECT_FALSE(ads.FetchCompleted);
        EXPECT_TRUE(ads.crossPromoURLs.empty());
        EXPECT_TRUE(fs::exists(w.Data() / "77/x.png")) << "nothing is pruned on a reply that stops the sync";
        if (*error) EXPECT_TRUE(w.HasLine(error)) << testing::PrintToString(w.Lines());
        else EXPECT_TRUE(w.Lines().empty()) << testing::PrintToString(w.Lines());
    }
}

// A failed or cut download is a warning: the entry stays without its file, the catalogue still
// completes, nothing lies under the final name, and the next start fetches it again.
TEST(CatalogueSync, AFailedOrCutDownloadLeavesNoFileAndIsFetchedAgainOnTheNextStart) {
    const std::pair<const char*, const char*> cases[] = {
        {"status=500", "Ads download Failed.HTTP 500"},
        {"truncate", "Ads download Failed."},
        {"drop", "Ads download Failed.Server returned nothing"},
    };
    for (const auto& [switches, warning] : cases) {
        SCOPED_TRACE(switches);
        CrossPromoWorld w;
        // One of the twelve downloads fails, so eleven trace lines are expected while the entry
        // list keeps its twelve.
        w.Fail("/halvaneads/ads/2002/interstitial.jpg", switches);
        HalvaneAds& ads = w.Start();
        EXPECT_TRUE(ads.FetchCompleted);
        EXPECT_TRUE(w.HasLine(warning)) << testing::PrintToString(w.Lines());
        EXPECT_EQ(ads.crossPromoURLs.size(), std::size(DemoFiles));
        EXPECT_EQ(w.Traced("downloaded").size(), std::size(DemoFiles) - 1);
        EXPECT_EQ(Engine::Storage::ListFolder("2002"), (std::vector<std::string>{"icon.png", "native.png", "video.mp4"}));
        for (const auto& entry : fs::directory_iterator(w.Data() / "2002"))
            EXPECT_NE(entry.path().filename(), "interstitial.jpg") << "no temporary or partial file either";

        // Lifting the fault and forgetting earlier requests leaves the data folder as it was, so
        // the second start must ask for just the missing file.
        w.server->ClearFaults();
        w.server->ClearRequests();
        w.Start();
        EXPECT_EQ(w.Paths(true), (std::vector<std::string>{"/halvaneads/ads/2002/interstitial.jpg"}));
        EXPECT_EQ(ReadFile(w.Data() / "2002/interstitial.jpg"), ReadFile(DemoAds() / "2002/interstitial.jpg"));
    }
}

TEST(CatalogueSync, ADownloadLargerThanTheCapIsRefusedAndNotWritten) {
    CrossPromoWorld w;
    const auto interstitialSize = fs::file_size(DemoAds() / "2001/interstitial.jpg");
    const auto iconSize = fs::file_size(DemoAds() / "2001/icon.png");
    ASSERT_GT(interstitialSize, iconSize);
    // The cap equals the icon's size, so the icon sits exactly on the limit and passes, while the
    // larger interstitial is refused. The assertion above guards that premise.
    HalvaneAds::MaxCreativeBytes = iconSize;
    w.Answer(CrossPromoAdUrls, Wrapped({Entry(2001, 1, "2001/icon.png"), Entry(2001, 2, "2001/interstitial.jpg")}));
    HalvaneAds& ads = w.Start();
    EXPECT_TRUE(ads.FetchCompleted);
    EXPECT_TRUE(fs::exists(w.Data() / "2001/icon.png"));
    EXPECT_FALSE(fs::exists(w.Data() / "2001/interstitial.jpg"));
    EXPECT_TRUE(w.HasLine("Ads download Failed.reply is larger than " + std::to_string(iconSize) + " bytes"))
        << testing::PrintToString(w.Lines());
}

// A FileLink is outside input: one that would leave its project's folder is refused before any
// request, its entry kept without a file, and nothing is written outside.
TEST(CatalogueSync, FileLinksOutsideTheirProjectsFolderAreRefusedAndWriteNothingOutside) {
    // A row's link is served for project 12 next to a good second entry. The plant function
    // prepares the disk before the start; it is a plain function pointer, so the lambdas in the
    // table cannot capture anything.
    struct Case {
        const char* link;
        const char* reason;
        bool folderLinked;  // the project's folder itself leads outside: both entries are refused
        void (*plant)(const fs::path& data, const fs::path& outside);
    };
    auto none = [](const fs::path&, const fs::path&) {};
    const Case cases[] = {
        {"../x.png", "it holds \"..\"", false, none},
        {"/abs/x.png", "it is an absolute path", false, none},
        {"12/../../x.png", "it holds \"..\"", false, none},
        {"12/./../../x.png", "it holds \"..\"", false, none},
        {"12\\..\\..\\x.png", "it holds a backslash", false, none},
        {"C:/x.png", "it holds a colon (a drive letter)", false, none},
        {"12/x\n.png", "it holds a control character", false, none},
        {"13/x.png", "it does not name a file inside the project's folder 12", false, none},
        {"PlayerPrefs.json", "it does not name a file inside the project's folder 12", false, none},
        {"12", "it does not name a file inside the project's folder 12", false, none},
        {"12/sub/x.png", "it passes through a link", false,
         [](const fs::path& data, const fs::path& outside) {
             fs::create_directories(data / "12");
             // The link text itself is well formed here; only the folder on disk leads elsewhere,
             // so the check has to look at the file system as well as the string.
             fs::create_directory_symlink(outside, data / "12/sub");
         }},
        {"12/x.png", "it passes through a link", true,
         [](const fs::path& data, const fs::path& outside) {
             fs::create_directory_symlink(outside, data / "12");
         }},
        {"12/x.png", "it passes through a link", false,
         [](const fs::path& data, const fs::path& outside) {
             fs::create_directories(data / "12");
             fs::create_symlink(outside / "x.png", data / "12/x.png");  // dangling: the write would create it
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.link)));
        CrossPromoWorld w;
        Engine::TempFolder outside("outside");
        const fs::path out = outside.Path();
        c.plant(w.Data(), out);
        const fs::path parent = w.Data().parent_path();
        // The state before the start is recorded and compared afterwards, because the parent lies
        // outside the data folder and may already hold an x.png.
        const bool parentHadX = fs::exists(parent / "x.png");
        // Any creative request would be answered, so only the refusal keeps the bytes out.
        w.AnswerCreatives("\x89PNG creative bytes");
        // Icon and interstitial together make project 12 eligible; without the second entry the
        // first would be dropped as ineligible. The second download also shows that one refusal
        // does not stop the rest.
        w.Answer(CrossPromoAdUrls, Wrapped({Entry(12, 1, c.link), Entry(12, 2, "12/ok.png")}));
        HalvaneAds& ads = w.Start();

        EXPECT_TRUE(ads.FetchCompleted);
        ASSERT_EQ(ads.crossPromoURLs.size(), 2u);
        EXPECT_EQ(ads.crossPromoURLs[0].FileLink, c.link);
        EXPECT_EQ(w.Paths(true), c.folderLinked ? std::vector<std::string>{}
                                                : std::vector<std::string>{"/halvaneads/ads/12/ok.png"});
        EXPECT_TRUE(fs::is_empty(out));
        EXPECT_EQ(fs::exists(parent / "x.png"), parentHadX);
        EXPECT_FALSE(fs::exists("/abs/x.png"));
        ASSERT_EQ(w.Traced("refused").size(), c.folderLinked ? 2u : 1u);
        EXPECT_EQ(w.Traced("refused")[0]["file"], c.link);
        EXPECT_EQ(w.Traced("refused")[0]["reason"], c.reason);
        EXPECT_TRUE(w.engine.LogContains("Coinrise: creative \"" + std::string(c.link) + "\" of project 12 refused: " + c.reason));
        // The lookup refuses it too: nothing is read through it.
        EXPECT_EQ(ads.GetIcon(12), nullptr);
    }
}

TEST(CatalogueSync, AnAcceptedLinkGetsEveryMissingFolderAndDotPartsAreHarmless) {
    CrossPromoWorld w;
    w.AnswerCreatives("bytes");
    // One link needs two nested folders made and has a space in its name; the other holds a "."
    // part, which drops out of the path on disk, giving 12/inter.png.
    w.Answer(CrossPromoAdUrls, Wrapped({Entry(12, 1, "12/icons/large/a b.png"), Entry(12, 2, "12/./inter.png")}));
    HalvaneAds& ads = w.Start();
    EXPECT_TRUE(ads.FetchCompleted);
    EXPECT_EQ(ReadFile(w.Data() / "12/icons/large/a b.png"), "bytes");
    EXPECT_EQ(ReadFile(w.Data() / "12/inter.png"), "bytes");
    EXPECT_EQ(w.Paths(true).at(0), "/halvaneads/ads/12/icons/large/a b.png") << "escaped on the way, whole on arrival";
}

}  // namespace
}  // namespace CrossPromoTesting
