/*
 * Keeps voices and one-shot layers in arrays and mixes them into the output buffer. Render and
 * Advance walk the same voices and layers and move their cursors by the same integer arithmetic,
 * one producing sound and the other only passing time. A layer has its own clip and cursor but
 * takes volume, group and pause from the slot of the voice that owns it. Layers that finish in
 * either pass just go inactive, and DropFinishedClips lets go of their clips later.
 */
#include "engine/Audio/Internal/VoicePool.h"

#include <algorithm>

namespace Engine::AudioInternal {

namespace {

// Moves a cursor on by `outFrames` output frames. True when a non-looping clip ran out.
bool AdvanceCursor(ClipCursor& c, int64_t outFrames, const AudioClip& clip, bool loop, int outputRate) {
    const int64_t length = clip.SampleFrames();
    if (length == 0) return true;
    // A 22050 Hz clip on a 44100 Hz output, moved 3 frames from the start, gives 66150: frame 1
    // and fraction 22050, which is 1.5 clip frames.
    int64_t total = c.fraction + outFrames * clip.Frequency();
    c.frame += total / outputRate;
    c.fraction = total % outputRate;
    if (c.frame < length) return false;
    if (!loop) return true;
    // A modulo, because one large step can pass the end of a short loop several times.
    c.frame %= length;
    return false;
}

// Adds `frames` output frames of the clip, resampled linearly, scaled by gain. Per-frame
// stepping matches AdvanceCursor exactly. True when a non-looping clip ran out.
template <int ClipChannels, int OutChannels>
bool MixInto(float* out, int frames, ClipCursor& c, const AudioClip& clip, bool loop, float gain, int outputRate) {
    const float* data = clip.Samples().data();
    const int64_t length = clip.SampleFrames();
    const int64_t rate = clip.Frequency();
    const float toFraction = 1.0f / static_cast<float>(outputRate);
    for (int i = 0; i < frames; ++i) {
        int64_t next = c.frame + 1;
        // The last frame has no successor: a loop blends it towards the first frame, while a clip
        // that ends holds its own value instead of reading past the data.
        if (next >= length) next = loop ? 0 : c.frame;
        const float t = static_cast<float>(c.fraction) * toFraction;
        const float* a = data + c.frame * ClipChannels;
        const float* b = data + next * ClipChannels;
        float left = a[0] + (b[0] - a[0]) * t;
        float right = left;
        if constexpr (ClipChannels == 2) right = a[1] + (b[1] - a[1]) * t;
        if constexpr (OutChannels == 1) {
            out[i] += gain * (ClipChannels == 2 ? 0.5f * (left + right) : left);
        } else {
            out[2 * i] += gain * left;
            out[2 * i + 1] += gain * right;
        }
        c.fraction += rate;
        // A 48000 Hz clip on a 44100 Hz output reaches 48000 after one step, which becomes one
        // whole frame and a fraction of 3900.
        if (c.fraction >= outputRate) {
            int64_t whole = c.fraction / outputRate;
            c.frame += whole;
            c.fraction -= whole * outputRate;
            if (c.frame >= length) {
                // The rest of the buffer keeps what other voices mixed there. The cursor is left
                // at or past the end, so the caller must rewind it or retire the layer before
                // mixing again.
                if (!loop) return true;
                c.frame %= length;
            }
        }
    }
    return false;
}

// Picks the MixInto instantiation once per call, so the channel layout is settled at compile time
// and not tested for each sample. A channel count other than 1 is written as stereo.
bool Mix(float* out, int frames, int channels, ClipCursor& c, const AudioClip& clip, bool loop, float gain,
         int outputRate) {
    // An empty clip counts as finished even when looping, since there is no frame for MixInto to
    // read.
    if (clip.SampleFrames() == 0) return true;
    // A silent voice still has to move on, and does so without touching its samples.
    if (gain <= 0.0f) return AdvanceCursor(c, frames, clip, loop, outputRate);
    bool stereoClip = clip.Channels() == 2;
    if (channels == 1)
        return stereoClip ? MixInto<2, 1>(out, frames, c, clip, loop, gain, outputRate)
                          : MixInto<1, 1>(out, frames, c, clip, loop, gain, outputRate);
    return stereoClip ? MixInto<2, 2>(out, frames, c, clip, loop, gain, outputRate)
                      : MixInto<1, 2>(out, frames, c, clip, loop, gain, outputRate);
}

}  // namespace

// The layers are all created here and the array never grows. The slots array can grow past its
// reserve in Acquire, so a pointer from Find must not be kept across that call.
VoicePool::VoicePool() : layers(OneShotCapacity) { slots.reserve(64); }

VoiceId VoicePool::Acquire() {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else if (slots.size() < MaxVoices) {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    } else {
        return {};
    }
    VoiceSlot& s = slots[index];
    // A slot released under generation 5 comes back as 6, so Find rejects ids from the earlier
    // use.
    uint32_t generation = s.generation + 1;
    if (generation == 0) generation = 1;  // 0 marks an empty id
    s = VoiceSlot{};
    s.generation = generation;
    s.inUse = true;
    return {index, generation};
}

void VoicePool::Release(VoiceId id) {
    VoiceSlot* s = Find(id);
    if (!s) return;
    // Layers record only the slot index, so one left running would carry on under the next voice
    // given this slot.
    StopOneShots(id);
    uint32_t generation = s->generation;
    *s = VoiceSlot{};
    s->generation = generation;
    freeSlots.push_back(id.slot);
}

VoiceSlot* VoicePool::Find(VoiceId id) {
    if (id.generation == 0 || id.slot >= slots.size()) return nullptr;
    VoiceSlot& s = slots[id.slot];
    // Both tests are needed: a released slot keeps its generation, so until it is handed out again
    // only inUse turns the old id away.
    return s.inUse && s.generation == id.generation ? &s : nullptr;
}

const VoiceSlot* VoicePool::Find(VoiceId id) const { return const_cast<VoicePool*>(this)->Find(id); }

void VoicePool::StartOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!Find(id) || !clip || clip->SampleFrames() == 0) return;
    OneShotLayer* target = nullptr;
    for (auto& layer : layers)
        if (!layer.active) {
            target = &layer;
            break;
        }
    // With all layers busy, the lowest serial marks the sound started first. It may belong to
    // another voice.
    if (!target)
        target = &*std::min_element(layers.begin(), layers.end(),
                                    [](const OneShotLayer& a, const OneShotLayer& b) { return a.serial < b.serial; });
    target->active = true;
    target->owner = id.slot;
    target->volumeScale = volumeScale;
    target->serial = nextSerial++;
    target->clip = std::move(clip);
    target->cursor = {};
}

