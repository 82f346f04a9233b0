/*
 * Reads and writes whole files under a data folder, replacing them atomically. Paths pass through
 * ResolvePath first; a write then goes to a temporary file beside the target, is synced and
 * renamed over it by ReplaceResolved, either on the calling thread or on the background Writer.
 * Reads look at the Writer's pending snapshots before the disk, so a caller sees its own queued
 * writes. Operations that change or list files wait for the Writer to go idle first, which keeps
 * their order with earlier queued writes.
 */
#include "engine/Storage/Storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>

#include "engine/Core/Log.h"

#ifndef HS_IDENTIFIER
#define HS_IDENTIFIER "com.example.game"
#endif

namespace fs = std::filesystem;

namespace Engine {

namespace {

// Marks files of unfinished writes; IsTemporaryName recognises them and ListFolder hides them.
constexpr std::string_view TempSuffix = ".hs-tmp";

// When resolved is true and folder is empty, resolving has failed. The hooks are read on the
// writer thread without a lock, so their setters wait for it to go idle first. The counter is
// atomic because both threads create temporary files.
struct StorageState {
    fs::path overrideFolder;
    fs::path folder;
    bool resolved = false;
    Storage::BeforeReplaceHook beforeReplace;
    Storage::FaultHook fault;
    std::atomic<unsigned> tempCounter = 0;
};

StorageState& State() {
    static StorageState s;
    return s;
}

// Has to be called before any other system call can overwrite errno.
std::string ErrnoText() { return std::strerror(errno); }

// lexically_normal keeps a trailing separator ("a/." becomes "a/"); comparisons with the data
// folder need it gone.
fs::path Normal(const fs::path& p) {
    fs::path n = p.lexically_normal();
    // "/data/saves/" has no file name and becomes "/data/saves". The root "/" has no relative part
    // and is left as it is.
    if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
    return n;
}

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A service started without HOME still has a passwd entry.
    passwd pw{};
    // The passwd strings live in buffer, so the path is built from them before the function
    // returns.
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Tries the environment variable, then XDG_DATA_HOME, then the home folder. An empty result means
// none of them gave a folder.
fs::path DefaultFolder() {
    if (const char* env = std::getenv(Storage::DataFolderEnvVar); env && *env) return fs::absolute(env);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / HS_IDENTIFIER;
    fs::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / HS_IDENTIFIER;
}

// A signal storm is retried this many times before the read is given up as failed.
constexpr int MaxInterruptions = 64;

// Loops because write may take less than it was given: if 4096 of 10000 bytes go through, the next
// turn starts at byte 4096 with 5904 left. On failure errno holds the reason for the caller.
bool WriteAll(int fd, const fs::path& path, const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    const auto& hook = State().fault;
    int interruptions = 0;
    while (size > 0) {
        // A nonzero result from the hook is used as the errno of a failed call, and the real write
        // is skipped. Only interruptions injected this way count towards the limit.
        int injected = hook ? hook(Storage::FileCall::Write, path) : 0;
        if (injected == EINTR && ++interruptions > MaxInterruptions) return false;
        ssize_t n = injected ? (errno = injected, -1) : ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself is on disk.
void SyncFolder(const fs::path& folder) {
    // Best effort: the rename has already happened, so a failure here is not reported.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Leftovers of writes that were cut short (a crash, a full disk) for this one target.
void RemoveStaleTemps(const fs::path& folder, const std::string& targetName) {
    // For "save.json" the prefix is ".save.json.", which matches a name such as
    // ".save.json.1234-7.hs-tmp".
    std::string prefix = "." + targetName + ".";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() > prefix.size() + TempSuffix.size() && name.starts_with(prefix) &&
            Storage::IsTemporaryName(name)) {
            // A separate error code, so a file that cannot be removed does not end the loop, which
            // stops on ec.
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

// open(2) and read(2) with the fault hook in front, retrying interruptions.
int OpenForReading(const fs::path& path) {
    const auto& hook = State().fault;
    for (int attempt = 0;; ++attempt) {
        int injected = hook ? hook(Storage::FileCall::Open, path) : 0;
        int fd = injected ? (errno = injected, -1) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Attempts 0 to 64 make at most 65 tries; after the last one the caller sees -1 with errno
        // EINTR.
        if (fd >= 0 || errno != EINTR || attempt == MaxInterruptions) return fd;
    }
}

// May return fewer bytes than asked for, and 0 at the end of the file; ReadFile loops until that
// 0.
ssize_t ReadSome(int fd, const fs::path& path, char* buffer, size_t size) {
    const auto& hook = State().fault;
    for (int attempt = 0;; ++attempt) {
        int injected = hook ? hook(Storage::FileCall::Read, path) : 0;
        ssize_t n = injected ? (errno = injected, -1) : ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR || attempt == MaxInterruptions) return n;
    }
}

// A missing file is an ordinary answer and stays silent; the other failures are logged.
std::optional<std::string> ReadWhole(const fs::path& path) {
    Storage::ReadResult r = Storage::ReadFile(path);
    if (r.status == Storage::ReadStatus::Ok) return std::move(r.data);
    if (r.status != Storage::ReadStatus::Missing) Log::Error("Storage: ", r.error);
    return std::nullopt;
}

// The file a chain of symbolic links ends at (the path itself when it is no link). Replacing the
// link instead would leave the file it points to stale and the link gone.
fs::path FollowLinks(fs::path p) {
    std::error_code ec;
    // The hop limit ends a chain of links that loops back on itself.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from the folder that holds the link: "/data/a" pointing to "b/c"
        // leads to "/data/b/c".
        p = Normal(next.is_absolute() ? next : p.parent_path() / next);
    }
    return p;
}

// The atomic replace of an already resolved path; runs on the main thread or on the writer, so
// the data folder is passed in rather than read from the main thread's state.
bool ReplaceResolved(const fs::path& resolved, const fs::path& dataFolder, const void* data, size_t size) {
    const fs::path target = FollowLinks(resolved);
    if (target == dataFolder || !target.has_filename()) {
        Log::Error("Storage: cannot write a file at '", target.string(), "'");
        return false;
    }
    std::error_code ec;
    fs::path folder = target.parent_path();
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Storage: cannot create folder '", folder.string(), "': ", ec.message());
        return false;
    }
    // Checked before the temporary file is made, since a file cannot be renamed over a folder.
    if (fs::is_directory(target, ec)) {
        Log::Error("Storage: cannot write '", target.string(), "': it is a folder");
        return false;
    }

    auto& s = State();
    std::string targetName = target.filename().string();
    // Placed in the target's own folder because rename is atomic only within one file system.
    // Process id and counter keep names apart between processes and between the two threads.
    fs::path temp = folder / ("." + targetName + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(++s.tempCounter) + std::string(TempSuffix));
    // O_EXCL makes an existing file of that name an error instead of writing into it.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Error("Storage: cannot create '", temp.string(), "': ", ErrnoText());
        return false;
    }
    // A replaced file keeps its permissions; new files get the umask's.
    struct stat old{};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    // The data must be on disk before the rename; otherwise a power cut could leave the target's
    // name on an empty or partial file.
    bool ok = WriteAll(fd, target, data, size) && ::fsync(fd) == 0;
    // Saved now because close and unlink may change errno.
    std::string failure = ok ? std::string() : ErrnoText();
    // Some file systems report a write error only at close, so it counts as a failure, but it does
    // not hide an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Log::Error("Storage: cannot write '", target.string(), "': ", failure);
        return false;
    }
    // A hook that returns false leaves the temporary file behind, as a crash at this point would.
    // The old target is still whole.
    if (s.beforeReplace && !s.beforeReplace(temp, target)) {
        Log::Warning("Storage: write of '", target.string(), "' stopped before the rename");
        return false;
    }
    // Readers see either the old file or the new one, never a mixture.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        failure = ErrnoText();
        ::unlink(temp.c_str());
        Log::Error("Storage: cannot replace '", target.string(), "': ", failure);
        return false;
    }
    SyncFolder(folder);
    // Runs after the rename, so this write's own temporary name is already gone and only leftovers
    // match.
    RemoveStaleTemps(folder, targetName);
    return true;
}

