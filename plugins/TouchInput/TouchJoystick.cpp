/*
 * Turns pointer presses and drags on one rectangle into a two-axis value, feeds it to
 * TouchControls under joystickName and moves a knob picture to match. Awake finds or adds the
 * rectangle and builds the pictures. A press stores its pointer id, and drags and lifts count only
 * when they carry that id. MoveKnobTo computes the value for press and drag alike, and Release
 * ends the hold. The fed value drops to zero at release, while Update may still be springing the
 * knob back.
 */
#include "plugins/TouchInput/TouchJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Time/Time.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "plugins/Common/ShapeSprites.h"
#include "plugins/TouchInput/TouchControls.h"

namespace TouchInput {

using Engine::GameObject;
using Engine::Vector2;
using Engine::UI::Image;
using Engine::UI::RectTransform;

namespace {
RectTransform* CentredChild(const char* name, GameObject& parent, float size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent.GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    // Both anchors sit on the parent's centre, so the size delta is the full size and the anchored
    // position is an offset from that centre.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({size, size});
    return rt;
}

Image* AddPicture(GameObject& go, std::shared_ptr<Engine::UI::Sprite> sprite, Engine::Color color) {
    auto* image = go.AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    // The area takes the hits; the stick's parts must not steal them from it.
    image->SetRaycastTarget(false);
    return image;
}
}  // namespace

void TouchJoystick::DescribeFields(Engine::FieldList<TouchJoystick>& f) {
    f.Field("joystickName", &TouchJoystick::joystickName)
        .Field("movementRange", &TouchJoystick::movementRange)
        .Field("deadZone", &TouchJoystick::deadZone)
        .Field("axisOption", &TouchJoystick::axisOption)
        .Field("dynamicBase", &TouchJoystick::dynamicBase)
        .Field("returnSpeed", &TouchJoystick::returnSpeed)
        .Field("baseSize", &TouchJoystick::baseSize)
        .Field("knobSize", &TouchJoystick::knobSize)
        .Field("baseColor", &TouchJoystick::baseColor)
        .Field("knobColor", &TouchJoystick::knobColor)
        .Field("baseSprite", &TouchJoystick::baseSprite)
        .Field("knobSprite", &TouchJoystick::knobSprite)
        .Field("broadcastTarget", &TouchJoystick::broadcastTarget);
}

Vector2 TouchJoystick::KnobOffset() const {
    RectTransform* k = knob.Get();
    return k ? k->AnchoredPosition() : Vector2{};
}

void TouchJoystick::Awake() {
    GameObject& go = GetGameObject();
    RectTransform* rt = GetComponent<RectTransform>();
    // Without a rectangle of its own the object gets one stretched over its parent, which makes
    // the parent's whole area the touch area.
    if (!rt) {
        rt = go.AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
    }
    area = rt;
    if (!GetComponent<Engine::UI::Graphic>()) {
        auto* hit = go.AddComponent<Image>();
        hit->SetColor(Engine::Color::Clear());
    }
    BuildView();
}

void TouchJoystick::BuildView() {
    RectTransform* base = CentredChild("Base", GetGameObject(), baseSize);
    GameObject& baseObject = base->GetGameObject();
    AddPicture(baseObject, baseSprite ? baseSprite : Plugins::ShapeSprites::Disc(), baseColor);
    if (!baseSprite) {
        RectTransform* rim = CentredChild("Rim", baseObject, baseSize);
        Engine::Color rimColor = baseColor;
        // Capped at fully opaque: a base alpha of 0.35 gives a rim of 0.7, and 0.8 gives 1.
        rimColor.a = std::min(1.0f, baseColor.a * 2.0f);
        AddPicture(rim->GetGameObject(), Plugins::ShapeSprites::Ring(), rimColor);
    }
    // The knob is a child of the base, so a dynamic base carries it along and its position stays
    // relative to the base's centre.
    RectTransform* k = CentredChild("Knob", baseObject, knobSize);
    AddPicture(k->GetGameObject(), knobSprite ? knobSprite : Plugins::ShapeSprites::Disc(), knobColor);
    stickBase = base;
    knob = k;
}

void TouchJoystick::OnEnable() {
    if (GameObject* target = broadcastTarget.Get()) {
        TouchControls::SetBroadcastTarget(joystickName, target);
        broadcasting = true;
    }
}

void TouchJoystick::OnDisable() {
    // Releasing first tells TouchControls that the stick was let go. Release may leave the knob's
    // return to Update, so the next line centres it directly.
    if (IsHeld()) Release();
    if (RectTransform* k = knob.Get()) k->SetAnchoredPosition({});
    // Clears the target only if it is still the one this stick set; a different one set since then
    // stays in place.
    if (broadcasting && TouchControls::BroadcastTarget(joystickName) == broadcastTarget.Get())
        TouchControls::SetBroadcastTarget(joystickName, nullptr);
    broadcasting = false;
}

void TouchJoystick::Update() {
    RectTransform* k = knob.Get();
    if (!k || IsHeld()) return;
    Vector2 at = k->AnchoredPosition();
    if (at == knobTarget) return;
    // Exponential return on real time, so a paused game (time scale 0.01) still lets go visibly.
    float keep = returnSpeed > 0 ? std::exp(-returnSpeed * Engine::Time::UnscaledDeltaTime()) : 0.0f;
    // The remaining offset shrinks by the same factor for equal time, whatever the frame rate: at
    // returnSpeed 14 a 0.02 s frame keeps about 0.756, so 100 units become about 75.6.
    Vector2 next = knobTarget + (at - knobTarget) * keep;
    // Exponential decay never quite arrives, so within half a unit (0.25 is its square) the knob
    // snaps and the equality test above ends the work.
    if ((next - knobTarget).SqrMagnitude() < 0.25f) next = knobTarget;
    k->SetAnchoredPosition(next);
}

void TouchJoystick::OnPointerDown(const Engine::UI::PointerEventData& e) {
    if (IsHeld()) return;
    pointerId = e.pointerId;
    RectTransform* a = area.Get();
    RectTransform* base = stickBase.Get();
    if (dynamicBase && a && base) {
        Vector2 local;
        // Subtracting the rectangle's centre gives an offset from it, which is what the base's
        // anchored position holds. The base must move before MoveKnobTo, which measures from it.
        if (a->ScreenPointToLocal(e.position, local)) base->SetAnchoredPosition(local - a->GetRect().Center());
    }
    MoveKnobTo(e.position);
}

void TouchJoystick::OnDrag(const Engine::UI::PointerEventData& e) {
    if (e.pointerId == pointerId) MoveKnobTo(e.position);
}

void TouchJoystick::OnPointerUp(const Engine::UI::PointerEventData& e) {
    if (e.pointerId == pointerId) Release();
}

void TouchJoystick::MoveKnobTo(Vector2 screenPoint) {
    RectTransform* base = stickBase.Get();
    Vector2 local;
    if (!base || !base->ScreenPointToLocal(screenPoint, local)) return;
    Vector2 raw = movementRange > 0 ? local / movementRange : Vector2{};
    // The unused axis is dropped before the clamp, so it cannot shrink the other: (0.8, 3) with
    // OnlyHorizontal gives 0.8, not about 0.26.
    if (axisOption == AxisOption::OnlyHorizontal) raw.y = 0;
    if (axisOption == AxisOption::OnlyVertical) raw.x = 0;
    raw = Vector2::ClampMagnitude(raw, 1);
    knobTarget = raw * movementRange;
    if (RectTransform* k = knob.Get()) k->SetAnchoredPosition(knobTarget);

    // The upper limit keeps 1 - dz above zero for the division below.
    float dz = Engine::Mathf::Clamp(deadZone, 0.0f, 0.99f);
    float m = raw.Magnitude();
    // With a dead zone of 0.1, a deflection of 0.55 reads (0.55 - 0.1) / 0.9 = 0.5, so the value
    // grows from zero at the zone's edge. The first test also catches m = 0 before the division by
    // m.
    value = m <= dz ? Vector2{} : raw * ((m - dz) / (1 - dz) / m);
    TouchControls::FeedStick(joystickName, value, true);
}

void TouchJoystick::Release() {
    pointerId = NoPointer;
    value = {};
    knobTarget = {};
    TouchControls::FeedStick(joystickName, {}, false);
    if (RectTransform* base = stickBase.Get(); base && dynamicBase) base->SetAnchoredPosition({});
    // With a positive returnSpeed the knob stays where it is and Update springs it back, now that
    // IsHeld is false.
    if (RectTransform* k = knob.Get(); k && returnSpeed <= 0) k->SetAnchoredPosition({});
}

}  // namespace TouchInput
