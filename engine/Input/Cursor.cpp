/*
 * Both calls go straight to the active window, which holds the lock state, so nothing is stored
 * here.
 */
#include "engine/Input/Cursor.h"

#include "engine/Backend/Window.h"
#include "engine/Graphics/Graphics.h"

namespace Engine {

void Cursor::SetLocked(bool locked) {
    if (Window* window = Graphics::ActiveWindow()) window->SetCursorLocked(locked);
}

bool Cursor::Locked() {
    const Window* window = Graphics::ActiveWindow();
    return window && window->CursorLocked();
}

}  // namespace Engine
