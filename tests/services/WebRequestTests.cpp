/*
 * Runs web requests against an HTTP server on a loopback port and checks what callers see of
 * replies, failures, aborts and shutdown. Each test registers its handlers, calls Start, begins
 * requests and then pumps on the test thread, because results are handed back only from the pump.
 * Handlers run on the server's own threads, so they talk to the test through atomics, or through
 * plain locals that are read once the reply has been handed back. Teardown first releases handlers
 * that are still waiting and then stops the server, since joining it depends on them returning.
 */
#include "engine/Web/WebRequest.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/Core/FrameHooks.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/EngineServices.h"
#include "tests/services/ServicesTestSupport.h"
#include "tests/support/LoopbackPort.h"

using namespace std::chrono_literals;

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

// Safety net for loops that wait on the loopback server; never reached when things work.
constexpr auto Patience = 10s;

// A request completes only through Pump, so waiting without pumping would never end. On timeout
// this returns false, which lets the caller's ASSERT stop the test instead of hanging it.
bool PumpUntilDone(const WebRequest& request) {
    auto deadline = Clock::now() + Patience;
    while (!request.IsDone() && Clock::now() < deadline) {
        WebRequest::Pump();
        std::this_thread::sleep_for(1ms);
    }
    return request.IsDone();
}

// Same loop for conditions that are not tied to one request, such as a handler having been
// reached. The condition is evaluated on every round and once more for the result, so it must be
// repeatable and free of side effects.
template <class Condition>
bool PumpUntil(Condition condition) {
    auto deadline = Clock::now() + Patience;
    while (!condition() && Clock::now() < deadline) {
        WebRequest::Pump();
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

// Form decoding written here, independent of the code under test.
std::string FormDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            // For "%2B" at index 0 of a three-character string, 0 + 2 < 3 holds, "2B" is read as
            // 43, which is '+', and i ends on the last digit for the loop to step past. A '%' with
            // fewer than two characters after it is copied as it stands, and non-hex digits make
            // stoi throw.
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits on '&' and '=' before decoding, so escaped separators stay inside their values. Order and
// repeated names are kept: "a=1&b&a=2" gives {a,1}, {b,""}, {a,2}. A trailing '&' adds no empty
// pair.
WebRequest::Fields ParseForm(std::string_view body) {
    WebRequest::Fields fields;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        size_t eq = pair.find('=');
        fields.emplace_back(FormDecode(pair.substr(0, eq)),
                            eq == std::string_view::npos ? "" : FormDecode(pair.substr(eq + 1)));
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    }
    return fields;
}

using TestSupport::ClosedPort;

class WebRequestTest : public ::testing::Test {
protected:
    // Requests are process-wide, so each test begins by dropping whatever is still in flight.
    void SetUp() override { WebRequest::Shutdown(); }

    void TearDown() override {
        // Must come before the server is stopped and joined: some handlers loop until this flag is
        // set, and the join waits for running handlers to return.
        release = true;
        WebRequest::Shutdown();
        FrameHooks::Clear();
        server->stop();
        // A test that never got as far as launching the thread leaves it unjoinable, and join
        // would then throw.
        if (thread.joinable()) thread.join();
    }

    // Starts the server once its handlers are registered.
    void Start() {
        // Binding happens on the test thread so that the port is known, for Url to use, before the
        // listener thread exists.
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->listen_after_bind(); });
        // Listening begins on the other thread at some later moment, and stop() has no running
        // server to act on before that, so Start waits for it.
        auto deadline = Clock::now() + Patience;
        while (!server->is_running() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server->is_running());
    }

    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }

    // Holds a handler for `duration`, or until the test ends.
    void Hold(std::chrono::milliseconds duration) {
        // Sleeps in short slices rather than once for the whole duration, so a handler held for 5
        // s still leaves within milliseconds of release being set.
        auto until = Clock::now() + duration;
        while (!release && Clock::now() < until) std::this_thread::sleep_for(2ms);
    }

    // Held by pointer so that a test can swap in a TLS server before calling Start.
    std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>();
    std::thread thread;
    int port = 0;
    // Written by the test thread and read by handler threads, hence atomic.
    std::atomic<bool> release{false};
};

