#pragma once
// An engine with a real (hidden) window for drawing tests, on the virtual clock in a temporary
// data folder, and the display it needs (Engine::TestDisplay, kept until the tests end).
#include <optional>
#include <string>

#include "engine/Imaging/Image.h"
#include "engine/Testing/TempFolder.h"

namespace Engine::UI::TestSupport {

class WindowedEngine {
public:
    WindowedEngine(int width, int height);
    ~WindowedEngine();
    WindowedEngine(const WindowedEngine&) = delete;
    WindowedEngine& operator=(const WindowedEngine&) = delete;

    // True when the window has an OpenGL device that draws; otherwise why not.
    bool Drawing() const;
    const std::string& WhyNot() const { return whyNot; }
    // How the display was found ("existing :0", "xvfb :12", or "none": SDL's offscreen driver).
    static const std::string& DisplayDescription();

    void StepFrames(int frames);
    // Renders frames until a screenshot written at path comes back decoded; nullopt if none.
    std::optional<Engine::Image> Screenshot(const std::string& path);
    const std::string& DataDir() const { return dataDir; }

private:
    TempFolder folder{"render"};
    std::string dataDir = folder.Path().string();
    std::string whyNot;
};

}  // namespace Engine::UI::TestSupport
