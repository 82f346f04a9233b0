/*
 * Settles the consent question at start-up and holds the mediation start back until then. A
 * routine fetches the region, and InitializeConsent, which it reaches after success and failure
 * alike, loads the dialog and either shows it or goes on to HideConsent, where StartMediation is
 * called. ShowConsent and HideConsent may be called at any point of the flow: released and
 * showRequested record how far it has got and what was asked of it early.
 */
#include "Tollgate/Privacy/TG_PrivacyConsent.h"

#include "Tollgate/Privacy/ConsentDialogue.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Content/Template.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Resources/Resources.h"
#include "engine/Storage/PlayerPrefs.h"
#include "engine/Time/Time.h"
#include "engine/Web/WebRequest.h"
#include "shared/ProductServer.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Tollgate {

namespace {

using Shared::SharedUtils;

constexpr const char* RegionError = "Region Status : Validate EEA region status via Google service error: ";

int StoredConsent() { return Engine::PlayerPrefs::GetInt(TG_PrivacyConsent::ConsentKey, TG_PrivacyConsent::ConsentUnanswered); }

}  // namespace

void TG_PrivacyConsent::GoogleServiceResponse::DescribeFields(Engine::FieldList<GoogleServiceResponse>& f) {
    f.Field("is_request_in_eea_or_unknown", &GoogleServiceResponse::is_request_in_eea_or_unknown);
}

void TG_PrivacyConsent::InitializePrivacy() {
    // A second run would send another region request and instantiate a second dialog over the
    // first one's handles.
    if (started) return;
    started = true;
    // Written only when the key is absent, so an answer from an earlier start survives.
    if (!Engine::PlayerPrefs::HasKey(ConsentKey)) Engine::PlayerPrefs::SetInt(ConsentKey, ConsentUnanswered);
    StartRoutine(DetectRegionViaGoogleService());
}

EEARegionStatus TG_PrivacyConsent::ReadRegionReply(std::string_view body, std::string& why) {
    // The final false turns parse exceptions off: malformed text comes back as a discarded value,
    // tested next.
    const Engine::Json j = Engine::Json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_discarded()) {
        why = "the reply is not JSON";
        return EEARegionStatus::Unknown;
    }
    if (!j.is_object()) {
        why = "the reply is no JSON object";
        return EEARegionStatus::Unknown;
    }
    GoogleServiceResponse response;
    // A failed read leaves its reason in `why`, which the caller logs through FailRegion.
    if (!Engine::FromJson(j, response, &why)) return EEARegionStatus::Unknown;
    return response.IsFromEEA() ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
}

Engine::Routine TG_PrivacyConsent::DetectRegionViaGoogleService() {
    auto request = Shared::ProductServer::GetRegion(Shared::ServerPaths::Region);
    co_await request;
    if (!request->Succeeded()) {
        FailRegion(request->Error());
    } else {
        std::string why;
        Region = ReadRegionReply(request->Text(), why);
        if (Region == EEARegionStatus::Unknown)
            FailRegion(why);
        else
            SharedUtils::ShowMessage_TG("Region Status : " + std::string(Engine::EnumName(Region)));
    }
    request.reset();
    // Runs after a failed request too; without it the mediation would never be released on a
    // device that is offline.
    InitializeConsent();
}

void TG_PrivacyConsent::FailRegion(const std::string& error) {
    Region = EEARegionStatus::Unknown;
    SharedUtils::ShowError_TG(RegionError + error);
}

void TG_PrivacyConsent::InitializeConsent() {
    const char* path =
        SharedUtils::GameOrientation() == Shared::Orientation::Portrait ? PortraitDialogue : LandscapeDialogue;
    if (auto prefab = Engine::Resources::Load<Engine::Template>(path)) {
        ConsentDialogue = Engine::Instantiate(*prefab, &GetGameObject().GetTransform());
        if (Engine::GameObject* dialog = ConsentDialogue.Get()) {
            dialog->SetActive(false);  // closed until ShowConsent opens it
            _consent = dialog->GetComponent<ConsentDialogueComponent>();
        }
    }
    if (ConsentDialogueComponent* consent = _consent.Get()) {
        consent->SetConsentComponent(this);
    } else {
        // Nobody can be asked without the dialog; the network still starts, with what is stored.
        SharedUtils::ShowError_TG(std::string("Consent dialogue template ") + path + " is missing or has no ConsentDialogue");
        // Reached with a live object when the template was instantiated but lacks the component.
        // Emptying the handle sends the test below down the branch that releases the mediation.
        if (Engine::GameObject* dialog = ConsentDialogue.Get()) Engine::Destroy(dialog);
        ConsentDialogue.Reset();
    }
    // isConsentRequired stands first because it also stores the answer for NotInEEA; behind the
    // other test it would be skipped whenever an answer exists. InEEA with 2 stored asks, InEEA
    // with 0 or 1 does not.
    const bool ask = isConsentRequired() && StoredConsent() == ConsentUnanswered;
    if (ConsentDialogue && (ask || showRequested)) {
        showRequested = false;
        ShowConsent();
    } else {
        // Must be set before the call: with no dialog loaded, HideConsent returns early while
        // released is false, and the mediation would not start.
        released = true;
        HideConsent();
    }
}

// Only an answer of the user or a good reply from outside the area stores anything: a region
// that could not be determined must not record a consent nobody gave.
bool TG_PrivacyConsent::isConsentRequired() {
    switch (Region) {
        case EEARegionStatus::InEEA: return true;
        case EEARegionStatus::NotInEEA: Engine::PlayerPrefs::SetInt(ConsentKey, ConsentAccepted); return false;
        case EEARegionStatus::Unknown: return false;
    }
    return false;
}

void TG_PrivacyConsent::ShowConsent() {
    Engine::GameObject* dialog = ConsentDialogue.Get();
    if (!dialog) {
        showRequested = true;
        return;
    }
    // Read before SetActive, so that calling ShowConsent on an open dialog refreshes it without
    // tracing "shown" again.
    const bool opening = !dialog->ActiveSelf();
    dialog->SetActive(true);
    if (ConsentDialogueComponent* consent = _consent.Get()) consent->CheckConsentStatus();
    Engine::Time::SetTimeScale(DialogueTimeScale);
    if (opening)
        Engine::Trace::Write("consent", {{"action", "shown"}, {"consent", StoredConsent() == ConsentAccepted}});
}

void TG_PrivacyConsent::HideConsent() {
    showRequested = false;
    if (!released && !ConsentDialogue) return;  // the flow has not got that far: it releases the start itself
    released = true;
    // Only the dialog's own slowing is undone: hiding a dialog that was not shown (the flow's end
    // at start-up, a late region reply) must not end a pause or the store's slowed time.
    Engine::GameObject* dialog = ConsentDialogue.Get();
    // ActiveSelf must be tested before the dialog is switched off, since it tells whether the time
    // scale is the dialog's to restore.
    if (dialog && dialog->ActiveSelf()) {
        dialog->SetActive(false);
        Engine::Time::SetTimeScale(1);
    }
    Tollgate* tollgate = GetGameObject().GetComponent<Tollgate>();
    // Later hides, after the network is up, pass through here as well and must not start it again.
    if (tollgate && !tollgate->IsInitialized) tollgate->StartMediation();
}

}  // namespace HalvaneInteractive::Tollgate
