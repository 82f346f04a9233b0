/*
 * Subscribes Invoke to the neighbouring Button for the life of the component and looks the method
 * up by name at click time, so a wrong name in a scene shows only as a warning when the button is
 * pressed.
 */
#include "Portico/PTK_ButtonAction.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"

void PTK_ButtonAction::DescribeFields(Engine::FieldList<PTK_ButtonAction>& f) {
    f.Field("Target", &PTK_ButtonAction::Target)
        .Field("Method", &PTK_ButtonAction::Method)
        .Field("Show", &PTK_ButtonAction::Show);
}

void PTK_ButtonAction::Awake() {
    auto* button = GetComponent<Engine::UI::Button>();
    if (!button) {
        Engine::Log::Warning("PTK_ButtonAction on '", GetGameObject().Name(), "': no Button on the object");
        return;
    }
    button->onClick.Add(this, &PTK_ButtonAction::Invoke);
}

void PTK_ButtonAction::OnDestroy() {
    // The Button is looked up again because Awake may have found none.
    if (auto* button = GetComponent<Engine::UI::Button>()) button->onClick.Remove(this, &PTK_ButtonAction::Invoke);
}

void PTK_ButtonAction::Invoke() {
    // Comes before the checks on Method and Target, so a button with only Show set works as a
    // plain opener.
    if (Show) Show->SetActive(true);
    if (Method.empty()) return;
    Engine::Component* target = Target.Get();
    if (!target) {
        Engine::Log::Warning("PTK_ButtonAction on '", GetGameObject().Name(), "': the target is gone");
        return;
    }
    if (!target->InvokeMethod(Method))
        Engine::Log::Warning("PTK_ButtonAction on '", GetGameObject().Name(), "': ", target->TypeName(),
                             " has no method '", Method, "'");
}
