#pragma once
// An on/off switch: a click flips isOn; the checkmark graphic is shown while on. onValueChanged
// is raised with the new state whenever it changes, by a click or by SetIsOn; never by
// SetIsOnWithoutNotify nor by setting the state it already has.
//
// Authored fields: those of Selectable, "isOn" (true), "graphic" ({"ref": id} of the checkmark).
#include "engine/UI/InterfaceEvent.h"
#include "engine/UI/Selectable.h"

namespace Engine::UI {

class Toggle final : public Selectable {
public:
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Toggle>& f);

    // Raised with the new state after it changed.
    InterfaceEvent<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    // Changes the state and raises onValueChanged if it differs.
    void SetIsOn(bool on);
    // Changes the state (and the checkmark) without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    Graphic* Checkmark() const { return graphic.Get(); }
    void SetCheckmark(Graphic* g);

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;

private:
    void ShowState();

    bool isOn = true;
    Handle<Graphic> graphic;
};

}  // namespace Engine::UI
