/*
 * Starts the whole engine around a hidden window and steps it by hand at a fixed 1/60 second. The
 * constructor secures a display, then sets the window, then starts the runtime, and keeps a reason
 * if drawing is not possible. The destructor stops the runtime, while the display stays for the
 * next engine.
 */
#include "WindowedEngine.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Testing/TestDisplay.h"
#include "engine/Testing/TestEngine.h"

namespace Engine::UI::TestSupport {

namespace {

// The display is kept for the whole program and given back when the tests end.
class DisplayEnvironment : public ::testing::Environment {
public:
    void TearDown() override { TestDisplay::Release(); }
};
// Runs before main, and GoogleTest takes ownership of the environment.
[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string& Description() {
    static std::string d;
    return d;
}

void EnsureDisplay() {
    // A filled description marks the display as acquired, so later engines reuse it.
    if (!Description().empty()) return;
    TestDisplay::Acquire();
    Description() = TestDisplay::Describe();
    // This has to be set before the runtime starts and opens its window.
    if (Description() == "none") setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace

const std::string& WindowedEngine::DisplayDescription() { return Description(); }

WindowedEngine::WindowedEngine(int width, int height) {
    EnsureDisplay();
    // Drawing tests need no sound card; the dummy device keeps ALSA quiet on build machines.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    WindowSettings window;
    window.title = "interface tests";
    window.width = width;
    window.height = height;
    window.hidden = true;
    window.vsync = false;
    window.resizable = false;
    window.msaaSamples = 0;
    Graphics::SetWindowSettings(window);
    RuntimeOptions options;
    options.engine.virtualStep = 1.0f / 60.0f;
    options.engine.headless = false;
    options.dataDir = dataDir;
    Runtime::Start(options, TestProgramStartup());
    if (!Graphics::ActiveWindow()) whyNot = "no window could be opened on " + Description();
    else if (!Drawing()) whyNot = "the window on " + Description() + " has no usable OpenGL 3.3 context";
}

WindowedEngine::~WindowedEngine() {
    Runtime::Stop();
}

bool WindowedEngine::Drawing() const {
    Renderer* r = Graphics::ActiveRenderer();
    // A window can exist while its renderer has no device, so both are checked.
    return r && r->HasDevice();
}

void WindowedEngine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) EngineLoop::Frame();
}

std::optional<Image> WindowedEngine::Screenshot(const std::string& path) {
    Graphics::RequestScreenshot(path);
    for (int i = 0; i < 3 && Graphics::ScreenshotPending(); ++i) EngineLoop::Frame();
    // The last screenshot may belong to an earlier request, so its path must match.
    if (Graphics::LastScreenshot() != path) return std::nullopt;
    return Engine::Image::Load(path);
}

}  // namespace Engine::UI::TestSupport
