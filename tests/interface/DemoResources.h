#pragma once
// A resources folder for the demo scene: the fixtures' scenes and materials, the shipped fonts
// and a generated badge picture, all below `folder`, which Resources then points at. The
// engine's stop puts Resources back on the shipped folder.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Render/Screenshot.h"
#include "engine/Resources/Resources.h"

namespace Engine::UI::TestSupport {

inline bool MakeDemoResources(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder / "Sprites", ec);
    const fs::path fixtures = HS_TEST_FIXTURES_DIR;
    const fs::path shipped = HS_DEFAULT_RESOURCES_DIR;
    fs::create_directory_symlink(fixtures / "Scenes", folder / "Scenes", ec);
    fs::create_directory_symlink(fixtures / "Materials", folder / "Materials", ec);
    fs::create_directory_symlink(shipped / "Fonts", folder / "Fonts", ec);
    // A 64 x 48 badge: a gold disc on a dark plate, transparent corners.
    const int w = 64, h = 48;
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 23.5f;
            bool disc = dx * dx + dy * dy < 18.0f * 18.0f;
            bool corner = (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
            p[0] = disc ? 240 : 40;
            p[1] = disc ? 190 : 44;
            p[2] = disc ? 40 : 60;
            p[3] = corner ? 0 : 255;
        }
    if (!Screenshot::WritePng((folder / "Sprites" / "Badge.png").string(), w, h, rgba, false)) return false;
    Resources::SetRoot(folder.string());
    return true;
}

}  // namespace Engine::UI::TestSupport