// The background writer: one thread, started on the first hand-over, that drains a queue of
// whole-file snapshots. A snapshot of a file that is already queued replaces it in place.
class Writer {
public:
    ~Writer() { Stop(); }

    // Takes over a snapshot and returns without waiting for the disk. With A1, B1 queued, a new A2
    // gives A2, B1: the older A1 is never written. A snapshot already being written has left the
    // queue, so a newer one for the same file queues up and lands after it.
    void Hand(fs::path target, const fs::path& dataFolder, std::string bytes) {
        std::unique_lock lock(mutex);
        auto queued = std::find_if(queue.begin(), queue.end(), [&](const Job& j) { return j.target == target; });
        if (queued != queue.end()) {
            queued->bytes = std::move(bytes);
        } else {
            queue.push_back({std::move(target), dataFolder, std::move(bytes)});
        }
        // Started on demand, and again after Stop has put back an empty thread object.
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
        wake.notify_all();
    }

    // The content a read must see: the latest snapshot queued or being written.
    std::optional<std::string> Pending(const fs::path& target) {
        std::lock_guard lock(mutex);
        // The queue is searched before the job in progress because a queued snapshot of the same
        // file is the newer one.
        for (auto it = queue.rbegin(); it != queue.rend(); ++it)
            if (it->target == target) return it->bytes;
        if (busy && writing.target == target) return writing.bytes;
        return std::nullopt;
    }

