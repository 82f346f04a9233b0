#pragma once
// The layer dialogs and overlays open on: a canvas above every game canvas whose first child is
// a full-screen raycast-target image, so nothing below takes a pointer while it is up.
//
//   GameObject* panel = ModalLayer::Open("RateUsDialog");    // put the dialog under panel
//   ...
//   ModalLayer::Close(panel);                                // or Destroy its root
#include <string>

#include "engine/Math/Color.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

class ModalLayer {
public:
    // Canvas sort order of modal overlays; game canvases stay below it.
    static constexpr int SortOrder = 30000;

    // Creates a root canvas at SortOrder + orderOffset (reference 1920 x 1080, match 0.5) with
    // a full-screen blocker image of `dim` colour, and returns the full-screen panel above the
    // blocker that dialog content goes under. Destroying the canvas (Close) closes it.
    static GameObject* Open(const std::string& name, Color dim = {0, 0, 0, 0.5f}, int orderOffset = 0);
    // Destroys the overlay a panel from Open belongs to; safe on null.
    static void Close(GameObject* panel);
};

}  // namespace Engine::UI
