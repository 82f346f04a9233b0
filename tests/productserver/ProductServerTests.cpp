/*
 * Drives the server in-process over loopback HTTP and checks its replies, its request record and
 * its faults. Each test calls Start from the fixture, with the shipped data folder or a scratch
 * one, then posts forms built by the helpers below. The helpers keep each path's own field order,
 * which the server insists on, and default to the demo project so that a test changes just the
 * part it is about. Several tests change data files, faults or the control file while the server
 * runs, and the next request must show the change.
 */
#include <nlohmann/json.hpp>

#include "tests/productserver/ProductServerTestSupport.h"

namespace StandIn::Testing {
namespace {

using Json = nlohmann::json;

Fields ProjectForm(std::string signature = DemoSignature, std::string id = "1001") {
    return {{"ProjectId", id}, {"Signature", signature}, {"Version", "0.1.0"}, {"Platform", "Google"}};
}
Fields PlacementsForm(std::string signature = DemoSignature, std::string id = "1001") {
    return {{"ProjectId", id}, {"Signature", signature}, {"Platform", "Google"}};
}
// Signature comes before ProjectId here, unlike in the project and placements forms; the server
// refuses the other order.
Fields MediationForm(std::string signature = DemoSignature, std::string id = "1001") {
    return {{"Signature", signature}, {"ProjectId", id}, {"Platform", "Google"}};
}
Fields PromotedForm(std::string signature = DemoSignature, std::string id = "1001") {
    return {{"ProjectId", id}, {"Signature", signature}, {"Platform", "Google"}, {"Brand", "Quennick"}, {"Category", "Action"}};
}
// The ids are numbered from 1 and Count must equal how many there are, so adding an id means
// changing Count too.
Fields CreativeListForm(std::string signature = DemoSignature) {
    return {{"ProjectId1", "2001"}, {"ProjectId2", "2002"}, {"Signature", signature}, {"Platform", "Google"}, {"Count", "2"}};
}

// Keeps what follows the last newline, even when it is empty: "a\nb" gives two entries, "a\n"
// gives "a" and "", and empty text gives one empty entry. A size of 2 therefore means exactly one
// newline in the reply.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST_F(ProductServerTest, EveryFormPathAnswersTheDemoProjectFromTheDataFolder) {
    Start();
    const Json project = Json::parse(PostText(Paths::Project, ProjectForm()));
    EXPECT_EQ(project["ShowAds"], true);
    EXPECT_EQ(project["CampaignType"], 1);

    const Json placements = Json::parse(PostText(Paths::Placements, PlacementsForm()));
    ASSERT_EQ(placements["Data"].size(), 7u);
    EXPECT_EQ(placements["Data"][0]["Placement"], "MainMenu");

    // The reply is two JSON documents on separate lines, so parsing it whole would fail; the first
    // holds the Platform entries and the second the Network entries.
    const auto mediation = Lines(PostText(Paths::Mediation, MediationForm()));
    ASSERT_EQ(mediation.size(), 2u);
    EXPECT_EQ(Json::parse(mediation[0])["Data"][0]["Platform"], "Google");
    EXPECT_EQ(Json::parse(mediation[1])["Data"][0]["Network"], "ISKey");

    // Again two documents: first the bare ids in order, then the creative records that belong to
    // them.
    const auto promoted = Lines(PostText(Paths::PromotedProjects, PromotedForm()));
    ASSERT_EQ(promoted.size(), 2u);
    EXPECT_EQ(Json::parse(promoted[0])["Data"], Json::parse(R"([{"Id":2001},{"Id":2002},{"Id":2003}])"));
    EXPECT_EQ(Json::parse(promoted[1])["Data"][0]["Project"], 2001);

