#pragma once
// The mouse pointer of the game window. Locking hides it and keeps it in the window, so mouse
// motion turns the view instead of moving a pointer (first-person look). Headless there is no
// pointer: locking does nothing and Locked() stays false.
namespace Engine {

class Cursor {
public:
    // Locks and hides the pointer, or frees and shows it again.
    static void SetLocked(bool locked);
    // As last set on the open window; false without one.
    static bool Locked();
};

}  // namespace Engine