TEST_F(WebRequestTest, FormFieldsArriveExactlyAsSentAndInOrder) {
    std::string body, contentType;
    std::multimap<std::string, std::string> params;
    server->Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        body = req.body;
        contentType = req.get_header_value("Content-Type");
        params = {req.params.begin(), req.params.end()};
        res.set_content("stored", "text/plain");
    });
    Start();
    // The values contain the form's own separators, the escape characters '%' and '+', non-ASCII
    // bytes and control characters. The empty value and the repeated "z" would expose an encoder
    // that drops blanks or merges names.
    const WebRequest::Fields fields = {
        {"z", "a b&c=d/é+%"}, {"a", "1"}, {"name with space", ""}, {"m", "x=y&z;\n\t\"'<>"}, {"z", "second"}};
    auto request = WebRequest::Post(Url("/form"), fields);
    ASSERT_TRUE(PumpUntilDone(*request));

    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Text(), "stored");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    // This comparison is the one that checks order across names, since the multimap above sorts by
    // name and would hide a reordering.
    EXPECT_EQ(ParseForm(body), fields);
    EXPECT_EQ(body.find(' '), std::string::npos);
    // Equal keys in a multimap keep their insertion order, so the first match is the first "z"
    // sent.
    auto [first, last] = params.equal_range("z");
    ASSERT_EQ(std::distance(first, last), 2);
    EXPECT_EQ(first->second, "a b&c=d/é+%");
    EXPECT_EQ(params.find("m")->second, "x=y&z;\n\t\"'<>");
}

TEST_F(WebRequestTest, BinaryRepliesArriveByteForByte) {
    // Builds 64 * 256 = 16384 bytes covering every byte value, NUL included. Each round starts one
    // value later (round 1 runs from 1 to 255 and ends with 0), so lost, repeated or swapped
    // blocks change the content.
    std::string payload;
    for (int round = 0; round < 64; ++round)
        for (int b = 0; b < 256; ++b) payload += static_cast<char>((b + round) & 0xff);
    server->Get("/blob", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(payload, "application/octet-stream");
    });
    Start();
    auto request = WebRequest::Get(Url("/blob"));
    ASSERT_TRUE(PumpUntilDone(*request));
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    // Has to stop the test on a mismatch, because the std::equal call below reads as many reply
    // bytes as the payload has.
    ASSERT_EQ(request->Bytes().size(), payload.size());
    // Where char is signed, 0xff is -1 as a char and 255 as a uint8_t, so the cast is needed
    // before comparing.
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), request->Bytes().begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_EQ(request->Progress(), 1.0f);
}

TEST_F(WebRequestTest, StatusCodesOfFourHundredAndUpAreHttpErrorsNotNetworkErrors) {
    server->Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        // 204 has no body by definition; sending one would corrupt the reused connection.
        if (res.status != 204) res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    // The pattern route above answers GET only. The single POST row in the table relies on this
    // route, so another POST status needs its own handler.
    server->Post("/status/500", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("status 500", "text/plain");
    });
    Start();
    struct Case {
        int status;
        bool post;
        bool httpError;
    };
    for (Case c : {Case{200, false, false}, Case{204, false, false}, Case{400, false, true}, Case{404, false, true},
                   Case{500, false, true}, Case{503, false, true}, Case{500, true, true}}) {
        SCOPED_TRACE(c.status);
        std::string url = Url("/status/" + std::to_string(c.status));
        auto request = c.post ? WebRequest::Post(url, {{"k", "v"}}) : WebRequest::Get(url);
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->StatusCode(), c.status) << request->Error();
        EXPECT_EQ(request->IsHttpError(), c.httpError);
        EXPECT_FALSE(request->IsNetworkError());
        // A reply with an error status still counts as a completed transfer: it has a status code,
        // a body and an error text, but is not a network error. For 404 that means IsHttpError is
        // true while IsNetworkError and Succeeded are both false.
        EXPECT_EQ(request->Succeeded(), !c.httpError);
        EXPECT_EQ(request->Error().empty(), !c.httpError);
        if (c.status != 204) {
            EXPECT_EQ(request->Text(), "status " + std::to_string(c.status));
        }
    }
}