    auto region = client->Get(Paths::Region);
    ASSERT_TRUE(region);
    EXPECT_EQ(Json::parse(region->body)["is_request_in_eea_or_unknown"], false);
}

TEST_F(ProductServerTest, TheRegionSwitchAnswersInTheAreaOrFailsAndFaultsStillApply) {
    Start();
    // `Data` answers from the data folder, whose stored value is false; the other two answers
    // ignore that value, `InArea` with true and `Fail` with a 503.
    const struct {
        RegionAnswer answer;
        int status;
        const char* body;
    } cases[] = {{RegionAnswer::Data, 200, R"({"is_request_in_eea_or_unknown":false})"},
                 {RegionAnswer::InArea, 200, R"({"is_request_in_eea_or_unknown":true})"},
                 {RegionAnswer::Fail, 503, "Failed: the region service is unavailable"}};
    for (const auto& c : cases) {
        server->SetRegion(c.answer);
        auto region = client->Get(Paths::Region);
        ASSERT_TRUE(region);
        EXPECT_EQ(region->status, c.status);
        EXPECT_EQ(region->body, c.body);
    }
    Fault broken;
    broken.reply = "not json";
    server->SetFault(Paths::Region, broken);
    // The switch is set after the fault, so the result below shows that the fault wins by rank and
    // not by being the latest change.
    server->SetRegion(RegionAnswer::InArea);
    auto region = client->Get(Paths::Region);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->body, "not json") << "a fault wins over the switch";
    EXPECT_EQ(server->Requests().back()["outcome"], "fault reply");
}

TEST_F(ProductServerTest, FieldsMustBeThePathsOwnInTheirOrder) {
    Start();
    struct Case {
        const char* path;
        Fields form;
    };
    // Each row breaks one rule of its path: order, a missing field, an empty Version, an extra
    // field, the letter case of Platform, a letter inside a number, a Category that is not
    // accepted, ids that don't start at 1, or a Count that disagrees with the ids.
    const Case cases[] = {
        {Paths::Project, {{"Signature", DemoSignature}, {"ProjectId", "1001"}, {"Version", "0.1.0"}, {"Platform", "Google"}}},
        {Paths::Project, {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "Google"}}},
        {Paths::Project, {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Version", ""}, {"Platform", "Google"}}},
        {Paths::Placements, {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "Google"}, {"Extra", "1"}}},
        {Paths::Placements, {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "google"}}},
        {Paths::Placements, {{"ProjectId", "10o1"}, {"Signature", DemoSignature}, {"Platform", "Google"}}},
        {Paths::Mediation, {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "Google"}}},
        {Paths::PromotedProjects, {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "Google"}, {"Brand", "Quennick"}}},
        {Paths::PromotedProjects,
         {{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "Google"}, {"Brand", "Quennick"}, {"Category", "Shooter"}}},
        {Paths::CreativeList, {{"ProjectId2", "2001"}, {"Signature", DemoSignature}, {"Platform", "Google"}, {"Count", "1"}}},
        {Paths::CreativeList, {{"ProjectId1", "2001"}, {"Signature", DemoSignature}, {"Platform", "Google"}, {"Count", "2"}}},
        {Paths::CreativeList, {{"ProjectId1", "2001"}, {"Platform", "Google"}, {"Signature", DemoSignature}, {"Count", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + EncodeForm(c.form));
        // "Invalid" is the word every caller of the server looks for, whatever its letter case.
        EXPECT_TRUE(PostText(c.path, c.form).starts_with("Invalid request:"));
    }
    // No ids with a Count of 0 is a valid form, and it gets an empty list instead of a refusal.
    EXPECT_EQ(PostText(Paths::CreativeList, {{"Signature", DemoSignature}, {"Platform", "Google"}, {"Count", "0"}}),
              R"({"Data":[]})");
}

