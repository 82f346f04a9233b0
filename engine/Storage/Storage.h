#pragma once
// The persistent data folder (saves, preferences, queues) and whole-file access inside it.
//
// Where the folder is, first match wins:
//   SetDataFolder(path)               the executable's --data-dir
//   $SHADOW_HEIST_DATA_DIR            tests and tools point it at a temporary folder
//   $XDG_DATA_HOME/<identifier>       per user, survives updates
//   ~/.local/share/<identifier>
// The folder is created on first use. Paths given to the functions below are relative to the
// data folder or absolute; a relative path containing ".." is refused with a logged error.
//
// Every write that replaces a file writes a temporary file beside it, flushes it to disk and
// renames it over the target, so a crash leaves the old or the new content, never a torn file.
// Temporary files of interrupted writes are never listed, and are removed by the next
// successful write of the same file (or by RemoveTemporaryFiles). A write through a symbolic
// link replaces the file it points to, beside that file, and leaves the link in place.
//
// Writes handed to WriteTextLater/WriteBytesLater go to disk on a background writer thread, so a
// frame that saves pays for a copy of the bytes, not for two fsyncs. Such writes keep the
// atomic replace; a later hand-over of the same file replaces a pending one (latest wins); files
// reach the disk in the order they were first handed over; a failure is logged with the path and
// the reason. Every read, Exists and ListFolder sees pending content (read-your-writes); every
// other call that touches files or hooks waits for the pending writes first, and so do Flush,
// Reset and the end of the process.
//
// Main thread only, like the rest of the engine (the writer thread is internal).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Storage {
public:
    // Name of the environment variable that overrides the default data folder.
    static constexpr const char* DataFolderEnvVar = "SHADOW_HEIST_DATA_DIR";

    // Overrides the data folder (the executable's --data-dir); an empty path drops the override.
    static void SetDataFolder(const std::filesystem::path& folder);
    // The data folder, resolved once and created if missing; empty when it cannot be created
    // (logged), in which case every operation below fails softly.
    static const std::filesystem::path& DataFolder();

    // The absolute path for `path`, or nullopt (logged) when a relative path has ".." in it,
    // is empty, or the data folder is unavailable.
    static std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& path);

    // How a whole-file read ended. Interrupted calls are retried; everything else is reported.
    enum class ReadStatus {
        Ok,          // `data` holds the whole file
        Missing,     // nothing at the path (or the path was refused)
        NotAFile,    // a folder or other non-regular file is there
        TooLarge,    // the file is bigger than the limit asked for; nothing was read
        Unreadable,  // it exists but could not be opened or read (permissions, I/O error, ...)
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string data;
        std::string error;  // why, for every status but Ok and Missing
    };
    // Reads the whole file without logging: callers that must tell a missing file from one that
    // cannot be read (a save that must not be replaced) decide what to say.
    static ReadResult ReadFile(const std::filesystem::path& path, std::uint64_t maxBytes = UINT64_MAX);

    // Whole file as text or bytes; nullopt when it is missing (silent) or unreadable (logged).
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& path);

    // Replaces the file atomically (see the file comment), creating missing parent folders.
    // False (logged) when the write failed; the previous content is then left as it was.
    static bool WriteText(const std::filesystem::path& path, std::string_view text);
    static bool WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Appends to the file (creating it and its parent folders) and flushes it to disk: for
    // line-based queues, where a crash may lose at most the line being written.
    // Hands a finished snapshot to the background writer and returns at once. The write's
    // outcome is logged if it fails and counted by Flush.
    static void WriteTextLater(const std::filesystem::path& path, std::string text);
    static void WriteBytesLater(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // Waits until every handed-over write has reached the disk (or failed). False when a
    // background write failed since the previous Flush.
    static bool Flush();
    static bool AppendText(const std::filesystem::path& path, std::string_view text);

    // True when a file or folder exists at the path.
    static bool Exists(const std::filesystem::path& path);
    // Deletes a file (not a folder). True when it existed and was removed.
    static bool Delete(const std::filesystem::path& path);
    // Names (not paths) of the files and folders directly inside, sorted; empty path = the data
    // folder itself. Empty when the folder is missing. Temporary files of writes are left out.
    static std::vector<std::string> ListFolder(const std::filesystem::path& path = {});
    // Creates the folder and its missing parents. True when it exists afterwards.
    static bool CreateFolder(const std::filesystem::path& path);
    // Deletes the folder and everything below it. True when it is gone afterwards. The data
    // folder itself cannot be deleted this way (refused, logged).
    static bool DeleteFolderRecursive(const std::filesystem::path& path);

    // Test hook, called by every replacing write after the temporary file is written and
    // flushed and before it is renamed over the target. Returning false stops the write right
    // there, as a crash would: the temporary file stays on disk, the target keeps its old
    // content, and the write reports failure. A hook may also throw, which leaves the same
    // state behind and propagates. Pass an empty function to remove the hook. For a write handed
    // to the background writer both hooks run on the writer thread, where they may read files
    // but not call anything that waits for the writer.
    using BeforeReplaceHook = std::function<bool(const std::filesystem::path& tempFile,
                                                 const std::filesystem::path& target)>;
    static void SetBeforeReplaceHook(BeforeReplaceHook hook);

    // Test hook for file-system faults: called before every open and read of a whole-file read
    // with the file's absolute path; a non-zero result is the errno that call then fails with
    // (EINTR is retried like a real interruption). Pass an empty function to remove the hook.
    // Write is the write of a replacing write's temporary file (on the writer thread for writes
    // handed over; hooks are only changed after pending writes are done).
    enum class FileCall { Open, Read, Write };
    using FaultHook = std::function<int(FileCall call, const std::filesystem::path& file)>;
    static void SetFaultHook(FaultHook hook);

    // True for the names of temporary files that replacing writes create.
    static bool IsTemporaryName(std::string_view fileName);
    // Removes the temporary files that interrupted writes of `path` left beside it.
    static void RemoveTemporaryFiles(const std::filesystem::path& path);

    // Finishes the pending writes, then forgets the resolved folder, the override and the hooks
    // (engine reset, tests).
    static void Reset();
};

}  // namespace Engine
