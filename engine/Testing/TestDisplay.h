#pragma once
// Gives the drawing tests a display: the one in DISPLAY if set, else a private Xvfb started as a
// child process (ended again at Release, and with the test process however it ends), else
// nothing, in which case SDL falls back to its offscreen (EGL) driver.
#include <string>
#include <sys/types.h>

namespace Engine {

class TestDisplay {
public:
    // Starts Xvfb when DISPLAY is unset and the server is installed. Idempotent.
    static void Acquire();
    // Stops the Xvfb started by Acquire and restores DISPLAY.
    static void Release();
    // "existing :0", "xvfb :93" or "none".
    static std::string Describe();

private:
    static inline pid_t server = -1;
    static inline std::string display;
    static inline bool acquired = false;
    static inline bool hadDisplay = false;
};

}  // namespace Engine
