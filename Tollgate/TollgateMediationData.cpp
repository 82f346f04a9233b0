// Tollgate's mediation start-up: the server-ID fetch and the hand-over to the mediation SDK.
#include <array>

#include "Tollgate/TGSettings.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "shared/JsonHelper.h"
#include "shared/ProductServer.h"
#include "shared/ServerReply.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Tollgate {

namespace {

using Shared::ServerReply;
using Shared::SharedUtils;

// The mediation reply's own error words, exact case: the server's "invalid" or "failed" in
// lower case inside a key would be a key, not a refusal.
bool HasMediationError(std::string_view text) {
    return text.find("Failed") != std::string_view::npos || text.find("Invalid") != std::string_view::npos;
}

}  // namespace

void Tollgate::StartMediation() {
    SharedUtils::ShowMessage_TG("Initializing Mediation!");
    // Every gated ad request of an uninitialised layer starts the start-up again; one fetch at a
    // time is enough, its end initialises the layer for all of them.
    if (fetching) return;
    fetching = true;
    StartRoutine(FetchMediationData());
}

Engine::Routine Tollgate::FetchMediationData() {
    SharedUtils::ShowMessage_TG("Fetching mediation data from server !");
    auto request = Shared::ProductServer::Post(Shared::ServerPaths::MediationIds,
                                               {{"Signature", TGSettings::GetSignature()},
                                                {"ProjectId", std::to_string(SharedUtils::ProjectID)},
                                                {"Platform", std::string(Engine::EnumName(TGSettings::GetPlatform()))}});
    co_await request;
    ApplyMediationReply(ServerReply::Judge(*request, &HasMediationError));
    request.reset();
    fetching = false;
    InitializeMediation();
}

void Tollgate::ApplyMediationReply(const ServerReply& reply) {
    switch (reply.verdict) {
        case ServerReply::Verdict::Failed: SharedUtils::ShowError_TG(reply.error); return;
        case ServerReply::Verdict::Refused: SharedUtils::ShowError_TG(reply.text); return;
        case ServerReply::Verdict::Accepted: break;
    }
    if (reply.text.find("No Data") != std::string_view::npos) {
        SharedUtils::ShowError_TG("Mediation data is not available on the server for this project!");
        return;
    }
    // Both lines must read before anything is applied: half a reply would empty the keys the
    // other half should have set.
    std::array<std::string_view, 2> lines;
    std::string why;
    std::vector<BannerData> banners;
    std::vector<AdIdData> ids;
    if (!reply.Lines(lines)) {
        why = "it holds fewer than two lines";
    } else {
        banners = Shared::JsonHelper::FromJson<BannerData>(std::string(lines[0]), &why);
        if (!why.empty()) {
            why = "its banner line does not read (" + why + ")";
        } else {
            ids = Shared::JsonHelper::FromJson<AdIdData>(std::string(lines[1]), &why);
            if (!why.empty()) why = "its ID line does not read (" + why + ")";
        }
    }
    if (!why.empty()) {
        SharedUtils::ShowError_TG(std::string("Mediation data reply of ") + Shared::ServerPaths::MediationIds +
                                  " not applied: " + why);
        return;
    }
    TGSettings::SetMediationDataFromServer(banners, ids);
    SharedUtils::ShowMessage_TG("Mediation data fetched from server !");
}

}  // namespace HalvaneInteractive::Tollgate