TEST_F(WebRequestTest, FailedTransfersAreNetworkErrors) {
    server->Get("/drop", [](const httplib::Request&, httplib::Response& res) {
        // Announces 10000 bytes, sends 1000, then closes the connection.
        res.set_content_provider(10000, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The provider is called again with offset 1000 after its
                                     // first write, and returning false there makes the server
                                     // give up on the reply.
                                     if (offset > 0) return false;
                                     std::string part(1000, 'x');
                                     sink.write(part.data(), part.size());
                                     return true;
                                 });
    });
    server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        Hold(5s);
        res.set_content("late", "text/plain");
    });
    // The first URL here is plain http, so this route checks that the scheme rule also applies to
    // the target of a redirect.
    server->Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    Start();
    struct Case {
        const char* name;
        std::string url;
        WebRequestOptions options;
        // A fragment expected in the error text, so that a row cannot pass by failing for some
        // other reason.
        const char* why;
    };
    WebRequestOptions quick;
    // Far below the 5 s the handler holds its reply, so the timeout is bound to come first.
    quick.timeout = 200ms;
    const Case cases[] = {
        {"closed port", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", {}, "connect"},
        {"dropped connection", Url("/drop"), {}, "partial"},
        {"timeout", Url("/slow"), quick, "Timeout"},
        {"file scheme", "file:///etc/passwd", {}, "Unsupported protocol"},
        {"ftp scheme", Url("/", "ftp"), {}, "Unsupported protocol"},
        {"redirect to a file", Url("/to-file"), {}, "Unsupported protocol"},
        {"not a url", "not a url", {}, "URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(c.url, c.options);
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_FALSE(request->IsHttpError());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_NE(request->Error().find(c.why), std::string::npos) << request->Error();
        // Matters most for the dropped connection, where 1000 of the 10000 bytes did arrive before
        // the failure.
        EXPECT_TRUE(request->Bytes().empty()) << "a cut-off reply is not handed back";
    }
}

TEST_F(WebRequestTest, ASlowReplyNeverBlocksThePump) {
    server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        Hold(500ms);
        res.set_content("late", "text/plain");
    });
    Start();
    auto request = WebRequest::Get(Url("/slow"));
    int pumpsBeforeReply = 0;
    Clock::duration longest{};
    auto deadline = Clock::now() + Patience;
    while (Clock::now() < deadline) {
        auto before = Clock::now();
        WebRequest::Pump();
        // Times Pump alone, without the sleep, and keeps the worst case because a single long
        // stall is what a frame would feel.
        longest = std::max(longest, Clock::now() - before);
        // Leaving before the increment means the counter holds only pumps after which the request
        // was still open.
        if (request->IsDone()) break;
        ++pumpsBeforeReply;
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), "late");
    // 500 ms of waiting at about 2 ms a frame: a pump that waited for the reply would allow one.
    EXPECT_GE(pumpsBeforeReply, 50);
    // Half of the 500 ms hold: a pump that waited for the reply would take about the full hold,
    // while an ordinary scheduling delay stays well below this.
    EXPECT_LT(longest, 250ms);
}

