/*
 * Maps keys to names by table index and names back to keys by a linear search.
 */
#include "engine/Input/Key.h"

#include <array>

#include "engine/Core/StringCompare.h"

namespace Engine {

namespace {
// Indexed by Key, so the order has to match the enum: Key::Alpha0 is 27 and entry 27 is "0". A
// missing entry still compiles but shifts the later names and leaves the last one empty.
constexpr std::array<std::string_view, KeyCount> names = {
    "",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "tab", "backspace", "delete", "insert", "home", "end", "page up", "page down",
    "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "-", "=", ",", ".", "/",
};

struct Alias {
    std::string_view name;
    Key key;
};
// Accepted on input only: "esc" gives Key::Escape, whose KeyName is "escape". Names without a side
// pick the left key.
constexpr Alias aliases[] = {
    {"enter", Key::Return}, {"esc", Key::Escape}, {"left control", Key::LeftControl},
    {"right control", Key::RightControl}, {"shift", Key::LeftShift}, {"ctrl", Key::LeftControl},
    {"alt", Key::LeftAlt}, {"up arrow", Key::UpArrow}, {"down arrow", Key::DownArrow},
    {"left arrow", Key::LeftArrow}, {"right arrow", Key::RightArrow},
};

}  // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < names.size() ? names[i] : std::string_view{};
}

Key KeyFromName(std::string_view name) {
    if (name.empty()) return Key::None;
    // Starts at 1 because entry 0 belongs to Key::None.
    for (size_t i = 1; i < names.size(); ++i)
        if (EqualsIgnoreCase(names[i], name)) return static_cast<Key>(i);
    for (const Alias& a : aliases)
        if (EqualsIgnoreCase(a.name, name)) return a.key;
    return Key::None;
}

}  // namespace Engine
