#pragma once
// The interface draw pass: every canvas in sort order, each graphic in hierarchy order (see
// Canvas), appended to a sprite batch. The graphics subsystem runs it as its first overlay
// every rendered frame; headless, tests call it to inspect what would be drawn.
#include <cstddef>

namespace Engine {
class SpriteBatch;
}

namespace Engine::UI {

class InterfaceRenderer {
public:
    // Appends the whole interface to batch, back to front. Allocates nothing once warm.
    static void Draw(SpriteBatch& batch);
    // Number of graphics the last Draw drew.
    static size_t LastDrawCount();
    // Forgets its buffers (engine teardown).
    static void Reset();
};

}  // namespace Engine::UI
