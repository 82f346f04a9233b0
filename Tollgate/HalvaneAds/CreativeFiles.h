#pragma once
// Where a promoted game's creative lives on the device, and which local folders are projects'.
//
// A creative's FileLink comes from the product server, so it is outside input: it may only name
// a file inside its own project's folder of the data folder ("2001/icon.png" for project 2001,
// sub-folders allowed). A link that is absolute, holds "..", a backslash, a colon (drive
// letters), a NUL or a control character, names another project's folder or the project folder
// itself, or passes through a symbolic link (which could lead it anywhere) is refused, so a
// server can neither write over the save file nor reach beyond the data folder.
//
//   std::string why;
//   auto path = CreativeFiles::Resolve(Storage::DataFolder(), entry.FileLink, entry.Project, why);
//   if (!path) Warn(why);
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace HalvaneInteractive::HalvaneAds::CreativeFiles {

enum class Folders { Leave, Create };

// The absolute local path of `fileLink` for `project` under `dataFolder`, or nullopt with `why`
// set. With Folders::Create every missing folder of the path is made (one level at a time, each
// after its parent passed, so no folder is ever created through a link).
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& dataFolder, std::string_view fileLink,
                                             std::int32_t project, std::string& why,
                                             Folders folders = Folders::Leave);

// The project number a folder name stands for: a whole 32-bit number, surrounding white space
// and a sign allowed, leading zeros ignored ("77", " 0077 ", "+77"); nullopt for anything else
// ("abc", "1234-old", "").
std::optional<std::int32_t> ProjectOfFolder(std::string_view name);

}  // namespace HalvaneInteractive::HalvaneAds::CreativeFiles
