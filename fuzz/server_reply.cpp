// Product-server replies: the text of a reply that reached the game, judged and read line by
// line as the kit and the mediation layer read them.
//
// Promises checked: the error words decide alone; lines come in order, hold no newline and join
// back into the start of the text; a line reads as a wrapped array or says why it does not.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "shared/JsonHelper.h"
#include "shared/MediationData.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"

using HalvaneInteractive::Shared::JsonHelper;
using HalvaneInteractive::Shared::MediationData;
using HalvaneInteractive::Shared::ServerReply;
using HalvaneInteractive::Shared::SharedUtils;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLogs();
    const std::string text = Fuzz::Text(data, size);
    const ServerReply refused = ServerReply::FromText(text, &SharedUtils::HasError_TG);
    FUZZ_CHECK((refused.verdict == ServerReply::Verdict::Refused) == SharedUtils::HasError_TG(text),
               "a reply is refused exactly when it holds an error word");
    const ServerReply reply = ServerReply::FromText(text, nullptr);
    FUZZ_CHECK(reply.verdict == ServerReply::Verdict::Accepted, "without words every reply is accepted");

    std::array<std::string_view, 3> lines;
    const size_t newlines = std::count(text.begin(), text.end(), '\n');
    FUZZ_CHECK(reply.Lines(lines) == (newlines >= lines.size() - 1), "three lines are there when two newlines are");
    for (size_t count = 1; count <= lines.size(); ++count) {
        std::span<std::string_view> first(lines.data(), count);
        if (!reply.Lines(first)) break;
        std::string joined;
        for (size_t i = 0; i < count; ++i) {
            FUZZ_CHECK(first[i].find('\n') == std::string_view::npos, "a line holds no newline");
            joined += std::string(first[i]) + (i + 1 < count ? "\n" : "");
        }
        FUZZ_CHECK(text.starts_with(joined), "the lines are the text's own, in order");
        for (std::string_view line : first) {
            std::string error;
            const auto rows = JsonHelper::FromJson<MediationData>(std::string(line), &error);
            FUZZ_CHECK(error.empty() || rows.empty(), "a line that does not read gives no rows");
            if (!error.empty()) continue;
            std::string again;
            FUZZ_CHECK(JsonHelper::FromJson<MediationData>(JsonHelper::ToJson(rows), &again).size() == rows.size() &&
                           again.empty(),
                       "rows read from a line write and read back");
        }
    }
    return 0;
}