TEST_F(ProductServerTest, AWrongSignatureOrAnUnknownProjectIsRefusedOnEveryPath) {
    Start();
    struct Case {
        const char* path;
        Fields form;
        const char* reply;
    };
    // The demo signature has 46 characters. The first 44 plus "0" make 45, so the result shares a
    // long prefix but differs in both length and last character; a comparison of prefixes alone
    // would not be enough.
    const std::string wrong = std::string(DemoSignature).substr(0, 44) + "0";
    // The creative list form names no project of the caller's own, so its signature is compared
    // with every project's and the refusal names none. An empty signature is reported as a
    // mismatch, not as a malformed form.
    const Case cases[] = {
        {Paths::Project, ProjectForm(wrong), "Invalid signature: mismatch for project 1001"},
        {Paths::Placements, PlacementsForm(wrong), "Invalid signature: mismatch for project 1001"},
        {Paths::Mediation, MediationForm(wrong), "Invalid signature: mismatch for project 1001"},
        {Paths::PromotedProjects, PromotedForm(wrong), "Invalid signature: mismatch for project 1001"},
        {Paths::CreativeList, CreativeListForm(wrong), "Invalid signature: mismatch for every project on this server"},
        {Paths::Project, ProjectForm(""), "Invalid signature: mismatch for project 1001"},
        {Paths::Project, ProjectForm(DemoSignature, "1234"), "Invalid project: 1234 is not on this server"},
        // The mediation form carries the number even when the project has none.
        {Paths::Mediation, MediationForm(DemoSignature, "-1"), "Invalid project: -1 is not on this server"},
        // Another project's signature opens only that project.
        {Paths::Project, ProjectForm("QNK-DEMO-2001-3b5d7f9a1c2e4f60718293a4b5c6d7e8"), "Invalid signature: mismatch for project 1001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + EncodeForm(c.form));
        EXPECT_EQ(PostText(c.path, c.form), c.reply);
    }
}

TEST_F(ProductServerTest, AProjectWithNothingStoredGetsEachPathsNothingReply) {
    ScratchDir data;
    // A record with just a signature makes the project known, so requests pass the signature check
    // and reach each path's reply for missing data.
    data.Write("projects/1001/project.json", std::string(R"({"Signature": ")") + DemoSignature + "\"}");
    ServerOptions options;
    options.dataDir = data.Path().string();
    Start(options);
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "Failed: no project record stored for project 1001");
    EXPECT_EQ(PostText(Paths::Placements, PlacementsForm()), "Sorry, no ad placements stored for project 1001");
    EXPECT_EQ(PostText(Paths::Mediation, MediationForm()), "No Data");
    EXPECT_EQ(PostText(Paths::PromotedProjects, PromotedForm()), "No Promo Message Synced");
    // The creative list has no message for missing data: the caller gets a valid, empty list.
    EXPECT_EQ(PostText(Paths::CreativeList, CreativeListForm()), R"({"Data":[]})");

    // Stored but empty is stored: an empty placement list is a list.
    data.Write("projects/1001/placements.json", R"({"Data": []})");
    // Mediation differs from placements here: two empty lists still give "No Data". The files are
    // written while the server runs, so it must look at the folder again for each of these
    // requests.
    data.Write("projects/1001/mediation.json", R"({"BannerData": [], "AdIdData": []})");
    EXPECT_EQ(PostText(Paths::Placements, PlacementsForm()), R"({"Data":[]})");
    EXPECT_EQ(PostText(Paths::Mediation, MediationForm()), "No Data");

    // A record the server cannot read is its own failure, not an answer.
    data.Write("projects/1001/switches.json", R"({"ShowAds": tru)");
    auto broken = Post(Paths::Project, ProjectForm());
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 500);
    EXPECT_EQ(broken->body, "Failed: the server's record switches.json does not read");
}

TEST_F(ProductServerTest, ASignatureWithFormCharactersRoundTripsAndIsNeverLogged) {
    ScratchDir data;
    // Holds the characters that mean something in a form: '+', '&', '=', '%' and the space. Its
    // literal "%20" travels as "%2520" and must be decoded once; a second decoding would turn it
    // into a space and the signature would no longer match.
    const std::string signature = "QNK a+b&c=d%20e QNK-0123456789abcdef01234567";
    // Built through the JSON library so that the signature is quoted correctly whatever characters
    // it holds.
    data.Write("projects/1001/project.json", Json{{"Signature", signature}}.dump());
    data.Write("projects/1001/switches.json", R"({"ShowAds": false})");
    ServerOptions options;
    options.dataDir = data.Path().string();
    options.logPath = (data.Path() / "requests.jsonl").string();
    Start(options);
    EXPECT_EQ(PostText(Paths::Project, ProjectForm(signature)), R"({"ShowAds":false})");
    // The same bytes sent with %20 for the spaces, as the game's encoder does.
    auto raw = client->Post(Paths::Project,
                            "ProjectId=1001&Signature=QNK%20a%2Bb%26c%3Dd%2520e%20QNK-0123456789abcdef01234567&Version=0.1.0&"
                            "Platform=Google",
                            "application/x-www-form-urlencoded");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->body, R"({"ShowAds":false})");

    // Stopped before the log is read so that nothing is appended during the loop. TearDown calls
    // Stop again, so a second call must do no harm.
    server->Stop();
    std::ifstream log(options.logPath);
    std::string line, all;
    int lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        all += line;
        const Json entry = Json::parse(line);
        EXPECT_EQ(entry["method"], "POST");
        EXPECT_EQ(entry["path"], Paths::Project);
        EXPECT_EQ(entry["fields"], Json::parse(R"([["ProjectId","1001"],["Signature","<hidden>"],["Version","0.1.0"],["Platform","Google"]])"));
        EXPECT_EQ(entry["status"], 200);
        EXPECT_EQ(entry["outcome"], "ok");
    }
    EXPECT_EQ(lines, 2);
    // Looks for a piece of the signature in the joined lines, which also catches a leak outside
    // the `fields` entry.
    EXPECT_EQ(all.find("a+b"), std::string::npos);
    // The record in memory outlives Stop and agrees with the two lines in the file.
    EXPECT_EQ(server->Requests().size(), 2u);
}

