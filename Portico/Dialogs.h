#pragma once
// Opening a dialog that lives in the scene (pause, exit, settings, outcome screens): the object
// is activated and one "dialog" trace event (name: the object's name) marks the opening. A dialog
// that is already open is not opened again, so a second press of its button writes nothing.
#include "engine/Scene/GameObject.h"

namespace HalvaneInteractive::Portico {

// Activates `dialog` (null: nothing) and traces it when it was closed.
void ShowDialog(Engine::GameObject* dialog);

}  // namespace HalvaneInteractive::Portico
