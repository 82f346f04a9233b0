#pragma once
// The audio system: output device, mixer and the pool of voices (see AudioVoice).
//
//   Audio::Install({.mixerSetupPath = resources + "/Audio/MainMixer.json"});   // engine start
//   Audio::Mixer().SetFloat("MusicVolume", -10);
//   Audio::Shutdown();                                                         // engine stop
//
// Output. Install() opens SDL's default output once. When none can be opened (no sound card,
// a headless machine where SDL picks ALSA and fails) it logs one info line and runs without a
// device; nothing fails. SDL_AUDIODRIVER=dummy or =disk (SDL writes the mixed samples to the
// file named by SDL_DISKAUDIOFILE) are honoured like any driver.
//
// Time. With a device, playback positions move as the device consumes samples. Without one,
// they move with real (unscaled) time: Install() registers a FramePhase::Input hook that calls
// Tick(Time::UnscaledDeltaTime()), so the virtual clock drives playback deterministically.
// Neither depends on the game's time scale.
//
// Threading. The mixing runs on SDL's audio thread, inside Render(). It shares exactly one
// thing with the main thread: the voice pool (voices, one-shot layers, the global pause and
// the output format), guarded by one mutex that Render() holds for one buffer and every
// AudioVoice call holds for a few assignments. Mixer group gains are published as atomics
// (AudioMixer::GroupGain). Clips are immutable and shared; a clip is only ever freed on the
// main thread. No call here logs or allocates on the audio thread. Everything else in this
// header is main-thread only.
#include "engine/Audio/AudioMixer.h"

#include <span>
#include <string>

namespace Engine {

struct AudioSettings {
    bool openDevice = true;      // false: never touch SDL (tests, tools, servers)
    int frequency = 48000;       // requested output rate in Hz; a device may choose another
    int channels = 2;            // output channels, 1 or 2
    int bufferFrames = 1024;     // device buffer length in frames (latency vs. safety)
    std::string mixerSetupPath;  // optional mixer set-up JSON loaded into Mixer() at Install
};

class Audio {
public:
    // Starts output (device or none) and the frame hook. Voices made earlier keep playing.
    // Calling it again restarts output with the new settings. Pair with Shutdown().
    static void Install(const AudioSettings& settings = {});
    // Closes the device, removes the hooks and clears everything: voices stop and their ids
    // go stale (their AudioVoice handles take a fresh slot on next use), one-shots end, the
    // mixer returns to its default layout, the global pause lifts. Also run by FramePhase::Reset.
    static void Shutdown();
    // True between Install() and Shutdown().
    static bool IsInstalled();
    // True when a real SDL device consumes the mix.
    static bool HasDevice();
    // Output rate in Hz the mix is rendered at (the device's rate when there is one).
    static int OutputFrequency();
    // Output channel count the mix is rendered at, 1 or 2.
    static int OutputChannels();

    // The mixer every voice routes through; lives as long as the program.
    static AudioMixer& Mixer();

    // Application pause: holds every voice and one-shot where it is and silences the output;
    // voices keep reporting IsPlaying() so nothing restarts on resume. false resumes.
    static void SetPaused(bool paused);
    // True while the application pause holds the voices.
    static bool IsPaused();

    // Mixes the next frames of every playing voice into `interleaved` (overwritten, clamped
    // to [-1, 1]) at OutputFrequency()/OutputChannels() and moves the voices on. The device
    // calls it on its thread; without a device, tests and offline tools call it directly.
    static void Render(std::span<float> interleaved);
    // Without a device, moves every voice on by `unscaledDeltaTime` seconds of real time; with
    // one, only tidies up. Called once a frame by the Input hook that Install() registers.
    static void Tick(float unscaledDeltaTime);

    // Voices whose main clip is playing (tests, diagnostics).
    static int PlayingVoiceCount();
};

// The audio part of a program's start-up: output (silent when headless), the mixer set-up,
// clips as resources and the AudioSource component.
struct Subsystem;
extern const Subsystem AudioSubsystem;

}  // namespace Engine
