/*
 * A plain value type whose arithmetic works on all four channels, alpha included. The operators do
 * not clamp, so sums and products can leave the [0, 1] range; ToRGBA8 clamps when it packs.
 */
#pragma once
// RGBA colour with float channels in [0, 1].
#include <cstdint>
#include <string>

#include "engine/Math/Mathf.h"

namespace Engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Clamps t, so the result never runs past x or y.
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    // Parses "#rrggbb" or "#rrggbbaa" (the leading '#' optional); false on anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    // Red goes in the lowest byte and alpha in the highest: opaque red gives 0xff0000ff, which a
    // little-endian machine stores in the order r, g, b, a.
    uint32_t ToRGBA8() const;
};

}  // namespace Engine
