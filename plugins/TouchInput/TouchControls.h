#pragma once
// The touch-joystick kit: named joysticks with two axes each, fed by an on-screen stick
// (TouchJoystick), by the keyboard (WASD and the arrow keys, for one joystick, "Joystick" by
// default) and by code (tests and the autoplay bot), read by polling or pushed to handlers.
//
//   float x = TouchControls::GetAxis("Joystick", TouchControls::HorizontalAxis);
//   TouchControls::BindAxes("Joystick", this, &Player::OnAxes);     // called every driven frame
//   TouchControls::UnbindAxes("Joystick", this, &Player::OnAxes);
//   TouchControls::SetBroadcastTarget("Joystick", rig);              // rig's AxesReceivers
//   TouchControls::HoldAxes("Joystick", 0, 1);                       // the bot pushes forward
//
// Frame pairing: once a frame, in the input phase after the interface's pointer pass, each
// joystick takes its value from the first source that drives it (code hold, then the on-screen
// stick, then the keyboard), and then calls its bound handlers and its broadcast target with
// it. Values read during the rest of the frame (Update, FixedUpdate) are that frame's. Calls
// from code (HoldAxes, ReleaseAxes) take effect at the next frame's input phase, as a player's
// input would. Values lie inside the unit circle; (0, 0) when nothing drives the joystick.
//
// Main thread only. Everything is reset when the engine stops.
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/Core/Object.h"
#include "engine/Input/Input.h"
#include "engine/Math/Vector.h"
#include "plugins/Common/CallLog.h"
#include "plugins/TouchInput/AxesReceiver.h"

namespace Engine {
class GameObject;
}

namespace TouchInput {

// A bound axes handler; made by TouchControls::BindAxes.
struct AxesBinding {
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};
    int key = 0;
    bool guarded = false;                // target is an engine object: skipped once destroyed
    Engine::Handle<Engine::Object> guard;
    std::function<void(float, float, Engine::TouchPhase)> call;
};

class TouchControls {
public:
    // Axis numbers of GetAxis.
    static constexpr int HorizontalAxis = 0;
    static constexpr int VerticalAxis = 1;
    // The joystick the game moves the player with; the keyboard feeds it unless changed.
    static constexpr const char* DefaultJoystick = "Joystick";

    using AxesHandler = std::function<void(float x, float y, Engine::TouchPhase phase)>;

    // Axis 0 (horizontal, right positive) or 1 (vertical, up positive) of the joystick this
    // frame, in [-1, 1]; 0 for an unknown joystick or another axis number.
    static float GetAxis(std::string_view joystick, int axis);
    // Both axes of the joystick this frame; zero for an unknown joystick.
    static Engine::Vector2 GetAxes(std::string_view joystick);
    // True while something drives the joystick (a finger on the stick, a key, a code hold).
    static bool IsDriven(std::string_view joystick);
    // Phase of this frame: Began, Moved, Stationary while driven; Ended otherwise.
    static Engine::TouchPhase Phase(std::string_view joystick);

    // Registers target->method(x, y, phase) with the joystick (created on first use); called in
    // the input phase of every frame the joystick is driven and once with (0, 0, Ended) when it
    // is let go. Binding twice gives two calls. Handlers of a destroyed component are skipped.
    template <class C, class M> static void BindAxes(std::string_view joystick, C* target, M method) {
        AddBinding(joystick, MakeBinding(target, method), "BindAxes");
    }
    // Removes one binding of target->method (the most recent); no-op when there is none.
    template <class C, class M> static void UnbindAxes(std::string_view joystick, C* target, M method) {
        RemoveBinding(joystick, MakeBinding(target, method));
    }
    // Binds an anonymous handler; returns the key for UnbindAxes.
    static int BindAxes(std::string_view joystick, AxesHandler handler);
    // Removes the anonymous handler with that key.
    static void UnbindAxes(std::string_view joystick, int key);
    // Number of handlers bound to the joystick.
    static int BoundHandlerCount(std::string_view joystick);

    // Broadcast mode: while a target is set, every enabled AxesReceiver component on it gets the
    // joystick's values at the same moments as bound handlers. Null switches broadcast off.
    static void SetBroadcastTarget(std::string_view joystick, Engine::GameObject* target);
    // The broadcast target, or null.
    static Engine::GameObject* BroadcastTarget(std::string_view joystick);

    // The joystick the keyboard drives (WASD and arrows, diagonals normalised); empty: none.
    static void SetKeyboardJoystick(std::string_view joystick);

    // Drives the joystick from code from the next frame on, at (x, y) clamped into the unit
    // circle, until ReleaseAxes or, with seconds > 0, for that many seconds of real time. A
    // later call before the next frame replaces an earlier one.
    static void HoldAxes(std::string_view joystick, float x, float y, double seconds = 0);
    // Ends a code hold at the next frame.
    static void ReleaseAxes(std::string_view joystick);

    // Called by the on-screen stick with its value whenever it changes; pressed false when let
    // go. Takes effect in this frame's joystick pass if that has not run yet.
    static void FeedStick(std::string_view joystick, Engine::Vector2 value, bool pressed);

    // What was asked of the kit: BindAxes, UnbindAxes, SetBroadcastTarget, SetKeyboardJoystick,
    // HoldAxes, ReleaseAxes (detail: the joystick name and values).
    static const Plugins::CallLog& Recording();

    // Subsystem hooks (Runtime calls them).
    static void Install();
    static void Uninstall();

private:
    template <class C, class M> static AxesBinding MakeBinding(C* target, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "bind a member function");
        static_assert(sizeof(M) <= 16, "member function pointer too large");
        AxesBinding b;
        b.target = target;
        std::memcpy(b.method.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Engine::Object, C>) {
            b.guarded = true;
            b.guard = Engine::Handle<Engine::Object>(static_cast<const Engine::Object*>(target));
        }
        b.call = [target, method](float x, float y, Engine::TouchPhase p) { (target->*method)(x, y, p); };
        return b;
    }
    static void AddBinding(std::string_view joystick, AxesBinding binding, const char* call);
    static void RemoveBinding(std::string_view joystick, const AxesBinding& probe);
};

}  // namespace TouchInput
