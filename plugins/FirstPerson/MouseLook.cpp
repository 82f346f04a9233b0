#include "plugins/FirstPerson/MouseLook.h"

#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "engine/Input/Cursor.h"
#include "engine/Input/Input.h"
#include "engine/Math/Mathf.h"
#include "engine/Scene/Transform.h"
#include "engine/Time/Time.h"
#include "engine/UI/EventSystem.h"
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"
#include "plugins/FirstPerson/FirstPersonRecording.h"
#include "plugins/PluginStartup.h"

namespace FirstPerson {

using CrossPlatformInput::CrossPlatformInputManager;
using Engine::Input;
using Engine::Quaternion;

namespace {

// The player controller updates the lock once per physics step, and a frame may have no
// physics step (at 60 frames a second one in six has none), so the edges of such a frame are
// kept here at its end for the next update to see.
struct MissedEdges {
    uint64_t escapeUp = 0;
    uint64_t clickInGameView = 0;
    int hook = 0;
};
MissedEdges missed;

// A press of the left button that did not begin on the interface: a click on a button or
// the stick is play, not a request to capture the mouse (and dragging the stick out of its
// area must not capture it either, so the press, not the release, decides).
bool ClickInGameView() {
    if (!Input::GetMouseButtonDown(0)) return false;
    if (Input::MouseEmulatesTouch()) return !Engine::UI::EventSystem::IsPointerOverInterface(0);
    return !Engine::UI::EventSystem::IsPointerOverInterface(Input::MousePosition());
}

void RememberEdges(float) {
    uint64_t now = Engine::Time::FrameCount();
    if (Input::GetKeyUp(Engine::Key::Escape)) missed.escapeUp = now;
    if (ClickInGameView()) missed.clickInGameView = now;
}

void InstallEdgeWatch(const Engine::RuntimeOptions&) {
    missed = MissedEdges{};
    missed.hook = Engine::FrameHooks::Add(Engine::FramePhase::EndFrame, RememberEdges);
}

void UninstallEdgeWatch() {
    if (missed.hook) Engine::FrameHooks::Remove(missed.hook);
    missed = MissedEdges{};
}
}  // namespace

const Engine::Subsystem FirstPersonCursorLockSubsystem{"FirstPersonCursorLock", &InstallEdgeWatch, &UninstallEdgeWatch};

void MouseLook::DescribeFields(Engine::FieldList<MouseLook>& f) {
    f.Field("XSensitivity", &MouseLook::XSensitivity)
        .Field("YSensitivity", &MouseLook::YSensitivity)
        .Field("clampVerticalRotation", &MouseLook::clampVerticalRotation)
        .Field("MinimumX", &MouseLook::MinimumX)
        .Field("MaximumX", &MouseLook::MaximumX)
        .Field("smooth", &MouseLook::smooth)
        .Field("smoothTime", &MouseLook::smoothTime)
        .Field("lockCursor", &MouseLook::lockCursor);
}

void MouseLook::Init(Engine::Transform& character, Engine::Transform& camera) {
    characterTargetRot = character.LocalRotation();
    cameraTargetRot = camera.LocalRotation();
    seenFrame = Engine::Time::FrameCount();
    FirstPersonRecording::Calls().Add("MouseLook.Init", character.GetGameObject().Name());
}

void MouseLook::LookRotation(Engine::Transform& character, Engine::Transform& camera) {
    float yRot = CrossPlatformInputManager::GetAxis("Mouse X") * XSensitivity;
    float xRot = CrossPlatformInputManager::GetAxis("Mouse Y") * YSensitivity;
    characterTargetRot = characterTargetRot * Quaternion::Euler(0, yRot, 0);
    cameraTargetRot = cameraTargetRot * Quaternion::Euler(-xRot, 0, 0);
    if (clampVerticalRotation) cameraTargetRot = ClampRotationAroundXAxis(cameraTargetRot, MinimumX, MaximumX);

    if (smooth) {
        float t = smoothTime * Engine::Time::DeltaTime();
        character.SetLocalRotation(Quaternion::Slerp(character.LocalRotation(), characterTargetRot, t));
        camera.SetLocalRotation(Quaternion::Slerp(camera.LocalRotation(), cameraTargetRot, t));
    } else {
        character.SetLocalRotation(characterTargetRot);
        camera.SetLocalRotation(cameraTargetRot);
    }
    UpdateCursorLock();
}

void MouseLook::SetCursorLock(bool value) {
    lockCursor = value;
    if (!lockCursor) ApplyCursorLock(false);
}

void MouseLook::UpdateCursorLock() {
    if (!lockCursor) return;
    uint64_t now = Engine::Time::FrameCount();
    // First update (or a new engine run): only this frame's edges count, not old ones.
    if (seenFrame == 0 || seenFrame > now) seenFrame = now > 0 ? now - 1 : 0;
    bool escape = Input::GetKeyUp(Engine::Key::Escape) || missed.escapeUp > seenFrame;
    bool click = ClickInGameView() || missed.clickInGameView > seenFrame;
    seenFrame = now;
    bool locked = cursorIsLocked;
    if (escape) locked = false;
    else if (click) locked = true;
    ApplyCursorLock(locked);
}

void MouseLook::ApplyCursorLock(bool locked) {
    if (locked != cursorIsLocked) {
        cursorIsLocked = locked;
        FirstPersonRecording::Calls().Add("MouseLook.CursorLock", locked ? "locked" : "unlocked");
    }
    if (Engine::Cursor::Locked() != cursorIsLocked) Engine::Cursor::SetLocked(cursorIsLocked);
}

Quaternion MouseLook::ClampRotationAroundXAxis(Quaternion q, float minimum, float maximum) {
    if (std::fabs(q.w) < 1e-6f) return q;
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float angleX = 2.0f * Engine::Mathf::Rad2Deg * std::atan(q.x);
    angleX = Engine::Mathf::Clamp(angleX, minimum, maximum);
    q.x = std::tan(0.5f * Engine::Mathf::Deg2Rad * angleX);
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

}  // namespace FirstPerson
