// The stand-in product server's form reader: request bodies come from whoever connects to it.
//
// Promises checked: an accepted body gives fields that, encoded again, read back the same; a
// refused body holds a '%' that does not start two hex digits.
#include <cstdint>
#include <string>

#include "engine/Core/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "tools/product-server/FormFields.h"

namespace {

std::string Encode(const StandIn::FormFields& fields) {
    static constexpr char hex[] = "0123456789ABCDEF";
    auto escape = [](const std::string& text, std::string& out) {
        for (unsigned char c : text) {
            if (std::isalnum(c)) {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        escape(name, body);
        body += '=';
        escape(value, body);
    }
    return body;
}

bool HasBadEscape(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%' && (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                               !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body = Fuzz::Text(data, size);
    const auto fields = StandIn::ParseForm(body);
    FUZZ_CHECK(fields.has_value() == !HasBadEscape(body), "exactly the bodies with a broken escape are refused");
    if (!fields) return 0;
    // Empty pieces vanish and "name" reads as "name=", so the round trip starts from the fields.
    const auto again = StandIn::ParseForm(Encode(*fields));
    FUZZ_CHECK(again && *again == *fields, "accepted fields encode and read back the same");
    return 0;
}

// The stand-in needs no engine: the target never starts one.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr Startup startup{{}, {}};
    return startup;
}