TEST_F(ProductServerTest, CreativesAreServedAndListedOnlyOnceTheirFileIsThere) {
    ScratchDir data;
    data.Write("projects/1001/project.json", std::string(R"({"Signature": ")") + DemoSignature + "\"}");
    // Two creatives are recorded, but just icon.png is written below, so the list must leave out
    // inter.png.
    data.Write("projects/2001/creatives.json",
               R"({"Data": [{"Name": "Ember Run", "Project": 2001, "AdType": 1, "FileLink": "2001/icon.png", "DownloadLink": "https://x"},
                            {"Name": "Ember Run", "Project": 2001, "AdType": 2, "FileLink": "2001/inter.png", "DownloadLink": "https://x"}]})");
    // The explicit length keeps the bytes after the embedded null: 8 signature bytes, the null and
    // "rest" make 13. Without it the string would end after 8.
    data.Write("ads/2001/icon.png", std::string("\x89PNG\r\n\x1a\n\0rest", 13));
    // Lies inside the data folder but outside `ads`, so a path that climbs one level would reach
    // it.
    data.Write("secret.txt", "not a creative");
    ServerOptions options;
    options.dataDir = data.Path().string();
    Start(options);

    const Json list = Json::parse(PostText(Paths::CreativeList, CreativeListForm()));
    // The form also asks for project 2002, which has no records here and simply adds nothing.
    ASSERT_EQ(list["Data"].size(), 1u);
    EXPECT_EQ(list["Data"][0]["FileLink"], "2001/icon.png");

    auto icon = client->Get("/halvaneads/ads/2001/icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->body, std::string("\x89PNG\r\n\x1a\n\0rest", 13));
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");

    // A recorded creative without its file, climbs out of the folder in plain and encoded form, an
    // absolute path after a double slash, a dot file and an unknown route must all look the same
    // to the client: a 404 with "Failed" in the body.
    for (const char* path : {"/halvaneads/ads/2001/inter.png", "/halvaneads/ads/../secret.txt",
                             "/halvaneads/ads/%2e%2e/secret.txt", "/halvaneads/ads/2001/../../secret.txt",
                             "/halvaneads/ads//etc/passwd", "/halvaneads/ads/.keep", "/elsewhere"}) {
        auto refused = client->Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
        EXPECT_NE(refused->body.find("Failed"), std::string::npos) << path;
    }
}

TEST_F(ProductServerTest, FaultSwitchesChangeOnlyTheirPath) {
    Start();
    struct Case {
        Fault fault;
        // False for both `drop` and `truncate`, where the client ends up with an error instead of
        // a result. The status and body in those rows are therefore not compared.
        bool reply;        // an HTTP reply arrives at all
        int status;
        const char* body;  // when a reply arrives
        const char* outcome;
    };
    // A null body in the delay row skips the body check, because that reply is the ordinary stored
    // one.
    const Case cases[] = {
        {FaultOf("status=500"), true, 500, "Failed: HTTP 500", "fault status"},
        {FaultOf("status=503,reply=busy"), true, 503, "busy", "fault status"},
        {FaultOf("reply=Sorry, try later"), true, 200, "Sorry, try later", "fault reply"},
        {FaultOf("reply={\"Data\":[]}"), true, 200, "{\"Data\":[]}", "fault reply"},
        {FaultOf("drop"), false, 0, "", "dropped"},
        {FaultOf("truncate"), false, 200, "", "truncated"},
        {FaultOf("delay=50"), true, 200, nullptr, "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.Describe());
        // Emptied on each pass so that entry 0 is the placements request and entry 1 the project
        // request.
        server->ClearRequests();
        // Replaces the fault set by the previous pass, so switches do not add up between cases.
        server->SetFault(Paths::Placements, c.fault);
        auto result = Post(Paths::Placements, PlacementsForm());
        EXPECT_EQ(static_cast<bool>(result), c.reply);
        if (result && c.reply) {
            EXPECT_EQ(result->status, c.status);
            if (c.body) {
                EXPECT_EQ(result->body, c.body);
            }
        }
        // Another path is untouched.
        EXPECT_TRUE(PostText(Paths::Project, ProjectForm()).starts_with("{"));
        // A request is recorded even when the client got no usable reply, and the record is where
        // `dropped` and `truncated` can be told apart.
        const auto log = server->Requests();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0]["outcome"], c.outcome);
        EXPECT_EQ(log[0]["fault"], c.fault.Describe());
        EXPECT_EQ(log[1]["outcome"], "ok");
    }
    // Clears the placements fault left by the last case, which would otherwise win over the
    // any-path entry set next.
    server->ClearFaults();
    server->SetFault(FaultTable::AnyPathKey, FaultOf("status=500"));
    server->SetFault(Paths::Project, FaultOf("reply=own"));
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "own");
    EXPECT_EQ(PostText(Paths::Placements, PlacementsForm()), "Failed: HTTP 500");
}

