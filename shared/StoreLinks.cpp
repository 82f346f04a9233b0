/*
 * Builds store links by adding an encoded identifier to a fixed prefix. All four builders pass it
 * through PercentEncode, which works byte by byte, so a character of several UTF-8 bytes becomes
 * several %XX groups.
 */
#include "shared/StoreLinks.h"

namespace HalvaneInteractive::Shared {

std::string StoreLinks::GooglePlayDetails(std::string_view identifier) {
    return "https://play.google.com/store/apps/details?id=" + PercentEncode(identifier);
}

std::string StoreLinks::AmazonAppstoreDetails(std::string_view identifier) {
    return "https://www.amazon.com/gp/mas/dl/android?p=" + PercentEncode(identifier);
}

std::string StoreLinks::AppStoreApp(std::string_view appleId) {
    return "itms-apps://itunes.apple.com/app/id" + PercentEncode(appleId);
}

std::string StoreLinks::AppStoreWeb(std::string_view appleId) {
    return "https://apps.apple.com/us/app/id" + PercentEncode(appleId);
}

std::string StoreLinks::PercentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and the shift below would
        // index outside `hex`.
        auto u = static_cast<unsigned char>(c);
        bool unreserved = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                          u == '.' || u == '_' || u == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: '&' is 0x26 and becomes "%26".
            out += hex[u >> 4];
            out += hex[u & 0x0F];
        }
    }
    return out;
}

}  // namespace HalvaneInteractive::Shared
