/*
 * Checks what the consent dialog shows and opens: its labels, its policy page and the template
 * picked for the screen orientation. ConsentStart runs the start of the flow for a user in the
 * area, which brings the dialog up, and the tests then read or tap its controls. Brand and
 * orientation are global settings, so they are set before Start when the finished dialog has to
 * reflect them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Tollgate/Privacy/PrivacyPages.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Platform/Application.h"
#include "engine/UI/RectTransform.h"
#include "tests/consent/ConsentSupport.h"

namespace ConsentTesting {
namespace {

using HalvaneInteractive::Shared::Brands;
using HalvaneInteractive::Tollgate::PrivacyPages;

TEST(ConsentDialogue, TheLabelsNameTheBrandAndThePrivacyButtonOpensItsPage) {
    // The shipped pages: the brands' own sites, on the paths each site keeps its policy at.
    const std::pair<Brands, const char*> paths[] = {{Brands::Quennick, "/privacy/"},
                                                    {Brands::Vardell, "/privacy"},
                                                    {Brands::Osprain, "/privacy-policy"},
                                                    {Brands::Thimblewick, "/privacy.html"}};
    for (const auto& [brand, path] : paths) {
        const std::string name(Engine::EnumName(brand));
        SCOPED_TRACE(name);
        // A new start for each brand also begins with an empty list of opened pages, which the
        // count of one below relies on.
        ConsentStart start(RegionAnswer::InArea);
        TGSettings::SetBrand(brand);
        start.Start();
        EXPECT_EQ(start.Dialog().PrivacyText->GetText(), "I accept <color=#000080ff>" + name + "'s</color> Privacy Policy.");
        EXPECT_EQ(start.Dialog().ConsentText->GetText(),
                  "I consent to " + name +
                      "'s use of my data to optimize the services offered to me and to show me relevant ads.");
        EXPECT_TRUE(start.Dialog().ConsentToggle->IsOn());
        start.Tap(start.Dialog().PrivacyButton.Get());
        ASSERT_EQ(Engine::Application::OpenedUrls().size(), 1u);
        const std::string& url = Engine::Application::OpenedUrls()[0].url;
        // Only the scheme and the end of the address are fixed here. The trailing slash counts:
        // "/privacy" would not pass for "/privacy/".
        EXPECT_TRUE(url.starts_with("https://")) << url;
        EXPECT_TRUE(url.ends_with(path)) << url;
        EXPECT_TRUE(Engine::Application::OpenedUrls()[0].allowed);
        EXPECT_EQ(start.trace.Events("url").size(), 1u);
        EXPECT_TRUE(start.DialogShown()) << "reading the policy does not answer the dialog";
    }
}

TEST(ConsentDialogue, ABrandValueWithoutAPageOpensNothing) {
    ConsentStart start(RegionAnswer::InArea);
    start.Start();
    // The value changes after the dialog is built, so only the page lookup in OpenPrivacyURL has
    // to cope with it.
    TGSettings::SetBrand(static_cast<Brands>(9));
    start.Dialog().OpenPrivacyURL();
    EXPECT_TRUE(Engine::Application::OpenedUrls().empty());
    PrivacyPages pages;
    pages.Vardell = "https://example.org/privacy";
    EXPECT_EQ(pages.Page(Brands::Vardell), "https://example.org/privacy");
    EXPECT_EQ(pages.Page(static_cast<Brands>(-1)), "");
}

TEST(ConsentDialogue, TheGamesOrientationChoosesTheTemplate) {
    for (const bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        ConsentStart start(RegionAnswer::InArea);
        // The orientation must be set before Start, because the dialog is created from its
        // template during the start.
        Engine::Application::SetOrientation(portrait ? Engine::ScreenOrientation::Portrait : Engine::ScreenOrientation::Landscape);
        start.Start();
        Engine::GameObject& dialog = *start.Privacy().ConsentDialogue;
        EXPECT_EQ(dialog.GetTransform().Parent(), &start.Layer().GetTransform()) << "under the mediation object";
        Engine::GameObject& panel = dialog.GetTransform().GetChild(0)->GetGameObject();
        const Engine::Vector2 size = panel.GetComponent<Engine::UI::RectTransform>()->SizeDelta();
        // One comparison serves both passes: portrait needs height above width, landscape needs
        // height not above width.
        EXPECT_EQ(size.y > size.x, portrait) << "a tall panel for a tall screen";
    }
}

}  // namespace
}  // namespace ConsentTesting
