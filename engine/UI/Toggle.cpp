#include "engine/UI/Toggle.h"

#include "engine/Content/JsonCodec.h"

namespace Engine::UI {

void Toggle::DescribeFields(FieldList<Toggle>& f) {
    DescribeSelectableFields(f);
    f.Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    ShowState();
    onValueChanged.Raise(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

void Toggle::SetCheckmark(Graphic* g) {
    graphic = g;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractableNow()) SetIsOn(!isOn);
}

// The checkmark is switched by its enabled flag rather than its alpha, so an animator that
// drives the checkmark's colour does not fight the toggle.
void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace Engine::UI
