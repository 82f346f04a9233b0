#include "Tollgate/Tollgate.h"

#include "Tollgate/TollgateStartup.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Core/Runtime.h"

namespace HalvaneInteractive::Tollgate {

namespace {

Engine::Handle<Tollgate> instance;

void ResetOnTeardown() { Tollgate::ResetInstance(); }

}  // namespace

// A handle kept past teardown could match an object of the next engine run in the same slot.
const Engine::Subsystem TollgateSubsystem{"Tollgate", nullptr, &ResetOnTeardown};

Tollgate* Tollgate::Instance() { return instance.Get(); }

void Tollgate::ResetInstance() { instance.Reset(); }

void Tollgate::Awake() {
    if (Tollgate* live = instance.Get(); live && live != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    Engine::DontDestroyOnLoad(&GetGameObject());
}

void Tollgate::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

// Until the consent flow lands there is nothing to wait for before the keys are fetched.
void Tollgate::Initialize() { StartMediation(); }

// The bodies below are filled in by the mediation start-up work. Until then nothing can be shown,
// so the answers say "not available" rather than pretending an ad was served.

void Tollgate::ShowConsentDialogue() {}

bool Tollgate::ShowInterstitial() { return false; }

bool Tollgate::ShowCrosspromoInterstitial() { return false; }

void Tollgate::ShowBanner() {}

void Tollgate::HideBanner() {}

bool Tollgate::IsRewardedVideoAvailable() { return false; }

void Tollgate::ShowRewardedVideo() {}

void Tollgate::ShowCrosspromoIcon() {}

void Tollgate::ShowCrosspromoVideo() {}

void Tollgate::ShowCrosspromoNativeAd() {}

void Tollgate::DestroyCrossPromo(Shared::AdTypes /*adtype*/) {}

void Tollgate::SceneLoadEvent(const std::string& /*LevelName*/) {}

void Tollgate::SceneLoadEvent(const std::string& /*LevelName*/, int /*LevelIndex*/) {}

void Tollgate::LevelStartEvent(int /*LevelIndex*/) {}

void Tollgate::LevelWinEvent(int /*LevelIndex*/) {}

void Tollgate::LevelFailedEvent(int /*LevelIndex*/) {}

}  // namespace HalvaneInteractive::Tollgate
