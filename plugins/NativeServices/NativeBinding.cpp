#include "plugins/NativeServices/NativeBinding.h"

#include "engine/Core/Runtime.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace NativeServices {

namespace {
struct Services {
    NativeUI ui;
    SharingService sharing;
    RateMyAppService rateMyApp;
    Plugins::CallLog recording;
};
Services& S() {
    static Services s;
    return s;
}

void InstallFromRuntime(const Engine::RuntimeOptions&) { NativeBinding::Install(); }
}  // namespace

HS_REGISTER_SUBSYSTEM(NativeServices, 60, &InstallFromRuntime, &NativeBinding::Uninstall);

NativeUI& NativeBinding::UI() { return S().ui; }
SharingService& NativeBinding::Sharing() { return S().sharing; }
RateMyAppService& NativeBinding::RateMyApp() { return S().rateMyApp; }
Plugins::CallLog& NativeBinding::Recording() { return S().recording; }

void NativeBinding::Install() {
    Uninstall();
    NativeDialogs::Install();
}

void NativeBinding::Uninstall() {
    NativeDialogs::Uninstall();
    auto& s = S();
    s.ui.Reset();
    s.rateMyApp.Reset();
    s.recording.Clear();
}

}  // namespace NativeServices
