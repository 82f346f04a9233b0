/*
 * Reports the window size when it is positive and the virtual size otherwise, decided separately
 * for width and height.
 */
#include "engine/Graphics/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
struct State {
    int virtualWidth = Screen::DefaultWidth, virtualHeight = Screen::DefaultHeight;
    int windowWidth = 0, windowHeight = 0;
};
State state;
}  // namespace

int Screen::Width() { return state.windowWidth > 0 ? state.windowWidth : state.virtualWidth; }
int Screen::Height() { return state.windowHeight > 0 ? state.windowHeight : state.virtualHeight; }

void Screen::SetVirtualSize(int width, int height) {
    // At least 1, so Aspect never divides by zero when it falls back to this size.
    state.virtualWidth = std::max(width, 1);
    state.virtualHeight = std::max(height, 1);
}

void Screen::SetWindowSize(int width, int height) {
    // Negative sizes become 0, which reads as no window.
    state.windowWidth = std::max(width, 0);
    state.windowHeight = std::max(height, 0);
}

void Screen::Reset() { state = State{}; }

}  // namespace Engine
