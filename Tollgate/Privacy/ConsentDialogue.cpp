/*
 * Runs the consent dialog from its controls to the stored answer. Awake connects the controls, and
 * SetConsentComponent then supplies the owning flow, the labels and the privacy pages. The privacy
 * toggle decides which buttons can be pressed; Accept writes the answer to PlayerPrefs, Close only
 * reads it for the trace, and both end in Hide, which hands over to the flow.
 */
#include "Tollgate/Privacy/ConsentDialogue.h"

#include <string>

#include "Tollgate/Privacy/PrivacyPages.h"
#include "Tollgate/Privacy/TG_PrivacyConsent.h"
#include "Tollgate/TGSettings.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/PlayerPrefs.h"

namespace HalvaneInteractive::Tollgate {

void ConsentDialogue::DescribeFields(Engine::FieldList<ConsentDialogue>& f) {
    f.Field("PrivacyToggle", &ConsentDialogue::PrivacyToggle)
        .Field("PrivacyText", &ConsentDialogue::PrivacyText)
        .Field("PrivacyButton", &ConsentDialogue::PrivacyButton)
        .Field("ConsentToggle", &ConsentDialogue::ConsentToggle)
        .Field("ConsentText", &ConsentDialogue::ConsentText)
        .Field("AcceptButton", &ConsentDialogue::AcceptButton)
        .Field("CloseButton", &ConsentDialogue::CloseButton)
        .Method("CheckConsentStatus", &ConsentDialogue::CheckConsentStatus)
        .Method("AcceptConsentStatus", &ConsentDialogue::AcceptConsentStatus)
        .Method("CloseConsentDialogue", &ConsentDialogue::CloseConsentDialogue)
        .Method("OpenPrivacyURL", &ConsentDialogue::OpenPrivacyURL);
}

void ConsentDialogue::Awake() {
    if (Engine::UI::Toggle* toggle = PrivacyToggle.Get()) toggle->onValueChanged.Add(this, &ConsentDialogue::OnPrivacyToggled);
    if (Engine::UI::Button* accept = AcceptButton.Get()) accept->onClick.Add(this, &ConsentDialogue::AcceptConsentStatus);
    if (Engine::UI::Button* close = CloseButton.Get()) close->onClick.Add(this, &ConsentDialogue::CloseConsentDialogue);
    if (Engine::UI::Button* page = PrivacyButton.Get()) page->onClick.Add(this, &ConsentDialogue::OpenPrivacyURL);
}

// Mirrors Awake pair by pair, so a control connected there needs its removal here. The handles are
// tested again because a control may already be gone.
void ConsentDialogue::OnDestroy() {
    if (Engine::UI::Toggle* toggle = PrivacyToggle.Get()) toggle->onValueChanged.Remove(this, &ConsentDialogue::OnPrivacyToggled);
    if (Engine::UI::Button* accept = AcceptButton.Get()) accept->onClick.Remove(this, &ConsentDialogue::AcceptConsentStatus);
    if (Engine::UI::Button* close = CloseButton.Get()) close->onClick.Remove(this, &ConsentDialogue::CloseConsentDialogue);
    if (Engine::UI::Button* page = PrivacyButton.Get()) page->onClick.Remove(this, &ConsentDialogue::OpenPrivacyURL);
}

// Until this has run, `pages` is null and OpenPrivacyURL does nothing, and Hide has no flow to
// hand over to.
void ConsentDialogue::SetConsentComponent(TG_PrivacyConsent* privacy) {
    _Privacy = privacy;
    pages = PrivacyPages::LoadAsset(PrivacyPages::ResourcePath);
    if (Engine::UI::Toggle* consent = ConsentToggle.Get()) consent->SetIsOn(true);
    const std::string brand(Engine::EnumName(TGSettings::GetBrand()));
    if (Engine::UI::Text* label = PrivacyText.Get())
        label->SetText("I accept <color=#000080ff>" + brand + "'s</color> Privacy Policy.");
    if (Engine::UI::Text* label = ConsentText.Get())
        label->SetText("I consent to " + brand +
                       "'s use of my data to optimize the services offered to me and to show me relevant ads.");
}

// A missing privacy toggle counts as not accepted, so Accept is disabled. Close is touched only
// when a flow is set and its region is InEEA.
void ConsentDialogue::CheckConsentStatus() {
    const bool accepted = PrivacyToggle && PrivacyToggle->IsOn();
    if (Engine::UI::Button* accept = AcceptButton.Get()) accept->SetInteractable(accepted);
    const TG_PrivacyConsent* privacy = _Privacy.Get();
    if (privacy && privacy->Region == EEARegionStatus::InEEA)
        if (Engine::UI::Button* close = CloseButton.Get()) close->SetInteractable(accepted);
}

// A missing consent toggle is stored as a refusal. The answer is written before Hide, so it is
// already in place when the flow's HideConsent runs.
void ConsentDialogue::AcceptConsentStatus() {
    const bool consent = ConsentToggle && ConsentToggle->IsOn();
    Engine::PlayerPrefs::SetInt(TG_PrivacyConsent::ConsentKey,
                                consent ? TG_PrivacyConsent::ConsentAccepted : TG_PrivacyConsent::ConsentRefused);
    Engine::Trace::Write("consent", {{"action", "accepted"}, {"consent", consent}});
    Hide();
}

// Reports the answer stored earlier, not the toggle's present state. With nothing stored the
// default is ConsentUnanswered, so the trace shows false for unanswered as well as refused.
void ConsentDialogue::CloseConsentDialogue() {
    const bool consent = Engine::PlayerPrefs::GetInt(TG_PrivacyConsent::ConsentKey, TG_PrivacyConsent::ConsentUnanswered) ==
                         TG_PrivacyConsent::ConsentAccepted;
    Engine::Trace::Write("consent", {{"action", "closed"}, {"consent", consent}});
    Hide();
}

void ConsentDialogue::OpenPrivacyURL() {
    if (!pages) return;
    // The brand is read at each press, while the pages were loaded once in SetConsentComponent.
    const std::string& page = pages->Page(TGSettings::GetBrand());
    if (!page.empty()) Engine::Application::OpenURL(page);
}

void ConsentDialogue::Hide() {
    if (TG_PrivacyConsent* privacy = _Privacy.Get())
        privacy->HideConsent();
    else
        GetGameObject().SetActive(false);  // a dialog no flow owns (a test scene) just closes
}

}  // namespace HalvaneInteractive::Tollgate
