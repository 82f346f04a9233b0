// The start-up's product-server replies as the game reads them: the project record and the
// placement list of the kit's sync, and the mediation keys of the mediation layer. The bytes are
// one reply's text, given to each reader.
//
// Promises checked: a refused reply says why and changes nothing; an accepted placement list
// names only members; the mediation settings change exactly when the reply's two lines read,
// and then hold trimmed keys.
#include <cstdint>
#include <string>

#include "Portico/PTK_Initializer.h"
#include "Tollgate/TGSettings.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "fuzz/FuzzSupport.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"

using HalvaneInteractive::Portico::PTK_Initializer;
using HalvaneInteractive::Shared::AdPlacements;
using HalvaneInteractive::Shared::ServerReply;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Tollgate::TGSettings;
using HalvaneInteractive::Tollgate::Tollgate;

namespace {

bool Trimmed(const std::string& key) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    return key.empty() || (blanks.find(key.front()) == std::string_view::npos && blanks.find(key.back()) == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = Fuzz::Text(data, size);
    Fuzz::Session& session = Fuzz::SharedSession();

    PTK_Initializer::PTKVariables record;
    record.ShowAds = false;
    std::string why;
    if (!PTK_Initializer::ReadProjectRecord(text, record, why)) {
        FUZZ_CHECK(!why.empty(), "a refused project record says why");
        FUZZ_CHECK(!record.ShowAds, "a refused project record changes nothing");
    }

    std::vector<AdPlacements> placements(1);
    why.clear();
    if (PTK_Initializer::ReadPlacements(text, placements, why)) {
        for (const AdPlacements& p : placements) {
            FUZZ_CHECK(!Engine::EnumName(p.PlacementName).empty(), "an accepted placement names a member");
            FUZZ_CHECK(!Engine::EnumName(p.PlacementType).empty(), "an accepted placement type is a member");
        }
    } else {
        FUZZ_CHECK(!why.empty(), "a refused placement list says why");
        FUZZ_CHECK(placements.size() == 1, "a refused placement list changes nothing");
    }

    TGSettings::ResetInstance();
    SharedUtils::EnableLogs = true;
    session.ClearLogs();
    const std::string before = Engine::ToJsonText(TGSettings::Instance());
    Tollgate::ApplyMediationReply(ServerReply::FromText(text, nullptr));
    const bool applied = session.LogContains("Coinrise: Mediation data fetched from server !");
    FUZZ_CHECK(applied || Engine::ToJsonText(TGSettings::Instance()) == before, "a reply that is not applied changes nothing");
    FUZZ_CHECK(applied || session.Logs().size() == 1, "a reply that is not applied logs one line saying why");
    if (applied) {
        const TGSettings& s = TGSettings::Instance();
        FUZZ_CHECK(Trimmed(s.MEDKEY_Google) && Trimmed(s.MEDKEY_Amazon) && Trimmed(s.MEDKEY_Apple) &&
                       Trimmed(s.Facebook_AppID) && Trimmed(s.AdmobIDs_Google.AppID),
                   "applied keys are trimmed");
    }
    return 0;
}
