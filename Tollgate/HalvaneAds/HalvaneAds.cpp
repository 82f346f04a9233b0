// The catalogue sync: projects and texts, catalogue entries, pruning, creative downloads.
#include "Tollgate/HalvaneAds/HalvaneAds.h"

#include <array>

#include "engine/Content/EnumTraits.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Storage/Storage.h"
#include "engine/Web/WebRequest.h"
#include "shared/JsonHelper.h"
#include "shared/ProductServer.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::HalvaneAds {

namespace {

using Shared::ServerReply;
using Shared::SharedUtils;

// The creative's link as a URL path: every byte but unreserved characters and '/' escaped, so a
// name with a space, '?' or '#' still asks for that file.
std::string EscapePath(std::string_view link) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(link.size());
    for (unsigned char c : link) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void TraceDownloaded(const CrossPromoURL& entry) {
    Engine::Trace::Write("crosspromo", {{"action", "downloaded"},
                                        {"format", Shared::ToText(static_cast<Shared::AdTypes>(entry.AdType))},
                                        {"project", entry.Project},
                                        {"file", entry.FileLink}});
}

// A failed request stops the sync with its error text as an error line; a refusal (an error
// word from the server) stops it silently.
bool Accepted(const ServerReply& reply) {
    if (reply.verdict == ServerReply::Verdict::Failed) SharedUtils::ShowError_TG(reply.error);
    return reply.verdict == ServerReply::Verdict::Accepted;
}

// A reply that passed the error checks but does not read: the sync stops with one line saying
// which request and why.
void ReplyNotRead(const char* path, const std::string& why) {
    SharedUtils::ShowError_TG(std::string("Cross-promotion reply of ") + path + " not read: " + why);
}

}  // namespace

std::string HalvaneAds::AdDownloadBaseLink() { return Shared::ProductServer::Url(Shared::ServerPaths::Creatives); }

void HalvaneAds::ResetStatics() {
    OnHalvaneAdsLoaded.Clear();
    OnHalvaneAdsVideoLoaded.Clear();
    MaxCreativeBytes = DefaultMaxCreativeBytes;
}

void HalvaneAds::HalvaneAdsInit() {
    syncing = true;
    StartRoutine(InitializeHalvaneAds());
}

Engine::Routine HalvaneAds::InitializeHalvaneAds() {
    CacheAdPrefabs();
    if (SharedUtils::ProjectID == -1) {
        SharedUtils::ShowError_TG("Project Id Not Created. Sync Project First");
        syncing = false;
        co_return;
    }
    auto request = Shared::ProductServer::Post(
        Shared::ServerPaths::CrossPromoProjects,
        {{"ProjectId", std::to_string(SharedUtils::ProjectID)},
         {"Signature", SharedUtils::Signature},
         {"Platform", std::string(Engine::EnumName(SharedUtils::Platform))},
         {"Brand", std::string(Engine::EnumName(SharedUtils::Brand))},
         {"Category", std::string(Engine::EnumName(SharedUtils::Category))}});
    co_await request;
    auto projects = ReadProjects(ServerReply::Judge(*request, &SharedUtils::HasError_TG));
    if (!projects) {
        syncing = false;
        co_return;
    }
    crossPromoData = std::move(*projects);
    StartRoutine(ConfigureBaseAds());
}

std::optional<std::vector<CrossPromoData>> HalvaneAds::ReadProjects(const ServerReply& reply) {
    if (!Accepted(reply)) return std::nullopt;
    if (reply.text.find("No Promo Message Synced") != std::string_view::npos) return std::nullopt;
    std::array<std::string_view, 2> lines;
    if (!reply.Lines(lines)) {
        ReplyNotRead(Shared::ServerPaths::CrossPromoProjects, "it holds fewer than two lines");
        return std::nullopt;
    }
    // The server names the first line's key "Id" or "Project"; every "Id" becomes "Project".
    std::string first(lines[0]);
    for (std::size_t at = first.find("Id"); at != std::string::npos; at = first.find("Id", at + 7))
        first.replace(at, 2, "Project");
    std::string why;
    auto ids = Shared::JsonHelper::FromJson<CrossPromoId>(first, &why);
    if (!why.empty()) {
        ReplyNotRead(Shared::ServerPaths::CrossPromoProjects, "its project line does not read (" + why + ")");
        return std::nullopt;
    }
    auto texts = Shared::JsonHelper::FromJson<PromoText>(std::string(lines[1]), &why);
    if (!why.empty()) {
        ReplyNotRead(Shared::ServerPaths::CrossPromoProjects, "its text line does not read (" + why + ")");
        return std::nullopt;
    }
    std::vector<CrossPromoData> projects;
    projects.reserve(ids.size());
    for (const CrossPromoId& id : ids) {
        CrossPromoData& data = projects.emplace_back(id.Project);
        for (const PromoText& text : texts)
            if (text.Project == id.Project) data.PromoMessage.push_back(text.PromoMessage);
    }
    return projects;
}

