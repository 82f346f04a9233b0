// The region endpoint's reply as the consent flow reads it. The bytes are the reply's body.
//
// Promises checked: only a JSON object gives a region, and then exactly what its key says (absent
// counts as outside the area, 0/1 as false/true); anything else is undetermined and says why.
#include <cstdint>
#include <string>

#include "Tollgate/Privacy/TG_PrivacyConsent.h"
#include "engine/Content/Json.h"
#include "fuzz/FuzzSupport.h"

using HalvaneInteractive::Tollgate::EEARegionStatus;
using HalvaneInteractive::Tollgate::TG_PrivacyConsent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    std::string why;
    const EEARegionStatus region = TG_PrivacyConsent::ReadRegionReply(text, why);

    const Engine::Json j = Engine::Json::parse(text, nullptr, false);
    EEARegionStatus expected = EEARegionStatus::Unknown;
    if (!j.is_discarded() && j.is_object()) {
        const auto key = j.find("is_request_in_eea_or_unknown");
        if (key == j.end())
            expected = EEARegionStatus::NotInEEA;
        else if (key->is_boolean())
            expected = key->get<bool>() ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
        else if (key->is_number_integer())  // the record reader's 0/1 for a bool
            expected = key->get<std::int64_t>() != 0 ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
    }
    FUZZ_CHECK(region == expected, "the region is what the reply's key says, and only an object says one");
    FUZZ_CHECK((region == EEARegionStatus::Unknown) == !why.empty(), "an undetermined region says why, a read one says nothing");
    return 0;
}