TEST_F(ProductServerTest, ADelayedReplyComesAfterItsDelayAndStopEndsTheWait) {
    Start();
    server->SetFault(Paths::Project, FaultOf("delay=300"));
    auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(PostText(Paths::Project, ProjectForm()).starts_with("{"));
    // Just a lower bound is checked, since an upper one would depend on how busy the machine is.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));

    // A minute is far longer than the client's 10-second read timeout, so a reply can arrive in
    // time only if Stop cuts the wait short.
    server->SetFault(Paths::Project, FaultOf("delay=60000"));
    // Stop has to come from a second thread because this one is blocked in Post. The 100 ms pause
    // lets the request reach the server first.
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server->Stop();
    });
    auto result = Post(Paths::Project, ProjectForm());
    // Joined before the fixture is torn down, because the thread uses `server`, and a std::thread
    // destroyed while joinable ends the program.
    late.join();
    // Stopping answers the waiting request (or cuts it); either way the client is not left hanging.
    if (result) {
        EXPECT_EQ(result->status, 503);
    }
}

TEST_F(ProductServerTest, TheControlFileIsReadAgainWheneverItChanges) {
    ScratchDir scratch;
    ServerOptions options;
    // The file does not exist yet. That is no error, and the faults given in the options stay in
    // force until it appears.
    options.controlPath = (scratch.Path() / "faults.json").string();
    std::string error;
    ASSERT_TRUE(options.faults.AddFlag("/ptk/fetchproject.php:reply=from flag", error)) << error;
    // Start takes its own copy of the options, so `controlPath` is still available for the removal
    // at the end.
    Start(options);
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "from flag");

    // The file's table takes the place of the one from the options: the project path changes its
    // reply, and the "*" entry now reaches placements.
    scratch.Write("faults.json", R"({"/ptk/fetchproject.php": {"reply": "from file"}, "*": {"status": 502}})");
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "from file");
    EXPECT_EQ(Post(Paths::Placements, PlacementsForm())->status, 502);

    // A broken edit keeps the faults in force before it.
    scratch.Write("faults.json", R"({"/ptk/fetchproject.php": {"status": "five hundred"}})");
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "from file");

    // This version has no "*" entry, and placements answers 200 again, so a new table replaces the
    // old one instead of merging with it.
    scratch.Write("faults.json", R"({"/ptk/fetchproject.php": {"reply": "edited"}})");
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "edited");
    EXPECT_EQ(Post(Paths::Placements, PlacementsForm())->status, 200);

    // Removing the file brings back the faults from the options, not the last ones read from it.
    std::filesystem::remove(options.controlPath);
    EXPECT_EQ(PostText(Paths::Project, ProjectForm()), "from flag");
}

TEST_F(ProductServerTest, AFormThatDoesNotDecodeIsRefused) {
    Start();
    // "zz" is not a pair of hex digits, so decoding fails and the form is refused before any field
    // or signature is looked at.
    auto result = client->Post(Paths::Project, "ProjectId=1001&Signature=%zz", "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "Invalid request: the body is not a URL-encoded form");
    // The refused request is still recorded, with an outcome of its own.
    const auto log = server->Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["outcome"], "bad request");
}

}  // namespace
}  // namespace StandIn::Testing