    // Leaves the failure count alone, so a later Flush still reports what went wrong before this
    // wait.
    void Wait() {
        std::unique_lock lock(mutex);
        WaitIdle(lock);
    }

    // Reports whether any background write failed since the last Flush or Stop, then starts the
    // count afresh.
    bool Flush() {
        std::unique_lock lock(mutex);
        WaitIdle(lock);
        bool ok = failures == 0;
        failures = 0;
        return ok;
    }

    // Finishes the queued work, ends the thread and returns the object to its initial state, so
    // Hand can start it again.
    void Stop() {
        {
            std::unique_lock lock(mutex);
            WaitIdle(lock);
            stopping = true;
            wake.notify_all();
        }
        // Joined with the mutex released, because Run needs the mutex to wake and return.
        if (thread.joinable()) thread.join();
        std::lock_guard lock(mutex);
        thread = std::thread();
        stopping = false;
        failures = 0;
    }

private:
    void WaitIdle(std::unique_lock<std::mutex>& lock) {
        // The queue alone is not enough: the last job leaves it before its write begins, and busy
        // covers that gap. The lock is held again on return.
        idle.wait(lock, [this] { return queue.empty() && !busy; });
    }

    struct Job {
        fs::path target;
        // Taken at hand-over, so the writer thread does not call DataFolder, which changes shared
        // state.
        fs::path dataFolder;
        std::string bytes;
    };

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Reached with an empty queue only when stopping is set; jobs still queued are written
            // first.
            if (queue.empty()) return;
            // Moved under the lock so that Pending finds the snapshot either in the queue or here,
            // with no moment in between.
            writing = std::move(queue.front());
            queue.pop_front();
            busy = true;
            // The disk work runs unlocked, so Hand and Pending do not block on it. Only this
            // thread changes writing, and it does so under the lock, so it may be read here
            // without it.
            lock.unlock();
            // ReplaceResolved logs a failure with the path and the reason; a throwing test hook
            // must not end the process from this thread.
            bool ok = false;
            try {
                ok = ReplaceResolved(writing.target, writing.dataFolder, writing.bytes.data(), writing.bytes.size());
            } catch (const std::exception& e) {
                Log::Error("Storage: write of '", writing.target.string(), "' failed: ", e.what());
            }
            lock.lock();
            if (!ok) ++failures;
            busy = false;
            writing = {};
            // Waiters need an empty queue, so they are not woken between jobs.
            if (queue.empty()) idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> queue;
    Job writing;
    bool busy = false;
    bool stopping = false;
    unsigned failures = 0;
    std::thread thread;
};

