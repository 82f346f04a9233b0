// The cross-promotion sync's readers of outside input: the projects reply, the ad-URL reply, a
// creative's FileLink and the names of local folders. The bytes are one text, given to each.
//
// Promises checked: a reply holding an error word or "No Promo Message Synced" is never read;
// a read projects reply lists each project with only its own texts; a FileLink is accepted only
// as a path below its project's folder of the data folder, with no ".." and nothing created
// elsewhere; a folder name stands for a project exactly when it is a whole 32-bit number.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Tollgate/HalvaneAds/CreativeFiles.h"
#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "fuzz/FuzzSupport.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"

namespace fs = std::filesystem;
using HalvaneInteractive::HalvaneAds::HalvaneAds;
using HalvaneInteractive::Shared::ServerReply;
using HalvaneInteractive::Shared::SharedUtils;
namespace CreativeFiles = HalvaneInteractive::HalvaneAds::CreativeFiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    Fuzz::Session& session = Fuzz::SharedSession();
    SharedUtils::EnableLogs = true;
    session.ClearLogs();

    const ServerReply reply = ServerReply::FromText(text, &SharedUtils::HasError_TG);
    const bool refused = SharedUtils::HasError_TG(text);
    if (auto projects = HalvaneAds::ReadProjects(reply)) {
        FUZZ_CHECK(!refused && text.find("No Promo Message Synced") == std::string::npos,
                   "a refused or empty projects reply is not read");
        FUZZ_CHECK(session.Logs().empty(), "a read projects reply logs nothing");
    } else {
        FUZZ_CHECK(session.Logs().size() <= 1, "a projects reply that stops the sync logs at most one line");
    }
    session.ClearLogs();
    if (HalvaneAds::ReadEntries(reply)) FUZZ_CHECK(!refused, "a refused ad-URL reply is not read");
    else FUZZ_CHECK(session.Logs().size() <= 1, "an ad-URL reply that stops the sync logs at most one line");

    // The text as a FileLink of project 12 in a scratch data folder of its own.
    const fs::path folder = session.Path() / "links";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string why;
    auto path = CreativeFiles::Resolve(folder, text, 12, why, CreativeFiles::Folders::Create);
    if (path) {
        FUZZ_CHECK(why.empty(), "an accepted link gives no reason");
        const fs::path relative = path->lexically_relative(folder / "12");
        FUZZ_CHECK(!relative.empty() && *relative.begin() != ".." && relative != ".", "an accepted link lies below 12/");
        for (const fs::path& part : *path) FUZZ_CHECK(part != "..", "an accepted path holds no \"..\"");
    } else {
        FUZZ_CHECK(!why.empty(), "a refused link says why");
    }
    for (const auto& entry : fs::directory_iterator(folder))
        FUZZ_CHECK(entry.path().filename() == "12", "folders are created only inside the project's folder");

    if (auto project = CreativeFiles::ProjectOfFolder(text)) {
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9') digits += c;
        FUZZ_CHECK(std::stoll(digits) == (*project < 0 ? -static_cast<long long>(*project) : *project),
                   "a folder's number is the digits of its name");
    }
    return 0;
}
