/*
 * Holds the helpers around the shared project identity: prefixed log lines, the search for error
 * words in replies, platform queries and the sync checklist. They read the class's static fields
 * at the time of the call, so their result follows whatever identity was set last. The checklist
 * goes from GetSavePath through GetMeta to IsSynced, and each question reads and parses the file
 * anew. Engine teardown runs ResetSharedData through the subsystem entry.
 */
#include "shared/SharedUtils.h"

#include <algorithm>
#include <filesystem>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Storage/Storage.h"
#include "shared/SharedStartup.h"
#include "shared/StoreLinks.h"

namespace HalvaneInteractive::Shared {

namespace {

constexpr std::string_view KitPrefix = "Portico: ";
constexpr std::string_view LayersPrefix = "Coinrise: ";

void WriteLine(std::string_view prefix, std::string_view message) {
    // The one test of the log switch for all six utilities: while it is off, warnings and errors
    // are silent too.
    if (!SharedUtils::EnableLogs) return;
    Engine::Log::Info(prefix, message);
}

bool ContainsErrorWord(std::string_view replyText, bool testFailed) {
    std::string lower(replyText);
    // Lowers only A to Z, so the locale has no say and the bytes of other UTF-8 characters stay as
    // they are.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (testFailed && lower.find("failed") != std::string::npos) return true;
    // A plain substring search, so a word inside a longer one counts: "Invalidated" is an error
    // because it holds "invalid".
    for (std::string_view word : {"sorry", "invalid", "mismatch"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

void ResetOnTeardown() { SharedUtils::ResetSharedData(); }

}  // namespace

const Engine::Subsystem SharedUtilsSubsystem{"SharedUtils", nullptr, &ResetOnTeardown};

void SharedUtils::ShowMessage_PTK(std::string_view message) { WriteLine(KitPrefix, message); }
void SharedUtils::ShowWarning_PTK(std::string_view message) { WriteLine(KitPrefix, message); }
void SharedUtils::ShowError_PTK(std::string_view message) { WriteLine(KitPrefix, message); }
void SharedUtils::ShowMessage_TG(std::string_view message) { WriteLine(LayersPrefix, message); }
void SharedUtils::ShowWarning_TG(std::string_view message) { WriteLine(LayersPrefix, message); }
void SharedUtils::ShowError_TG(std::string_view message) { WriteLine(LayersPrefix, message); }

// The flag is turned round on the way: with `ignore` true, "Sync failed" passes while "Sorry" is
// still an error.
bool SharedUtils::HasError_PTK(std::string_view replyText, bool ignore) { return ContainsErrorWord(replyText, !ignore); }

bool SharedUtils::HasError_TG(std::string_view replyText) { return ContainsErrorWord(replyText, true); }

int SharedUtils::GetProjectId() { return ProjectID; }

Platforms SharedUtils::GetCurrentPlatform() { return Platform; }

Orientation SharedUtils::GameOrientation() {
    return Engine::Application::Orientation() == Engine::ScreenOrientation::Portrait ? Orientation::Portrait
                                                                                     : Orientation::Landscape;
}

bool SharedUtils::GDPRConsent() { return Engine::PlayerPrefs::GetInt("ConsentGiven", 0) == 1; }

void SharedUtils::OpenAppURL(std::string_view appIdentifier) {
    switch (Platform) {
        case Platforms::Google: Engine::Application::OpenURL(StoreLinks::GooglePlayDetails(appIdentifier)); break;
        case Platforms::Apple: Engine::Application::OpenURL(StoreLinks::AppStoreApp(appIdentifier)); break;
        case Platforms::Amazon: Engine::Application::OpenURL(StoreLinks::AmazonAppstoreDetails(appIdentifier)); break;
        case Platforms::UDP: break;
    }
}

std::string SharedUtils::GetSavePath() {
    std::filesystem::path dataFolder = Engine::Application::ResourcesFolder();
    // "game/Data/" has no file name, and its parent is "game/Data". Without this step the parent
    // taken below would be the data folder itself, not the folder that holds it.
    if (!dataFolder.has_filename()) dataFolder = dataFolder.parent_path();  // written with a trailing slash
    std::error_code ec;
    // Frees the result from later changes of the working directory. With `ec` a failure does not
    // throw, and the path stays as it was given.
    std::filesystem::path absolute = std::filesystem::absolute(dataFolder, ec);
    if (!ec) dataFolder = absolute;
    return (dataFolder.parent_path() / "ProjectSettings" / "ProjectMeta.asset").string();
}

std::optional<ProjectMeta> SharedUtils::GetMeta() {
    std::string path = GetSavePath();
    // A missing file is an ordinary case and ends without a log line; only text that does not
    // parse is reported, and that only while EnableLogs is on.
    if (!Engine::Storage::Exists(path)) return std::nullopt;
    std::optional<std::string> text = Engine::Storage::ReadText(path);
    if (!text) return std::nullopt;
    ProjectMeta meta;
    std::string error;
    if (!Engine::FromJsonText(*text, meta, &error)) {
        ShowWarning_PTK(path + " does not read as a sync checklist: " + error);
        return std::nullopt;
    }
    return meta;
}

bool SharedUtils::IsSynced(SyncTypes type, std::string_view platform, bool isInterstitial) {
    std::optional<ProjectMeta> meta = GetMeta();
    if (!meta) return false;
    std::string_view typeName = Engine::EnumName(type);
    // The checklist stores the type as text, so the enum is compared by its name. The generic
    // parameter lets one test serve both record types.
    auto matches = [&](const auto& entry) { return entry.SyncType == typeName && entry.Platform == platform; };
    if (isInterstitial) return std::any_of(meta->AdCompleted.begin(), meta->AdCompleted.end(), matches);
    return std::any_of(meta->CheckList.begin(), meta->CheckList.end(), matches);
}

void SharedUtils::ResetSharedData() {
    // Keep these values equal to the initialisers in the class, or a second engine run in one
    // process starts with a different identity from the first.
    ProjectID = -1;
    Signature.clear();
    EnableLogs = false;
    TestAds = false;
    Brand = Brands::Thimblewick;
    Platform = Platforms::Google;
    Category = ProjectCategory::Arcade;
}

}  // namespace HalvaneInteractive::Shared
