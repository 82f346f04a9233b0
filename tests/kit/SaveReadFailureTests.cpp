// A save that is there but cannot be read must survive the run untouched; only content that was
// read and fails its digest or format is reset.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Portico/PTKSettings.h"
#include "Portico/PTK_SaveSystem.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"

using namespace HalvaneInteractive::Portico;
using Engine::Storage;
using Engine::TestEngine;
namespace fs = std::filesystem;

namespace {

// The tests here only check that this text is absent, so it has to match the save code's wording
// exactly; if the two drift apart, those checks pass without testing anything.
constexpr const char* Warning = "Save file modification detected, Resetting your progress !";

// Returns the exact bytes, with line ends unchanged, or an empty string when the file cannot be
// opened. It reads with a plain stream instead of Storage, so a fault hook set by a test does not
// affect it.
std::string ReadRaw(const fs::path& path) {
    Storage::Flush();  // what is on disk once the background writer is done
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The new record must be in place before the load. It also drops whatever the last run held in
// memory, so values seen afterwards come from the file or from the defaults.
void Restart() {
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::LoadProgress();
}

// Level 9 with 360 coins on disk, as a long-time player has.
std::string PlayALongTime() {
    Restart();
    SaveData::Instance->Level = 9;
    SaveData::Instance->Coins = 360;
    PTK_SaveSystem::SaveProgress();
    return ReadRaw(PTK_SaveSystem::GetSavePath());
}

// Records the trace events of one test.
struct TraceLog {
    // The observer keeps this object's address, so the log has to stay where it was built until
    // the destructor removes the observer.
    TraceLog() {
        id = Engine::Trace::AddObserver([this](const std::string& e, const Engine::Json& f) {
            // An event without a reason is still recorded, as an empty string, so it cannot slip
            // past the comparisons with an expected list.
            if (e == "save_unreadable") reasons.push_back(f.value("reason", ""));
        });
    }
    ~TraceLog() { Engine::Trace::RemoveObserver(id); }
    int id = 0;
    std::vector<std::string> reasons;
};

// Everything the game does to the file in a run that could not read it.
void PlayARunAndResetTheGame() {
    // 50 coins match neither the stored 360 nor a new record's 0, so a save that got through would
    // change the bytes.
    SaveData::Instance->Coins = 50;
    PTK_SaveSystem::SaveProgress();
    // The record is dropped before the delete, so DeleteProgress has to work while Instance is
    // null.
    SaveData::Instance.reset();
    PTK_SaveSystem::DeleteProgress();
}

}  // namespace

TEST(SaveReadFailure, AFileThatCannotBeReadIsKeptByteForByteAndTheRunPlaysOnNewProgress) {
    struct Case {
        const char* what;
        Storage::FileCall failing;
        int error;
        const char* says;
    };
    // Each row fails one kind of call with one errno value; the last column is the system's text
    // for it, expected in the log.
    const std::vector<Case> cases = {
        {"permission denied", Storage::FileCall::Open, EACCES, "Permission denied"},
        {"out of descriptors", Storage::FileCall::Open, EMFILE, "Too many open files"},
        {"I/O error while reading", Storage::FileCall::Read, EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine engine;
        // Declared after the engine, so it is destroyed first and removes its observer while the
        // engine still exists.
        TraceLog trace;
        const std::string before = PlayALongTime();
        const std::string path = PTK_SaveSystem::GetSavePath();
        // The hook returns the error to raise, or 0 to let the call through. It matches on both
        // the call and the path, so other files and the other kind of call keep working. It has to
        // be set after PlayALongTime, which loads and saves the same path.
        Storage::SetFaultHook([&](Storage::FileCall call, const fs::path& file) {
            return call == c.failing && file == path ? c.error : 0;
        });
        engine.ClearLogs();
        Restart();

        ASSERT_NE(SaveData::Instance, nullptr);
        EXPECT_EQ(SaveData::Instance->Level, 1);
        EXPECT_EQ(SaveData::Instance->Coins, 0);
        EXPECT_FALSE(engine.LogContains(Warning)) << "a read failure is not tampering";
        EXPECT_TRUE(engine.LogContains(c.says));
        EXPECT_TRUE(engine.LogContains("left untouched; this run plays on new progress that will not be saved"));
        // Comparing the whole list also proves that the load reported the problem just once.
        EXPECT_EQ(trace.reasons, std::vector<std::string>{"unreadable"});

        PlayARunAndResetTheGame();
        SaveData::Instance = std::make_unique<SaveData>();
        PTK_SaveSystem::LoadProgress();  // the reset's reload still cannot read it
        PTK_SaveSystem::SaveProgress();
        // By now two saves, a delete and a second failed load have gone by, and none may have
        // touched the file.
        EXPECT_EQ(ReadRaw(path), before);

        // Once the file reads again, the progress is all there.
        Storage::SetFaultHook(nullptr);
        engine.ClearLogs();
        Restart();
        EXPECT_EQ(SaveData::Instance->Level, 9);
        EXPECT_EQ(SaveData::Instance->Coins, 360);
        EXPECT_FALSE(engine.LogContains(Warning));
        // A different coin count guarantees different content, so unchanged bytes would mean that
        // saving is still blocked.
        SaveData::Instance->Coins = 10;
        PTK_SaveSystem::SaveProgress();
        EXPECT_NE(ReadRaw(path), before) << "saving works again after a good read";
    }
}

TEST(SaveReadFailure, InterruptedReadsAreRetriedAndTheProgressLoads) {
    TestEngine engine;
    PlayALongTime();
    int calls = 0;
    // Odd calls are interrupted and even ones go through: call 1 gives EINTR, call 2 gives 0, call
    // 3 gives EINTR. A single retry is therefore enough each time.
    Storage::SetFaultHook([&](Storage::FileCall, const fs::path&) { return ++calls % 2 ? EINTR : 0; });
    engine.ClearLogs();
    Restart();
    Storage::SetFaultHook(nullptr);
    // More than two calls means that at least the first and the third were interrupted, so a retry
    // was needed more than once.
    EXPECT_GT(calls, 2);
    EXPECT_EQ(SaveData::Instance->Level, 9);
    EXPECT_EQ(SaveData::Instance->Coins, 360);
    EXPECT_FALSE(engine.LogContains(Warning));
}

TEST(SaveReadFailure, AFolderOrAnOversizedFileInThePlaceOfTheSaveIsNamedAndLeftAlone) {
    struct Case {
        const char* what;
        const char* says;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder", "is a folder, not a file", "not_a_file"},
        {"over the size limit", "bytes, over the limit of 4096", "too_large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine engine;
        TraceLog trace;
        // Lowered so that a small file is already too large; the 5000 spaces added below pass the
        // limit by themselves.
        PTKSettings::Instance().MaxSaveFileBytes = 4096;
        const fs::path path = PTK_SaveSystem::GetSavePath();
        std::string before;
        if (std::string(c.what) == "a folder") {
            // The inner folder shows afterwards that nothing was removed. This branch leaves the
            // text empty, which selects the folder check at the end.
            fs::create_directories(path / "inside");
        } else {
            // Leading spaces are valid JSON, so size is the only thing wrong with this file.
            // PlayALongTime flushes the background writer before it returns, so no late save can
            // overwrite the padded text.
            before = std::string(5000, ' ') + PlayALongTime();
            std::ofstream(path, std::ios::binary) << before;
        }
        engine.ClearLogs();
        Restart();
        EXPECT_TRUE(engine.LogContains(c.says));
        EXPECT_FALSE(engine.LogContains(Warning));
        EXPECT_EQ(trace.reasons, std::vector<std::string>{c.reason});
        EXPECT_EQ(SaveData::Instance->Level, 1);
        PlayARunAndResetTheGame();
        if (before.empty())
            EXPECT_TRUE(fs::is_directory(path / "inside"));
        else
            EXPECT_EQ(ReadRaw(path), before);
    }
}

TEST(SaveReadFailure, LeftoversOfASaveCutShortAreRemovedAtTheStart) {
    TestEngine engine;
    PlayALongTime();
    // Returning false stops the save just before the new file replaces the old one, which leaves
    // the unfinished file beside the save.
    Storage::SetBeforeReplaceHook([](const fs::path&, const fs::path&) { return false; });
    PTK_SaveSystem::SaveProgress();
    Storage::SetBeforeReplaceHook({});
    const fs::path folder = fs::path(PTK_SaveSystem::GetSavePath()).parent_path();
    auto names = [&] {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder)) found.push_back(e.path().filename().string());
        return found;
    };
    ASSERT_EQ(names().size(), 2u);

    Restart();
    EXPECT_EQ(names(), std::vector<std::string>{PTK_SaveSystem::SaveFileName});
    EXPECT_EQ(SaveData::Instance->Level, 9);
}

TEST(SaveReadFailure, ASaveThatIsASymbolicLinkIsReadAndWrittenThroughIt) {
    TestEngine engine;
    const fs::path real = fs::path(engine.DataDir()) / "synced" / "progress.json";
    const fs::path link = PTK_SaveSystem::GetSavePath();
    fs::create_directories(real.parent_path());
    // Only the target's folder exists at this point, not the file itself.
    fs::create_symlink(real, link);

    Restart();  // a dangling link: the new save is created where it points
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(fs::is_regular_file(real));
    SaveData::Instance->Coins = 77;
    PTK_SaveSystem::SaveProgress();
    // Checked again because this save meets an existing target; replacing the link itself would
    // leave a regular file here.
    EXPECT_TRUE(fs::is_symlink(link));

    Restart();
    EXPECT_EQ(SaveData::Instance->Coins, 77);
    EXPECT_FALSE(engine.LogContains(Warning));
}
