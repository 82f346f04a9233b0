#pragma once
// The consent dialog's component, on the root of the dialog template: two toggles with their
// labels (the brand's privacy policy, the consent to personalised ads), the privacy-policy
// button, Accept and Close. It wires the template's controls itself: the privacy toggle's change
// to CheckConsentStatus, Accept to AcceptConsentStatus, Close to CloseConsentDialogue and the
// privacy button to OpenPrivacyURL.
//
// Accept stores the answer (1 with the consent toggle on, else 0) and hides the dialog; Close
// hides it and stores nothing. Accept is usable exactly while the privacy policy is accepted; in
// the area Close follows the same rule, elsewhere it keeps its template state.
//
// Trace: "consent" (action "accepted" or "closed", consent: the answer stored afterwards is
// "given"). Main thread only.
#include <memory>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"

namespace HalvaneInteractive::Tollgate {

class TG_PrivacyConsent;
struct PrivacyPages;

class ConsentDialogue : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Toggle> PrivacyToggle;  // the brand's privacy policy accepted
    Engine::Handle<Engine::UI::Text> PrivacyText;
    Engine::Handle<Engine::UI::Button> PrivacyButton;  // opens the brand's privacy-policy page
    Engine::Handle<Engine::UI::Toggle> ConsentToggle;  // consent to personalised ads
    Engine::Handle<Engine::UI::Text> ConsentText;
    Engine::Handle<Engine::UI::Button> AcceptButton;
    Engine::Handle<Engine::UI::Button> CloseButton;
    // The flow that owns this dialog.
    Engine::Handle<TG_PrivacyConsent> _Privacy;

    // Keeps the flow, turns the consent toggle on, writes both labels with the brand's name and
    // reads the privacy pages (so a press of the button reads no file).
    void SetConsentComponent(TG_PrivacyConsent* privacy);
    // Accept (and, in the area, Close) usable exactly while the privacy toggle is on.
    void CheckConsentStatus();
    // Stores 1 (consent toggle on) or 0, then hides the dialog.
    void AcceptConsentStatus();
    // Hides the dialog without storing anything.
    void CloseConsentDialogue();
    // Opens the privacy-policy page of the settings' brand (PrivacyPages); nothing for a brand
    // without one.
    void OpenPrivacyURL();

    // Wires the controls (see the file comment).
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Authored fields: the seven controls and labels; methods: the four entry points.
    static void DescribeFields(Engine::FieldList<ConsentDialogue>& f);

private:
    void OnPrivacyToggled(bool) { CheckConsentStatus(); }
    void Hide();

    std::shared_ptr<const PrivacyPages> pages;
};

}  // namespace HalvaneInteractive::Tollgate
