#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Core/Log.h"
#include "engine/Storage/Storage.h"

namespace Fuzz {

void Fail(const char* expression, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s (%s)\n", file, line, message, expression);
    std::abort();
}

// The scratch folder outlives the engine (it is the first base), so nothing the engine writes
// while it stops lands outside it.
Session::Session() { Engine::Storage::SetDataFolder(Path()); }

Session& SharedSession() {
    static Session* session = new Session();
    // Constructed after the session, so destroyed (at exit) first; touches nothing of the engine.
    static struct RemoveFolders {
        std::string scratch, data;
        ~RemoveFolders() {
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
            std::filesystem::remove_all(data, ec);
        }
    } removeFolders{session->Path(), session->DataDir()};
    return *session;
}

void QuietLogs() { Engine::Log::SetEchoToStderr(false); }

}  // namespace Fuzz
