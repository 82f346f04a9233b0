/*
 * Passes a pointer click on to onClick, dropping it when IsInteractableNow returns false.
 */
#include "engine/UI/Button.h"

#include "engine/Content/JsonCodec.h"

namespace Engine::UI {

void Button::DescribeFields(FieldList<Button>& f) { DescribeSelectableFields(f); }

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractableNow()) onClick.Raise();
}

}  // namespace Engine::UI
