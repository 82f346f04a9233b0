#pragma once
// The size of the screen the game draws to, in pixels. With a window it is the window's drawable
// size (refreshed every frame by the window glue); headless it is a virtual size that tests set,
// 1280 x 720 unless changed. Interface layout and camera aspect read it.
#include "engine/Math/Vector.h"

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 1280;
    static constexpr int DefaultHeight = 720;

    // Pixels across; at least 1.
    static int Width();
    // Pixels up; at least 1.
    static int Height();
    // Width and height as a vector.
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    // Width / height.
    static float Aspect() { return static_cast<float>(Width()) / static_cast<float>(Height()); }

    // The size reported while no window is open (headless runs, tests). Values below 1 become 1.
    static void SetVirtualSize(int width, int height);
    // Called by the window glue with the drawable size; a size of 0 means "no window".
    static void SetWindowSize(int width, int height);
    // Back to no window and the default virtual size (engine teardown).
    static void Reset();
};

}  // namespace Engine
