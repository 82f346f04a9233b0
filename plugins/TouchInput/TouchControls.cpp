/*
 * Settles one value and phase per named joystick each frame from a bot, the on-screen stick or the
 * keyboard, and passes them to bound handlers and to a broadcast target. Calls such as FeedStick
 * and HoldAxes only store their input in the shared State; JoystickPass, hooked into the Input
 * phase by Install, picks the source and dispatches. GetAxis and the other queries therefore
 * return what the last pass settled, not what was stored since. Handlers run inside the pass and
 * may bind or unbind there, which shapes how the lists are kept.
 */
#include "plugins/TouchInput/TouchControls.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Input/Key.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "plugins/PluginStartup.h"

namespace TouchInput {

using Engine::TouchPhase;
using Engine::Vector2;

namespace {

enum class BotCommand { None, Hold, Release };

struct BindingSlot {
    AxesBinding binding;
    bool removed = false;
    // A slot counts as dead once it is unbound, or once a guarded binding's guard turns false; the
    // second needs no call to RemoveBinding.
    bool Dead() const { return removed || (binding.guarded && !binding.guard); }
};

struct Joystick {
    std::string name;
    // Sources.
    Vector2 stickValue;
    bool stickPressed = false;
    // Holds just the latest command until the next pass, so a HoldAxes followed by ReleaseAxes
    // before that pass acts as a release alone.
    BotCommand pendingBot = BotCommand::None;
    Vector2 pendingBotValue;
    double pendingBotSeconds = 0;
    bool botHeld = false;
    Vector2 botValue;
    double botReleaseAt = -1;  // real seconds; < 0 until released
    // This frame's result.
    Vector2 value;
    bool driven = false;
    TouchPhase phase = TouchPhase::Ended;
    // Consumers. Removal during a dispatch only marks the slot and the list is compacted
    // afterwards, so the pass walks it by index without a per-frame snapshot copy; slots are
    // held by pointer so a handler that binds (and grows the list) does not move the one running.
    std::vector<std::unique_ptr<BindingSlot>> bindings;
    // Above zero while Dispatch walks the bindings; Compact leaves the list alone until it is back
    // to zero.
    int dispatching = 0;
    Engine::Handle<Engine::GameObject> broadcastTarget;
};

struct State {
    std::vector<std::unique_ptr<Joystick>> joysticks;
    std::string keyboardJoystick = TouchControls::DefaultJoystick;
    int lastKey = 0;
    int hook = 0;
    std::vector<Engine::Component*> scratch;
    Plugins::CallLog recording;
};
State& S() {
    static State s;
    return s;
}

Joystick* Find(std::string_view name) {
    for (auto& j : S().joysticks)
        if (j->name == name) return j.get();
    return nullptr;
}

// Finds the joystick or creates it on first use. The list holds pointers, so the returned
// reference stays valid when more joysticks are added; it ends when Uninstall clears the list. The
// queries use Find instead, so asking about an unknown name creates nothing.
Joystick& Get(std::string_view name) {
    if (Joystick* j = Find(name)) return *j;
    auto j = std::make_unique<Joystick>();
    j->name = std::string(name);
    j->bindings.reserve(4);
    S().joysticks.push_back(std::move(j));
    return *S().joysticks.back();
}

// Written into a stack buffer so a bot steering every frame does not allocate for its record.
void RecordValues(const char* call, std::string_view joystick, Vector2 v, double seconds) {
    char buf[128];
    // A string_view need not end in a null character, hence the explicit length. Holding "Move" at
    // (1, 0) for half a second gives "Move 1 0 for 0.5s"; without a positive duration the last
    // part is left out.
    int n = seconds > 0
                ? std::snprintf(buf, sizeof buf, "%.*s %g %g for %gs", static_cast<int>(joystick.size()), joystick.data(),
                                static_cast<double>(v.x), static_cast<double>(v.y), seconds)
                : std::snprintf(buf, sizeof buf, "%.*s %g %g", static_cast<int>(joystick.size()), joystick.data(),
                                static_cast<double>(v.x), static_cast<double>(v.y));
    // snprintf returns the length it wanted to write, which can exceed the buffer, so the record
    // is cut at 127 characters; a negative result gives an empty one.
    size_t len = n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof buf - 1);
    S().recording.Add(call, std::string_view(buf, len));
}

void Compact(Joystick& j) {
    if (j.dispatching) return;
    std::erase_if(j.bindings, [](const std::unique_ptr<BindingSlot>& b) { return b->Dead(); });
}

Vector2 KeyboardAxes(bool& anyHeld) {
    using Engine::Input;
    using Engine::Key;
    bool right = Input::GetKey(Key::D) || Input::GetKey(Key::RightArrow);
    bool left = Input::GetKey(Key::A) || Input::GetKey(Key::LeftArrow);
    bool up = Input::GetKey(Key::W) || Input::GetKey(Key::UpArrow);
    bool down = Input::GetKey(Key::S) || Input::GetKey(Key::DownArrow);
    // Opposite keys cancel to zero but still count as held: with A and D down the joystick is
    // driven at (0, 0) rather than let go.
    anyHeld = right || left || up || down;
    Vector2 v{static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down)};
    // A diagonal key pair gives the same speed as a straight push of the stick.
    return v.SqrMagnitude() > 1 ? v.Normalized() : v;
}

