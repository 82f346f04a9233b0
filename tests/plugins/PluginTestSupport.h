#pragma once
// Shared helpers of the plug-in tests: an engine per test, pixel canvases, keys pressed inside
// a frame (where the window's events would arrive) and a trace file to read back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Content/Json.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Input/Input.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "tests/support/TraceFile.h"

namespace PluginTests {

// A root canvas whose units are screen pixels.
inline Engine::GameObject* MakeCanvas(const char* name, int sortOrder = 0) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    auto* canvas = go->AddComponent<Engine::UI::Canvas>();
    canvas->SetScaleMode(Engine::UI::CanvasScaleMode::ConstantPixelSize);
    canvas->SetScaleFactor(1);
    canvas->SetSortOrder(sortOrder);
    return go;
}

// An element under parent whose bottom-left corner is at (x, y) of the parent's rect.
inline Engine::GameObject* MakeElement(const char* name, Engine::GameObject* parent, float x, float y, float w, float h) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rt = go->AddComponent<Engine::UI::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return go;
}

// Presses and releases keys during the input phase of a coming frame, after the frame's
// input reset, as the window's event pump does.
class KeyScript {
public:
    KeyScript() {
        hook = Engine::FrameHooks::Add(Engine::FramePhase::Input, [this](float) {
            for (auto& [key, down] : queued) Engine::Input::InjectKey(key, down);
            queued.clear();
        });
    }
    ~KeyScript() { Engine::FrameHooks::Remove(hook); }
    // Applied in the next frame.
    void Press(Engine::Key key) { queued.emplace_back(key, true); }
    void Release(Engine::Key key) { queued.emplace_back(key, false); }

private:
    int hook = 0;
    std::vector<std::pair<Engine::Key, bool>> queued;
};

// Runs `fn` in its Update every frame (probes record what game code would read there).
class UpdateProbe final : public Engine::Component {
public:
    std::function<void()> onUpdate;
    std::function<void()> onFixedUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void FixedUpdate() override {
        if (onFixedUpdate) onFixedUpdate();
    }
};

using TestSupport::TraceFile;

}  // namespace PluginTests
