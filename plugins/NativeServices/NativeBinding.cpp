/*
 * Holds the plug-in's services in one function-local static and ties their start and stop to the
 * engine's through the subsystem entry. The accessors hand out references into that static, so
 * they stay valid across Uninstall, which resets the services in place. While installed, a frame
 * hook runs the notification pass after each Update.
 */
#include "plugins/NativeServices/NativeBinding.h"

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "plugins/PluginStartup.h"

namespace NativeServices {

namespace {
struct Services {
    NativeUI ui;
    SharingService sharing;
    RateMyAppService rateMyApp;
    NotificationService notifications;
    GameService gameServices;
    Plugins::CallLog recording;
    int notificationHook = 0;
};
Services& S() {
    static Services s;
    return s;
}

void InstallFromRuntime(const Engine::RuntimeOptions&) { NativeBinding::Install(); }
}  // namespace

const Engine::Subsystem NativeServicesSubsystem{"NativeServices", &InstallFromRuntime, &NativeBinding::Uninstall};

NativeUI& NativeBinding::UI() { return S().ui; }
SharingService& NativeBinding::Sharing() { return S().sharing; }
RateMyAppService& NativeBinding::RateMyApp() { return S().rateMyApp; }
NotificationService& NativeBinding::Notifications() { return S().notifications; }
GameService& NativeBinding::GameServices() { return S().gameServices; }
Plugins::CallLog& NativeBinding::Recording() { return S().recording; }

void NativeBinding::Install() {
    // Starting from a full teardown makes a repeated Install harmless: the old hook is removed
    // before its id is overwritten.
    Uninstall();
    NativeDialogs::Install();
    S().notifications.Install();
    S().notificationHook =
        Engine::FrameHooks::Add(Engine::FramePhase::AfterUpdate, [](float) { S().notifications.Pass(); });
}

void NativeBinding::Uninstall() {
    NativeDialogs::Uninstall();
    auto& s = S();
    // Zero means no hook is registered, which lets Uninstall run before the first Install or twice
    // in a row.
    if (s.notificationHook) Engine::FrameHooks::Remove(s.notificationHook);
    s.notificationHook = 0;
    s.notifications.Uninstall();
    s.gameServices.Reset();
    s.ui.Reset();
    s.rateMyApp.Reset();
    s.recording.Clear();
}

}  // namespace NativeServices
