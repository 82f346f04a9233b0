/*
 * Keeps the program's state in one static struct that the Application calls read and change.
 * OpenURL is the main path: it checks the URL, launches it if it is allowed and launching is on,
 * then records it, traces it and tells the observers, whatever the outcome. The resources folder
 * is searched for once and cached until Reset. Quit only sets a flag, which others have to poll.
 */
#include "engine/Platform/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Storage/Storage.h"

#ifndef HS_IDENTIFIER
#define HS_IDENTIFIER "com.example.game"
#endif
#ifndef HS_VERSION
#define HS_VERSION "0.0.0"
#endif
#ifndef HS_PRODUCT_NAME
#define HS_PRODUCT_NAME "Game"
#endif
#ifndef HS_DEFAULT_RESOURCES_DIR
#define HS_DEFAULT_RESOURCES_DIR "Resources"
#endif

// The program has to declare this itself under POSIX. It is passed to posix_spawnp so that the
// opener inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace Engine {

namespace {

constexpr size_t MaxUrlLength = 8192;
constexpr std::array<std::string_view, 5> AllowedSchemes = {"http", "https", "market", "itms-apps", "amzn"};

struct ApplicationState {
    ScreenOrientation orientation = ScreenOrientation::Landscape;
    bool quitRequested = false;
    bool launching = false;
    Application::UrlLauncher launcher;
    std::vector<OpenedUrl> opened;
    std::vector<std::pair<int, std::function<void(const OpenedUrl&)>>> observers;
    int nextObserverId = 1;
    fs::path resources;
    bool resourcesResolved = false;
};

// Built on first call, so it also works when used from another static's initialiser.
ApplicationState& State() {
    static ApplicationState s;
    return s;
}

// Explicit ASCII ranges, because the <cctype> functions depend on the locale and are undefined for
// negative char values; bytes above 127 match none of these three tests.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// RFC 3986 characters minus the sub-delimiters a shell gives meaning to ($ ' ( ) * ; !).
// The opener is a shell script and has had quoting faults before; & = + , stay because
// query strings cannot do without them.
bool IsPlainUrlChar(char c) {
    if (IsAlpha(c) || IsDigit(c)) return true;
    switch (c) {
        case '-': case '.': case '_': case '~':
        case ':': case '/': case '?': case '#': case '[': case ']': case '@':
        case '&': case '=': case '+': case ',':
            return true;
        // Spaces, quotes, control characters and non-ASCII bytes end up here. So does '%', which
        // IsUrlAllowed consumes as part of an escape before it asks about single characters.
        default:
            return false;
    }
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path means the link could not be read; FindResources then skips the folders beside
    // the executable.
    return ec ? fs::path() : exe.parent_path();
}

fs::path FindResources() {
    std::error_code ec;
    // A variable that is set but empty counts as unset and gives no warning.
    if (const char* env = std::getenv(Application::ResourcesEnvVar); env && *env) {
        if (fs::is_directory(env, ec)) return fs::absolute(env).lexically_normal();
        Log::Warning("Application: ", Application::ResourcesEnvVar, "='", env, "' is not a folder; searching on");
    }
    if (fs::path exeDir = ExecutableFolder(); !exeDir.empty()) {
        for (fs::path candidate : {exeDir / "Resources", exeDir / ".." / "Resources"}) {
            // With the error_code overload a missing or unreadable folder gives false instead of
            // throwing, so the search moves on. Normalising folds the "..":
            // /opt/game/bin/../Resources becomes /opt/game/Resources.
            if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
        }
    }
    return fs::path(HS_DEFAULT_RESOURCES_DIR).lexically_normal();
}

bool SpawnOpener(const std::string& url) {
    // argv is built from the URL as one argument: no shell, nothing concatenated into a command.
    std::string program = "xdg-open";
    // posix_spawnp wants non-const pointers but does not write to the strings. The array must end
    // in a null pointer, and both strings outlive the call.
    std::array<char*, 3> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 0 of the child becomes /dev/null, so the opener cannot read from the game's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        Log::Error("Application: cannot start ", program, ": ", std::strerror(rc));
        return false;
    }
    // The opener may outlive the frame that started it; a waiting thread reaps it so no
    // zombie is left, without the frame loop ever blocking on it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid before the child ends; only that case is retried. Another
        // error ends the loop, and the exit status is dropped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means that the opener started, not that it managed to show the URL.
    return true;
}

}  // namespace

