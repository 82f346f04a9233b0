#pragma once
// The first-person look: turns the character about its vertical axis and the camera about its
// horizontal one from the mouse ("Mouse X" / "Mouse Y" of the cross-platform input layer), and
// keeps the window's cursor locked while playing: Escape frees it, a press back in the game
// view (not on the interface) locks it again. Headless there is no window and the lock only
// changes the state it reports.
//
// A value held by its owner (the player controller's m_MouseLook); Init once with the rig's
// transforms before the first LookRotation. Main thread only.
//
// Authored fields: "XSensitivity" (2), "YSensitivity" (2), "clampVerticalRotation" (true),
// "MinimumX" (-90), "MaximumX" (90), "smooth" (false), "smoothTime" (5), "lockCursor" (false:
// this game is steered with an on-screen stick the mouse must be free to reach).
#include <cstdint>

#include "engine/Content/FieldList.h"
#include "engine/Math/Quaternion.h"

namespace Engine {
class Transform;
}

namespace FirstPerson {

class MouseLook {
public:
    // Degrees of turn per unit of "Mouse X" / "Mouse Y".
    float XSensitivity = 2;
    float YSensitivity = 2;
    // Keep the camera's pitch within MinimumX..MaximumX degrees.
    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;
    // Ease towards the targets at smoothTime per second instead of turning at once.
    bool smooth = false;
    float smoothTime = 5;
    // Whether UpdateCursorLock manages the window's cursor.
    bool lockCursor = false;

    // Takes the current local rotations of the character and the camera as the look targets.
    void Init(Engine::Transform& character, Engine::Transform& camera);
    // Applies this frame's mouse motion to both targets (pitch clamped to MinimumX..MaximumX),
    // turns the transforms to them (eased by smoothTime when smooth), then UpdateCursorLock().
    void LookRotation(Engine::Transform& character, Engine::Transform& camera);
    // Switches the lock option; switching it off frees the cursor at once.
    void SetCursorLock(bool value);
    // While lockCursor is on: Escape released frees the cursor, a left press that did not
    // begin on the interface locks it, counting the frames since the last update (so calling it
    // once per physics step misses no key); the window follows. Does nothing otherwise.
    void UpdateCursorLock();
    // Whether the look wants the cursor locked now (the window's state when there is one).
    bool IsCursorLocked() const { return cursorIsLocked; }

    static void DescribeFields(Engine::FieldList<MouseLook>& f);

private:
    void ApplyCursorLock(bool locked);
    static Engine::Quaternion ClampRotationAroundXAxis(Engine::Quaternion q, float minimum, float maximum);

    Engine::Quaternion characterTargetRot;
    Engine::Quaternion cameraTargetRot;
    bool cursorIsLocked = true;
    uint64_t seenFrame = 0;  // input edges up to this frame have been applied
};

}  // namespace FirstPerson