Writer& BackgroundWriter() {
    // Created on first use; its destructor drains the queue at normal process exit.
    static Writer w;
    return w;
}

bool ReplaceFile(const fs::path& path, const void* data, size_t size) {
    auto resolved = Storage::ResolvePath(path);
    if (!resolved) return false;
    // A queued older snapshot must not land over this newer content.
    BackgroundWriter().Wait();
    return ReplaceResolved(*resolved, Storage::DataFolder(), data, size);
}

}  // namespace

void Storage::SetDataFolder(const fs::path& folder) {
    // Lets writes queued for the old folder finish before the folder changes.
    BackgroundWriter().Wait();
    auto& s = State();
    // Made absolute now, so a later change of the working directory does not move it. An empty
    // argument goes back to the default folder.
    s.overrideFolder = folder.empty() ? fs::path() : fs::absolute(folder);
    s.folder.clear();
    s.resolved = false;
}

// Returns an empty path on failure, which callers must check before joining names to it.
const fs::path& Storage::DataFolder() {
    auto& s = State();
    if (s.resolved) return s.folder;
    // Resolved once: a failure is logged once, not on every call; SetDataFolder retries.
    s.resolved = true;
    fs::path folder = Normal(s.overrideFolder.empty() ? DefaultFolder() : s.overrideFolder);
    if (folder.empty()) {
        Log::Error("Storage: no data folder (neither ", DataFolderEnvVar, ", XDG_DATA_HOME nor HOME is set)");
        return s.folder;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        Log::Error("Storage: cannot create data folder '", folder.string(), "'", ec ? ": " + ec.message() : "");
        return s.folder;
    }
    s.folder = folder;
    return s.folder;
}

// Absolute paths are only normalized and may lie outside the data folder. In relative paths any
// ".." part is refused, even a harmless-looking "a/../b".
std::optional<fs::path> Storage::ResolvePath(const fs::path& path) {
    if (path.is_absolute()) return Normal(path);
    for (const auto& part : path) {
        if (part == "..") {
            Log::Error("Storage: refused path '", path.string(), "': '..' is not allowed in a data path");
            return std::nullopt;
        }
    }
    const fs::path& root = DataFolder();
    if (root.empty()) return std::nullopt;
    return Normal(root / path);
}

// The limit is inclusive: a file of exactly maxBytes is read. On failure the data is empty, never
// a partial file.
Storage::ReadResult Storage::ReadFile(const fs::path& path, std::uint64_t maxBytes) {
    ReadResult r;
    auto resolved = ResolvePath(path);
    if (!resolved) return r;
    const std::string name = resolved->string();
    if (auto pending = BackgroundWriter().Pending(*resolved)) {
        if (pending->size() > maxBytes) {
            r.status = ReadStatus::TooLarge;
            r.error = "'" + name + "' is " + std::to_string(pending->size()) + " bytes, over the limit of " +
                      std::to_string(maxBytes);
            return r;
        }
        r.status = ReadStatus::Ok;
        r.data = std::move(*pending);
        return r;
    }
    auto fail = [&](ReadStatus status, std::string why) {
        r.status = status;
        r.error = "'" + name + "' " + why;
        r.data.clear();
        return r;
    };
    int fd = OpenForReading(*resolved);
    if (fd < 0) {
        // No such file: r goes back with its default status and without an error text.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        if (errno == EISDIR) return fail(ReadStatus::NotAFile, "is a folder, not a file");
        return fail(ReadStatus::Unreadable, "cannot be opened: " + ErrnoText());
    }
    struct stat st{};
    // Examines the open descriptor, not the path, so the answer concerns the very file about to be
    // read.
    if (::fstat(fd, &st) != 0) {
        std::string why = ErrnoText();
        ::close(fd);
        return fail(ReadStatus::Unreadable, "cannot be examined: " + why);
    }
    // Linux lets a folder be opened read-only, so folders are normally caught here and not by
    // EISDIR above.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::NotAFile, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadStatus::TooLarge, "is " + std::to_string(st.st_size) + " bytes, over the limit of " +
                                              std::to_string(maxBytes));
    }
    // Only a hint from the size just seen; the loop reads until the end of the file, whatever that
    // size was.
    r.data.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ReadSome(fd, *resolved, chunk, sizeof chunk);
        if (n < 0) {
            std::string why = ErrnoText();
            ::close(fd);
            return fail(ReadStatus::Unreadable, "cannot be read: " + why);
        }
        if (n == 0) break;
        // A file that grows while it is read must not get past the limit either.
        if (r.data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(ReadStatus::TooLarge, "grew over the limit of " + std::to_string(maxBytes) + " bytes");
        }
        r.data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    r.status = ReadStatus::Ok;
    return r;
}

