/*
 * Keeps one shared State with the buttons, the joystick name, the names already warned about and
 * the call log. Queries combine two sources: mapped keys are asked live from Input, while pointers
 * and code change hold state on the Button and stamp frame numbers that queries compare with the
 * current frame. Pointer calls change that state at once; code presses wait in a per-button queue
 * until the Input-phase hook added by Install applies them.
 */
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Input/Input.h"
#include "engine/Time/Time.h"
#include "plugins/PluginStartup.h"
#include "plugins/TouchInput/TouchControls.h"

namespace CrossPlatformInput {

using Engine::Input;
using Engine::Key;
using Engine::Time;

namespace {

constexpr float MouseAxisScale = 0.1f;

struct Button {
    std::string name;
    std::vector<Key> keys;
    int pointerHolds = 0;
    bool codeHeld = false;
    // Frame of the last virtual press, as upFrame is of the last release; 0 means none yet, which
    // ThisFrame never matches.
    uint64_t downFrame = 0;
    uint64_t upFrame = 0;
    std::vector<bool> codeQueue;  // true: press, false: release; one applied per frame
    // Index of the next entry to apply. Moving it avoids erasing from the front; the queue and
    // index reset once drained.
    size_t queueHead = 0;

    bool VirtuallyHeld() const { return pointerHolds > 0 || codeHeld; }
};

struct State {
    // Held by pointer so a Button& from Get stays valid when the vector grows; it ends when
    // Uninstall clears the list.
    std::vector<std::unique_ptr<Button>> buttons;
    std::string movementJoystick = TouchInput::TouchControls::DefaultJoystick;
    std::vector<std::string> warned;
    int hook = 0;
    Plugins::CallLog recording;
};
State& S() {
    static State s;
    return s;
}

Button* Find(std::string_view name) {
    for (auto& b : S().buttons)
        if (b->name == name) return b.get();
    return nullptr;
}

Button& Get(std::string_view name) {
    if (Button* b = Find(name)) return *b;
    auto b = std::make_unique<Button>();
    b->name = std::string(name);
    S().buttons.push_back(std::move(b));
    return *S().buttons.back();
}

void WarnOnce(const char* what, std::string_view name) {
    // Buttons and axes share this list, so a name warned about as a button is not warned about
    // again as an axis.
    auto& warned = S().warned;
    if (std::find(warned.begin(), warned.end(), name) != warned.end()) return;
    warned.emplace_back(name);
    Engine::Log::Warning("CrossPlatformInput: unknown ", what, " '", name, "'");
}

// A press or release from a virtual source; the button's edges are those of all its virtual
// sources together, so a second finger on an already pressed button is no new press.
enum class Source { Code, Pointer };

void VirtualPress(Button& b, Source source) {
    bool was = b.VirtuallyHeld();
    if (source == Source::Code) b.codeHeld = true;
    else ++b.pointerHolds;
    if (!was) b.downFrame = Time::FrameCount();
}

void VirtualRelease(Button& b, Source source) {
    bool was = b.VirtuallyHeld();
    if (source == Source::Code) b.codeHeld = false;
    else b.pointerHolds = std::max(0, b.pointerHolds - 1);
    if (was && !b.VirtuallyHeld()) b.upFrame = Time::FrameCount();
}

// Applies at most one entry per button each frame; taking both halves of a tap at once would put
// the down and up edges on the same frame. A press while code already holds the button uses up its
// frame without an edge.
void ApplyCodePresses(float) {
    for (auto& bp : S().buttons) {
        Button& b = *bp;
        if (b.queueHead >= b.codeQueue.size()) continue;
        bool press = b.codeQueue[b.queueHead++];
        if (b.queueHead == b.codeQueue.size()) {
            b.codeQueue.clear();
            b.queueHead = 0;
        }
        if (press && !b.codeHeld) VirtualPress(b, Source::Code);
        else if (!press && b.codeHeld) VirtualRelease(b, Source::Code);
    }
}

bool AnyKey(const Button& b, bool (*query)(Key)) {
    for (Key k : b.keys)
        if (query(k)) return true;
    return false;
}

bool ThisFrame(uint64_t frame) { return frame != 0 && frame == Time::FrameCount(); }

// The known flag tells an unknown name apart from an axis at rest, since both return 0; AxisExists
// uses it to test a name without a warning.
float ReadAxis(std::string_view name, bool& known) {
    known = true;
    const std::string& joystick = S().movementJoystick;
    if (name == "Horizontal") return TouchInput::TouchControls::GetAxis(joystick, TouchInput::TouchControls::HorizontalAxis);
    if (name == "Vertical") return TouchInput::TouchControls::GetAxis(joystick, TouchInput::TouchControls::VerticalAxis);
    if (name == "Mouse X") return Input::MouseDelta().x * MouseAxisScale;
    if (name == "Mouse Y") return Input::MouseDelta().y * MouseAxisScale;
    known = false;
    return 0;
}

void InstallFromRuntime(const Engine::RuntimeOptions&) { CrossPlatformInputManager::Install(); }
}  // namespace

const Engine::Subsystem CrossPlatformInputSubsystem{"CrossPlatformInput", &InstallFromRuntime, &CrossPlatformInputManager::Uninstall};

bool CrossPlatformInputManager::GetButtonDown(std::string_view name) {
    const Button* b = Find(name);
    if (!b) {
        WarnOnce("button", name);
        return false;
    }
    // Key edges are not merged with virtual ones, so a key pressed while a finger holds the button
    // still reports a down.
    return AnyKey(*b, &Input::GetKeyDown) || ThisFrame(b->downFrame);
}

bool CrossPlatformInputManager::GetButton(std::string_view name) {
    const Button* b = Find(name);
    if (!b) {
        WarnOnce("button", name);
        return false;
    }
    return AnyKey(*b, &Input::GetKey) || b->VirtuallyHeld();
}

bool CrossPlatformInputManager::GetButtonUp(std::string_view name) {
    const Button* b = Find(name);
    if (!b) {
        WarnOnce("button", name);
        return false;
    }
    return AnyKey(*b, &Input::GetKeyUp) || ThisFrame(b->upFrame);
}

float CrossPlatformInputManager::GetAxis(std::string_view name) {
    bool known = false;
    float v = ReadAxis(name, known);
    if (!known) WarnOnce("axis", name);
    return v;
}

float CrossPlatformInputManager::GetAxisRaw(std::string_view name) { return GetAxis(name); }

bool CrossPlatformInputManager::ButtonExists(std::string_view name) { return Find(name) != nullptr; }

bool CrossPlatformInputManager::AxisExists(std::string_view name) {
    bool known = false;
    ReadAxis(name, known);
    return known;
}

void CrossPlatformInputManager::SetButtonDown(std::string_view name) {
    Get(name).codeQueue.push_back(true);
    S().recording.Add("SetButtonDown", name);
}

void CrossPlatformInputManager::SetButtonUp(std::string_view name) {
    Get(name).codeQueue.push_back(false);
    S().recording.Add("SetButtonUp", name);
}

void CrossPlatformInputManager::TapButton(std::string_view name) {
    SetButtonDown(name);
    SetButtonUp(name);
}

int CrossPlatformInputManager::PendingCodePresses(std::string_view name) {
    const Button* b = Find(name);
    // Releases count too: right after a tap on an empty queue this is 2, then 1 after the next
    // hook run, then 0.
    return b ? static_cast<int>(b->codeQueue.size() - b->queueHead) : 0;
}

void CrossPlatformInputManager::MapKey(std::string_view name, Key key) {
    Button& b = Get(name);
    if (std::find(b.keys.begin(), b.keys.end(), key) == b.keys.end()) b.keys.push_back(key);
    std::string detail(name);
    detail += " ";
    detail += Engine::KeyName(key);
    S().recording.Add("MapKey", detail);
}

void CrossPlatformInputManager::SetMovementJoystick(std::string_view joystick) {
    S().movementJoystick = std::string(joystick);
    S().recording.Add("SetMovementJoystick", joystick);
}

void CrossPlatformInputManager::PointerPress(std::string_view name) {
    VirtualPress(Get(name), Source::Pointer);
    S().recording.Add("PointerPress", name);
}

void CrossPlatformInputManager::PointerRelease(std::string_view name) {
    Button* b = Find(name);
    // Find rather than Get: a release for an unknown name, such as one arriving after Uninstall
    // cleared the buttons, neither creates a button nor is recorded.
    if (!b) return;
    VirtualRelease(*b, Source::Pointer);
    S().recording.Add("PointerRelease", name);
}

const Plugins::CallLog& CrossPlatformInputManager::Recording() { return S().recording; }

void CrossPlatformInputManager::Install() {
    // Starting from a cleared state keeps a second Install from adding a second hook, which would
    // apply two queued entries per frame, or mapping the default keys twice.
    Uninstall();
    auto& s = S();
    // Keys are pushed directly instead of through MapKey, so the defaults leave the recording
    // empty.
    for (auto [name, key] : {std::pair{"Jump", Key::Space}, {"Submit", Key::Return}, {"Cancel", Key::Escape}})
        Get(name).keys.push_back(key);
    s.hook = Engine::FrameHooks::Add(Engine::FramePhase::Input, ApplyCodePresses);
}

void CrossPlatformInputManager::Uninstall() {
    auto& s = S();
    if (s.hook) Engine::FrameHooks::Remove(s.hook);
    s.hook = 0;
    s.buttons.clear();
    s.movementJoystick = TouchInput::TouchControls::DefaultJoystick;
    s.warned.clear();
    s.recording.Clear();
}

}  // namespace CrossPlatformInput
