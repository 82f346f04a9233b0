/*
 * Presses Escape on each screen of a table and checks both the traced action and what the player
 * sees afterwards. Each case opens its screen in a fresh engine, injects one key press through a
 * frame hook, reads the trace at once, then steps 1.5 seconds before it checks the visible result.
 * A separate test presses Escape over the native reset question and compares the save file byte
 * for byte. The helpers reach the panels through singletons, so they need an opened screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Portico/PTKSettings.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/PTK_StoreManager.h"
#include "ScreensSupport.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Input/Input.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "tests/support/TraceFile.h"

namespace {

using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;
using NativeServices::NativeDialogs;

// One press of the phone's back button, as the window delivers it: Escape down and up within the
// next frame, after that frame's input pump.
void PressBack(Engine::TestEngine& engine) {
    // Limits the hook to one press, however often it runs before it is removed. The flag is a
    // local captured by reference, so the hook must not outlive this function.
    bool pressed = false;
    const int hook = Engine::FrameHooks::Add(Engine::FramePhase::Input, [&pressed](float) {
        if (pressed) return;
        pressed = true;
        Engine::Input::InjectKey(Engine::Key::Escape, true);
        Engine::Input::InjectKey(Engine::Key::Escape, false);
    });
    engine.StepFrames(1);
    Engine::FrameHooks::Remove(hook);
}

// A null handle and an object under an inactive parent both count as not shown.
bool Shown(const Engine::Handle<Engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }

PTK_InterfaceController& Panels() { return *PTK_InterfaceController::Instance(); }
PTK_MainMenu& Menu() { return *Panels().MainMenu->GetComponent<PTK_MainMenu>(); }

struct BackCase {
    const char* screen;
    const char* action;                 // the traced "back" action
    bool (*after)();                    // what the player sees once the press has been served
};

// The checks are captureless lambdas, which convert to plain function pointers. They look their
// panels up when called, so the table can be built before any engine exists.
const BackCase Cases[] = {
    {"MainMenu", "open_exit", [] { return Shown(Menu().ExitScreen); }},
    {"Settings", "close_settings", [] { return !Shown(Menu().SettingsScreen) && Shown(Panels().MainMenu); }},
    {"Exit", "close_exit", [] { return !Shown(Menu().ExitScreen) && Shown(Panels().MainMenu); }},
    {"Store", "close_store", [] { return !Shown(PTK_StoreManager::Instance()->StorePanel); }},
    {"PlayerSelection", "menu", [] { return Shown(Panels().MainMenu) && !Shown(Panels().PlayerSelection); }},
    {"GamePlay", "pause",
     [] {
         return Shown(PTK_GamePlay::Registered()->PauseDialogue) &&
                Engine::Time::TimeScale() == PTKSettings::GetPauseTimeScale();
     }},
    {"Pause", "resume",
     [] {
         return !Shown(PTK_GamePlay::Registered()->PauseDialogue) &&
                Engine::Time::TimeScale() == PTKSettings::GetDefaultTimeScale();
     }},
    {"LeaveHeist", "close_leave",
     [] { return !Shown(PTK_GamePlay::Registered()->ExitDialogue) && Shown(PTK_GamePlay::Registered()->PauseDialogue); }},
    {"Win", "menu", [] { return Shown(Panels().MainMenu) && !Shown(Panels().GamePlay); }},
    {"Loss", "menu", [] { return Shown(Panels().MainMenu) && !Shown(Panels().GamePlay); }},
};

class BackButton : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackButton, EscapeDoesWhatThePhonesBackButtonDoesOnEachScreen) {
    const BackCase& c = GetParam();
    Engine::TestEngine engine;
    TestSupport::TraceFile trace{engine};
    ASSERT_NE(ScreenTest::OpenShippedScreen(engine, c.screen), nullptr);

    PressBack(engine);
    // Read before more time passes, so the count covers the single frame of the press and not the
    // panel switch after it.
    const auto backs = trace.Events("back");
    ASSERT_EQ(backs.size(), 1u) << "one press, one action";
    EXPECT_EQ(backs[0]["action"], c.action);
    engine.StepSeconds(1.5);  // a panel switch fades out and in
    EXPECT_TRUE(c.after()) << c.screen;
}

// GoogleTest allows only letters, digits and underscores in these names, so the screen names have
// to keep to them.
INSTANTIATE_TEST_SUITE_P(Screens, BackButton, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.screen); });

// A file that cannot be opened gives an empty string. Binary mode keeps line endings untranslated,
// which a byte comparison needs.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BackButton, OnTheResetQuestionEscapeCancelsAndTheSaveKeepsEveryByte) {
    Engine::TestEngine engine;
    TestSupport::TraceFile trace{engine};
    ASSERT_NE(ScreenTest::OpenShippedScreen(engine, "MainMenu"), nullptr);
    // Writes the save just before it is read, so the comparison at the end starts from the current
    // state.
    PTK_SaveSystem::SaveProgress();
    const std::string before = FileBytes(PTK_SaveSystem::GetSavePath());

    Menu().ResetGame();
    engine.StepFrames(1);
    ASSERT_TRUE(NativeDialogs::IsOpen());
    PressBack(engine);
    engine.StepFrames(2);
    EXPECT_FALSE(NativeDialogs::IsOpen());
    EXPECT_FALSE(Shown(Menu().ExitScreen)) << "the press closed the question, nothing behind it";
    ASSERT_EQ(trace.Events("reset_prompt").size(), 1u);
    EXPECT_EQ(trace.Events("reset_prompt")[0]["answer"], "cancelled");
    EXPECT_EQ(trace.Events("back")[0]["action"], "alert_cancel");
    EXPECT_EQ(FileBytes(PTK_SaveSystem::GetSavePath()), before);
}

}  // namespace
