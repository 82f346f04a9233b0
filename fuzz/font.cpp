// Fonts: the bytes of a .ttf file, as Font::LoadMemory takes them (a damaged font in the shipped
// content or a build's resources), then every glyph drawn at two sizes.
//
// Promises checked: a refused font says why; a loaded one measures every covered character with
// finite values and gives each drawn glyph an upright quad inside its atlas.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Draw2D/Font.h"
#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/UI/InterfaceSystem.h"
#include "engine/Platform/EngineServices.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::QuietLogs(), true);
    (void)quiet;
    int warnings = 0;
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel level, const std::string&) {
        warnings += level == Engine::LogLevel::Warning;
    });
    auto font = Engine::Font::LoadMemory(std::vector<std::uint8_t>(data, data + size), "input");
    Engine::Log::RemoveSink(sink);
    if (!font) {
        FUZZ_CHECK(warnings > 0, "a refused font says why");
        return 0;
    }
    for (int px : {9, 40}) {
        const Engine::FontVerticalMetrics m = font->VerticalMetrics(px);
        FUZZ_CHECK(std::isfinite(m.ascent) && std::isfinite(m.descent) && std::isfinite(m.lineGap), "finite metrics");
        for (std::uint32_t cp = 0; cp < 0x2200; ++cp) {
            if (font->Resolve(cp) != cp) continue;
            FUZZ_CHECK(std::isfinite(font->Advance(cp, px)), "a finite advance");
            FUZZ_CHECK(std::isfinite(font->Kerning(cp, 'A', px)), "a finite kerning");
            Engine::BakedGlyph g;
            if (!font->GetGlyph(cp, px, g)) continue;
            FUZZ_CHECK(g.x0 <= g.x1 && g.y0 <= g.y1, "an upright quad");
            FUZZ_CHECK(g.u0 >= 0 && g.v0 >= 0 && g.u1 <= 1 && g.v1 <= 1, "texture coordinates inside the atlas");
        }
    }
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &GraphicsSubsystem, &UI::InterfaceSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