Engine::Routine HalvaneAds::ConfigureBaseAds() {
    Engine::WebRequest::Fields fields;
    fields.reserve(crossPromoData.size() + 3);
    for (std::size_t i = 0; i < crossPromoData.size(); ++i)
        fields.emplace_back("ProjectId" + std::to_string(i + 1), std::to_string(crossPromoData[i].Project));
    fields.emplace_back("Signature", SharedUtils::Signature);
    fields.emplace_back("Platform", std::string(Engine::EnumName(SharedUtils::Platform)));
    fields.emplace_back("Count", std::to_string(crossPromoData.size()));
    auto request = Shared::ProductServer::Post(Shared::ServerPaths::CrossPromoAdUrls, fields);
    co_await request;
    auto received = ReadEntries(ServerReply::Judge(*request, &SharedUtils::HasError_TG));
    if (!received) {
        syncing = false;
        co_return;
    }
    for (const CrossPromoURL& entry : *received)
        if (IsAdEligible(entry.Project, *received)) crossPromoURLs.push_back(entry);
    CleanExtraAds();
    if (crossPromoURLs.empty()) {
        SharedUtils::ShowWarning_TG("No Id Fetch. Check the server");
        syncing = false;
        co_return;
    }
    StartRoutine(DownloadAds());
}

std::optional<std::vector<CrossPromoURL>> HalvaneAds::ReadEntries(const ServerReply& reply) {
    if (!Accepted(reply)) return std::nullopt;
    std::string why;
    auto received = Shared::JsonHelper::FromJson<CrossPromoURL>(std::string(reply.text.substr(0, reply.text.find('\n'))), &why);
    if (!why.empty()) {
        ReplyNotRead(Shared::ServerPaths::CrossPromoAdUrls, "its entry line does not read (" + why + ")");
        return std::nullopt;
    }
    return received;
}

void HalvaneAds::CleanExtraAds() {
    const std::filesystem::path& data = Engine::Storage::DataFolder();
    if (data.empty()) return;
    for (const std::string& name : Engine::Storage::ListFolder()) {
        auto project = CreativeFiles::ProjectOfFolder(name);
        if (!project) continue;
        std::error_code ec;
        // A link named like a project is not a project's folder: it is left, like plain files.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(data / name, ec))) continue;
        bool promoted = false;
        for (const CrossPromoURL& entry : crossPromoURLs) promoted = promoted || entry.Project == *project;
        if (!promoted) Engine::Storage::DeleteFolderRecursive(data / name);
    }
}

Engine::Routine HalvaneAds::DownloadAds() {
    // By index: the list is not changed while the routine runs, and the entry is read again
    // after every wait.
    for (std::size_t i = 0; i < crossPromoURLs.size(); ++i) {
        auto path = LocalFile(crossPromoURLs[i], CreativeFiles::Folders::Create);
        if (!path) continue;  // kept without a file: its show is skipped
        std::error_code ec;
        if (std::filesystem::is_regular_file(*path, ec)) continue;  // downloaded once, reused for good

        Engine::WebRequestOptions options;
        options.maxReplyBytes = MaxCreativeBytes;
        auto request = Engine::WebRequest::Get(AdDownloadBaseLink() + EscapePath(crossPromoURLs[i].FileLink),
                                               std::move(options));
        co_await request;
        if (!request->Succeeded()) {
            SharedUtils::ShowWarning_TG("Ads download Failed." + request->Error());
            continue;
        }
        // The whole reply is in hand; the write goes to a temporary name and is renamed over the
        // final one only once complete, so no half file is ever taken for a creative.
        if (Engine::Storage::WriteBytes(*path, request->Bytes())) TraceDownloaded(crossPromoURLs[i]);
    }
    syncing = false;
    FetchCompleted = true;
    Engine::Trace::Write("crosspromo", {{"action", "synced"},
                                        {"format", ""},
                                        {"project", SharedUtils::ProjectID},
                                        {"file", ""},
                                        {"entries", crossPromoURLs.size()}});
    if (!OnHalvaneAdsLoaded.Empty()) OnHalvaneAdsLoaded.Raise();
    if (!OnHalvaneAdsVideoLoaded.Empty()) OnHalvaneAdsVideoLoaded.Raise(nullptr);
}

}  // namespace HalvaneInteractive::HalvaneAds
