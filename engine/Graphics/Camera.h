#pragma once
// A camera component: the view the scene is drawn from. Every enabled camera on an active
// object draws, in ascending `depth` (a later one over an earlier one); the first enabled one
// tagged "MainCamera" is Camera::Main().
//
// Authored fields: "fieldOfView" (vertical degrees, 60), "nearClipPlane" (0.3),
// "farClipPlane" (1000), "clearFlags" (Skybox | SolidColor | DepthOnly | Nothing),
// "backgroundColor" (for SolidColor), "depth" (0), "cullingMask" (layer bits, -1 = all),
// "minimumAspect" (0 = off): on a screen narrower than this width / height (a phone held upright)
// the vertical field of view widens so the camera still sees what it sees across at that aspect,
// the way an expanding canvas keeps its layout (see Canvas).
#include <cstdint>
#include <vector>

#include "engine/Content/EnumTraits.h"
#include "engine/Render/RenderTypes.h"
#include "engine/Scene/Component.h"

namespace Engine {

class Camera final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Camera>& f);

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* Main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    // The authored fields (see the file comment), readable and settable at run time.
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    CameraClear ClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClear c) { clearFlags = c; }
    float Depth() const { return depth; }
    void SetDepth(float d) { depth = d; }
    float MinimumAspect() const { return minimumAspect; }
    void SetMinimumAspect(float a) { minimumAspect = a; }
    // The vertical field of view drawn with at the current screen: fieldOfView, widened on a
    // screen narrower than minimumAspect.
    float EffectiveFieldOfView() const;
    uint32_t CullingMask() const { return static_cast<uint32_t>(cullingMask); }

    // The renderer's description of this camera at its object's current pose.
    CameraView View() const;
    // Width / height of the screen it draws to.
    float Aspect() const;
    // A world point in screen pixels (bottom-left origin); z is the distance in front.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    // The ray from the camera through a screen pixel (bottom-left origin).
    Ray ScreenPointToRay(Vector2 screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    // Forgets the registry (engine teardown).
    static void ResetRegistry();

private:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;
    int32_t cullingMask = -1;
    float minimumAspect = 0;
};

}  // namespace Engine

HS_ENUM_NAMES(Engine::CameraClear, "Skybox", "SolidColor", "DepthOnly", "Nothing");
