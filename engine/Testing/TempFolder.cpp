/*
 * Makes a uniquely named folder and deletes its tree on destruction, ignoring removal errors.
 */
#include "engine/Testing/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Engine {

TempFolder::TempFolder(const std::string& purpose) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("shadow-heist-" + purpose + "-XXXXXX")).string();
    // mkdtemp overwrites the XXXXXX in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder could be made from " + pattern + ": " + std::strerror(errno));
    path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace Engine
