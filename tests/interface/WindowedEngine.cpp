#include "WindowedEngine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Render/Renderer.h"
#include "engine/Testing/TestEngine.h"

namespace Engine::UI::TestSupport {

namespace {

// Starts `Xvfb -displayfd` so the server picks a free display itself: test processes that run
// in parallel never fight over a display number.
struct XServer {
    pid_t pid = -1;
    std::string description;

    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        description = "Xvfb :" + number;
        return true;
    }

    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
        unsetenv("DISPLAY");
    }
};

XServer& Server() {
    static XServer server;
    return server;
}

class DisplayEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Server().Stop(); }
};
[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

std::string& Description() {
    static std::string d;
    return d;
}

void EnsureDisplay() {
    if (!Description().empty()) return;
    if (const char* display = std::getenv("DISPLAY"); display && *display) {
        Description() = std::string("DISPLAY=") + display;
    } else if (Server().Start()) {
        Description() = Server().description;
    } else {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Description() = "offscreen";
    }
}

}  // namespace

const std::string& WindowedEngine::DisplayDescription() { return Description(); }

WindowedEngine::WindowedEngine(int width, int height) {
    EnsureDisplay();
    // Drawing tests need no sound card; the dummy device keeps ALSA quiet on build machines.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/shadow-heist-render-XXXXXX";
    const char* made = mkdtemp(pattern);
    dataDir = made ? made : "/tmp/shadow-heist-render";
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
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

bool WindowedEngine::Drawing() const {
    Renderer* r = Graphics::ActiveRenderer();
    return r && r->HasDevice();
}

void WindowedEngine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) EngineLoop::Frame();
}

std::optional<Image> WindowedEngine::Screenshot(const std::string& path) {
    Graphics::RequestScreenshot(path);
    for (int i = 0; i < 3 && Graphics::ScreenshotPending(); ++i) EngineLoop::Frame();
    if (Graphics::LastScreenshot() != path) return std::nullopt;
    return Engine::Image::Load(path);
}

}  // namespace Engine::UI::TestSupport
