#pragma once
// A fresh folder under the system's temporary folder ($TMPDIR, so a long fuzzing run can put it
// on a RAM disk), removed with everything in it. Every test helper that needs a scratch or data
// folder makes it here; one that cannot be made throws instead of sharing a fixed path.
//
//   Engine::TempFolder temp("audio");
//   WriteFile(temp.File("Tone.wav"), bytes);
#include <filesystem>
#include <string>

namespace Engine {

class TempFolder {
public:
    // The folder's name starts with "shadow-heist-<purpose>-".
    explicit TempFolder(const std::string& purpose = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // A file (or folder) of that name inside it.
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

}  // namespace Engine
