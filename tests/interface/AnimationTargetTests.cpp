/*
 * Drives an image's colour, another image's fill and a label's alpha from one animation state, and
 * checks them midway and after its end. A controller is parsed from inline JSON and set on an
 * animator, and stepping the engine carries the track values to the components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterfaceTestSupport.h"
#include "engine/Animation/Animator.h"
#include "engine/Animation/AnimatorController.h"
#include "engine/Content/Json.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Text.h"

using namespace Engine;
using namespace Engine::UI;
using namespace Engine::UI::TestSupport;

TEST(AnimationTargetTest, AnAnimatorDrivesAnImagesColourAndFillAndALabelsAlpha) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* fader = MakeFullScreen("Fader", canvas);
    auto* cover = MakeFullScreen("Cover", fader)->AddComponent<Image>();
    auto* bar = MakeElement("Bar", fader, {0, 0, 100, 10})->AddComponent<Image>();
    bar->SetType(ImageType::Filled);
    auto* label = MakeElement("Label", fader, {0, 20, 100, 30})->AddComponent<Text>();

    Json doc = Json::parse(R"({
      "layers": [{"name": "Base", "states": [{"name": "Fade", "length": 1,
        "tracks": [
          {"path": "Cover", "property": "color", "keys": [{"time": 0, "value": "#00000000"}, {"time": 1, "value": "#000000ff"}]},
          {"path": "Bar", "property": "float", "name": "fillAmount", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
          {"path": "Label", "property": "float", "name": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}
        ]}]}]
    })");
    std::vector<std::string> errors;
    auto controller = AnimatorController::Parse(doc, "inline controller", errors);
    ASSERT_NE(controller, nullptr) << (errors.empty() ? "" : errors.front());
    // The animator sits on the fader because the track paths name the fader's children.
    fader->AddComponent<Animator>()->SetController(controller);

    // Halfway through the one-second state, each track is midway between its two keys; the
    // tolerance allows for whole frames.
    engine.StepSeconds(0.5);
    EXPECT_NEAR(cover->GetColor().a, 0.5f, 0.05f);
    EXPECT_NEAR(bar->FillAmount(), 0.5f, 0.05f);
    EXPECT_NEAR(label->Alpha(), 0.5f, 0.05f);
    // This makes 1.5 seconds in total, past the state's length, so the values must rest on the
    // last keys and not start over.
    engine.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(cover->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(label->Alpha(), 0.0f);
}