std::optional<std::string> Storage::ReadText(const fs::path& path) { return ReadWhole(path); }

std::optional<std::vector<std::uint8_t>> Storage::ReadBytes(const fs::path& path) {
    auto text = ReadWhole(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool Storage::WriteText(const fs::path& path, std::string_view text) {
    return ReplaceFile(path, text.data(), text.size());
}

bool Storage::WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return ReplaceFile(path, bytes.data(), bytes.size());
}

// Returns nothing: a refused path is logged by ResolvePath and not queued, while a failed write
// shows up in the next Flush.
void Storage::WriteTextLater(const fs::path& path, std::string text) {
    auto resolved = ResolvePath(path);
    if (resolved) BackgroundWriter().Hand(std::move(*resolved), DataFolder(), std::move(text));
}

void Storage::WriteBytesLater(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // The bytes are copied, so the caller's buffer may go away before the write happens.
    WriteTextLater(path, std::string(bytes.begin(), bytes.end()));
}

bool Storage::Flush() {
    bool ok = BackgroundWriter().Flush();
    // The writer's failures are logged on its thread; the sinks hear of them before Flush returns.
    Log::DeliverQueued();
    return ok;
}

// Adds to the file in place, without the temporary file and rename, so a failure can leave part of
// the text behind.
bool Storage::AppendText(const fs::path& path, std::string_view text) {
    auto resolved = ResolvePath(path);
    if (!resolved) return false;
    // A queued snapshot landing afterwards would replace the file and drop the appended text.
    BackgroundWriter().Wait();
    std::error_code ec;
    // An error here is not checked, because the open below then fails and logs it.
    fs::create_directories(resolved->parent_path(), ec);
    int fd = ::open(resolved->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        Log::Error("Storage: cannot open '", resolved->string(), "' for appending: ", ErrnoText());
        return false;
    }
    bool ok = WriteAll(fd, *resolved, text.data(), text.size()) && ::fsync(fd) == 0;
    std::string failure = ok ? std::string() : ErrnoText();
    ::close(fd);
    if (!ok) Log::Error("Storage: cannot append to '", resolved->string(), "': ", failure);
    return ok;
}

bool Storage::Exists(const fs::path& path) {
    auto resolved = ResolvePath(path);
    std::error_code ec;
    // A file that is queued but not yet on disk already counts as existing.
    return resolved && (BackgroundWriter().Pending(*resolved) || fs::exists(*resolved, ec));
}

bool Storage::Delete(const fs::path& path) {
    BackgroundWriter().Wait();
    auto resolved = ResolvePath(path);
    if (!resolved) return false;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is removed as a link and its
    // target stays. A missing file returns false without a log entry.
    if (fs::is_directory(fs::symlink_status(*resolved, ec))) {
        Log::Warning("Storage: Delete refused for folder '", resolved->string(), "'; use DeleteFolderRecursive");
        return false;
    }
    bool removed = fs::remove(*resolved, ec);
    if (ec) Log::Error("Storage: cannot delete '", resolved->string(), "': ", ec.message());
    return removed;
}

std::vector<std::string> Storage::ListFolder(const fs::path& path) {
    BackgroundWriter().Wait();
    std::vector<std::string> names;
    auto resolved = ResolvePath(path);
    if (!resolved) return names;
    std::error_code ec;
    for (fs::directory_iterator it(*resolved, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!IsTemporaryName(name)) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting makes the result repeatable. A missing folder gives
    // an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

bool Storage::CreateFolder(const fs::path& path) {
    BackgroundWriter().Wait();
    auto resolved = ResolvePath(path);
    if (!resolved) return false;
    std::error_code ec;
    fs::create_directories(*resolved, ec);
    if (ec) Log::Error("Storage: cannot create folder '", resolved->string(), "': ", ec.message());
    // True as well when the folder was there before.
    return fs::is_directory(*resolved, ec);
}

bool Storage::DeleteFolderRecursive(const fs::path& path) {
    BackgroundWriter().Wait();
    auto resolved = ResolvePath(path);
    if (!resolved) return false;
    const fs::path& root = DataFolder();
    // An absolute path may be anything; one that holds the data folder ("/", the home folder)
    // is never what a caller meant.
    if (!resolved->has_relative_path()) {
        Log::Error("Storage: refused to delete the file system root");
        return false;
    }
    if (!root.empty()) {
        // Compares part by part. With the data folder "/home/u/data", the path "/home/u" is used
        // up first and is refused, as is the folder itself; "/home/u/data/saves" goes one part
        // further and may be deleted.
        auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), resolved->begin(), resolved->end());
        if (pathEnd == resolved->end()) {
            Log::Error("Storage: refused to delete '", resolved->string(), "': it holds the data folder");
            return false;
        }
    }
    std::error_code ec;
    auto status = fs::symlink_status(*resolved, ec);
    // Nothing to delete counts as success.
    if (!fs::exists(status)) return true;
    // A symbolic link to a folder also ends here, since its own status is not that of a folder.
    if (!fs::is_directory(status)) {
        Log::Warning("Storage: DeleteFolderRecursive refused for file '", resolved->string(), "'");
        return false;
    }
    fs::remove_all(*resolved, ec);
    if (ec) Log::Error("Storage: cannot delete folder '", resolved->string(), "': ", ec.message());
    return !fs::exists(*resolved, ec);
}

void Storage::SetBeforeReplaceHook(BeforeReplaceHook hook) {
    BackgroundWriter().Wait();
    State().beforeReplace = std::move(hook);
}

void Storage::SetFaultHook(FaultHook hook) {
    BackgroundWriter().Wait();
    State().fault = std::move(hook);
}

// Takes the path of the target file, not of a folder, and removes only temporaries made for that
// name.
void Storage::RemoveTemporaryFiles(const fs::path& path) {
    BackgroundWriter().Wait();
    auto resolved = ResolvePath(path);
    if (resolved && resolved->has_filename()) RemoveStaleTemps(resolved->parent_path(), resolved->filename().string());
}

bool Storage::IsTemporaryName(std::string_view fileName) {
    // Asks for at least one character between the leading dot and the suffix: ".a.hs-tmp" has 9
    // characters against 7 + 1 and passes, "..hs-tmp" has 8 and does not.
    return fileName.size() > TempSuffix.size() + 1 && fileName.front() == '.' && fileName.ends_with(TempSuffix);
}

void Storage::Reset() {
    // Comes first, because queued writes still use the folder and hooks cleared below. The
    // temporary counter is not reset, so names do not repeat within the process.
    BackgroundWriter().Stop();
    Log::DeliverQueued();
    auto& s = State();
    s.overrideFolder.clear();
    s.folder.clear();
    s.resolved = false;
    s.beforeReplace = nullptr;
    s.fault = nullptr;
}

}  // namespace Engine
