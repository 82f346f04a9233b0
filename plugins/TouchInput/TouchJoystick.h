#pragma once
// The on-screen stick: a component placed on an interface element (usually a corner of the
// gameplay canvas) whose rectangle is the touch area. A press inside the area (mouse or finger)
// grabs the knob; dragging moves it up to `movementRange` from the base's centre and drives the
// named joystick of TouchControls with the knob's offset / movementRange, after the dead zone;
// letting go drives it back to (0, 0) at once and springs the knob back to the centre.
//
// Its visible form is built when it wakes: a "Base" disc with a rim and a "Knob" disc under the
// area's object (authored sprites and colours replace the drawn ones). The area takes pointer
// hits through an invisible image unless the object already has a graphic. One pointer at a
// time drives it; a second finger pressing the area is ignored until the first lets go.
//
// Authored fields: "joystickName" ("Joystick"), "movementRange" (120, canvas units),
// "deadZone" (0.1 of the range), "axisOption" (Both | OnlyHorizontal | OnlyVertical),
// "dynamicBase" (false: the base stays at the area's centre; true: it jumps to the press point),
// "returnSpeed" (14 per second; 0 = the knob snaps back), "baseSize" (300), "knobSize" (140),
// "baseColor", "knobColor", "baseSprite", "knobSprite" (resource paths; empty: drawn discs),
// "broadcastTarget" ({"ref": id}: the object whose AxesReceivers get the values, see
// TouchControls::SetBroadcastTarget; set while the stick is enabled).
#include <memory>
#include <string>

#include "engine/Content/EnumTraits.h"
#include "engine/Content/FieldList.h"
#include "engine/Math/Color.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/PointerHandler.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Sprite.h"

namespace TouchInput {

enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };

class TouchJoystick final : public Engine::Component, public Engine::UI::PointerHandler {
public:
    static void DescribeFields(Engine::FieldList<TouchJoystick>& f);

    // The TouchControls joystick this stick drives.
    std::string joystickName = "Joystick";
    // Knob travel from the base's centre, in the area's units, at full deflection.
    float movementRange = 120;
    // Share of the range around the centre that reads as (0, 0); the rest is rescaled to 0..1.
    float deadZone = 0.1f;
    // Which axes the stick drives; the other reads 0.
    AxisOption axisOption = AxisOption::Both;
    // The base moves to where the press began (and back to the centre on release).
    bool dynamicBase = false;
    // Rate of the knob's spring back after release, per second of real time; 0 snaps.
    float returnSpeed = 14;
    // Diameters of the drawn base and knob, in the area's units; read when the stick wakes.
    float baseSize = 300;
    float knobSize = 140;
    // Tints of the base (its rim drawn twice as opaque) and the knob; read when it wakes.
    Engine::Color baseColor{1, 1, 1, 0.35f};
    Engine::Color knobColor{1, 1, 1, 0.8f};
    // Pictures replacing the drawn discs; null: drawn ones.
    std::shared_ptr<Engine::UI::Sprite> baseSprite;
    std::shared_ptr<Engine::UI::Sprite> knobSprite;
    // The joystick's broadcast target while this stick is enabled; empty: none set by it.
    Engine::Handle<Engine::GameObject> broadcastTarget;

    // The value this stick feeds now (after dead zone and axis option); zero when not held.
    Engine::Vector2 Value() const { return value; }
    // True while a pointer holds the knob.
    bool IsHeld() const { return pointerId != NoPointer; }
    // The knob's offset from the base's centre in the area's units, as drawn now.
    Engine::Vector2 KnobOffset() const;
    // The built base and knob; null before Awake.
    Engine::UI::RectTransform* BaseRect() const { return stickBase.Get(); }
    Engine::UI::RectTransform* KnobRect() const { return knob.Get(); }

    // Lifecycle and pointer events (engine callbacks).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(const Engine::UI::PointerEventData& e) override;
    void OnDrag(const Engine::UI::PointerEventData& e) override;
    void OnPointerUp(const Engine::UI::PointerEventData& e) override;

private:
    static constexpr int NoPointer = -1000;

    void BuildView();
    void MoveKnobTo(Engine::Vector2 screenPoint);
    void Release();

    Engine::Handle<Engine::UI::RectTransform> area;
    Engine::Handle<Engine::UI::RectTransform> stickBase;
    Engine::Handle<Engine::UI::RectTransform> knob;
    int pointerId = NoPointer;
    Engine::Vector2 value;
    Engine::Vector2 knobTarget;  // where the knob is heading, in base units
    bool broadcasting = false;
};

}  // namespace TouchInput

HS_ENUM_NAMES(TouchInput::AxisOption, "Both", "OnlyHorizontal", "OnlyVertical");
