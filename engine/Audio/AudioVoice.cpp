/*
 * Each handle keeps its own clip, loop, volume and group, and mirrors them into a pooled slot that
 * holds the playing state. Calls that change a slot take the audio lock and go through Bind(),
 * which finds the current slot or acquires one and fills it from the handle. Queries use Current()
 * instead, so asking about an idle voice takes no slot. A slot is identified by index and
 * generation together, which is how a handle notices that its slot is gone.
 */
#include "engine/Audio/AudioVoice.h"

#include "engine/Audio/Audio.h"
#include "engine/Audio/Internal/AudioState.h"
#include "engine/Core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using AudioInternal::State;
using AudioInternal::VoiceId;
using AudioInternal::VoiceSlot;

AudioVoice::~AudioVoice() { ReleaseSlot(); }

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : slot(other.slot),
      generation(other.generation),
      clip(std::move(other.clip)),
      loop(other.loop),
      volume(other.volume),
      group(other.group) {
    // Without this, both handles would refer to one slot and the other's destructor would release
    // it from under this one.
    other.slot = other.generation = 0;
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
    if (this != &other) {
        // Must come before the ids are overwritten, or this voice's old slot could no longer be
        // returned.
        ReleaseSlot();
        slot = other.slot;
        generation = other.generation;
        clip = std::move(other.clip);
        loop = other.loop;
        volume = other.volume;
        group = other.group;
        other.slot = other.generation = 0;
    }
    return *this;
}

void AudioVoice::ReleaseSlot() {
    if (generation == 0) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.pool.Release({slot, generation});
    slot = generation = 0;
}

VoiceSlot* AudioVoice::Bind() {
    auto& s = State();
    if (VoiceSlot* v = s.pool.Find({slot, generation})) return v;
    VoiceId id = s.pool.Acquire();
    VoiceSlot* v = s.pool.Find(id);
    if (!v) {
        // Once: a leak of voices would otherwise flood the log every frame.
        if (!s.warnedPoolFull)
            Log::Warning("AudioVoice: all ", AudioInternal::VoicePool::MaxVoices,
                         " voices are in use; this one stays silent");
        s.warnedPoolFull = true;
        // The handle stays unbound but keeps its settings, so its next call that binds tries for a
        // slot again.
        slot = generation = 0;
        return nullptr;
    }
    slot = id.slot;
    generation = id.generation;
    // A fresh slot knows nothing of earlier setter calls, so the handle's settings are copied in.
    v->clip = clip;
    v->loop = loop;
    v->volume = volume;
    v->group = group;
    return v;
}

const VoiceSlot* AudioVoice::Current() const { return State().pool.Find({slot, generation}); }

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> newClip) {
    clip = std::move(newClip);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (VoiceSlot* v = Bind()) {
        v->clip = clip;
        v->playing = false;
        v->paused = false;
        v->cursor = {};
    }
}

void AudioVoice::SetLoop(bool on) {
    loop = on;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (VoiceSlot* v = Bind()) v->loop = on;
}

void AudioVoice::SetVolume(float newVolume) {
    // NaN is handled apart because clamp would let it through.
    volume = std::isnan(newVolume) ? 0.0f : std::clamp(newVolume, 0.0f, 1.0f);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (VoiceSlot* v = Bind()) v->volume = volume;
}

void AudioVoice::SetOutputGroup(AudioGroupId newGroup) {
    group = newGroup >= 0 && newGroup < AudioMixer::MaxGroups ? newGroup : AudioMixer::Master;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (VoiceSlot* v = Bind()) v->group = group;
}

bool AudioVoice::SetOutputGroup(std::string_view groupName) {
    AudioGroupId id = Audio::Mixer().FindGroup(groupName);
    if (id == AudioMixer::InvalidGroup)
        Log::Warning("AudioVoice: no mixer group named \"", groupName, "\"; playing through Master");
    SetOutputGroup(id == AudioMixer::InvalidGroup ? AudioMixer::Master : id);
    return id != AudioMixer::InvalidGroup;
}

void AudioVoice::Play() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    VoiceSlot* v = Bind();
    if (!v) return;
    // Pausing leaves `playing` set, so both flags together mean a clip held midway, which
    // continues from its cursor.
    bool resuming = v->paused && v->playing;
    v->paused = false;
    if (resuming) return;
    if (!v->clip || v->clip->SampleFrames() == 0) {
        v->playing = false;
        v->cursor = {};
        return;
    }
    // Only a clip already playing is rewound; a stopped one starts from the cursor that SetTime()
    // may have placed.
    if (v->playing) v->cursor = {};
    v->playing = true;
}

void AudioVoice::Pause() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (VoiceSlot* v = Bind()) v->paused = true;
}

void AudioVoice::UnPause() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (VoiceSlot* v = Bind()) v->paused = false;
}

void AudioVoice::Stop() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    VoiceSlot* v = Bind();
    if (!v) return;
    v->playing = false;
    v->paused = false;
    v->cursor = {};
    s.pool.StopOneShots({slot, generation});
}

void AudioVoice::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Bind() may replace `slot` and `generation`, so it has to run before they are passed on
    // below.
    if (!Bind()) return;
    float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    s.pool.StartOneShot({slot, generation}, std::move(oneShot), scale);
}

bool AudioVoice::IsPlaying() const {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const VoiceSlot* v = Current();
    if (!v) return false;
    if (v->paused) return false;
    return v->playing || s.pool.HasSoundingOneShot({slot, generation});
}

bool AudioVoice::IsPaused() const {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const VoiceSlot* v = Current();
    return v && v->paused;
}

float AudioVoice::Time() const {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const VoiceSlot* v = Current();
    if (!v || !v->clip) return 0.0f;
    // `fraction` counts parts of a source frame in units of 1/outputFrequency: at 48000 Hz output,
    // 24000 is half a frame.
    double frames = static_cast<double>(v->cursor.frame) + static_cast<double>(v->cursor.fraction) / s.outputFrequency;
    return static_cast<float>(frames / v->clip->Frequency());
}

void AudioVoice::SetTime(float seconds) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    VoiceSlot* v = Bind();
    if (!v || !v->clip || v->clip->SampleFrames() == 0) return;
    double position = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) * v->clip->Frequency() : 0.0;
    // The last valid frame, so a time past the end lands on it rather than beyond the samples.
    auto last = static_cast<double>(v->clip->SampleFrames() - 1);
    if (position > last) position = last;
    double whole = std::floor(position);
    v->cursor.frame = static_cast<int64_t>(whole);
    // For example, 0.25 s in a 22050 Hz clip is position 5512.5: frame 5512, and fraction 24000 at
    // 48000 Hz output. Rounding can reach a full outputFrequency, so the cap keeps the fraction
    // below one frame.
    v->cursor.fraction = std::min<int64_t>(std::llround((position - whole) * s.outputFrequency), s.outputFrequency - 1);
}

}  // namespace Engine
