/*
 * Converts colours from hex text and to packed 8-bit channels.
 */
#include "engine/Math/Color.h"

#include <cstdio>

namespace Engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Adding 0.5 rounds to nearest, as the cast truncates: 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

bool Color::TryParseHtml(const std::string& text, Color& out) {
    size_t start = (!text.empty() && text[0] == '#') ? 1 : 0;
    size_t n = text.size() - start;
    if (n != 6 && n != 8) return false;
    // Alpha stays 1 when only six digits are given.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[start + 2 * i]), lo = HexDigit(text[start + 2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after every digit has parsed, so a failure leaves out unchanged.
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

uint32_t Color::ToRGBA8() const {
    return uint32_t(ToByte(r)) | uint32_t(ToByte(g)) << 8 | uint32_t(ToByte(b)) << 16 | uint32_t(ToByte(a)) << 24;
}

}  // namespace Engine
