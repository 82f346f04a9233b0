#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Portico/PTK_InterfaceController.h"
#include "ScreensSupport.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Imaging/Image.h"
#include "tests/interface/WindowedEngine.h"

using Engine::UI::TestSupport::WindowedEngine;

namespace {

// Sky colours at the corners of what the drift can reach (it picks any hue, saturation and
// value), the pale ones first: they are where light labels get lost.
struct Sky {
    const char* name;
    Engine::Color color;
};
const Sky Skies[] = {{"white", {1, 1, 1, 1}},      {"pale yellow", {1, 1, 0.6f, 1}}, {"pale blue", {0.7f, 0.85f, 1, 1}},
                     {"mid grey", {0.5f, 0.5f, 0.5f, 1}}, {"red", {1, 0, 0, 1}},        {"black", {0, 0, 0, 1}}};

// Relative luminance of an 8-bit sRGB pixel.
double Luminance(std::span<const std::uint8_t, 4> p) {
    auto linear = [](std::uint8_t v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

int Difference(std::span<const std::uint8_t, 4> a, std::span<const std::uint8_t, 4> b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The contrast of a label's glyphs against what is drawn behind them: `with` shows the label,
// `without` the same frame with every label hidden. Glyph pixels are those the label changes;
// their cores (the most changed ones, away from anti-aliased edges) are compared with the same
// pixels without the label, and a low percentile keeps a few noisy pixels from hiding a fault.
// None when the label draws nothing visible there (covered by something in front).
std::optional<double> GlyphContrast(const Engine::Image& with, const Engine::Image& without, Engine::Rect r) {
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x)));
    const int x1 = std::min(with.Width(), static_cast<int>(std::ceil(r.XMax())));
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y)));
    const int y1 = std::min(with.Height(), static_cast<int>(std::ceil(r.YMax())));
    int strongest = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int row = with.Height() - 1 - y;  // screen rects count from the bottom
            strongest = std::max(strongest, Difference(with.Pixel(x, row), without.Pixel(x, row)));
        }
    if (strongest < 24) return std::nullopt;
    std::vector<double> contrasts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int row = with.Height() - 1 - y;
            if (Difference(with.Pixel(x, row), without.Pixel(x, row)) * 10 < strongest * 8) continue;
            contrasts.push_back(Contrast(Luminance(with.Pixel(x, row)), Luminance(without.Pixel(x, row))));
        }
    if (contrasts.size() < 6) return std::nullopt;
    std::sort(contrasts.begin(), contrasts.end());
    return contrasts[contrasts.size() / 10];
}

// The screen named by the test's parameter, drawn in a window, with the sky held at whatever
// colour a test sets (the drift stopped).
class DrawnScreen : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        engine = std::make_unique<WindowedEngine>(960, 540);
        if (!engine->Drawing()) GTEST_SKIP() << "no drawing here: " << engine->WhyNot();
        opener = ScreenTest::OpenShippedScreen(*engine, GetParam());
        ASSERT_NE(opener, nullptr);
        PTK_InterfaceController::Instance()->SetEnabled(false);
        ASSERT_NE(sky, nullptr);
    }
    std::optional<Engine::Image> Picture(const char* name) { return engine->Screenshot(engine->DataDir() + "/" + name); }
    void SetSky(Engine::Color c) { sky->SetColor(PTK_InterfaceController::SkyColorProperty, c); }

    std::unique_ptr<WindowedEngine> engine;
    ScreenOpener* opener = nullptr;
    const std::shared_ptr<Engine::MaterialAsset>& sky = Engine::RenderSettings::Skybox();
};

using ScreenContrast = DrawnScreen;

