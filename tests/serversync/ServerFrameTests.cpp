
/*
 * Checks the layer between the sync and the network: how a finished request is judged, how reply
 * text is cut into lines, which address requests go to and how form fields travel. A request is
 * posted through ProductServer, frames are stepped until it is done, and only then does
 * ServerReply::Judge turn it into a verdict. The addresses are shared state, decided by an
 * override first, then an environment variable, then the settings asset. The address tests
 * therefore fix both variables before they create the engine, and overrides last only as long as
 * that engine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/Testing/TestEngine.h"
#include "shared/ProductServer.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"
#include "tests/productserver/ProductServerTestSupport.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/StandInServer.h"

namespace {

using HalvaneInteractive::Shared::ProductServer;
using HalvaneInteractive::Shared::ServerReply;
using HalvaneInteractive::Shared::ServerSettings;
using HalvaneInteractive::Shared::SharedUtils;
using Verdict = ServerReply::Verdict;
using TestSupport::StandInServer;
using TestSupport::ClosedPort;
using TestSupport::StepUntilReal;
using StandIn::Testing::FaultOf;

constexpr const char* Signature = "QNK-DEMO-1001-7f3a9c2e5b1d4086a2c4e6f8091b3d5e";
const Engine::WebRequest::Fields PlacementsForm = {{"ProjectId", "1001"}, {"Signature", Signature}, {"Platform", "Google"}};

// The flag decides whether "failed" counts as an error word: it does with false and does not with
// true. The wrappers fix the flag, because Judge takes a function of the text alone.
bool KitWords(std::string_view text) { return SharedUtils::HasError_PTK(text, false); }
bool PlacementWords(std::string_view text) { return SharedUtils::HasError_PTK(text, true); }


TEST(ServerReply, TheTransferIsJudgedFirstThenTheErrorWordsThenTheText) {
    Engine::TestEngine engine;
    StandInServer server;
    struct Case {
        const char* name;
        StandIn::Fault fault;
        // Null means that no error words are looked for, so even a reply of "Invalid" is accepted.
        bool (*words)(std::string_view);
        Verdict verdict;
        const char* error;  // a part of the error text, for Failed
    };
    const Case cases[] = {
        // The placement name "LevelFailed" is why this path does not count "failed" as a refusal.
        {"a good reply", StandIn::Fault{}, &PlacementWords, Verdict::Accepted, ""},
        {"HTTP 500", FaultOf("status=500"), &KitWords, Verdict::Failed, "HTTP 500"},
        // The status decides before the words do: a 404 saying "Sorry" is a failed request.
        {"HTTP 404 with an error word", FaultOf("status=404,reply=Sorry"), &KitWords, Verdict::Failed, "HTTP 404"},
        {"a dropped connection", FaultOf("drop"), &KitWords, Verdict::Failed, "Empty reply"},
        {"a truncated body", FaultOf("truncate"), &KitWords, Verdict::Failed, "transfer closed"},
        {"an error word", FaultOf("reply=Project mismatch"), &KitWords, Verdict::Refused, ""},
        {"failed where it is no error", FaultOf("reply={\"Data\":[]} failed"), &PlacementWords, Verdict::Accepted, ""},
        {"failed where it is one", FaultOf("reply=FAILED"), &KitWords, Verdict::Refused, ""},
        {"no words looked for", FaultOf("reply=Invalid"), nullptr, Verdict::Accepted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the fault for the same path anew, which lets all of them share one
        // server.
        server->SetFault("/ptk/fetchadplacements.php", c.fault);
        auto request = ProductServer::Post("/ptk/fetchadplacements.php", PlacementsForm);
        // Judge reads the outcome of a finished request, so frames have to be stepped until this
        // one is done.
        ASSERT_TRUE(StepUntilReal(engine, [&] { return request->IsDone(); }));
        const ServerReply reply = ServerReply::Judge(*request, c.words);
        EXPECT_EQ(reply.verdict, c.verdict);
        EXPECT_NE(std::string(reply.error).find(c.error), std::string::npos) << reply.error;
        if (c.verdict == Verdict::Failed) {
            EXPECT_FALSE(reply.error.empty());
        } else {
            // A refused reply keeps its text too, so a caller can still read what the server said;
            // without a fault reply the text must equal the body as received.
            EXPECT_EQ(reply.text, c.fault.reply ? *c.fault.reply : request->Text());
        }
        // Picks the failures of the transfer itself, such as drop and truncate, where no status
        // was set. With truncate a part of the body may have arrived, and that part must not be
        // handed on.
        if (c.verdict == Verdict::Failed && c.fault.status == 0) {
            EXPECT_TRUE(reply.text.empty()) << "no half reply is read";
        }
    }

    ProductServer::SetBaseAddress("http://127.0.0.1:" + std::to_string(ClosedPort()));
    auto down = ProductServer::Post("/ptk/fetchadplacements.php", PlacementsForm);
    ASSERT_TRUE(StepUntilReal(engine, [&] { return down->IsDone(); }));
    const ServerReply reply = ServerReply::Judge(*down, &KitWords);
    EXPECT_EQ(reply.verdict, Verdict::Failed);
    EXPECT_NE(std::string(reply.error).find("connect"), std::string::npos) << reply.error;
}

// The size of the vector passed in is the number of lines wanted. Lines fills it and returns true,
// or returns false if the text has fewer lines.
TEST(ServerReply, LinesAreTheFirstOnesOfTheTextSplitAtNewlines) {
    struct Case {
        const char* text;
        size_t count;
        bool ok;
        std::vector<std::string_view> lines;
    };
    // Text beyond the wanted lines is ignored, so "a\nb\nc" with 2 gives a and b. A newline at the
    // end opens one more line, so "a\n" has two lines where "a" has one. A carriage return stays
    // part of its line.
    const Case cases[] = {
        {"{\"Data\":[]}", 1, true, {"{\"Data\":[]}"}},
        {"a\nb", 2, true, {"a", "b"}},
        {"a\r\nb\r\n", 2, true, {"a\r", "b\r"}},
        {"a\nb\nc", 2, true, {"a", "b"}},
        {"a\n", 2, true, {"a", ""}},
        {"a", 2, false, {}},
        {"", 1, true, {""}},
        {"", 2, false, {}},
        {"\n\n", 3, true, {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::vector<std::string_view> lines(c.count);
        const ServerReply reply = ServerReply::FromText(c.text, nullptr);
        EXPECT_EQ(reply.Lines(lines), c.ok);
        // After a false result the contents of the vector are left unchecked, so callers should
        // not count on them.
        if (c.ok) {
            EXPECT_EQ(lines, c.lines);
        }
    }
}

// Sets (or, with null, unsets) an environment variable for one scope.
class ScopedVariable {
public:
    // The old value is copied before the change, because the pointer from getenv may no longer
    // hold once the variable is set or unset.
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so one
    // test's variables do not reach the next.
    ~ScopedVariable() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass constants of
    // ServerSettings.
    const char* name;
    // Without a value the variable did not exist before, and the destructor then unsets it.
    std::optional<std::string> previous;
};

TEST(ProductServerAddress, ComesFromTheSettingsAssetUntilOverriddenByAValidAddress) {
    // Unset so that the environment of the machine cannot decide the result. Declared before the
    // engine, they are in place when it starts and are restored only after it is gone.
    ScopedVariable server(ServerSettings::ServerVariable, nullptr), region(ServerSettings::RegionServerVariable, nullptr);
    Engine::TestEngine engine;
    EXPECT_EQ(ProductServer::BaseAddress(), ServerSettings::LoopbackAddress);
    EXPECT_EQ(ProductServer::RegionAddress(), ServerSettings::LoopbackAddress);
    EXPECT_EQ(ProductServer::Url("/ptk/fetchproject.php"), std::string(ServerSettings::LoopbackAddress) + "/ptk/fetchproject.php");

    struct Case {
        const char* address;
        bool valid;
    };
    // A valid address is http or https with a host, optionally a port and a closing slash. A path,
    // user, query or fragment is refused. Ports 0 and 65536 lie just outside the range, and an
    // IPv6 host needs brackets, so a:b:80 fails.
    const Case cases[] = {
        {"http://127.0.0.1:8640", true},   {"https://products.example.com", true}, {"https://example.com/", true},
        {"http://[::1]:9000", true},       {"http://localhost", true},             {"ftp://example.com", false},
        {"http://", false},                {"example.com", false},                 {"http://host:0", false},
        {"http://host:65536", false},      {"http://host:80a", false},             {"http://host/api", false},
        {"http://user@host", false},       {"http://host?x=1", false},             {"http://a:b:80", false},
        {"http://host:", false},           {"http://[zz]:80", false},              {"http://host#frag", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ProductServer::IsValidAddress(c.address), c.valid);
    }
    ASSERT_TRUE(ProductServer::SetBaseAddress("https://example.com/"));
    // The closing slash stays in BaseAddress, but Url joins it with the path's leading slash into
    // a single one.
    EXPECT_EQ(ProductServer::Url("/tg/fetchServerAdIds.php"), "https://example.com/tg/fetchServerAdIds.php");
    EXPECT_FALSE(ProductServer::SetBaseAddress("http://host/api"));
    // A refused address leaves the earlier override as it was.
    EXPECT_EQ(ProductServer::BaseAddress(), "https://example.com/");
    EXPECT_EQ(ProductServer::RegionAddress(), ServerSettings::LoopbackAddress) << "each address has its own override";
    ASSERT_TRUE(ProductServer::SetBaseAddress(""));
    EXPECT_EQ(ProductServer::BaseAddress(), ServerSettings::LoopbackAddress);
}

TEST(ProductServerAddress, AValidVariableWinsOverTheAssetAndAnOverrideOverTheVariable) {
    struct Case {
        const char* server;
        const char* region;
        std::string base, regionBase;
        bool warned;
    };
    // Each variable affects only its own address. A value that is no address is passed over with a
    // warning, and the asset's address counts instead.
    const Case cases[] = {
        {"http://127.0.0.3:7000", nullptr, "http://127.0.0.3:7000", ServerSettings::LoopbackAddress, false},
        {nullptr, "https://region.example.com", ServerSettings::LoopbackAddress, "https://region.example.com", false},
        {"not an address", "", ServerSettings::LoopbackAddress, ServerSettings::LoopbackAddress, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server ? c.server : "(unset)");
        ScopedVariable server(ServerSettings::ServerVariable, c.server), region(ServerSettings::RegionServerVariable, c.region);
        Engine::TestEngine engine;
        EXPECT_EQ(ProductServer::BaseAddress(), c.base);
        EXPECT_EQ(ProductServer::RegionAddress(), c.regionBase);
        EXPECT_EQ(engine.LogContains("is no http(s) address"), c.warned);
        ASSERT_TRUE(ProductServer::SetBaseAddress("http://127.0.0.4:7001"));
        EXPECT_EQ(ProductServer::BaseAddress(), "http://127.0.0.4:7001");
    }
}

TEST(ProductServerAddress, OverridesEndWithTheEngineRun) {
    ScopedVariable server(ServerSettings::ServerVariable, nullptr), region(ServerSettings::RegionServerVariable, nullptr);
    {
        // The inner scope ends this engine before the next one starts. The overrides are set
        // through static calls, so they would carry over into later tests if the end of the engine
        // did not clear them.
        Engine::TestEngine engine;
        ASSERT_TRUE(ProductServer::SetBaseAddress("http://127.0.0.2:1234"));
        ASSERT_TRUE(ProductServer::SetRegionAddress("http://127.0.0.2:1235"));
    }
    Engine::TestEngine engine;
    EXPECT_EQ(ProductServer::BaseAddress(), ServerSettings::LoopbackAddress);
    EXPECT_EQ(ProductServer::RegionAddress(), ServerSettings::LoopbackAddress);
}

TEST(ProductServerRequest, FormFieldsArriveInOrderAndFormCharactersRoundTrip) {
    Engine::TestEngine engine;
    StandInServer server;
    // The Version value would come apart if it were sent unescaped: its & would split off a fourth
    // field named x, and its + would arrive as a space.
    const Engine::WebRequest::Fields fields = {{"ProjectId", "1001"}, {"Version", "1.0 beta+2&x=y"}, {"Platform", "UDP"}};
    auto request = ProductServer::Post("/elsewhere.php", fields);
    auto region = ProductServer::GetRegion("/getconfig/pubvendors");
    // Both requests are in flight at once, so the wait has to cover both before either status is
    // read.
    ASSERT_TRUE(StepUntilReal(engine, [&] { return request->IsDone() && region->IsDone(); }));
    EXPECT_EQ(request->StatusCode(), 404);
    EXPECT_EQ(region->StatusCode(), 200);
    const auto logged = server.FieldsOf("/elsewhere.php");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], nlohmann::ordered_json::parse(R"([["ProjectId","1001"],["Version","1.0 beta+2&x=y"],["Platform","UDP"]])"));
}

}  // namespace