void VoicePool::StopOneShots(VoiceId id) {
    for (auto& layer : layers)
        if (layer.active && layer.owner == id.slot) {
            layer.active = false;
            layer.clip.reset();
        }
}

bool VoicePool::HasSoundingOneShot(VoiceId id) const {
    const VoiceSlot* s = Find(id);
    if (!s || s->paused) return false;
    for (const auto& layer : layers)
        if (layer.active && layer.owner == id.slot) return true;
    return false;
}

void VoicePool::Render(std::span<float> out, int channels, int outputRate, const AudioMixer& mixer) {
    std::fill(out.begin(), out.end(), 0.0f);
    const int frames = static_cast<int>(out.size() / static_cast<size_t>(channels));
    for (auto& s : slots) {
        if (!s.inUse || !s.playing || s.paused || !s.clip) continue;
        float gain = s.volume * mixer.GroupGain(s.group);
        if (Mix(out.data(), frames, channels, s.cursor, *s.clip, s.loop, gain, outputRate)) {
            // The voice is stopped and rewound but keeps its clip, so setting it playing again
            // starts from the beginning.
            s.playing = false;
            s.cursor = {};
        }
    }
    for (auto& layer : layers) {
        if (!layer.active) continue;
        // The index stays valid because slots never shrink, and both Release and Clear end the
        // layers of the voices they free.
        const VoiceSlot& owner = slots[layer.owner];
        if (owner.paused) continue;
        float gain = owner.volume * layer.volumeScale * mixer.GroupGain(owner.group);
        if (Mix(out.data(), frames, channels, layer.cursor, *layer.clip, false, gain, outputRate))
            layer.active = false;
    }
    // Clamped once after all the sums, since several voices together can exceed full scale even
    // when each one alone does not.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
}

void VoicePool::Advance(int64_t frames, int outputRate) {
    if (frames <= 0) return;
    for (auto& s : slots) {
        // These are the same skip conditions as in Render, so a voice ends at the same point
        // whether or not it is being mixed.
        if (!s.inUse || !s.playing || s.paused || !s.clip) continue;
        if (AdvanceCursor(s.cursor, frames, *s.clip, s.loop, outputRate)) {
            s.playing = false;
            s.cursor = {};
        }
    }
    for (auto& layer : layers) {
        if (!layer.active || slots[layer.owner].paused) continue;
        if (AdvanceCursor(layer.cursor, frames, *layer.clip, false, outputRate)) layer.active = false;
    }
}

void VoicePool::DropFinishedClips() {
    for (auto& layer : layers)
        if (!layer.active && layer.clip) layer.clip.reset();
}

// Fractions count in units of the output rate, so 47000 stored at 48000 Hz would break the
// fraction < outputRate rule at 44100 Hz. Clearing it moves a cursor back by less than one clip
// frame.
void VoicePool::ResetFractions() {
    for (auto& s : slots) s.cursor.fraction = 0;
    for (auto& layer : layers) layer.cursor.fraction = 0;
}

void VoicePool::Clear() {
    freeSlots.clear();
    // Runs backwards so that slot 0 ends up at the back of the free list and Acquire hands out low
    // indices first. Generations survive the wipe, which is what makes older ids stale.
    for (uint32_t i = static_cast<uint32_t>(slots.size()); i-- > 0;) {
        uint32_t generation = slots[i].generation;
        slots[i] = VoiceSlot{};
        slots[i].generation = generation;
        freeSlots.push_back(i);
    }
    for (auto& layer : layers) layer = OneShotLayer{};
    nextSerial = 1;
}

int VoicePool::PlayingVoiceCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const VoiceSlot& s) {
        return s.inUse && s.playing && !s.paused;
    }));
}

}  // namespace Engine::AudioInternal