TEST_F(WebRequestTest, RepliesOverTheSizeCapAreNetworkErrors) {
    std::string fixed(2000, 'f');
    server->Get("/fixed", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(fixed, "application/octet-stream");
    });
    server->Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
        // No length announced: the cap has to count what arrives.
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            std::string chunk(64 * 1024, 'c');
            // 17u << 20 is 17825792 bytes, sent as 272 chunks of 64 KiB. The row that uses the
            // default cap expects a refusal, so this total must stay above DefaultMaxReplyBytes if
            // that constant is raised.
            if (offset >= (17u << 20)) {
                sink.done();
                return true;
            }
            // A failed write means the client has gone, and returning false then ends the stream
            // early.
            return sink.write(chunk.data(), chunk.size());
        });
    });
    std::string acceptEncoding;
    server->Get("/text", [&](const httplib::Request& req, httplib::Response& res) {
        acceptEncoding = req.get_header_value("Accept-Encoding");
        res.set_content(std::string(2000, 'a'), "text/plain");  // compressed on the wire to a few bytes
    });
    Start();
    struct Case {
        const char* name;
        const char* path;
        std::size_t cap;
        bool accepted;
    };
    // The pair 1999 and 2000 for a 2000-byte body pins the limit as inclusive. The /text rows
    // apply the cap to the size after decompression: 1000 is refused although far fewer bytes
    // travel.
    for (Case c : {Case{"announced length over the cap", "/fixed", 1999, false},
                   Case{"announced length at the cap", "/fixed", 2000, true},
                   Case{"chunks past the default cap", "/chunked", WebRequestOptions::DefaultMaxReplyBytes, false},
                   Case{"compressed reply inflating past the cap", "/text", 1000, false},
                   Case{"compressed reply within the cap", "/text", 2000, true}}) {
        SCOPED_TRACE(c.name);
        WebRequestOptions options;
        options.maxReplyBytes = c.cap;
        auto request = WebRequest::Get(Url(c.path), options);
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(request->Succeeded(), c.accepted) << request->Error();
        EXPECT_EQ(request->IsNetworkError(), !c.accepted);
        if (c.accepted) {
            // Both accepted rows serve 2000 bytes once decoded, so one constant covers them.
            EXPECT_EQ(request->Bytes().size(), 2000u);
        } else {
            EXPECT_TRUE(request->Bytes().empty());
            EXPECT_NE(request->Error().find("larger than " + std::to_string(c.cap)), std::string::npos)
                << request->Error();
        }
    }
    // Confirms that the client offered gzip. Without that offer the server would send plain text
    // and the compressed rows would prove nothing about inflating.
    EXPECT_NE(acceptEncoding.find("gzip"), std::string::npos);
}

TEST_F(WebRequestTest, TheFinalReplysHeadersArriveInOrderAndAreFoundIgnoringCase) {
    server->Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Hop", "first");
        res.set_redirect("/here");
    });
    server->Get("/here", [](const httplib::Request&, httplib::Response& res) {
        // The padding checks trimming: the lookup below expects "42" without the spaces.
        res.set_header("X-Creative-Id", "  42  ");
        res.set_header("X-Empty", "");
        res.set_content("landed", "text/plain");
    });
    server->Get("/huge-headers", [](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 20; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(4000, 'h'));
        res.set_content("never seen", "text/plain");
    });
    Start();
    auto request = WebRequest::Get(Url("/moved"));
    ASSERT_TRUE(PumpUntilDone(*request));
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "landed");
    EXPECT_EQ(request->Header("x-creative-id"), "42");
    EXPECT_EQ(request->Header("CONTENT-TYPE"), "text/plain");
    // A header that is present but empty gives an empty string, while an absent one gives nullopt,
    // so callers can tell the two apart.
    EXPECT_EQ(request->Header("X-Empty"), "");
    EXPECT_EQ(request->Header("X-Hop"), std::nullopt) << "the redirect's headers are not the reply's";
    ASSERT_FALSE(request->Headers().empty());
    EXPECT_TRUE(std::any_of(request->Headers().begin(), request->Headers().end(),
                            [](const auto& h) { return h.first == "X-Creative-Id"; }))
        << "names keep the server's spelling";

    // 80 KB of headers: refused like an oversize body, with nothing of the reply handed on.
    auto huge = WebRequest::Get(Url("/huge-headers"));
    ASSERT_TRUE(PumpUntilDone(*huge));
    EXPECT_TRUE(huge->IsNetworkError());
    EXPECT_NE(huge->Error().find("headers are larger than"), std::string::npos) << huge->Error();
    EXPECT_TRUE(huge->Headers().empty());
    EXPECT_TRUE(huge->Text().empty());
}

