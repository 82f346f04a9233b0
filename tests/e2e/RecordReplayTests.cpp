// Record and replay: a run recorded with --record is played again by --replay from the record
// alone (no window input, no server, no real clock) and writes the same trace, apart from
// `realtime`; a record that cannot be played, or a replay that goes differently, says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameRun.h"
#include "engine/Platform/Application.h"
#include "engine/Replay/BuildVersion.h"
#include "engine/Replay/RunRecord.h"
#include "tools/product-server/Server.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a run that left no trace shows up in
// the comparisons instead of stopping the helper. Binary mode keeps the record's bytes as they
// are.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The trace file's text with the `realtime` of every line taken out.
std::string WithoutRealtime(const std::string& trace) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // Works on the line in place. Every line gets its newline back afterwards, so a trace
        // whose last line lacks one compares equal to a trace that has it.
        Engine::RecordEncoding::RemoveRealtime(line);
        out += line + '\n';
    }
    return out;
}

// Returns a value, so it cannot use ASSERT: a record that does not parse marks the test failed
// with the parser's error, and the caller goes on with an empty record.
Engine::RunRecord Parse(const fs::path& path) {
    std::string error;
    auto record = Engine::RunRecord::Parse(ReadAll(path), error);
    EXPECT_TRUE(record) << error;
    return record ? *record : Engine::RunRecord{};
}

// Builds the bytes of a record from its parsed form, which lets a test change one field and write
// a playable file again. The order is header, frames, shutdown, end.
std::string Encode(const Engine::RunRecord& r) {
    std::string out;
    Engine::RecordEncoding::AppendHeader(out, r);
    for (const auto& f : r.frames) Engine::RecordEncoding::AppendFrame(out, f, true);
    // The shutdown goes through the same encoder as the frames, with the last argument false, and
    // is not counted in the number given to AppendEnd.
    Engine::RecordEncoding::AppendFrame(out, r.shutdown, false);
    Engine::RecordEncoding::AppendEnd(out, r.frames.size());
    return out;
}

// The exit code starts at -1 so that a result nobody filled in does not look like a successful
// replay.
struct Replayed {
    int exitCode = -1;
    std::string trace, out, err;
};

// Plays the record with the executable (headless unless `window`), with `env` added.
Replayed Replay(const fs::path& record, const fs::path& folder, const std::vector<std::string>& env = {}) {
    Replayed r;
    // The three names are the same on each call, so the texts are read into the result before a
    // later replay in the same folder can replace them.
    const fs::path trace = folder / "replay.jsonl", out = folder / "replay-out.txt", err = folder / "replay-err.txt";
    // Passes --headless on each call, also for a record that was made with a window.
    r.exitCode = RunProgram({HS_GAME_BINARY, "--headless", "--replay", record.string(), "--trace", trace.string()},
                            out.string(), {}, err.string(), env);
    r.trace = ReadAll(trace);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// Added to the failure message of the kept records only; the other tests make their record with
// the same executable that replays it.
const char* const Regenerate = "\nRecords under tests/e2e/fixtures/records follow the game's behaviour; after a change "
                               "of the game that is meant, record them again with: tools/record-fixtures.sh build";

TEST(RecordReplayTest, AHeadlessRunWithServerRepliesReplaysWithTheServerStopped) {
    StandIn::ServerOptions options;
    options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
    StandIn::Server server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    GameRun game;
    const fs::path record = game.dataDir / "run.shrec";
    ASSERT_TRUE(game.Run({"--autoplay", "--levels", "1", "--server", server.BaseUrl(), "--region-server",
                          server.BaseUrl(), "--record", record.string()}));
    // Stopped before the replay, so the replies that the replay uses can only come from the
    // record.
    server.Stop();
    ASSERT_EQ(game.exitCode, 0) << game.stderrText;
    ASSERT_EQ(game.Events("win").size(), 1u);
    const auto requests = game.Events("request");
    // Needed before the status check, because all_of is true for an empty list.
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r["status"] == 200; }));

    const Engine::RunRecord parsed = Parse(record);
    EXPECT_TRUE(parsed.complete);
    // Replies are stored with the frame they belong to, so they are summed over the frames; the
    // total has to match the request events of the trace, one reply for each.
    size_t replies = 0;
    for (const auto& f : parsed.frames) replies += f.replies.size();
    EXPECT_EQ(replies, requests.size());

    const Replayed replay = Replay(record, game.dataDir);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_NE(replay.out.find("frames played as recorded"), std::string::npos) << replay.out;
    EXPECT_EQ(WithoutRealtime(replay.trace), WithoutRealtime(ReadAll(game.dataDir / "trace.jsonl")));
}

