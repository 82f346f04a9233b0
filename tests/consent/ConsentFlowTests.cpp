/*
 * Follows the consent flow from the region request to the start of the ad network. The region
 * answer decides whether the dialog appears, the user's answer is stored, and the network starts
 * with the consent stored at that moment. ConsentStart stands for one start of the application,
 * and passing the stored preferences of one to another plays a restart. An open dialog slows time
 * and holds the network back, so tests answer it before they wait for MediationStarts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/Toggle.h"
#include "tests/consent/ConsentSupport.h"

namespace ConsentTesting {
namespace {

// What the network was started with, as its recording says.
bool NetworkConsent() { return AdNetwork::IsPersonalised(); }

TEST(ConsentFlow, AFirstStartInTheAreaShowsTheDialogSlowsTimeAndHoldsTheNetworkUntilAccepted) {
    ConsentStart start(RegionAnswer::InArea);
    start.Start();
    EXPECT_EQ(start.Privacy().Region, EEARegionStatus::InEEA);
    EXPECT_EQ(start.Stored(), TG_PrivacyConsent::ConsentUnanswered);
    EXPECT_TRUE(start.DialogShown());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.001f);
    // A gated ad request meanwhile neither asks the region again nor starts the network.
    start.Layer().Initialize();
    // Thirty frames give a wrongly repeated request or an early network start the chance to show
    // up before the checks.
    start.engine.StepFrames(30);
    EXPECT_EQ(start.RegionRequests(), 1);
    EXPECT_FALSE(start.MediationBegun());
    EXPECT_FALSE(AdNetwork::IsStarted());
    const auto shown = start.trace.Events("consent");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["action"], "shown");
    EXPECT_EQ(shown[0]["consent"], false);

    // Accept cannot be pressed until the privacy toggle is on. The consent toggle is already on
    // and stays untouched, so this answer counts as consent.
    start.Tap(start.Dialog().PrivacyToggle.Get());
    start.Tap(start.Dialog().AcceptButton.Get());
    EXPECT_EQ(start.Stored(), TG_PrivacyConsent::ConsentAccepted);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(start.DialogShown());
    ASSERT_TRUE(start.MediationStarts());
    EXPECT_TRUE(NetworkConsent());
    EXPECT_EQ(start.trace.Events("consent").back()["action"], "accepted");
    EXPECT_EQ(start.trace.Events("consent").back()["consent"], true);
}

// Each answer in the area, and what the next start in the area does with it.
struct AnswerCase {
    const char* name;
    bool consentToggle;  // left on (as the dialog sets it) or tapped off
    bool close;          // Close instead of Accept
    // The stored number: 1 is consent, 0 is a refusal and 2 means no answer yet.
    int stored;
    // True only for the stored 2, as a refusal is an answer too and is not asked for again.
    bool askedAgain;
};

class ConsentAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConsentAnswer, IsStoredAsGivenOnlyWhenGivenAndDecidesWhetherTheNextStartAsks) {
    const AnswerCase& c = GetParam();
    std::string prefs;
    {
        // The inner scope ends the first start before the second is built. The preferences are
        // copied out before that, since they are all that a restart keeps.
        ConsentStart start(RegionAnswer::InArea);
        start.Start();
        ASSERT_TRUE(start.DialogShown());
        start.Tap(start.Dialog().PrivacyToggle.Get());
        if (!c.consentToggle) start.Tap(start.Dialog().ConsentToggle.Get());
        start.Tap(c.close ? start.Dialog().CloseButton.Get() : start.Dialog().AcceptButton.Get());
        EXPECT_EQ(start.Stored(), c.stored);
        EXPECT_FALSE(start.DialogShown());
        ASSERT_TRUE(start.MediationStarts());
        EXPECT_EQ(NetworkConsent(), c.stored == TG_PrivacyConsent::ConsentAccepted);
        const auto answered = start.trace.Events("consent").back();
        // The action names the button, not the decision. Accepting with the consent toggle off is
        // logged as "accepted" with consent false and stores 0.
        EXPECT_EQ(answered["action"], c.close ? "closed" : "accepted");
        EXPECT_EQ(answered["consent"], c.stored == TG_PrivacyConsent::ConsentAccepted);
        prefs = start.StoredPrefs();
    }
    ConsentStart next(RegionAnswer::InArea, prefs);
    next.Start();
    EXPECT_EQ(next.DialogShown(), c.askedAgain);
    EXPECT_EQ(next.Stored(), c.stored);
    // When the dialog is up again the network is still waiting for an answer, so there is nothing
    // to check about it.
    if (!c.askedAgain) {
        ASSERT_TRUE(next.MediationStarts());
        EXPECT_EQ(NetworkConsent(), c.stored == TG_PrivacyConsent::ConsentAccepted);
    }
}

INSTANTIATE_TEST_SUITE_P(InTheArea, ConsentAnswer,
                         ::testing::Values(AnswerCase{"AcceptWithConsent", true, false, 1, false},
                                           AnswerCase{"AcceptWithoutConsent", false, false, 0, false},
                                           AnswerCase{"Close", true, true, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the region endpoint answers, and what the flow makes of it.
struct ReplyCase {
    const char* name;
    RegionAnswer region;
    // Replaces or breaks the endpoint's reply; when empty, the region answer alone decides.
    std::optional<StandIn::Fault> fault;
    EEARegionStatus status;
};

class RegionReply : public ::testing::TestWithParam<ReplyCase> {};

// Each reply is tried on a first start, after a stored refusal and after a stored consent, because
// the outcome depends on both the reply and the earlier value.
TEST_P(RegionReply, OutsideTheAreaConsentIsGivenAndAnUndeterminedRegionStoresNothingAndAsksNothing) {
    const ReplyCase& c = GetParam();
    for (const std::optional<int> before : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1}}) {
        SCOPED_TRACE(before ? "stored " + std::to_string(*before) : std::string("first start"));
        std::optional<std::string> prefs;
        if (before) prefs = std::string("{\"ConsentGiven\": ") + std::to_string(*before) + "}";
        ConsentStart start(c.region, prefs);
        if (c.fault) start.server->SetFault(HalvaneInteractive::Shared::ServerPaths::Region, *c.fault);
        start.Start();
        EXPECT_EQ(start.Privacy().Region, c.status);
        EXPECT_FALSE(start.DialogShown());
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
        ASSERT_TRUE(start.MediationStarts());
        // Outside the area 1 is stored, even over an earlier 0. With an unknown region the earlier
        // value stays, so 0 remains 0, and a first start reads as 2.
        const int expected = c.status == EEARegionStatus::NotInEEA ? 1 : before.value_or(2);
        EXPECT_EQ(start.Stored(), expected);
        EXPECT_EQ(NetworkConsent(), expected == 1) << "the network starts with the consent stored at that moment";
        const bool logged = start.engine.LogContains("Coinrise: Region Status : Validate EEA region status via Google service error: ");
        EXPECT_EQ(logged, c.status == EEARegionStatus::Unknown);
        EXPECT_TRUE(start.trace.Events("consent").empty());
    }
}

// The request succeeds, but its body is this text, which tests how the flow reads the reply.
StandIn::Fault Reply(std::string text) {
    StandIn::Fault f;
    f.reply = std::move(text);
    return f;
}
// The connection breaks off without a reply, unlike RegionAnswer::Fail, where the server itself
// reports the failure.
StandIn::Fault Dropped() {
    StandIn::Fault f;
    f.drop = true;
    return f;
}

// An object without the key counts as outside the area. A body that is no JSON object, or a key
// whose value is not a boolean, leaves the region unknown, just like a failed request.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegionReply,
    ::testing::Values(ReplyCase{"KeyFalse", RegionAnswer::Data, std::nullopt, EEARegionStatus::NotInEEA},
                      ReplyCase{"KeyMissing", RegionAnswer::Data, Reply(R"({"other": 1})"), EEARegionStatus::NotInEEA},
                      ReplyCase{"ServerFails", RegionAnswer::Fail, std::nullopt, EEARegionStatus::Unknown},
                      ReplyCase{"ConnectionDropped", RegionAnswer::Data, Dropped(), EEARegionStatus::Unknown},
                      ReplyCase{"NotJson", RegionAnswer::Data, Reply("<html>busy</html>"), EEARegionStatus::Unknown},
                      ReplyCase{"Null", RegionAnswer::Data, Reply("null"), EEARegionStatus::Unknown},
                      ReplyCase{"Array", RegionAnswer::Data, Reply("[true]"), EEARegionStatus::Unknown},
                      ReplyCase{"KeyNotABool", RegionAnswer::Data, Reply(R"({"is_request_in_eea_or_unknown": "yes"})"),
                                EEARegionStatus::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown region stores no answer, so the first start runs the network without consent and the
// question stays open for the next one.
TEST(ConsentFlow, AFailedRegionRequestAsksAtTheNextStartThatReachesTheEndpoint) {
    std::string prefs;
    {
        ConsentStart offline(RegionAnswer::Fail);
        offline.Start();
        ASSERT_TRUE(offline.MediationStarts());
        EXPECT_FALSE(NetworkConsent());
        prefs = offline.StoredPrefs();
    }
    ConsentStart online(RegionAnswer::InArea, prefs);
    online.Start();
    EXPECT_TRUE(online.DialogShown());
    EXPECT_EQ(online.Stored(), TG_PrivacyConsent::ConsentUnanswered);
}

// In the area both buttons depend on the privacy toggle; outside it Close works from the
// beginning. The expected state of Close with the toggle off is therefore !inArea.
TEST(ConsentFlow, InTheAreaThePrivacyToggleGatesAcceptAndCloseAndElsewhereOnlyAccept) {
    for (const bool inArea : {true, false}) {
        SCOPED_TRACE(inArea ? "in the area" : "outside, reopened from the menu");
        ConsentStart start(inArea ? RegionAnswer::InArea : RegionAnswer::Data);
        start.Start();
        if (!inArea) {
            ASSERT_FALSE(start.DialogShown());
            start.Layer().ShowConsentDialogue();
            ASSERT_TRUE(start.DialogShown());
            EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.001f);
        }
        Engine::UI::Toggle& privacy = *start.Dialog().PrivacyToggle;
        Engine::UI::Button& accept = *start.Dialog().AcceptButton;
        Engine::UI::Button& close = *start.Dialog().CloseButton;
        EXPECT_FALSE(privacy.IsOn()) << "nobody has accepted the policy yet";
        EXPECT_FALSE(accept.IsInteractable());
        EXPECT_EQ(close.IsInteractable(), !inArea);
        start.Tap(&privacy);
        EXPECT_TRUE(accept.IsInteractable());
        EXPECT_TRUE(close.IsInteractable());
        // The second tap switches the toggle off again and shows that the buttons follow its state
        // instead of being unlocked for good.
        start.Tap(&privacy);
        EXPECT_FALSE(accept.IsInteractable());
        EXPECT_EQ(close.IsInteractable(), !inArea) << "outside the area Close keeps its template state";
    }
}

TEST(ConsentFlow, APressBeforeTheDialogIsLoadedOpensItOnceLoadedAndAHideCancelsThat) {
    for (const bool hideToo : {false, true}) {
        SCOPED_TRACE(hideToo ? "shown, then hidden before loading" : "shown before loading");
        ConsentStart start(RegionAnswer::Data);
        StandIn::Fault slow;
        // The delay keeps the region reply away long enough for the press, and in one pass the
        // hide, to arrive before the dialog exists.
        slow.delayMs = 300;
        start.server->SetFault(HalvaneInteractive::Shared::ServerPaths::Region, slow);
        start.Layer().ShowConsentDialogue();  // before the flow has even started
        start.Layer().Initialize();
        start.engine.StepFrames(2);
        ASSERT_EQ(start.Privacy().ConsentDialogue.Get(), nullptr) << "the region request is still out";
        if (hideToo) start.Layer().HideConsentDialogue();
        start.Start();
        // By now the delayed reply is in and the remembered press has been acted on, unless the
        // hide withdrew it.
        EXPECT_EQ(start.DialogShown(), !hideToo);
        if (hideToo) {
            EXPECT_TRUE(start.MediationStarts());
            continue;
        }
        // Outside the area the user who asked for the dialog answers it before the network starts.
        start.engine.StepFrames(30);
        EXPECT_FALSE(start.MediationBegun());
        start.Tap(start.Dialog().PrivacyToggle.Get());
        // Switching consent off makes the result telling: outside the area the flow would
        // otherwise have given consent and the network would be personalised.
        start.Tap(start.Dialog().ConsentToggle.Get());
        start.Tap(start.Dialog().AcceptButton.Get());
        EXPECT_EQ(start.Stored(), TG_PrivacyConsent::ConsentRefused);
        ASSERT_TRUE(start.MediationStarts());
        EXPECT_FALSE(NetworkConsent());
    }
}

// The network is already running when the menu answer arrives. The refusal is stored, but the
// network is not initialised a second time, so its flag and the stored value differ from here on.
TEST(ConsentFlow, ALaterAnswerFromTheMenuChangesOnlyTheStoredValue) {
    ConsentStart start(RegionAnswer::Data);
    start.Start();
    ASSERT_TRUE(start.MediationStarts());
    ASSERT_TRUE(NetworkConsent());
    start.Layer().ShowConsentDialogue();
    start.Tap(start.Dialog().PrivacyToggle.Get());
    start.Tap(start.Dialog().ConsentToggle.Get());
    start.Tap(start.Dialog().AcceptButton.Get());
    EXPECT_EQ(start.Stored(), TG_PrivacyConsent::ConsentRefused);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(NetworkConsent()) << "the running network keeps the flag it was started with";
    EXPECT_EQ(AdNetwork::Recording().Count("Init"), 1);
}

}  // namespace
}  // namespace ConsentTesting
