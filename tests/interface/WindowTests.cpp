/*
 * Pushes SDL events by hand and steps a windowed engine to see them become pause, resume and quit
 * states. Events are handled inside a frame, so a push is followed by StepFrames before anything
 * is checked. The tests skip when no window opened, but they do not need a working OpenGL device.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "WindowedEngine.h"
#include "engine/Core/EngineLoop.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/Screen.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/GameObject.h"

using namespace Engine;
using namespace Engine::UI::TestSupport;

namespace {
struct PauseProbe : Component {
    int pauses = 0, resumes = 0;
    void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
};

// SDL copies the event into its queue, so the local one may go out of scope.
void PushWindowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    SDL_PushEvent(&e);
}
}  // namespace

TEST(WindowTest, MinimisingAndRestoringTheWindowPausesAndResumesTheGame) {
    WindowedEngine engine(320, 180);
    if (!Graphics::ActiveWindow()) GTEST_SKIP() << engine.WhyNot();
    EXPECT_EQ(Screen::Width(), Graphics::ActiveWindow()->DrawableWidth());
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    engine.StepFrames(1);
    EXPECT_TRUE(EngineLoop::ApplicationPaused());
    EXPECT_EQ(probe->pauses, 1);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    engine.StepFrames(1);
    EXPECT_FALSE(EngineLoop::ApplicationPaused());
    EXPECT_EQ(probe->resumes, 1);
}

TEST(WindowTest, ClosingTheWindowAsksTheApplicationToQuit) {
    WindowedEngine engine(320, 180);
    if (!Graphics::ActiveWindow()) GTEST_SKIP() << engine.WhyNot();
    // Checked first, so a request left from earlier cannot pass for this one.
    EXPECT_FALSE(Application::QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    engine.StepFrames(1);
    EXPECT_TRUE(Application::QuitRequested());
}