TEST(RecordReplayTest, AWindowRunPlayedWithFingerEventsThroughSdlReplaysHeadless) {
    GameRun game;
    // Has to be set before Run, which starts the game.
    game.headless = false;
    const fs::path record = game.dataDir / "window.shrec";
    // The real clock: every frame lasts what it took, as in a person's run.
    ASSERT_TRUE(game.Run({"--autoplay", "--bot-input", "window", "--levels", "1", "--seconds", "300", "--record",
                          record.string()}));
    ASSERT_EQ(game.exitCode, 0) << game.stderrText << game.stdoutText;
    ASSERT_EQ(game.Events("win").size(), 1u) << game.stdoutText;

    const Engine::RunRecord parsed = Parse(record);
    EXPECT_FALSE(parsed.headless);
    size_t fingers = 0;
    std::vector<float> deltas;
    for (const auto& f : parsed.frames) {
        deltas.push_back(f.delta);
        // The comparison adds 1 for a touch and 0 for other kinds of input.
        for (const auto& e : f.input) fingers += e.kind == Engine::InputEvent::Kind::Touch;
    }
    // The stick's drags and the buttons' taps came in as the window's touches.
    EXPECT_GE(fingers, 4u);
    // A shortest frame that differs from the longest shows that the record holds measured frame
    // times and not one fixed step.
    EXPECT_NE(*std::min_element(deltas.begin(), deltas.end()), *std::max_element(deltas.begin(), deltas.end()));

    const Replayed replay = Replay(record, game.dataDir);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(WithoutRealtime(replay.trace), WithoutRealtime(ReadAll(game.dataDir / "trace.jsonl")));
}

TEST(RecordReplayTest, ARecordOfAChangedLevelIsRefusedOrShowsTheFirstFrameThatWentDifferently) {
    GameRun game;
    const fs::path record = game.dataDir / "run.shrec";
    ASSERT_TRUE(game.Run({"--autoplay", "--levels", "1", "--record", record.string()}));
    ASSERT_EQ(game.exitCode, 0) << game.stderrText;

    // The same game with level 1's first guard walking twice as fast.
    const fs::path resources = game.dataDir / "Resources";
    fs::copy(HS_RESOURCES_SOURCE, resources, fs::copy_options::recursive);
    const fs::path level = resources / "Levels" / "Level1.json";
    std::string text = ReadAll(level);
    // Takes the first match in the file. The searched text is 10 characters long, which is the
    // count that replace is given, and the new text is as long.
    const size_t speed = text.find("\"speed\": 1");
    ASSERT_NE(speed, std::string::npos);
    text.replace(speed, 10, "\"speed\": 2");
    WriteAll(level, text);
    const std::string env = std::string(Engine::Application::ResourcesEnvVar) + "=" + resources.string();

    // The executable is the same and only the resources differ, so this refusal shows that the
    // build string covers the content as well as the program.
    const Replayed refused = Replay(record, game.dataDir, {env});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("was made by build"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("record the run again"), std::string::npos) << refused.err;

    // Told it is the same build, the replay plays the changed level and stops trusting it at the
    // first line that differs: in the run, after the menus.
    Engine::RunRecord changed = Parse(record);
    // Takes the build string of the changed folder, so the check that refused the record above
    // passes and the difference can show up during play.
    changed.build = Engine::BuildVersion(resources);
    const fs::path relabelled = game.dataDir / "relabelled.shrec";
    WriteAll(relabelled, Encode(changed));
    const Replayed diverged = Replay(relabelled, game.dataDir, {env});
    EXPECT_EQ(diverged.exitCode, 1);
    const size_t at = diverged.err.find("the replay differs from the record at frame ");
    ASSERT_NE(at, std::string::npos) << diverged.err;
    // The searched message is 44 characters long, so the number starts at at + 44; stol stops at
    // the first character that is not a digit.
    const long frame = std::stol(diverged.err.substr(at + 44));
    // The frame comes from the recorded run's own trace. A difference after it means that the
    // menus before the level still played the same.
    const long started = game.Events("run_start").at(0)["frame"].get<long>();
    EXPECT_GT(frame, started) << diverged.err;
    EXPECT_NE(diverged.err.find("recorded: "), std::string::npos);
    EXPECT_NE(diverged.err.find("replayed: "), std::string::npos);
}