void ApplyBotCommand(Joystick& j) {
    switch (j.pendingBot) {
        case BotCommand::Hold:
            j.botHeld = true;
            j.botValue = j.pendingBotValue;
            // The time runs from the pass that applies the hold, not from the HoldAxes call. A
            // duration of zero or less stores -1, which holds until ReleaseAxes.
            j.botReleaseAt = j.pendingBotSeconds > 0 ? Engine::Time::RealtimeSinceStartup() + j.pendingBotSeconds : -1;
            break;
        case BotCommand::Release: j.botHeld = false; break;
        case BotCommand::None: break;
    }
    j.pendingBot = BotCommand::None;
    // A half-second hold applied at 10.0 ends in the first pass at 10.5 or later; the small
    // tolerance keeps rounding in the sum from costing one more frame.
    if (j.botHeld && j.botReleaseAt >= 0 && Engine::Time::RealtimeSinceStartup() + 1e-9 >= j.botReleaseAt) j.botHeld = false;
}

void Dispatch(Joystick& j) {
    float x = j.value.x, y = j.value.y;
    ++j.dispatching;
    // Handlers bound during the pass wait for the next frame.
    size_t count = j.bindings.size();
    for (size_t i = 0; i < count; ++i) {
        BindingSlot* slot = j.bindings[i].get();
        // Checked at each slot's turn, so a handler unbound by an earlier one in this same pass is
        // no longer called.
        if (!slot->Dead()) slot->binding.call(x, y, j.phase);
    }
    --j.dispatching;

    if (Engine::GameObject* target = j.broadcastTarget.Get()) {
        auto& scratch = S().scratch;
        // The list is shared by all joysticks and refilled for each broadcast, which reuses its
        // memory from frame to frame.
        scratch.clear();
        target->GetComponents<Engine::Component>(scratch);
        for (Engine::Component* c : scratch)
            if (auto* r = Engine::ComponentCast<AxesReceiver>(c); r && c->IsActiveAndEnabled()) r->GetPlayerAxes(x, y, j.phase);
    }

    Compact(j);
}

void JoystickPass(float) {
    auto& s = S();
    bool keysHeld = false;
    Vector2 keys = KeyboardAxes(keysHeld);
    // By index: a handler may create another joystick by binding to a new name.
    for (size_t i = 0; i < s.joysticks.size(); ++i) {
        Joystick& j = *s.joysticks[i];
        ApplyBotCommand(j);
        bool wasDriven = j.driven;
        Vector2 before = j.value;
        // A bot's hold wins over the stick, and the stick over the keyboard, which drives just the
        // joystick named for it.
        if (j.botHeld) {
            j.value = j.botValue;
            j.driven = true;
        } else if (j.stickPressed) {
            j.value = j.stickValue;
            j.driven = true;
        } else if (keysHeld && j.name == s.keyboardJoystick) {
            j.value = keys;
            j.driven = true;
        } else {
            j.value = {};
            j.driven = false;
        }
        // Began depends on the previous pass, not on the source, so changing from keys to stick
        // while driven gives no second Began. Passes with (1, 0), (1, 0), (0, 1) and then a
        // release give Began, Stationary, Moved and Ended.
        if (j.driven)
            j.phase = !wasDriven ? TouchPhase::Began : (j.value == before ? TouchPhase::Stationary : TouchPhase::Moved);
        else
            j.phase = TouchPhase::Ended;
        // The frame of the release is dispatched once, with (0, 0) and Ended; after that an idle
        // joystick calls nobody.
        if (j.driven || wasDriven) Dispatch(j);
    }
}

void InstallFromRuntime(const Engine::RuntimeOptions&) { TouchControls::Install(); }
}  // namespace

const Engine::Subsystem TouchControlsSubsystem{"TouchControls", &InstallFromRuntime, &TouchControls::Uninstall};

float TouchControls::GetAxis(std::string_view joystick, int axis) {
    const Joystick* j = Find(joystick);
    if (!j) return 0;
    if (axis == HorizontalAxis) return j->value.x;
    if (axis == VerticalAxis) return j->value.y;
    return 0;
}

Vector2 TouchControls::GetAxes(std::string_view joystick) {
    const Joystick* j = Find(joystick);
    return j ? j->value : Vector2{};
}

bool TouchControls::IsDriven(std::string_view joystick) {
    const Joystick* j = Find(joystick);
    return j && j->driven;
}

