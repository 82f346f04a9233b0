/*
 * Walks a folder tree and reduces its file names and contents to one short digest, appended to the
 * program's version. Each file is hashed on its own, then the list of names and hashes is hashed
 * again.
 */
#include "engine/Replay/BuildVersion.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Crypto/Sha256.h"
#include "engine/Platform/Application.h"

namespace Engine {

std::string BuildVersion(const std::filesystem::path& resourcesFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(resourcesFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), resourcesFolder, ec).generic_string());
    // Directory order is unspecified; sorting makes equal folders give equal digests. Generic
    // paths use '/' on each platform for the same reason.
    std::sort(files.begin(), files.end());
    // A manifest of names and content digests: renaming a file changes it as much as editing one.
    std::string manifest;
    for (const std::string& name : files) {
        std::ifstream in(resourcesFolder / name, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        manifest += name;
        manifest += ' ';
        manifest += Sha256::Hex(content.str());
        manifest += '\n';
    }
    return Application::Version() + " resources " + Sha256::Hex(manifest).substr(0, 16);
}

}  // namespace Engine
