/*
 * Checks Storage against the real file system: how it picks the data folder, which paths it
 * refuses, and how files are read, replaced and written in the background. A write goes to a
 * temporary file beside its target, which then replaces the target; a hook just before that step
 * lets tests fake a crash or hold the writer. A second hook injects system errors into single file
 * calls. Hooks, queue and folder are shared by the process, so the fixtures reset Storage around
 * each test.
 */
#include "engine/Storage/Storage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/services/ServicesTestSupport.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

using Testing::LogCapture;
using Testing::ScopedEnv;
using Testing::TempFolder;

// Reads past Storage, so tests can tell what is on disk from what Storage reports. A missing file
// gives an empty string here.
std::string ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Includes the temporary files that ListFolder hides. The order is unspecified, so callers compare
// counts, expect a single name or sort first.
std::vector<std::string> RawNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { Storage::Reset(); }
    void TearDown() override { Storage::Reset(); }

    // The order of these three members matters: data is built from temp and dataEnv from data. The
    // folder is removed last, after the variable has been restored.
    TempFolder temp;
    fs::path data = temp.Path() / "data";
    ScopedEnv dataEnv{Storage::DataFolderEnvVar, data.string()};
};

TEST_F(StorageTest, TextAndBytesRoundTripThroughFilesInTheDataFolder) {
    ASSERT_TRUE(Storage::WriteText("saves/slot1.json", "{\"coins\": 12}"));
    EXPECT_EQ(ReadRaw(data / "saves" / "slot1.json"), "{\"coins\": 12}");
    EXPECT_EQ(Storage::ReadText("saves/slot1.json"), "{\"coins\": 12}");

    std::vector<std::uint8_t> bytes;
    // Each of the 256 byte values occurs four times, zero and line breaks included, so any text
    // conversion on the way would show.
    for (int i = 0; i < 256 * 4; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    // An absolute path is used as it stands, even outside the data folder, and its missing parent
    // folder is created.
    fs::path absolute = temp.Path() / "elsewhere" / "blob.bin";
    ASSERT_TRUE(Storage::WriteBytes(absolute, bytes));
    EXPECT_EQ(Storage::ReadBytes(absolute), bytes);

    ASSERT_TRUE(Storage::WriteText("saves/slot1.json", ""));
    // An empty file reads as an empty string, which is different from the empty optional of a
    // failed read.
    EXPECT_EQ(Storage::ReadText("saves/slot1.json"), "");
}

TEST_F(StorageTest, AnInterruptedReplaceLeavesTheOldContentAndNoVisibleTemporaryFile) {
    ASSERT_TRUE(Storage::WriteText("save.json", "old"));
    std::optional<std::string> seenDuringWrite;
    fs::path tempSeen;
    // Runs when the temporary file is written but has not yet taken the target's place. Returning
    // false abandons the write there and leaves the temporary file behind, as a crash would.
    Storage::SetBeforeReplaceHook([&](const fs::path& tempFile, const fs::path&) {
        // The new content is complete on disk, the target still has the old one.
        seenDuringWrite = Storage::ReadText("save.json");
        EXPECT_EQ(ReadRaw(tempFile), std::string(10000, 'n'));
        tempSeen = tempFile;
        return false;  // the "crash"
    });
    {
        LogCapture log;
        EXPECT_FALSE(Storage::WriteText("save.json", std::string(10000, 'n')));
    }
    Storage::SetBeforeReplaceHook(nullptr);

    EXPECT_EQ(seenDuringWrite, "old");
    EXPECT_EQ(Storage::ReadText("save.json"), "old");
    ASSERT_TRUE(fs::exists(tempSeen)) << "the interrupted write must leave its temp file, as a crash would";
    // The temporary file has to share the target's folder, because a rename replaces a file in one
    // step only within one file system.
    EXPECT_EQ(tempSeen.parent_path(), data);
    // The saved file and the leftover are both on disk, but the listing below shows just the
    // first.
    EXPECT_EQ(RawNames(data).size(), 2u);
    EXPECT_EQ(Storage::ListFolder(), std::vector<std::string>{"save.json"});

    ASSERT_TRUE(Storage::WriteText("save.json", "new"));
    EXPECT_EQ(Storage::ReadText("save.json"), "new");
    EXPECT_FALSE(fs::exists(tempSeen)) << "the next good write clears the leftover";
    EXPECT_EQ(RawNames(data), std::vector<std::string>{"save.json"});
}

TEST_F(StorageTest, AReplacedFileKeepsItsPermissions) {
    ASSERT_TRUE(Storage::WriteText("private.txt", "a"));
    // A replacement is a new file with a mode of its own, so the old mode has to be carried over
    // or a private file would become readable to others.
    ASSERT_EQ(::chmod((data / "private.txt").c_str(), 0600), 0);
    ASSERT_TRUE(Storage::WriteText("private.txt", "b"));
    struct stat st{};
    ASSERT_EQ(::stat((data / "private.txt").c_str(), &st), 0);
    // The mask strips the file type bits, leaving the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// One setup of the four possible sources. An absent value means the setter is not called or the
// variable is unset.
struct FolderCase {
    const char* name;
    std::optional<std::string> setter, env, xdg, home;  // relative to the temp folder
    std::string expected;                               // relative to the temp folder
};

class StorageFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override { Storage::Reset(); }
    void TearDown() override { Storage::Reset(); }
    TempFolder temp;
};

TEST_P(StorageFolderTest, TheDataFolderIsChosenInOrderAndCreatedOnFirstUse) {
    const FolderCase& c = GetParam();
    auto in = [&](const std::optional<std::string>& p) -> std::optional<std::string> {
        if (!p) return std::nullopt;
        // Places a path inside the temporary folder, so "env" becomes an absolute path there.
        // Absolute paths and those beginning with "relative" pass unchanged, which lets one case
        // hand over a truly relative value.
        return fs::path(*p).is_absolute() || p->starts_with("relative") ? *p : (temp.Path() / *p).string();
    };
    ScopedEnv env(Storage::DataFolderEnvVar, in(c.env));
    ScopedEnv xdg("XDG_DATA_HOME", in(c.xdg));
    ScopedEnv home("HOME", in(c.home));
    if (c.setter) Storage::SetDataFolder(*in(c.setter));

    fs::path expected = temp.Path() / c.expected;
    // Choosing the folder must not create it; that happens in the DataFolder call on the next
    // line.
    EXPECT_FALSE(fs::exists(expected));
    EXPECT_EQ(Storage::DataFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    ASSERT_TRUE(Storage::WriteText("probe.txt", c.name));
    EXPECT_EQ(ReadRaw(expected / "probe.txt"), c.name);
}

const std::string id = HS_IDENTIFIER;

// Each later row takes away the source that won before, which shows the order: setter, own
// variable, XDG_DATA_HOME, then HOME. A relative XDG_DATA_HOME is ignored in favour of HOME.
// GoogleTest accepts only letters, digits and underscores in these case names.
INSTANTIATE_TEST_SUITE_P(
    Sources, StorageFolderTest,
    ::testing::Values(FolderCase{"setter", "flag", "env", "xdg", "home", "flag"},
                      FolderCase{"env", std::nullopt, "env/nested", "xdg", "home", "env/nested"},
                      FolderCase{"xdg", std::nullopt, std::nullopt, "xdg", "home", "xdg/" + id},
                      FolderCase{"relative_xdg", std::nullopt, std::nullopt, "relative/xdg", "home",
                                 "home/.local/share/" + id},
                      FolderCase{"home", std::nullopt, std::nullopt, std::nullopt, "home",
                                 "home/.local/share/" + id}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, SettingTheFolderAfterUseMovesLaterAccessThere) {
    ASSERT_TRUE(Storage::WriteText("a.txt", "first"));
    Storage::SetDataFolder(temp.Path() / "other");
    EXPECT_EQ(Storage::DataFolder(), temp.Path() / "other");
    EXPECT_FALSE(Storage::Exists("a.txt"));
    // An empty path drops the override, so the folder from the environment is used again and the
    // first file is still there.
    Storage::SetDataFolder({});
    EXPECT_EQ(Storage::ReadText("a.txt"), "first");
}

TEST_F(StorageTest, RelativePathsThatStepUpAreRefusedWithAnError) {
    ASSERT_TRUE(fs::create_directories(data));
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the calls below.
        std::ofstream(temp.Path() / "outside.txt") << "secret";
    }
    // The last path would end up inside the data folder, yet it is refused too: a step up is
    // enough, wherever it leads.
    for (const char* path : {"../outside.txt", "..", "saves/../../outside.txt", "saves/../x.txt"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(Storage::ReadText(path));
        EXPECT_FALSE(Storage::WriteText(path, "overwritten"));
        EXPECT_FALSE(Storage::AppendText(path, "more"));
        EXPECT_FALSE(Storage::Exists(path));
        EXPECT_FALSE(Storage::Delete(path));
        EXPECT_FALSE(Storage::CreateFolder(path));
        EXPECT_FALSE(Storage::DeleteFolderRecursive(path));
        EXPECT_TRUE(Storage::ListFolder(path).empty());
        // One error naming the path for each of the eight calls above.
        EXPECT_EQ(log.Count(LogLevel::Error, path), 8);
    }
    EXPECT_EQ(ReadRaw(temp.Path() / "outside.txt"), "secret");
    // Just outside.txt and the data folder itself, so no refused call created anything beside
    // them.
    EXPECT_EQ(RawNames(temp.Path()).size(), 2u);
    EXPECT_TRUE(RawNames(data).empty());
}

TEST_F(StorageTest, FoldersAreCreatedListedAndDeleted) {
    LogCapture log;
    ASSERT_TRUE(Storage::CreateFolder("queue/old/deep"));
    ASSERT_TRUE(Storage::WriteText("queue/b.json", "b"));
    ASSERT_TRUE(Storage::WriteText("queue/a.json", "a"));
    // Names come sorted, with files and folders mixed, although "b.json" was written first. The
    // nested "deep" is left out, as the listing covers one level.
    EXPECT_EQ(Storage::ListFolder("queue"), (std::vector<std::string>{"a.json", "b.json", "old"}));
    EXPECT_EQ(Storage::ListFolder(), std::vector<std::string>{"queue"});
    EXPECT_TRUE(Storage::ListFolder("missing").empty());

    EXPECT_FALSE(Storage::Delete("queue/old")) << "Delete is for files";
    EXPECT_TRUE(Storage::Exists("queue/old"));
    EXPECT_TRUE(Storage::Delete("queue/a.json"));
    EXPECT_FALSE(Storage::Delete("queue/a.json"));
    EXPECT_FALSE(Storage::Exists("queue/a.json"));
    EXPECT_FALSE(Storage::ReadText("queue/a.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a missing file is not an error";

    EXPECT_FALSE(Storage::DeleteFolderRecursive("queue/b.json")) << "DeleteFolderRecursive is for folders";
    EXPECT_TRUE(Storage::DeleteFolderRecursive("queue"));
    EXPECT_FALSE(Storage::Exists("queue"));
    EXPECT_TRUE(Storage::DeleteFolderRecursive("queue")) << "already gone counts as done";
}

TEST_F(StorageTest, FoldersHoldingTheDataFolderCannotBeDeleted) {
    ASSERT_TRUE(Storage::WriteText("keep.txt", "k"));
    LogCapture log;
    // The empty path and "." both mean the data folder; the others are that folder by its full
    // path, its parent and the root. Deleting any of them would take the saved files along.
    for (fs::path path : {fs::path(), fs::path("."), data, temp.Path(), fs::path("/")}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(Storage::DeleteFolderRecursive(path));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_EQ(Storage::ReadText("keep.txt"), "k");
}

TEST_F(StorageTest, AppendTextAddsToTheEndOfTheFile) {
    ASSERT_TRUE(Storage::AppendText("events/queue.jsonl", "{\"a\":1}\n"));
    ASSERT_TRUE(Storage::AppendText("events/queue.jsonl", "{\"b\":2}\n"));
    EXPECT_EQ(Storage::ReadText("events/queue.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
}

TEST_F(StorageTest, AReadTellsAMissingFileFromOneThatCannotBeRead) {
    ASSERT_TRUE(Storage::WriteText("save.json", "progress"));
    ASSERT_TRUE(Storage::CreateFolder("folder.json"));
    // Describes one read that must fail. In the first two cases nothing is injected and the
    // failure comes from the file system itself.
    struct Case {
        const char* what;
        fs::path path;
        Storage::FileCall failing;
        int error;  // injected errno; 0: none
        Storage::ReadStatus status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing", "none.json", Storage::FileCall::Open, 0, Storage::ReadStatus::Missing, ""},
        {"a folder", "folder.json", Storage::FileCall::Open, 0, Storage::ReadStatus::NotAFile, "is a folder"},
        {"permission denied", "save.json", Storage::FileCall::Open, EACCES, Storage::ReadStatus::Unreadable,
         "Permission denied"},
        {"out of descriptors", "save.json", Storage::FileCall::Open, EMFILE, Storage::ReadStatus::Unreadable,
         "Too many open files"},
        {"I/O error", "save.json", Storage::FileCall::Read, EIO, Storage::ReadStatus::Unreadable, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns the error for the chosen kind of call and 0, meaning no fault, for the others.
        // The hook refers to c, so it is replaced in each round and removed after the loop.
        Storage::SetFaultHook([&](Storage::FileCall call, const fs::path&) { return call == c.failing ? c.error : 0; });
        Storage::ReadResult r = Storage::ReadFile(c.path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.data.empty());
        // A missing file is an ordinary outcome with no error text, so the message checks below do
        // not apply.
        if (c.status == Storage::ReadStatus::Missing) {
            EXPECT_EQ(r.error, "");
            continue;
        }
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // The message gives the full path, not the relative one that was passed in.
        EXPECT_NE(r.error.find((data / c.path).string()), std::string::npos) << r.error;
    }
    Storage::SetFaultHook(nullptr);
    EXPECT_EQ(ReadRaw(data / "save.json"), "progress");
}

TEST_F(StorageTest, InterruptedOpensAndReadsAreRetriedUntilTheyGoThrough) {
    std::string content(200000, 'x');  // several read calls
    ASSERT_TRUE(Storage::WriteText("save.json", content));
    int interruptions = 0;
    // Two calls out of three are interrupted: calls 1 and 2 get EINTR, call 3 goes through, and so
    // on. Opens and reads share the counter, so both have to retry.
    Storage::SetFaultHook([&](Storage::FileCall, const fs::path&) { return ++interruptions % 3 != 0 ? EINTR : 0; });
    Storage::ReadResult r = Storage::ReadFile("save.json");
    EXPECT_EQ(r.status, Storage::ReadStatus::Ok) << r.error;
    EXPECT_EQ(r.data, content);

    // A call that never stops being interrupted is given up in the end, not spun on forever.
    Storage::SetFaultHook([](Storage::FileCall, const fs::path&) { return EINTR; });
    EXPECT_EQ(Storage::ReadFile("save.json").status, Storage::ReadStatus::Unreadable);
    Storage::SetFaultHook(nullptr);
}

TEST_F(StorageTest, AFileOverTheReadLimitIsRefusedUnread) {
    ASSERT_TRUE(Storage::WriteText("save.json", std::string(1001, 'x')));
    Storage::ReadResult over = Storage::ReadFile("save.json", 1000);
    EXPECT_EQ(over.status, Storage::ReadStatus::TooLarge);
    // The limit is inclusive: 1001 bytes are refused at 1000 and read in full at 1001.
    EXPECT_NE(over.error.find("1001 bytes"), std::string::npos) << over.error;
    EXPECT_EQ(Storage::ReadFile("save.json", 1001).data.size(), 1001u);
}

TEST_F(StorageTest, AWriteThroughASymbolicLinkReplacesTheFileItPointsToBesideIt) {
    fs::path real = temp.Path() / "cloud" / "real.json";
    ASSERT_TRUE(Storage::WriteText(real, "old"));
    // Creates the data folder itself, which the link made by hand on the next line needs.
    ASSERT_TRUE(Storage::CreateFolder(""));
    // The target is relative to the link's own folder, so it leads from data to the cloud folder
    // beside it.
    fs::create_symlink("../cloud/real.json", data / "save.json");

    ASSERT_TRUE(Storage::WriteText("save.json", "new"));
    // Renaming over the link would have turned it into a plain file and left the real one with the
    // old text.
    EXPECT_TRUE(fs::is_symlink(data / "save.json"));
    EXPECT_EQ(ReadRaw(real), "new");
    EXPECT_EQ(RawNames(data), std::vector<std::string>{"save.json"});
    EXPECT_EQ(RawNames(real.parent_path()), std::vector<std::string>{"real.json"});

    // A link whose file is not there yet gets it created where it points.
    fs::remove(real);
    ASSERT_TRUE(Storage::WriteText("save.json", "first"));
    EXPECT_EQ(ReadRaw(real), "first");
}

TEST_F(StorageTest, LeftoverTemporaryFilesOfOneFileAreRemovedOnRequest) {
    ASSERT_TRUE(Storage::WriteText("save.json", "kept"));
    ASSERT_TRUE(Storage::WriteText("other.json", "kept"));
    Storage::SetBeforeReplaceHook([](const fs::path&, const fs::path&) { return false; });
    {
        LogCapture log;
        Storage::WriteText("save.json", "cut short");
        Storage::WriteText("other.json", "cut short");
    }
    Storage::SetBeforeReplaceHook(nullptr);
    // Two saved files and one leftover for each.
    ASSERT_EQ(RawNames(data).size(), 4u);

    Storage::RemoveTemporaryFiles("save.json");
    std::vector<std::string> names = RawNames(data);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    // A leftover is named with a dot, the target's name and another dot, followed by more. The
    // leading dot sorts before letters, so it comes first.
    EXPECT_TRUE(names[0].starts_with(".other.json.")) << names[0];
    EXPECT_EQ(names[1], "other.json");
    EXPECT_EQ(names[2], "save.json");
    EXPECT_EQ(ReadRaw(data / "save.json"), "kept");
}


// Holds the background writer inside its first replace until Open(), recording which files it
// replaces in which order, so tests can queue writes behind a write that is in progress.
class WriterGate {
public:
    WriterGate() {
        // Runs on the thread doing the write, which is why the flags are atomic and the list has a
        // lock.
        Storage::SetBeforeReplaceHook([this](const fs::path& tempFile, const fs::path& target) {
            entered = true;
            while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard lock(mutex);
            // The temporary file's content is about to become the target's, so the entry shows
            // which snapshot landed: "save.json=3".
            replaced.push_back(target.filename().string() + "=" + ReadRaw(tempFile));
            return true;
        });
    }
    ~WriterGate() {
        // Opens first, so a writer still waiting in the hook can go on before the hook is taken
        // away.
        Open();
        Storage::SetBeforeReplaceHook(nullptr);
    }
    void Open() { open = true; }
    void WaitUntilHeld() const {
        while (!entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> Replaced() {
        // Returns a copy made under the lock, since the writer may still be adding entries.
        std::lock_guard lock(mutex);
        return replaced;
    }

private:
    std::atomic<bool> open = false;
    std::atomic<bool> entered = false;
    std::mutex mutex;
    std::vector<std::string> replaced;
};

TEST_F(StorageTest, BackgroundWritesOfOneFileCoalesceAndFilesLandInHandOverOrder) {
    WriterGate gate;
    Storage::WriteTextLater("save.json", "1");
    // Without this wait the "1" might still be queued and be replaced by "2", and the order
    // checked below would not be certain.
    gate.WaitUntilHeld();  // "1" is being written now
    Storage::WriteTextLater("save.json", "2");
    Storage::WriteTextLater("schedule.json", "a");
    Storage::WriteTextLater("save.json", "3");  // replaces "2" in its place in the queue

    // Reads see the latest snapshot before it is on disk.
    EXPECT_EQ(Storage::ReadText("save.json"), "3");
    EXPECT_EQ(Storage::ReadText("schedule.json"), "a");
    EXPECT_TRUE(Storage::Exists("schedule.json"));
    // Looks past Storage: the answers above came from the queue, as the writer is still held.
    EXPECT_FALSE(fs::exists(data / "schedule.json"));

    gate.Open();
    EXPECT_TRUE(Storage::Flush());
    // "2" never reaches the disk. "3" took over its place and so lands before "a", although it was
    // handed over later.
    EXPECT_EQ(gate.Replaced(), (std::vector<std::string>{"save.json=1", "save.json=3", "schedule.json=a"}));
    EXPECT_EQ(ReadRaw(data / "save.json"), "3");
    EXPECT_EQ(ReadRaw(data / "schedule.json"), "a");
}

TEST_F(StorageTest, AWaitedWriteIsNeverOverwrittenByAnOlderQueuedOne) {
    {
        WriterGate gate;
        Storage::WriteTextLater("save.json", "queued");
        // WriteText below cannot finish while the gate is shut, so another thread has to open it.
        // The delay gives the call time to start waiting.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.Open();
        });
        EXPECT_TRUE(Storage::WriteText("save.json", "waited"));
        // The thread uses the gate by reference, so it has to end before the gate does.
        opener.join();
    }
    // Waits for anything still queued, so a late "queued" would be on disk by the check below.
    EXPECT_TRUE(Storage::Flush());
    EXPECT_EQ(ReadRaw(data / "save.json"), "waited");
}

TEST_F(StorageTest, PendingWritesReachTheDiskBeforeTheStorageResets) {
    auto gate = std::make_unique<WriterGate>();
    Storage::WriteTextLater("save.json", "last words");
    // Reset has to wait for the held write, so the gate is opened from a second thread here too.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate->Open();
    });
    Storage::Reset();  // the engine's stop, also after SIGTERM or a quit from the menu
    opener.join();
    EXPECT_EQ(ReadRaw(data / "save.json"), "last words");
    // The write landed once, with its full content, rather than being dropped or repeated by the
    // reset.
    EXPECT_EQ(gate->Replaced(), std::vector<std::string>{"save.json=last words"});
    gate.reset();
}

TEST_F(StorageTest, AFailedBackgroundWriteIsLoggedWithPathAndReasonAndKeepsTheOldFile) {
    ASSERT_TRUE(Storage::WriteText("save.json", "old"));
    Storage::SetFaultHook([](Storage::FileCall call, const fs::path& file) {
        // Fails with a full disk just for writes of save.json; other files and other kinds of call
        // go through.
        return call == Storage::FileCall::Write && file.filename() == "save.json" ? ENOSPC : 0;
    });
    LogCapture log;
    Storage::WriteTextLater("save.json", "new");
    Storage::WriteTextLater("other.json", "fine");
    // The result covers every background write since the last report, so one failure makes it
    // false even though other.json was written.
    EXPECT_FALSE(Storage::Flush()) << "a failed background write is reported";
    EXPECT_EQ(log.Count(LogLevel::Error, (data / "save.json").string()), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "No space left on device"), 1);
    EXPECT_EQ(ReadRaw(data / "save.json"), "old");
    EXPECT_EQ(ReadRaw(data / "other.json"), "fine");
    EXPECT_TRUE(Storage::Flush()) << "reported once";
    Storage::SetFaultHook(nullptr);
    const std::vector<std::string> names = RawNames(data);
    // A write that fails with an error removes its own temporary file, unlike one cut off by the
    // replace hook.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), Storage::IsTemporaryName), 0);
}

}  // namespace
}  // namespace Engine
