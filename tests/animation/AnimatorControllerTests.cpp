// Loading animator controllers: the file format, and bad files as logged load errors.
#include "AnimationTestSupport.h"

#include "engine/Content/Json.h"
#include "engine/Content/Template.h"

using namespace AnimationTest;

namespace {
// These tests load through Resources from the fixtures and read the engine's log. The
// ControllerFormat tests parse inline text, so they do without an engine.
class ControllerLoading : public AnimationFixture {};

// The text must be well-formed JSON, since Json::parse runs before the controller's own checks. A
// failed expectation is recorded with EXPECT and the errors are still returned, because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::vector<std::string> ParseErrors(const char* text) {
    std::vector<std::string> errors;
    auto c = AnimatorController::Parse(Json::parse(text), "Inline.json", errors);
    EXPECT_EQ(c, nullptr) << text;
    return errors;
}

// Looks for a substring in any of the lines, so a case passes wherever its message stands among
// several.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
}  // namespace

// The ASSERT lines guard the indexing after them: a wrong count or a null controller ends the test
// there instead of reading out of range.
TEST_F(ControllerLoading, AControllerFileLoadsByResourcePathWithItsParametersLayersStatesAndTransitions) {
    auto c = Load("Animations/Fader");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ResourcePath(), "Animations/Fader");
    ASSERT_EQ(c->Parameters().size(), 2u);
    EXPECT_EQ(c->Parameters()[1].name, "FadeIn");
    EXPECT_EQ(c->Parameters()[1].kind, AnimatorParameterKind::Trigger);
    ASSERT_EQ(c->Layers().size(), 1u);
    const AnimatorLayer& base = c->Layers()[0];
    // The default state is stored as an index into the layer's states and not as a name, hence the
    // lookup.
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Clear");
    int fadeOut = c->FindState(0, "FadeOut");
    // FindState gives a negative index for an unknown name, which the cast to size_t below would
    // turn into a huge one.
    ASSERT_GE(fadeOut, 0);
    const AnimatorState& s = base.states[static_cast<size_t>(fadeOut)];
    EXPECT_FLOAT_EQ(s.length, 1.0f);
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].method, "OnFadeCompleted");
    ASSERT_EQ(s.transitions.size(), 1u);
    // A state holds indices into its layer's transition list, and a transition's target is again
    // an index into that layer's states. Changing the order of either list therefore means
    // updating the indices that point into it.
    const AnimatorTransition& t = base.transitions[static_cast<size_t>(s.transitions[0])];
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_EQ(base.states[static_cast<size_t>(t.to)].name, "Covered");
    // Every state's colour track drives the same property, so they share one channel.
    EXPECT_EQ(c->Channels().size(), 1u);
    // Compares pointers: the second load must give the same object, so animators on one path share
    // one controller.
    EXPECT_EQ(Load("Animations/Fader"), c) << "loaded once and shared";
}

// Covers three separate ways to fail: valid JSON with wrong content, text that is not JSON, and a
// path with no file. Each gives a null pointer and a log line. For wrong content the log must hold
// the file, the problem and the place inside the document.
TEST_F(ControllerLoading, ABadControllerFileIsALoggedLoadErrorNamingTheFileAndTheProblem) {
    EXPECT_EQ(Load("Animations/Bad/MissingState"), nullptr);
    EXPECT_TRUE(engine.LogContains("Bad/MissingState.json"));
    EXPECT_TRUE(engine.LogContains("no state named 'Nowhere'"));
    EXPECT_TRUE(engine.LogContains("layers[0].transitions[0].to"));

    EXPECT_EQ(Load("Animations/Bad/NotJson"), nullptr);
    EXPECT_TRUE(engine.LogContains("Bad/NotJson.json is not valid JSON"));

    EXPECT_EQ(Load("Animations/Absent"), nullptr);
    EXPECT_TRUE(engine.LogContains("animator controller 'Animations/Absent' not found"));
}

