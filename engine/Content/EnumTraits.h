#pragma once
// Text names of enumerations, for content, records and the wire. Enumerators must run 0..N-1.
//
//   HS_ENUM_NAMES(MyNamespace::Platforms, "Google", "IOS", "Amazon")   // at global scope
#include <optional>
#include <string_view>

namespace Engine {

template <class E>
struct EnumTraits;  // specialised by HS_ENUM_NAMES: static constexpr std::string_view names[]

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::names; };

template <NamedEnum E>
std::string_view EnumName(E value) {
    auto i = static_cast<size_t>(value);
    constexpr size_t n = std::size(EnumTraits<E>::names);
    return i < n ? EnumTraits<E>::names[i] : std::string_view{};
}

template <NamedEnum E>
std::optional<E> EnumParse(std::string_view text) {
    constexpr size_t n = std::size(EnumTraits<E>::names);
    for (size_t i = 0; i < n; ++i)
        if (EnumTraits<E>::names[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace Engine

#define HS_ENUM_NAMES(E, ...)                                       \
    template <>                                                     \
    struct Engine::EnumTraits<E> {                                  \
        static constexpr std::string_view names[] = {__VA_ARGS__};  \
    }
