#pragma once
// One playback channel: a clip, loop flag, volume and output group, plus one-shots layered on
// top. The AudioSource component owns one. The handle takes a pooled slot on first use and
// returns it when destroyed; nothing is allocated per frame or per mixed buffer.
//
//   AudioVoice music;
//   music.SetClip(clip); music.SetLoop(true); music.SetOutputGroup("Music"); music.Play();
//   sfx.PlayOneShot(click, 0.8f);             // layers over whatever sfx is playing
//
// Play/Pause/UnPause/Stop follow the usual source semantics: Play() restarts a playing clip
// from the start, resumes a paused one and starts a stopped one from Time() (0 unless set);
// Stop() rewinds and ends the one-shots; a non-looping clip stops by itself at its end and
// rewinds. Pause() also holds the voice's one-shots.
//
// Main thread only (see Audio.h for how this meets the audio thread). Audio::Shutdown() clears the
// pool: a handle from before then takes a fresh slot on its next use, keeping its clip, loop,
// volume and group settings but not its playing state.
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {

namespace AudioInternal {
struct VoiceSlot;
}

class AudioVoice {
public:
    // An idle voice; takes no slot until it is first used.
    AudioVoice() = default;
    // Stops the voice (and its one-shots) and returns its slot.
    ~AudioVoice();
    // Takes over the other voice's slot and settings; the other becomes idle.
    AudioVoice(AudioVoice&& other) noexcept;
    // Returns this voice's slot, then takes over the other's as the constructor does.
    AudioVoice& operator=(AudioVoice&& other) noexcept;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Main clip (may be null). Changing it stops the main clip and rewinds; one-shots go on.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    // The main clip set last (may be null).
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    // Whether the main clip starts over at its end.
    void SetLoop(bool on);
    // The loop flag set last.
    bool Loop() const { return loop; }
    // Linear volume of the main clip and one-shots, clamped to [0, 1] (NaN counts as 0).
    void SetVolume(float volume);
    // The volume set last, after clamping.
    float Volume() const { return volume; }
    // Mixer group this voice plays through (Audio::Mixer() ids); invalid ids mean Master.
    void SetOutputGroup(AudioGroupId group);
    // Routes by group name in Audio::Mixer(); false (a warning, routed to Master) when unknown.
    bool SetOutputGroup(std::string_view groupName);
    // The group this voice plays through.
    AudioGroupId OutputGroup() const { return group; }

    // Plays the main clip (see the header comment). Without a clip, or with an empty one, it
    // stays stopped.
    void Play();
    // Holds the main clip and one-shots where they are.
    void Pause();
    // Continues after Pause(); does nothing otherwise.
    void UnPause();
    // Stops the main clip, rewinds it, ends the one-shots.
    void Stop();
    // Plays `clip` once at Volume() * volumeScale on top of the main clip, which it leaves
    // alone. Up to 32 one-shots sound at once across all voices; beyond that the oldest is cut.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // True while the main clip plays or a one-shot of this voice sounds; false while paused.
    bool IsPlaying() const;
    // True between Pause() and UnPause()/Play()/Stop().
    bool IsPaused() const;
    // Position of the main clip in seconds.
    float Time() const;
    // Moves the main clip to `seconds`, clamped into the clip; kept until Play() when stopped.
    void SetTime(float seconds);

private:
    // The current slot, taking a fresh one (with this handle's settings) when there is none
    // or it went stale. Null when the pool is full. Requires the audio lock.
    AudioInternal::VoiceSlot* Bind();
    // The current slot or null, never taking one. Requires the audio lock.
    const AudioInternal::VoiceSlot* Current() const;
    void ReleaseSlot();

    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 while the voice has no slot
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    AudioGroupId group = AudioMixer::Master;
};

}  // namespace Engine