TEST_F(WebRequestTest, RepliesAreHandedBackInTheOrderTheyFinishedAndAnAbortedOneNeverIs) {
    // One gate per route: arrived tells the test that the handler has the request, and answer lets
    // that handler reply. Together they let the test choose the order in which replies are sent.
    struct Held {
        std::atomic<int> arrived{0};
        std::atomic<bool> answer{false};
    } held[4];
    for (int i = 0; i < 4; ++i) {
        std::string name(1, static_cast<char>('a' + i));
        // The gate is captured by reference because the test keeps changing it, but name by value
        // because it dies at the end of each loop round.
        server->Get("/" + name, [this, &h = held[i], name](const httplib::Request&, httplib::Response& res) {
            ++h.arrived;
            while (!h.answer && !release) std::this_thread::sleep_for(1ms);
            res.set_content(name, "text/plain");
        });
    }
    Start();
    std::vector<std::string> order;
    WebRequestOptions options;
    options.onComplete = [&](const WebRequest& r) { order.push_back(r.Text()); };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const char* path : {"/a", "/b", "/c", "/d"}) requests.push_back(WebRequest::Get(Url(path), options));
    // Waits until all four requests sit in their handlers. From here on only the answer flags
    // decide who finishes first, not connection timing.
    ASSERT_TRUE(PumpUntil([&] { return std::all_of(held, held + 4, [](const Held& h) { return h.arrived == 1; }); }));

    // Aborted while its reply is on the way: the transfer thread drops it, nothing is handed back.
    requests[3]->Abort();
    held[3].answer = true;
    // Each request is pumped to completion before the next is let go, so the finishing order is c,
    // a, b, which differs from the starting order a, b, c.
    for (int i : {2, 0, 1}) {
        held[i].answer = true;
        ASSERT_TRUE(PumpUntilDone(*requests[i]));
    }
    // One more round, so that a wrongly delivered reply to the aborted request would show up in
    // order.
    WebRequest::Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(requests[3]->Error(), "aborted");
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, ResultsAreHandedBackOnlyInsideThePumpCallbackFirstThenObservers) {
    std::atomic<int> hits{0};
    std::atomic<bool> answer{false};
    server->Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        while (!answer && !release) std::this_thread::sleep_for(1ms);
        res.set_content("hi", "text/plain");
    });
    Start();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    WebRequest::AddObserver([&](const WebRequest& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        events.push_back(std::string("observer ") + r.MethodName() + " " + r.Path() + " " +
                         std::to_string(r.StatusCode()));
    });
    WebRequestOptions options;
    options.onComplete = [&](const WebRequest& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_TRUE(r.IsDone());
        events.push_back("callback " + r.Text());
    };
    auto request = WebRequest::Get(Url("/hello?from=menu"), options);
    // Pumping is needed to get the request to the server. It stops once the handler is entered,
    // and the handler cannot reply until answer is set.
    ASSERT_TRUE(PumpUntil([&] { return hits == 1; }));

    answer = true;
    std::this_thread::sleep_for(200ms);  // the reply is waiting in the socket by now
    // The reply was let go, but nobody has pumped since, so neither the state nor the event list
    // may have changed.
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(PumpUntilDone(*request));
    // A further pump must not deliver the same result twice, which the exact comparison below
    // would reveal.
    WebRequest::Pump();
    // Also shows that Path leaves out the query: the request went to /hello?from=menu.
    EXPECT_EQ(events, (std::vector<std::string>{"callback hi", "observer GET /hello 200"}));
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