TEST_P(ScreenContrast, EveryLabelStandsOutFromWhatIsBehindItAtAnySkyColour) {

    std::vector<Engine::UI::Text*> labels;
    for (Engine::UI::Graphic* g : ScreenTest::VisibleControls()) {
        auto* text = dynamic_cast<Engine::UI::Text*>(g);
        // A control that cannot be used (the first character's Previous) is dimmed on purpose.
        auto* control = text ? text->GetGameObject().GetComponentInParent<Engine::UI::Selectable>() : nullptr;
        if (!text || (control && !control->IsInteractable())) continue;
        // Only what the screen puts in front: the panels a dialog dims are not there to be read.
        for (const Engine::Transform* t = &text->GetTransform(); t; t = t->Parent())
            if (&t->GetGameObject() == opener->Root()) {
                labels.push_back(text);
                break;
            }
    }
    ASSERT_FALSE(labels.empty());

    int measured = 0;
    for (const Sky& s : Skies) {
        SetSky(s.color);
        auto with = Picture("with.png");
        for (Engine::UI::Text* label : labels) label->SetEnabled(false);
        auto without = Picture("without.png");
        for (Engine::UI::Text* label : labels) label->SetEnabled(true);
        ASSERT_TRUE(with && without);
        for (Engine::UI::Text* label : labels) {
            const std::optional<double> contrast = GlyphContrast(*with, *without, label->GetWorldRect());
            if (!contrast) continue;
            ++measured;
            EXPECT_GE(*contrast, 4.5) << ScreenTest::PathOf(label->GetGameObject()) << " \"" << label->GetText()
                                      << "\" on a " << s.name << " sky: " << *contrast << ":1";
        }
    }
    EXPECT_GT(measured, 0) << "the labels were drawn";
}

// The screen's dialog panel: the root's child named "Panel".
Engine::UI::Graphic* PanelOf(const Engine::GameObject& root) {
    for (const Engine::Transform* child : root.GetTransform().Children())
        if (child->GetGameObject().Name() == "Panel") return child->GetGameObject().GetComponent<Engine::UI::Graphic>();
    return nullptr;
}

// The drawing layer of an object: the sort order of the canvas it is drawn with.
int SortOrderOf(const Engine::GameObject& object) {
    for (const Engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (const auto* canvas = t->GetGameObject().GetComponent<Engine::UI::Canvas>();
            canvas && canvas->Enabled() && canvas->IsSortingRoot())
            return canvas->SortOrder();
    return 0;
}

using DialogBacking = DrawnScreen;

TEST_P(DialogBacking, NothingBehindTheDialogShowsThroughItsPanelAndTheRestIsDimmed) {
    Engine::UI::Graphic* panel = PanelOf(*opener->Root());
    ASSERT_NE(panel, nullptr) << "the dialog has a panel";

    // Two very different scenes behind the dialog: a white sky with every label drawn before
    // it shown, a black one with them hidden.
    const int dialogLayer = SortOrderOf(*opener->Root());
    std::vector<Engine::UI::Text*> behind;
    for (Engine::UI::Graphic* g : ScreenTest::VisibleControls())
        if (auto* text = dynamic_cast<Engine::UI::Text*>(g); text && SortOrderOf(text->GetGameObject()) < dialogLayer)
            behind.push_back(text);
    SetSky({1, 1, 1, 1});
    auto busy = Picture("busy.png");
    for (Engine::UI::Text* text : behind) text->SetEnabled(false);
    SetSky({0, 0, 0, 1});
    auto quiet = Picture("quiet.png");
    ASSERT_TRUE(busy && quiet);

    // Inside the panel (clear of its rounded corners) the two frames are the same.
    const Engine::Rect r = panel->GetWorldRect();
    int worst = 0;
    for (int y = static_cast<int>(r.y + r.height * 0.1f); y < static_cast<int>(r.YMax() - r.height * 0.1f); ++y)
        for (int x = static_cast<int>(r.x + r.width * 0.1f); x < static_cast<int>(r.XMax() - r.width * 0.1f); ++x) {
            const int row = busy->Height() - 1 - y;
            worst = std::max(worst, Difference(busy->Pixel(x, row), quiet->Pixel(x, row)));
        }
    EXPECT_LE(worst, 3) << "what is behind shows through the panel";

    // Outside it, a white sky is dimmed: the corner of the screen is far from white.
    EXPECT_LT(Luminance(busy->Pixel(2, 2)), 0.35) << "the background is dimmed";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogBacking,
                         ::testing::Values("Consent", "Settings", "Exit", "Store", "Pause", "LeaveHeist", "Win", "Loss"),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Screens, ScreenContrast, ::testing::ValuesIn(ScreenOpener::ScreenNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
