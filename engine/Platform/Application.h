#pragma once
// The running program: who it is (from the build), where its resources are, its screen
// orientation, opening URLs and quitting.
//
// OpenURL records every call (tests read OpenedUrls()) and writes it to the trace as the event
// "url" (url, allowed). Only http, https and the store schemes (market, itms-apps, amzn) made of
// plain URL characters are allowed (IsUrlAllowed); an allowed URL is handed to the desktop
// opener (`xdg-open URL`, spawned without a shell) only when launching is switched on, which the
// executable does for windowed runs.
// Tests and headless runs leave it off, so they never start a program.
//
// Main thread only.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class ScreenOrientation { Landscape, Portrait };

// One OpenURL call, as recorded.
struct OpenedUrl {
    std::string url;
    bool allowed = false;   // passed the scheme and character checks
    bool launched = false;  // handed to the launcher, which reported success
};

class Application {
public:
    // Environment variable that names the folder holding Resources/ first of all.
    static constexpr const char* ResourcesEnvVar = "SHADOW_HEIST_RESOURCES";

    // Build settings: "com.quennick.shadowheist", "0.1.0", "Shadow Heist".
    static const std::string& Identifier();
    static const std::string& Version();
    static const std::string& ProductName();

    // The Resources/ folder: $SHADOW_HEIST_RESOURCES, then <exe dir>/Resources, then
    // <exe dir>/../Resources, then the build's source tree; the first that is a folder wins
    // (the last one is returned even if missing). Resolved once until Reset().
    static const std::filesystem::path& ResourcesFolder();
    // The persistent data folder (Storage::DataFolder()).
    static const std::filesystem::path& PersistentDataPath();

    // Screen orientation setting; Landscape until set.
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);

    // Records the URL, and launches it if IsUrlAllowed and launching is on. Refused URLs are
    // logged as warnings. True when the URL was launched.
    static bool OpenURL(std::string_view url);
    // True for http/https (with a host) and market/itms-apps/amzn URLs of at most 8192 bytes
    // made only of letters, digits and - . _ ~ : / ? # [ ] @ & = + , and valid %XX escapes.
    // Other URL characters ($ ' ( ) * ; !) and anything a shell treats specially must be
    // percent-encoded: the desktop opener is itself a shell script.
    static bool IsUrlAllowed(std::string_view url);
    // Every OpenURL call since the last Reset, in order.
    static const std::vector<OpenedUrl>& OpenedUrls();
    // Called after each OpenURL with its record. Returns an id for RemoveUrlObserver.
    static int AddUrlObserver(std::function<void(const OpenedUrl&)> observer);
    static void RemoveUrlObserver(int id);

    // Whether allowed URLs are actually launched; off until switched on.
    static void SetUrlLaunchingEnabled(bool enabled);
    static bool UrlLaunchingEnabled();
    // Replaces the launcher (default: spawn `xdg-open URL` without a shell); an empty function
    // restores the default. The launcher gets only allowed URLs and returns true on success.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    static void SetUrlLauncher(UrlLauncher launcher);

    // Asks the frame loop to stop after the current frame.
    static void Quit();
    // True once Quit() was called (until Reset).
    static bool QuitRequested();

    // Back to the start state: no URLs, no observers, launching off, default launcher,
    // Landscape, no quit request, resources folder re-resolved on next use.
    static void Reset();
};

}  // namespace Engine