TEST_F(WebRequestTest, ARequestNobodyHoldsStillCompletes) {
    std::atomic<int> posts{0};
    server->Post("/event", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("kind") == "start") ++posts;
        res.set_content("ok", "text/plain");
    });
    Start();
    std::vector<std::string> finished;
    WebRequest::AddObserver([&](const WebRequest& r) { finished.push_back(r.Path()); });
    // The returned pointer is dropped at once, so the transfer has to be kept alive by something
    // other than the caller. The in-flight count of 1 on the next line confirms that it is.
    WebRequest::Post(Url("/event"), {{"kind", "start"}});
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);
    // With no handle to ask, the observer is the only sign of completion.
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<std::string>{"/event"});
    EXPECT_EQ(posts, 1);
}

TEST_F(WebRequestTest, AbortAndShutdownStopTransfersWithoutCallbacks) {
    std::atomic<int> hits{0};
    server->Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        Hold(5s);
        res.set_content("late", "text/plain");
    });
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    Start();
    int callbacks = 0, observed = 0;
    WebRequest::AddObserver([&](const WebRequest&) { ++observed; });
    WebRequestOptions options;
    options.onComplete = [&](const WebRequest&) { ++callbacks; };
    auto aborted = WebRequest::Get(Url("/slow"), options);
    auto shutDown = WebRequest::Get(Url("/slow"), options);
    // Both transfers must be at the server first, so that abort and shutdown are tried on running
    // requests and not on ones yet to be sent.
    ASSERT_TRUE(PumpUntil([&] { return hits == 2; }));

    aborted->Abort();
    // Abort takes effect inside the call, with no pump in between, and the other request stays in
    // flight.
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_TRUE(aborted->IsNetworkError());
    EXPECT_EQ(aborted->Error(), "aborted");
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);
    WebRequest::Pump();
    EXPECT_FALSE(shutDown->IsDone());

    WebRequest::Shutdown();
    EXPECT_TRUE(shutDown->IsDone());
    EXPECT_TRUE(shutDown->IsNetworkError());
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    WebRequest::Pump();
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(observed, 0);

    // Shutdown is not final: a later request starts normally, and its callback is the only one
    // counted.
    auto after = WebRequest::Get(Url("/hello"), options);
    ASSERT_TRUE(PumpUntilDone(*after));
    EXPECT_EQ(after->Text(), "hi");
    EXPECT_EQ(callbacks, 1);
}

TEST_F(WebRequestTest, TheInstalledHookPumpsAfterUpdateAndTheServicesResetAbortsWhatIsInFlight) {
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        Hold(5s);
        res.set_content("late", "text/plain");
    });
    Start();
    WebRequest::Install();
    WebRequest::Install();  // replaces, does not double
    // Nothing in the loop below calls Pump directly, so this request can finish only through the
    // installed frame hook.
    auto request = WebRequest::Get(Url("/hello"));
    int callbacks = 0;
    // Setting the callback after the request has started loses nothing, because completion is
    // reported only from a pump and none has run yet.
    request->SetOnComplete([&](const WebRequest&) { ++callbacks; });
    auto deadline = Clock::now() + Patience;
    while (!request->IsDone() && Clock::now() < deadline) {
        FrameHooks::Run(FramePhase::AfterUpdate, 0.02f);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), "hi");
    EXPECT_EQ(callbacks, 1);

    auto slow = WebRequest::Get(Url("/slow"));
    FrameHooks::Run(FramePhase::AfterUpdate, 0.02f);
    FrameHooks::Run(FramePhase::Reset, 0);
    EXPECT_FALSE(slow->IsDone()) << "only the services' reset at engine stop shuts requests down";
    // Runs while the slow handler is still holding its reply, so the request can become done only
    // by being aborted.
    EngineServices::Reset();
    EXPECT_TRUE(slow->IsDone());
    EXPECT_EQ(slow->Error(), "aborted");
}

