#pragma once
// The privacy-consent flow of the mediation layer: before the ad network starts it asks the
// region endpoint whether the device is in the European Economic Area, asks users there once
// for consent to personalised ads, and stores the answer as the preference "ConsentGiven"
// (2 not answered yet, 1 given, 0 refused), which the mediation layer hands to the network.
//
//   tollgate.AddComponent<TG_PrivacyConsent>()->InitializePrivacy();
//
// The region request runs at every start and never holds up a frame. When it has completed the
// dialog template of the game's orientation is loaded under the mediation object and shown
// (game time slowed to 0.001) when the user in the area has not answered, or hidden; hiding is
// what starts the mediation (StartMediation) while it is not yet initialised.
//
// A region that could not be determined (no network, an error reply, a reply that does not read)
// stores nothing and asks nothing: the ad network starts with the consent stored so far (none on
// a first start), and the next start that reaches the endpoint asks. A good reply outside the
// area counts as consent given (1 stored). A request to show the dialog before it is loaded
// shows it as soon as it is; a request to hide it before then cancels that.
//
// Trace: "consent" (action "shown", consent: whether the stored answer is "given") when the
// dialog opens; the dialog writes "accepted" and "closed". Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Content/EnumTraits.h"
#include "engine/Content/FieldList.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

namespace HalvaneInteractive::Tollgate {

class ConsentDialogue;
// The dialog's component type, under a name the flow's field "ConsentDialogue" does not hide.
using ConsentDialogueComponent = ConsentDialogue;

enum class EEARegionStatus : std::int32_t { Unknown = 0, InEEA = 1, NotInEEA = 2 };

class TG_PrivacyConsent : public Engine::Component {
public:
    // The stored preference and its values.
    static constexpr const char* ConsentKey = "ConsentGiven";
    static constexpr int ConsentRefused = 0;
    static constexpr int ConsentAccepted = 1;
    static constexpr int ConsentUnanswered = 2;
    // The dialog templates, by orientation.
    static constexpr const char* LandscapeDialogue = "HalvaneInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Landscape)";
    static constexpr const char* PortraitDialogue = "HalvaneInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Portrait)";
    // The game's time scale while the dialog is shown: slowed almost to a stop, not stopped.
    static constexpr float DialogueTimeScale = 0.001f;

    // The region endpoint's reply; other keys are ignored, a missing key reads as false.
    struct GoogleServiceResponse {
        bool is_request_in_eea_or_unknown = false;
        bool IsFromEEA() const { return is_request_in_eea_or_unknown; }
        static void DescribeFields(Engine::FieldList<GoogleServiceResponse>& f);
    };

    // The instantiated dialog; empty until the flow has loaded it.
    Engine::Handle<Engine::GameObject> ConsentDialogue;
    // The dialog's component.
    Engine::Handle<ConsentDialogueComponent> _consent;
    // The region request's result; Unknown until it completes (and when it fails).
    EEARegionStatus Region = EEARegionStatus::Unknown;

    // Starts the flow (once per component): stores 2 when nothing is stored, then the region
    // request.
    void InitializePrivacy();
    // The region request: a routine across frames that ends in InitializeConsent.
    Engine::Routine DetectRegionViaGoogleService();
    // Shows the dialog and slows game time; before the dialog is loaded, shows it once loaded.
    void ShowConsent();
    // Hides the dialog (game time back to 1 when it was shown) and starts the mediation if it is
    // not yet initialised; before the dialog is loaded it only cancels a requested showing.
    void HideConsent();

    // True once InitializePrivacy has run.
    bool Started() const { return started; }
    // True once the flow has released the mediation start (the dialog was hidden after loading).
    bool Released() const { return released; }

    // The region a finished request's reply body gives: InEEA or NotInEEA for a JSON object
    // (the key absent counts as false), Unknown with `why` for anything else.
    static EEARegionStatus ReadRegionReply(std::string_view body, std::string& why);

    bool WantsUpdate() const override { return false; }

private:
    void InitializeConsent();
    bool isConsentRequired();
    void FailRegion(const std::string& error);

    bool started = false;
    bool released = false;
    bool showRequested = false;  // shown before the dialog was loaded
};

}  // namespace HalvaneInteractive::Tollgate

HS_ENUM_NAMES(HalvaneInteractive::Tollgate::EEARegionStatus, "Unknown", "InEEA", "NotInEEA");
