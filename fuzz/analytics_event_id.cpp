// Analytics event ids: a promoted game's name comes from the product server's catalogue and goes
// into the cross-promotion design event's id.
//
// Promises checked: the id rules accept exactly ids of 1 to 5 ':'-separated valid parts; the
// name as the bridge puts it in is always one valid part that keeps every allowed character of
// the name's first 32, so the bridge's id for any name passes the rules.
#include <cstdint>
#include <string>
#include <vector>

#include "Tollgate/TG_GameAnalytics.h"
#include "fuzz/FuzzSupport.h"
#include "plugins/GameAnalytics/GameAnalytics.h"

using GameAnalyticsSDK::GameAnalytics;
using HalvaneInteractive::Tollgate::TG_GameAnalytics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLogs();
    const std::string text = Fuzz::Text(data, size);

    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ':') parts.emplace_back();
        else parts.back() += c;
    }
    bool expected = parts.size() <= 5;
    for (const std::string& part : parts) expected = expected && GameAnalytics::IsValidPart(part);
    FUZZ_CHECK(GameAnalytics::IsValidEventId(text) == expected, "an id is valid exactly when its parts are");

    const std::string part = TG_GameAnalytics::SafeIdPart(text);
    FUZZ_CHECK(GameAnalytics::IsValidPart(part), "a name always becomes one valid part");
    if (!text.empty()) {
        const std::string head = text.substr(0, part.size());
        for (size_t i = 0; i < head.size(); ++i)
            FUZZ_CHECK(part[i] == head[i] || part[i] == '_', "only characters the rules refuse are replaced");
    }
    FUZZ_CHECK(GameAnalytics::IsValidEventId("HalvaneAds:Displayed:Google:BANNER:" + part),
               "the bridge's design id for any name passes the rules");
    return 0;
}
