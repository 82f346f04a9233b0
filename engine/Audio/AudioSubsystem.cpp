// Hooks audio into engine start and stop: the device (or none), the mixer set-up, clips as
// resources, and the application pause holding every voice.
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "engine/Resources/Resources.h"

namespace Engine {

namespace {
void Install(const RuntimeOptions& options) {
    TypeRegistry::RegisterComponent<AudioSource>("AudioSource");
    AudioSettings settings;
    // Headless runs play silently on the frame clock, so tests and bots are deterministic.
    settings.openDevice = !options.engine.headless;
    settings.mixerSetupPath = Resources::Locate("Audio/MainMixer", {".json"});
    Audio::Install(settings);
    Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
        std::string file = Resources::Locate(path, {".wav", ".ogg"});
        if (file.empty()) return nullptr;
        auto clip = AudioClip::LoadFile(file);
        if (clip) clip->SetResourcePath(path);
        return clip;
    });
    FrameHooks::Add(FramePhase::Input, [](float) {
        if (Audio::IsPaused() != EngineLoop::ApplicationPaused()) Audio::SetPaused(EngineLoop::ApplicationPaused());
    });
}

void Uninstall() { Audio::Shutdown(); }
}  // namespace

const Subsystem AudioSubsystem{"Audio", &Install, &Uninstall};

}  // namespace Engine
