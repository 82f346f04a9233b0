/*
 * Computes round white sprites texel by texel and caches them on first request. Disc and Ring each
 * pass Make a function from distance to coverage, which becomes the alpha; the teardown hook
 * empties the cache.
 */
#include "plugins/Common/ShapeSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Core/Runtime.h"
#include "engine/Render/Texture.h"
#include "plugins/PluginStartup.h"

namespace Plugins {

namespace {
constexpr int Size = 128;

struct Cache {
    std::shared_ptr<Engine::UI::Sprite> disc, ring;
};
Cache cache;

// coverage(distance from centre in texels) -> alpha 0..1
template <class F> std::shared_ptr<Engine::UI::Sprite> Make(const char* name, F coverage) {
    std::vector<uint8_t> rgba(static_cast<size_t>(Size * Size * 4));
    // Texel indices run from 0 to 127, so the middle is 63.5, between two texels.
    const float centre = (Size - 1) * 0.5f;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
            float a = std::clamp(coverage(d), 0.0f, 1.0f);
            uint8_t* p = &rgba[static_cast<size_t>((y * Size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    auto texture = std::make_shared<Engine::Texture>(Size, Size, rgba);
    texture->name = name;
    return Engine::UI::Sprite::Create(std::move(texture));
}

void ResetOnTeardown() { ShapeSprites::Reset(); }
}  // namespace

const Engine::Subsystem PluginShapeSpritesSubsystem{"PluginShapeSprites", nullptr, &ResetOnTeardown};

std::shared_ptr<Engine::UI::Sprite> ShapeSprites::Disc() {
    if (!cache.disc) {
        const float radius = Size * 0.5f - 1.0f;
        // The radius is 63: coverage is 1 at distance 62.5, 0.5 at 63 and 0 at 63.5, which makes
        // the soft edge.
        cache.disc = Make("plugin disc", [radius](float d) { return radius - d + 0.5f; });
    }
    return cache.disc;
}

std::shared_ptr<Engine::UI::Sprite> ShapeSprites::Ring() {
    if (!cache.ring) {
        const float outer = Size * 0.5f - 1.0f;
        const float inner = outer - Size * 0.08f;
        cache.ring = Make("plugin ring", [outer, inner](float d) {
            // The smaller of the outer and inner edge's coverage, so a texel must be inside both.
            // The stroke runs from 52.76 to 63; the centre gives -52.26, which Make clamps to 0.
            return std::min(outer - d + 0.5f, d - inner + 0.5f);
        });
    }
    return cache.ring;
}

// Drops only the cache's references; a sprite still held elsewhere lives on, and the next request
// makes a new one.
void ShapeSprites::Reset() { cache = Cache{}; }

}  // namespace Plugins
