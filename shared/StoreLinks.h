#pragma once
// Store page addresses for an application identifier. The identifier is percent-encoded, so an
// identifier that came from a server reply can only ever name a page, never add query keys or
// change the path.
#include <string>
#include <string_view>

namespace HalvaneInteractive::Shared {

class StoreLinks {
public:
    // https://play.google.com/store/apps/details?id=<identifier>
    static std::string GooglePlayDetails(std::string_view identifier);
    // https://www.amazon.com/gp/mas/dl/android?p=<identifier>
    static std::string AmazonAppstoreDetails(std::string_view identifier);
    // itms-apps://itunes.apple.com/app/id<appleId>: opens the App Store application.
    static std::string AppStoreApp(std::string_view appleId);
    // https://apps.apple.com/us/app/id<appleId>: the App Store page on the web.
    static std::string AppStoreWeb(std::string_view appleId);
    // Every byte but letters, digits and - . _ ~ as %XX (upper-case hex digits).
    static std::string PercentEncode(std::string_view text);
};

}  // namespace HalvaneInteractive::Shared
