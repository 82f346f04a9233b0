#pragma once
// The cross-platform input layer: named buttons and axes that read the same whether they come
// from the keyboard, from on-screen controls (TouchButton, the touch joystick) or from code.
//
//   if (CrossPlatformInputManager::GetButtonDown("Jump")) jump = true;   // space or the button
//   float h = CrossPlatformInputManager::GetAxis("Horizontal");          // joystick axis 0
//   CrossPlatformInputManager::TapButton("Jump");                        // a bot or test jumps
//
// Buttons: "Jump" (space), "Submit" (return) and "Cancel" (escape) exist from the start; MapKey
// adds keys and buttons. Axes: "Horizontal" and "Vertical" are axes 0 and 1 of the touch
// joystick "Joystick"; "Mouse X" and "Mouse Y" are this frame's mouse motion times 0.1.
//
// Edges hold for exactly one frame. Keys are read live from engine/Input. On-screen controls
// press and release during the frame's input phase, so their edges belong to that frame. Code
// presses (SetButtonDown, SetButtonUp, TapButton) are queued and applied one per frame at the
// next frames' input phase, so a tap reports down on one frame and up on the next.
//
// Main thread only. Everything is reset when the engine stops.
#include <string_view>

#include "engine/Input/Key.h"
#include "plugins/Common/CallLog.h"

namespace CrossPlatformInput {

class CrossPlatformInputManager {
public:
    // True on the frame the button went down (by any of its keys, an on-screen press or code).
    // False for an unknown button (warned once per name).
    static bool GetButtonDown(std::string_view name);
    // True while the button is held by any source.
    static bool GetButton(std::string_view name);
    // True on the frame the button went up.
    static bool GetButtonUp(std::string_view name);
    // The named axis this frame: "Horizontal", "Vertical" in [-1, 1]; "Mouse X", "Mouse Y".
    // 0 for an unknown axis (warned once per name).
    static float GetAxis(std::string_view name);
    // The same values: the joystick and the keys have no smoothing to take out.
    static float GetAxisRaw(std::string_view name);
    // Whether the name is a button or an axis the layer knows.
    static bool ButtonExists(std::string_view name);
    static bool AxisExists(std::string_view name);

    // Presses the button from code at the next queued frame; it stays held until SetButtonUp.
    static void SetButtonDown(std::string_view name);
    // Releases a code press at the next queued frame.
    static void SetButtonUp(std::string_view name);
    // SetButtonDown then SetButtonUp: down on one frame, up on the next.
    static void TapButton(std::string_view name);
    // Code presses not yet applied.
    static int PendingCodePresses(std::string_view name);

    // Adds a key to a button, creating the button if needed.
    static void MapKey(std::string_view name, Engine::Key key);
    // The joystick "Horizontal" and "Vertical" read ("Joystick" by default).
    static void SetMovementJoystick(std::string_view joystick);

    // Called by on-screen buttons while a pointer presses / lets go of them (this frame's edge).
    static void PointerPress(std::string_view name);
    static void PointerRelease(std::string_view name);

    // What was asked of the layer: SetButtonDown, SetButtonUp, MapKey, SetMovementJoystick,
    // PointerPress, PointerRelease (detail: the button or joystick name).
    static const Plugins::CallLog& Recording();

    // Subsystem hooks (Runtime calls them).
    static void Install();
    static void Uninstall();
};

}  // namespace CrossPlatformInput
