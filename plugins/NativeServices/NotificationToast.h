#pragma once
// The visible form of a notification that fires while the game runs: a card at the top of the
// window with the title and the message, above every canvas and the native dialogs. It takes
// no pointer input (play goes on below it) and survives scene loads; NotificationService
// closes it after a few seconds.
#include "engine/UI/ModalLayer.h"
#include "plugins/NativeServices/CrossPlatformNotification.h"

namespace Engine {
class GameObject;
}

namespace NativeServices {

class NotificationToast {
public:
    // Sort order of the toast's canvas: above the native dialogs' overlays.
    static constexpr int SortOrder = Engine::UI::ModalLayer::SortOrder + 200;

    // Builds the toast and returns its root; the title is the Android content title (the
    // application's product name when that is empty).
    static Engine::GameObject* Show(const CrossPlatformNotification& notification);
    // Destroys a toast from Show; safe on null.
    static void Close(Engine::GameObject* toast);
};

}  // namespace NativeServices
