#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Imaging/Image.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TempFolder.h"
#include "engine/Testing/TestEngine.h"
#include "plugins/CrossPlatformInput/TouchButton.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/TouchInput/TouchJoystick.h"
#include "tests/plugins/PluginTestSupport.h"

using Engine::GameObject;

namespace {

// An engine with a hidden 640 x 360 window on the virtual clock; SDL's offscreen driver when
// there is no display. Skips when no OpenGL device can be had.
class WindowedEngine {
public:
    WindowedEngine() {
        if (const char* d = std::getenv("DISPLAY"); !d || !*d) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Engine::WindowSettings window;
        window.width = 640;
        window.height = 360;
        window.hidden = true;
        window.vsync = false;
        window.resizable = false;
        window.msaaSamples = 0;
        Engine::Graphics::SetWindowSettings(window);
        Engine::RuntimeOptions options;
        options.engine.virtualStep = 1.0f / 60.0f;
        options.engine.headless = false;
        options.dataDir = folder.Path().string();
        Engine::Runtime::Start(options, Engine::TestProgramStartup());
    }
    ~WindowedEngine() {
        Engine::Runtime::Stop();
    }
    bool Drawing() const {
        Engine::Renderer* r = Engine::Graphics::ActiveRenderer();
        return r && r->HasDevice();
    }
    // Renders until the PNG is written and decodes it; with HS_KEEP_SCREENSHOTS=folder a copy is
    // kept there to look at.
    std::optional<Engine::Image> Screenshot(const std::string& name) {
        std::string path = folder.File(name);
        Engine::Graphics::RequestScreenshot(path);
        for (int i = 0; i < 5 && Engine::Graphics::ScreenshotPending(); ++i) Engine::EngineLoop::Frame();
        if (const char* keep = std::getenv("HS_KEEP_SCREENSHOTS")) {
            std::error_code ec;
            std::filesystem::copy_file(path, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
        }
        return Engine::Image::Load(path);
    }

private:
    Engine::TempFolder folder{"plugins"};
};

int Brightness(const Engine::Image& image, int x, int y) {
    // Screen pixels count from the bottom; image rows from the top.
    auto p = image.Pixel(x, image.Height() - 1 - y);
    return (p[0] + p[1] + p[2]) / 3;
}

TEST(PluginDrawingTest, TheStickTheJumpButtonAndAnAlertDrawInTheWindow) {
    WindowedEngine engine;
    if (!engine.Drawing()) GTEST_SKIP() << "no OpenGL device here";

    GameObject* canvas = PluginTests::MakeCanvas("Gameplay");
    PluginTests::MakeElement("Stick", canvas, 0, 0, 320, 360)->AddComponent<TouchInput::TouchJoystick>();
    PluginTests::MakeElement("Jump", canvas, 500, 40, 100, 100)->AddComponent<CrossPlatformInput::TouchButton>();
    auto plain = engine.Screenshot("controls.png");
    ASSERT_TRUE(plain);
    // Knob (white, 0.8) brighter than the base around it (white, 0.35), brighter than the empty screen.
    int knob = Brightness(*plain, 160, 180), base = Brightness(*plain, 160 + 110, 180), empty = Brightness(*plain, 400, 300);
    EXPECT_GT(knob, base + 40);
    EXPECT_GT(base, empty + 20);
    EXPECT_GT(Brightness(*plain, 550, 50), empty + 40);  // the jump disc, below its label

    NativeServices::NativeBinding::UI().ShowAlertDialogWithSingleButton("Purchase Failed", "You need 50 coins.", "Ok");
    auto dialog = engine.Screenshot("alert.png");
    ASSERT_TRUE(dialog);
    EXPECT_GT(Brightness(*dialog, 320, 200), 200);                      // the card
    EXPECT_LT(Brightness(*dialog, 160, 180), knob - 30);                // the stick under the dim
}

}  // namespace
