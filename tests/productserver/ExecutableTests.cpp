/*
 * Runs the built server binary as a child process and checks what shows from outside it: the
 * address line on stdout, the HTTP replies, the request log and the exit status. The constructor
 * spawns the child with its stdout on a pipe, and ReadLine blocks until the address line arrives,
 * so a port parsed from it is ready for a client. Stop or Wait then reaps the child and yields its
 * exit status; the destructor kills and reaps a child that neither has collected.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/productserver/ProductServerTestSupport.h"

extern char** environ;

namespace StandIn::Testing {
namespace {

// The executable as play.sh runs it: --port 0 prints the address it serves on.
class ProductServerProcess {
public:
    explicit ProductServerProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the child in the order added: the pipe's write end becomes stdout,
        // then the unused read end is closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The program name goes in before the pointers below are taken, because an insert can move
        // the strings.
        args.insert(args.begin(), HS_PRODUCT_SERVER_BINARY);
        std::vector<char*> argv;
        // These pointers borrow from `args`, which must stay unchanged until posix_spawn returns.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, HS_PRODUCT_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent has closed its own write end, so reading reaches end of file once the child
        // exits; with that end open, ReadLine would hang on a child that prints nothing.
        stdoutPipe = ::fdopen(out[0], "r");
    }
    ~ProductServerProcess() {
        // The check matters because kill with -1 signals every process the user may signal. Stop
        // and Wait set `pid` back to -1 for the same reason once the child is reaped.
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (stdoutPipe) std::fclose(stdoutPipe);
    }
    // Blocks until a newline, 255 characters or end of file. A child that exits without printing
    // gives an empty string.
    std::string ReadLine() {
        char buffer[256] = {};
        if (!stdoutPipe || !std::fgets(buffer, sizeof buffer, stdoutPipe)) return {};
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    // Sends `signal` and returns the exit status (-1 when it did not exit normally).
    int Stop(int signal) {
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // For a child expected to end by itself; it sends no signal, so it blocks as long as the child
    // runs.
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
    std::FILE* stdoutPipe = nullptr;
};

TEST(ProductServerExecutable, PortZeroPrintsTheAddressAndATermSignalStopsIt) {
    ScratchDir scratch;
    const std::string log = (scratch.Path() / "requests.jsonl").string();
    // The fault names just the placements path, so one run shows a normal project reply and a
    // faulty placements reply.
    ProductServerProcess process({"--port", "0", "--log", log, "--fault", "/ptk/fetchadplacements.php:status=500"});
    const std::string line = process.ReadLine();
    const std::string prefix = "product-server: listening on http://127.0.0.1:";
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    const int port = std::stoi(line.substr(prefix.size()));
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto project = client.Post(Paths::Project,
                               EncodeForm({{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Version", "1"}, {"Platform", "UDP"}}),
                               "application/x-www-form-urlencoded");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->status, 200);
    auto placements = client.Post(Paths::Placements,
                                  EncodeForm({{"ProjectId", "1001"}, {"Signature", DemoSignature}, {"Platform", "UDP"}}),
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(placements);
    EXPECT_EQ(placements->status, 500);

    // Zero means the process caught the signal and exited normally, since death by the signal
    // itself would give -1. The log is read after this, when nothing can append to it.
    EXPECT_EQ(process.Stop(SIGTERM), 0);
    std::ifstream in(log);
    std::string first, second;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    EXPECT_NE(first.find(R"("fields":[["ProjectId","1001"],["Signature","<hidden>"],["Version","1"],["Platform","UDP"]])"),
              std::string::npos)
        << first;
    EXPECT_NE(second.find(R"("fault":"status=500")"), std::string::npos) << second;
}

TEST(ProductServerExecutable, TheRegionSwitchChoosesTheRegionAnswer) {
    ProductServerProcess process({"--port", "0", "--region", "in-area"});
    const std::string line = process.ReadLine();
    const std::string prefix = "product-server: listening on http://127.0.0.1:";
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
    auto region = client.Get(Paths::Region);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->body, R"({"is_request_in_eea_or_unknown":true})");
    EXPECT_EQ(process.Stop(SIGTERM), 0);
}

TEST(ProductServerExecutable, BadOptionsStopItWithAMessage) {
    // Every set must end the process before it prints an address: a port above 65535, an unknown
    // fault switch, a missing folder, an unknown option, an option without its value and an
    // unknown region.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--port", "70000"}, {"--fault", "/p:slow"}, {"--data", "/nonexistent-folder"}, {"--colour", "red"}, {"--port"},
             {"--region", "eea"}}) {
        SCOPED_TRACE(args[0]);
        ProductServerProcess process(args);
        EXPECT_EQ(process.ReadLine(), "");
        EXPECT_NE(process.Wait(), 0);
    }
}

}  // namespace
}  // namespace StandIn::Testing
