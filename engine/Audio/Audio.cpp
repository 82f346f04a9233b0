/*
 * Owns the output device, the mixer and the voice pool, and decides what moves playback on. With
 * an open device, its thread calls Render, which mixes and advances the voices; without one, the
 * per-frame Tick advances them by real time instead. The mutex covers the pool, the pause flag and
 * the output format, which both threads use, while the hooks and the frame remainder belong to the
 * main thread. Install can be repeated, and the Reset phase clears the same state as Shutdown but
 * leaves the hooks registered.
 */
#include "engine/Audio/Audio.h"

#include "engine/Audio/Internal/AudioState.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Time/Time.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Engine {

namespace AudioInternal {
// Held by pointer, so no destructor runs at program exit and the state stays usable while other
// statics are being destroyed.
AudioState& State() {
    static AudioState* state = new AudioState();
    return *state;
}
}  // namespace AudioInternal

using AudioInternal::AudioState;
using AudioInternal::State;

namespace {

void CloseOutput(AudioState& s) {
    // Not under the lock: closing waits for the audio thread, which may be waiting for it.
    s.device.Close();
}

// Everything but the hook registrations, which a Reset hook must not touch while the hook
// list is being walked; Install() replaces stale registrations anyway.
void ClearState(AudioState& s) {
    CloseOutput(s);
    {
        std::lock_guard lock(s.mutex);
        s.pool.Clear();
        s.paused = false;
        s.outputFrequency = AudioSettings{}.frequency;
        s.outputChannels = AudioSettings{}.channels;
    }
    s.mixer.ResetToDefault();
    s.pendingFrames = 0;
    s.warnedPoolFull = false;
    s.installed = false;
}

}  // namespace

void Audio::Install(const AudioSettings& settings) {
    AudioState& s = State();
    assert((settings.channels == 1 || settings.channels == 2) && "Audio: output is mono or stereo");
    assert(settings.frequency >= 8000 && settings.frequency <= 192000 && "Audio: output rate out of range");
    int channels = std::clamp(settings.channels, 1, 2);
    int frequency = std::clamp(settings.frequency, 8000, 192000);
    int bufferFrames = std::clamp(settings.bufferFrames, 64, 8192);

    CloseOutput(s);
    if (settings.openDevice && s.device.Open(frequency, channels, bufferFrames, &Audio::Render)) {
        // The device may have chosen another format than requested, and the mix has to follow what
        // it really consumes.
        frequency = s.device.Frequency();
        channels = s.device.Channels();
    }
    {
        std::lock_guard lock(s.mutex);
        // Compared before the new rate is stored, and under the same lock, so Render never sees
        // the new rate with fractions left from the old one.
        if (frequency != s.outputFrequency) s.pool.ResetFractions();
        s.outputFrequency = frequency;
        s.outputChannels = channels;
    }
    s.pendingFrames = 0;
    // Started only after the format is stored, because Render reads it on every call.
    s.device.Start();

    // Removing the previous hooks first keeps a repeated Install from ticking the voices twice a
    // frame.
    FrameHooks::Remove(s.inputHook);
    FrameHooks::Remove(s.resetHook);
    s.inputHook = FrameHooks::Add(FramePhase::Input, [](float) { Audio::Tick(Time::UnscaledDeltaTime()); });
    s.resetHook = FrameHooks::Add(FramePhase::Reset, [](float) { ClearState(State()); });
    s.installed = true;

    if (!settings.mixerSetupPath.empty()) s.mixer.LoadSetupFile(settings.mixerSetupPath);
}

void Audio::Shutdown() {
    AudioState& s = State();
    ClearState(s);
    FrameHooks::Remove(s.inputHook);
    FrameHooks::Remove(s.resetHook);
    s.inputHook = s.resetHook = 0;
}

bool Audio::IsInstalled() { return State().installed; }

bool Audio::HasDevice() { return State().device.IsOpen(); }

int Audio::OutputFrequency() {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    return s.outputFrequency;
}

int Audio::OutputChannels() {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    return s.outputChannels;
}

AudioMixer& Audio::Mixer() { return State().mixer; }

void Audio::SetPaused(bool paused) {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    s.paused = paused;
}

bool Audio::IsPaused() {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    return s.paused;
}

void Audio::Render(std::span<float> interleaved) {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    assert(interleaved.size() % static_cast<size_t>(s.outputChannels) == 0 && "Audio::Render: whole frames only");
    if (s.paused) {
        std::fill(interleaved.begin(), interleaved.end(), 0.0f);
        return;
    }
    s.pool.Render(interleaved, s.outputChannels, s.outputFrequency, s.mixer);
}

void Audio::Tick(float unscaledDeltaTime) {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    // Runs before the early return, so finished clips are dropped here on the main thread even
    // with a device open or while paused.
    s.pool.DropFinishedClips();
    // Written as a negated comparison so that a NaN frame time is rejected too.
    if (!s.installed || s.device.IsOpen() || s.paused || !(unscaledDeltaTime > 0)) return;
    // Rounded, with the remainder carried: frame times like 0.02f are a hair short of their
    // decimal value, and flooring would leave a 0.5 s clip one sample short after 0.5 s.
    s.pendingFrames += static_cast<double>(unscaledDeltaTime) * s.outputFrequency;
    // At 48000 Hz, 0.02f gives about 959.99998 frames: 960 are played and the remainder of about
    // -0.00002 is carried, so the remainder can be negative.
    auto frames = static_cast<int64_t>(std::llround(s.pendingFrames));
    s.pendingFrames -= static_cast<double>(frames);
    s.pool.Advance(frames, s.outputFrequency);
}

int Audio::PlayingVoiceCount() {
    AudioState& s = State();
    std::lock_guard lock(s.mutex);
    return s.pool.PlayingVoiceCount();
}

}  // namespace Engine
