#pragma once
// Calls a named method of a component when the Button on the same object is clicked, so
// scene files can wire a button to a screen's entry point ("StartGamePlay" of the interface
// controller). The method must be registered with FieldList::Method by the target's type.
//
// Authored fields: "Target" ({"ref": component id}), "Method" (the registered method's name),
// "Show" (an object to activate on the click, such as a dialog; optional).
#include <string>

#include "engine/Content/FieldList.h"
#include "engine/Scene/GameObject.h"

class PTK_ButtonAction : public Engine::Component {
public:
    // The component whose method is called.
    Engine::Handle<Engine::Component> Target;
    // Name of the method, as registered by the target's type; empty: no call.
    std::string Method;
    // Activated on the click before the method runs; optional.
    Engine::Handle<Engine::GameObject> Show;

    // Activates Show, then calls Method on Target; a missing target or an unknown method is
    // logged and ignored.
    void Invoke();

    // Listens to the Button on this object (logged when there is none).
    void Awake() override;
    // Stops listening.
    void OnDestroy() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: "Target", "Method", "Show".
    static void DescribeFields(Engine::FieldList<PTK_ButtonAction>& f);
};