const std::string& Application::Identifier() {
    static const std::string value = HS_IDENTIFIER;
    return value;
}

const std::string& Application::Version() {
    static const std::string value = HS_VERSION;
    return value;
}

const std::string& Application::ProductName() {
    static const std::string value = HS_PRODUCT_NAME;
    return value;
}

const fs::path& Application::ResourcesFolder() {
    auto& s = State();
    // A separate flag marks the search as done, so the result is kept whatever it is. Changing the
    // environment variable later has no effect until Reset.
    if (!s.resourcesResolved) {
        s.resources = FindResources();
        s.resourcesResolved = true;
    }
    return s.resources;
}

const fs::path& Application::PersistentDataPath() { return Storage::DataFolder(); }

ScreenOrientation Application::Orientation() { return State().orientation; }

void Application::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }

bool Application::IsUrlAllowed(std::string_view url) {
    if (url.empty() || url.size() > MaxUrlLength) return false;
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
        // Schemes are case-insensitive, so they are lowered before the exact match below: "HTTPS"
        // is found as "https", while "mailto" is refused.
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (std::find(AllowedSchemes.begin(), AllowedSchemes.end(), scheme) == AllowedSchemes.end()) return false;
    std::string_view rest = url.substr(colon + 1);
    if (rest.empty()) return false;
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() == 2) return false;
        char first = rest[2];
        if (first == '/' || first == '?' || first == '#') return false;
    }
    for (size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            // Both hex digits must lie inside the URL. With a size of 10, a '%' at index 7 has its
            // digits at 8 and 9 and passes this bound; one at index 8 would need index 10 and is
            // refused.
            if (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])) return false;
            // Skips the two digits; the loop's own increment then steps past the escape.
            i += 2;
            continue;
        }
        if (!IsPlainUrlChar(c)) return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    auto& s = State();
    OpenedUrl record{std::string(url), IsUrlAllowed(url), false};
    if (!record.allowed) {
        Log::Warning("Application: OpenURL refused '", record.url, "' (only plain http, https and store URLs open)");
    } else if (s.launching) {
        // An empty launcher function tests false, which selects the default opener.
        record.launched = s.launcher ? s.launcher(record.url) : SpawnOpener(record.url);
    } else {
        Log::Info("Application: OpenURL '", record.url, "' (launching is off)");
    }
    // Stored before the observers run, so an observer that reads OpenedUrls already finds this
    // call there.
    s.opened.push_back(record);
    Trace::Write("url", {{"url", record.url}, {"allowed", record.allowed}});
    // Snapshot: an observer may remove itself.
    auto observers = s.observers;
    // Observers get the local record, not the stored element, so a nested OpenURL or a Reset that
    // changes the vector does not invalidate it. An observer removed by an earlier one during this
    // loop is still called this once.
    for (auto& [id, fn] : observers) fn(record);
    return record.launched;
}

const std::vector<OpenedUrl>& Application::OpenedUrls() { return State().opened; }

int Application::AddUrlObserver(std::function<void(const OpenedUrl&)> observer) {
    auto& s = State();
    s.observers.emplace_back(s.nextObserverId, std::move(observer));
    return s.nextObserverId++;
}

void Application::RemoveUrlObserver(int id) {
    // An unknown or already removed id matches nothing and is ignored.
    std::erase_if(State().observers, [id](const auto& entry) { return entry.first == id; });
}

void Application::SetUrlLaunchingEnabled(bool enabled) { State().launching = enabled; }

bool Application::UrlLaunchingEnabled() { return State().launching; }

void Application::SetUrlLauncher(UrlLauncher launcher) { State().launcher = std::move(launcher); }

void Application::Quit() { State().quitRequested = true; }

bool Application::QuitRequested() { return State().quitRequested; }

// nextObserverId is deliberately absent from the list: ids keep rising, so an id held from before
// a Reset cannot remove an observer added after it.
void Application::Reset() {
    auto& s = State();
    s.orientation = ScreenOrientation::Landscape;
    s.quitRequested = false;
    s.launching = false;
    s.launcher = nullptr;
    s.opened.clear();
    s.observers.clear();
    s.resources.clear();
    s.resourcesResolved = false;
}

}  // namespace Engine
