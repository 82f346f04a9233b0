#pragma once
// Internal: the state Audio and AudioVoice share. See Audio.h for what the mutex guards.
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioMixer.h"
#include "engine/Audio/Internal/AudioDevice.h"
#include "engine/Audio/Internal/VoicePool.h"

#include <mutex>

namespace Engine::AudioInternal {

struct AudioState {
    std::mutex mutex;  // guards pool, paused, outputFrequency, outputChannels
    VoicePool pool;
    bool paused = false;
    int outputFrequency = AudioSettings{}.frequency;
    int outputChannels = AudioSettings{}.channels;

    // Main thread only.
    AudioMixer mixer;
    AudioDevice device;
    bool installed = false;
    double pendingFrames = 0;  // real time not yet turned into whole output frames (no device)
    bool warnedPoolFull = false;
    int inputHook = 0;
    int resetHook = 0;
};

// The one state. Never destroyed, so SDL's audio thread cannot outlive it at program exit.
AudioState& State();

}  // namespace Engine::AudioInternal