TEST_F(WebRequestTest, EveryFinishedRequestIsTracedWithMethodPathStatusAndErrorBeforeItsCallback) {
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server->Post("/score", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        Hold(5s);
        res.set_content("late", "text/plain");
    });
    Start();
    std::vector<std::string> seen;
    // Removes the trace observer on every way out, including an ASSERT that returns early. The
    // observer refers to seen, which is declared earlier and therefore outlives this guard.
    struct Observing {
        int id;
        ~Observing() { Trace::RemoveObserver(id); }
    } observing{Trace::AddObserver([&](const std::string& event, const Json& f) {
        if (event == "request")
            seen.push_back(f.at("method").get<std::string>() + " " + f.at("path").get<std::string>() + " " +
                           std::to_string(f.at("status").get<int>()) + (f.at("error").get<bool>() ? " error" : ""));
    })};
    WebRequestOptions options;
    // Callbacks and traces go into the same list, so their relative order can be compared
    // directly.
    options.onComplete = [&](const WebRequest& r) { seen.push_back("callback " + r.Path()); };
    struct Case {
        // A function rather than a ready request, so that each request starts inside the loop,
        // after seen has been cleared.
        std::function<std::shared_ptr<WebRequest>()> start;
        const char* traced;
    };
    // The first row shows that query and fragment are kept out of the trace: /hello?from=menu#top
    // is recorded as /hello. The last row gets no reply at all, hence status 0 together with the
    // error mark.
    const Case cases[] = {
        {[&] { return WebRequest::Get(Url("/hello?from=menu#top"), options); }, "GET /hello 200"},
        {[&] { return WebRequest::Post(Url("/score"), {{"score", "12"}}, options); }, "POST /score 404 error"},
        {[&] { return WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/down", options); },
         "GET /down 0 error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traced);
        seen.clear();
        auto request = c.start();
        ASSERT_TRUE(PumpUntilDone(*request));
        EXPECT_EQ(seen, (std::vector<std::string>{c.traced, "callback " + request->Path()}));
    }

    // Aborted requests never finish from the caller's point of view: no trace, as no callback.
    seen.clear();
    auto aborted = WebRequest::Get(Url("/slow"), options);
    auto shutDown = WebRequest::Get(Url("/slow"), options);
    WebRequest::Pump();
    aborted->Abort();
    WebRequest::Shutdown();
    WebRequest::Pump();
    EXPECT_TRUE(seen.empty());
}

// A throw-away self-signed certificate for 127.0.0.1.
struct SelfSignedCertificate {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* cert = X509_new();
    SelfSignedCertificate() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so the refusal in the test below does not come from an
        // expired certificate.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers all the fields set above, and a later
        // change would invalidate it.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        // The certificate holds its own reference to the key, so both objects need freeing.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST_F(WebRequestTest, AnHttpsServerWithAnUntrustedCertificateIsRefused) {
    SelfSignedCertificate certificate;
    ASSERT_NE(certificate.key, nullptr);
    auto tls = std::make_unique<httplib::SSLServer>(certificate.cert, certificate.key);
    ASSERT_TRUE(tls->is_valid());
    std::atomic<int> hits{0};
    tls->Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("secret", "text/plain");
    });
    // Must happen before Start, which binds and runs whatever server points to. Teardown then
    // stops the TLS server in the same way as a plain one.
    server = std::move(tls);
    Start();
    auto request = WebRequest::Get(Url("/secret", "https"));
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
    EXPECT_TRUE(request->Text().empty());
    // The handler was never entered, so the client gave up during the handshake, before sending
    // its request.
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace Engine