TouchPhase TouchControls::Phase(std::string_view joystick) {
    const Joystick* j = Find(joystick);
    return j ? j->phase : TouchPhase::Ended;
}

void TouchControls::AddBinding(std::string_view joystick, AxesBinding binding, const char* call) {
    Joystick& j = Get(joystick);
    auto slot = std::make_unique<BindingSlot>();
    slot->binding = std::move(binding);
    j.bindings.push_back(std::move(slot));
    S().recording.Add(call, joystick);
}

void TouchControls::RemoveBinding(std::string_view joystick, const AxesBinding& probe) {
    S().recording.Add("UnbindAxes", joystick);
    Joystick* j = Find(joystick);
    if (!j) return;
    // Searched from the newest slot back, and one match ends the search, so a handler bound twice
    // needs two calls to remove. An unknown joystick or binding changes nothing, though the call
    // is still recorded.
    for (size_t i = j->bindings.size(); i-- > 0;) {
        BindingSlot& slot = *j->bindings[i];
        const AxesBinding& b = slot.binding;
        if (!slot.removed && b.key == probe.key && b.target == probe.target && b.method == probe.method) {
            slot.removed = true;
            Compact(*j);
            return;
        }
    }
}

int TouchControls::BindAxes(std::string_view joystick, AxesHandler handler) {
    AxesBinding b;
    // Keys count up from 1 across all joysticks and start over after Uninstall, so a key must not
    // be kept past it.
    b.key = ++S().lastKey;
    b.call = std::move(handler);
    int key = b.key;
    AddBinding(joystick, std::move(b), "BindAxes");
    return key;
}

void TouchControls::UnbindAxes(std::string_view joystick, int key) {
    AxesBinding probe;
    probe.key = key;
    RemoveBinding(joystick, probe);
}

int TouchControls::BoundHandlerCount(std::string_view joystick) {
    const Joystick* j = Find(joystick);
    if (!j) return 0;
    int n = 0;
    for (const auto& slot : j->bindings)
        if (!slot->Dead()) ++n;
    return n;
}

void TouchControls::SetBroadcastTarget(std::string_view joystick, Engine::GameObject* target) {
    Get(joystick).broadcastTarget = target;
    std::string detail(joystick);
    detail += " -> ";
    detail += target ? target->Name() : "none";
    S().recording.Add("SetBroadcastTarget", detail);
}

Engine::GameObject* TouchControls::BroadcastTarget(std::string_view joystick) {
    const Joystick* j = Find(joystick);
    return j ? j->broadcastTarget.Get() : nullptr;
}

void TouchControls::SetKeyboardJoystick(std::string_view joystick) {
    S().keyboardJoystick = std::string(joystick);
    // An empty name creates no joystick here.
    if (!joystick.empty()) Get(joystick);
    S().recording.Add("SetKeyboardJoystick", joystick);
}

void TouchControls::HoldAxes(std::string_view joystick, float x, float y, double seconds) {
    Joystick& j = Get(joystick);
    j.pendingBot = BotCommand::Hold;
    // Each axis is limited first, then the length: (3, 1) becomes (1, 1) and then about (0.71,
    // 0.71). Limiting the length alone would keep the direction of (3, 1) instead.
    j.pendingBotValue = Vector2::ClampMagnitude({Engine::Mathf::Clamp(x, -1.0f, 1.0f), Engine::Mathf::Clamp(y, -1.0f, 1.0f)}, 1);
    j.pendingBotSeconds = seconds;
    RecordValues("HoldAxes", joystick, j.pendingBotValue, seconds);
}

void TouchControls::ReleaseAxes(std::string_view joystick) {
    Get(joystick).pendingBot = BotCommand::Release;
    S().recording.Add("ReleaseAxes", joystick);
}

void TouchControls::FeedStick(std::string_view joystick, Vector2 value, bool pressed) {
    Joystick& j = Get(joystick);
    j.stickPressed = pressed;
    // A stick that is not pressed stores zero, whatever value came with it.
    j.stickValue = pressed ? Vector2::ClampMagnitude(value, 1) : Vector2{};
}

const Plugins::CallLog& TouchControls::Recording() { return S().recording; }

void TouchControls::Install() {
    // Clearing first keeps a second Install from leaving two passes hooked, which would run every
    // joystick twice a frame.
    Uninstall();
    auto& s = S();
    Get(DefaultJoystick);
    s.scratch.reserve(16);
    s.hook = Engine::FrameHooks::Add(Engine::FramePhase::Input, JoystickPass);
}

void TouchControls::Uninstall() {
    auto& s = S();
    // A hook of 0 means none is installed, so this may run before any Install and more than once.
    if (s.hook) Engine::FrameHooks::Remove(s.hook);
    s.hook = 0;
    s.joysticks.clear();
    s.keyboardJoystick = DefaultJoystick;
    s.lastKey = 0;
    s.recording.Clear();
}

}  // namespace TouchInput
