#pragma once
// Keyboard keys by physical position on a US layout (WASD stays under the left hand on any
// layout), independent of SDL. Names are lower-case words: "w", "space", "left shift", "up".
#include <cstdint>
#include <string_view>

namespace Engine {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash,
    Count
};

inline constexpr int KeyCount = static_cast<int>(Key::Count);

// The key's name ("w", "space", "up", "left shift"); "" for None or an out-of-range value.
std::string_view KeyName(Key key);
// The key with that name, case-insensitive; also accepts common aliases ("enter", "esc",
// "shift", "up arrow"). Key::None for an unknown name.
Key KeyFromName(std::string_view name);

}  // namespace Engine
