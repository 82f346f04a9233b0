#pragma once
// What a record of a run must agree with to be played again: the program's version and a digest
// of every file of the Resources folder in use, so a changed level or settings asset refuses an
// older record instead of playing it wrongly. A change of code alone keeps the version; a
// replay then shows the first frame where the run went differently.
#include <filesystem>
#include <string>

namespace Engine {

// "0.1.0 resources 3f2a9c0d41e5b7a8" (the digest's first 16 hex digits).
std::string BuildVersion(const std::filesystem::path& resourcesFolder);

}  // namespace Engine