TEST(RecordReplayTest, ADamagedOrCutRecordIsRefusedWithTheReason) {
    GameRun game;
    const fs::path record = game.dataDir / "short.shrec";
    ASSERT_TRUE(game.Run({"--frames", "40", "--record", record.string()}));
    ASSERT_EQ(game.exitCode, 0) << game.stderrText;
    const std::string bytes = ReadAll(record);
    const Engine::RunRecord parsed = Parse(record);
    // A good header on its own lets the cases below put one bad entry right behind it, so that the
    // reader gets past the header and fails at that entry.
    std::string header;
    Engine::RecordEncoding::AppendHeader(header, parsed);
    Engine::RunRecord older = parsed;
    older.build = "0.0.1 resources 0000000000000000";

    // Each case holds a file's bytes, the exit code and a part of the message expected. The nan
    // case gives its length of 6 because its bytes include zeros, at which a plain literal would
    // end. The last case drops 5 bytes from the end of a good record and still expects exit code
    // 0, with a message that the end is lacking.
    struct Case {
        const char* name;
        std::string bytes;
        int exitCode;
        const char* says;
    } cases[] = {
        {"not a record", "{\"frame\":1}\n", 1, "is not a record of a run of this game"},
        {"empty", "", 1, "is not a record of a run of this game"},
        {"cut in the header", bytes.substr(0, 20), 1, "cut off"},
        {"another format", std::string(Engine::RunRecord::Magic) + "\x02", 1, "record format 2; this build reads format 1"},
        {"an unknown record", header + "Z\x01x", 1, "damaged (an unknown record 'Z'"},
        {"a frame of nan seconds", header + std::string("F\x04\x00\x00\xc0\x7f", 6), 1, "damaged (a bad frame length"},
        {"a data file outside the folder", header + "D\x07\x06../xyz", 1, "damaged (a bad data file"},
        {"another build", Encode(older), 1, "was made by build '0.0.1 resources 0000000000000000'"},
        // A run killed while writing: the frames written before still play.
        {"cut in a frame", bytes.substr(0, bytes.size() - 5), 0, "without its end"},
    };
    for (const Case& c : cases) {
        // One file serves all cases; WriteAll replaces its content each time.
        const fs::path file = game.dataDir / "case.shrec";
        WriteAll(file, c.bytes);
        const Replayed r = Replay(file, game.dataDir);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("Segmentation"), std::string::npos) << c.name;
    }
}

TEST(RecordReplayTest, TheKeptRecordsStillPlayAsRecorded) {
    const fs::path folder = fs::path(HS_TEST_FIXTURES_DIR) / "records";
    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".shrec") records.push_back(entry.path());
    // A directory is listed in no fixed order; sorting makes the failures come in the same order
    // on each machine.
    std::sort(records.begin(), records.end());
    // A fixed count keeps the test from passing with an empty folder, where the loop below would
    // check nothing.
    ASSERT_EQ(records.size(), 2u) << "a window run and a headless run with server replies";
    // The replays write their trace and output here and not beside the fixtures.
    Engine::TempFolder scratch("replay");
    for (const fs::path& record : records) {
        const Replayed r = Replay(record, scratch.Path());
        EXPECT_EQ(r.exitCode, 0) << record.filename() << ": " << r.err << Regenerate;
    }
}

}  // namespace
