/*
 * Reads the active flag before activating the dialog, because afterwards an opening could not be
 * told from a repeat.
 */
#include "Portico/Dialogs.h"

#include "engine/Diagnostics/Trace.h"

namespace HalvaneInteractive::Portico {

void ShowDialog(Engine::GameObject* dialog) {
    if (!dialog) return;
    const bool opening = !dialog->ActiveSelf();
    dialog->SetActive(true);
    if (opening) Engine::Trace::Write("dialog", {{"name", dialog->Name()}});
}

}  // namespace HalvaneInteractive::Portico