TEST(ControllerFormat, EachKindOfBadContentIsReportedWithWhereItIs) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Where the expected text begins with a path, as in "layers[0].states[0].length': must not be
    // negative", the quote after the path is part of the match, so the case pins both the place
    // and the reason. Adding a check to the parser means adding a row here.
    const Case cases[] = {
        {R"({"layers": []})", "expected an array of at least one layer"},
        {R"({"layers": [{"name": "Base", "states": []}]})", "expected an array of at least one state"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "lenght": 1}]}]})", "unknown key 'lenght'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "length": -1}]}]})",
         "layers[0].states[0].length': must not be negative"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "length": 0, "loop": true}]}]})",
         "a looping state needs a length above 0"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "A"}]}]})", "declared twice"},
        {R"({"layers": [{"name": "Base", "defaultState": "B", "states": [{"name": "A"}]}]})", "no state named 'B'"},
        {R"({"parameters": [{"name": "P", "type": "string"}], "layers": [{"name": "Base", "states": [{"name": "A"}]}]})",
         "unknown type 'string'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "length": 1, "events": [{"time": 2, "method": "M"}]}]}]})",
         "outside the state's length"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]}]}]})",
         "unknown property 'colour'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "tracks": [{"property": "position", "keys": [{"time": 0, "value": [1, 2]}]}]}]}]})",
         "keys[0].value': expected [x, y, z]"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "tracks": [{"property": "position", "keys": [{"time": 0.5, "value": [0,0,0]}, {"time": 0.2, "value": [0,0,0]}]}]}]}]})",
         "keys must not go back in time"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "tracks": [{"property": "float", "keys": [{"time": 0, "value": 1}]}]}]}]})",
         "tracks[0].name': missing"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
         "a transition needs conditions or an exit time"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Nope"}]}]}]})",
         "no parameter named 'Nope'"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "layers": [{"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "F", "equals": 1}]}]}]})",
         "a float condition uses \"greater\" or \"less\""},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "layers": [{"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "T", "is": false}]}]}]})",
         "a trigger condition only names the trigger"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 0.5}]}]})",
         "needs \"hasExitTime\": true"},
    };
    // One mistake may raise more than one message. The last row, for instance, has an exit time
    // without its flag and also no conditions, so the expected text is searched for in all the
    // errors.
    for (const Case& c : cases) {
        std::vector<std::string> errors = ParseErrors(c.text);
        // Stops here on an empty list, since front() below needs at least one element.
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_TRUE(AnyContains(errors, c.expected)) << c.text << "\nfirst error: " << errors.front();
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // starts-with test.
        EXPECT_EQ(errors.front().rfind("Inline.json: ", 0), 0u) << "every message starts with the file";
    }
}

// Parameters and conditions are read back in the order they were written, which is what the fixed
// indices below rely on.
TEST(ControllerFormat, ConditionsOfEveryParameterTypeAndDefaultsAreRead) {
    const char* text = R"({
      "parameters": [{"name": "B", "type": "bool", "default": true}, {"name": "T", "type": "trigger"},
                     {"name": "F", "type": "float", "default": 0.5}, {"name": "I", "type": "int", "default": 3}],
      "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "Z"}], "transitions": [
        {"from": "Any State", "to": "Z", "canTransitionToSelf": true, "conditions": [
          {"parameter": "B", "is": false}, {"parameter": "T"}, {"parameter": "F", "less": 0.25},
          {"parameter": "I", "notEquals": 4}]}]}]})";
    std::vector<std::string> errors;
    auto c = AnimatorController::Parse(Json::parse(text), "Inline.json", errors);
    // The message checks for an empty list first, because a null controller without errors would
    // otherwise call front() on nothing.
    ASSERT_TRUE(c) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(c->Parameters()[0].defaultBool);
    EXPECT_FLOAT_EQ(c->Parameters()[2].defaultFloat, 0.5f);
    EXPECT_EQ(c->Parameters()[3].defaultInt, 3);
    const AnimatorLayer& layer = c->Layers()[0];
    ASSERT_EQ(layer.anyStateTransitions.size(), 1u);
    const AnimatorTransition& t = layer.transitions[0];
    // An "Any State" transition has no source state, so its from index is -1 and the layer lists
    // it in anyStateTransitions.
    EXPECT_EQ(t.from, -1);
    EXPECT_TRUE(t.canTransitionToSelf);
    ASSERT_EQ(t.conditions.size(), 4u);
    // The mode follows from the key used: "is": false gives False, a bare trigger name gives
    // TriggerSet, and "less" and "notEquals" give the comparisons. Float and int thresholds are
    // kept in separate fields, so 0.25 and 4 are read from different members.
    EXPECT_EQ(t.conditions[0].mode, AnimatorConditionMode::False);
    EXPECT_EQ(t.conditions[1].mode, AnimatorConditionMode::TriggerSet);
    EXPECT_EQ(t.conditions[2].mode, AnimatorConditionMode::Less);
    EXPECT_FLOAT_EQ(t.conditions[2].threshold, 0.25f);
    EXPECT_EQ(t.conditions[3].mode, AnimatorConditionMode::NotEquals);
    EXPECT_EQ(t.conditions[3].intThreshold, 4);
}

// No frame is stepped, so the last check also shows that an animator made from a template is in
// its default state as soon as Instantiate returns.
TEST_F(ControllerLoading, ATemplateAuthorsAnAnimatorByControllerPathAndItsFields) {
    auto overlay = Resources::Load<Template>("Templates/Overlay");
    ASSERT_TRUE(overlay);
    GameObject* root = Instantiate(*overlay);
    ASSERT_NE(root, nullptr);
    auto* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->Controller());
    EXPECT_EQ(animator->Controller()->ResourcePath(), "Animations/Fader");
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(animator->IsInState(0, "Clear"));
}

// The template itself loads; the failure comes when Instantiate sets the controller field. It
// gives null for the whole object instead of one with an idle animator, and the log holds both the
// field's path and the controller file behind it.
TEST_F(ControllerLoading, ATemplateWhoseControllerIsBadFailsToLoadNamingTheField) {
    auto broken = Resources::Load<Template>("Templates/BrokenOverlay");
    ASSERT_TRUE(broken);
    EXPECT_EQ(Instantiate(*broken), nullptr);
    EXPECT_TRUE(engine.LogContains("field 'Broken.Animator.controller'"));
    EXPECT_TRUE(engine.LogContains("Bad/MissingState.json"));
}
