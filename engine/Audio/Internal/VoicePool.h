#pragma once
// Internal: the voices and one-shot layers the mixer plays, in pooled arrays.
// Not thread-safe by itself: Audio holds its lock around every call, on whichever thread.
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine::AudioInternal {

// Where playback stands in a clip. The part of a frame is counted in 1/outputRate steps, so
// moving at clipRate/outputRate frames per output frame is exact integer arithmetic: long
// loops never drift and a clip ends on exactly the output frame its length says.
struct ClipCursor {
    int64_t frame = 0;
    int64_t fraction = 0;  // 0 <= fraction < outputRate
};

struct VoiceSlot {
    // This is monotonically advanced when the slot is handed out.
    // Used to check for stale voice ids.
    uint32_t generation = 0;
    bool inUse = false;
    bool playing = false;  // the main clip runs (or would, but for `paused`)
    bool paused = false;   // holds the main clip and the voice's one-shots
    bool loop = false;
    float volume = 1.0f;
    AudioGroupId group = AudioMixer::Master;
    std::shared_ptr<const AudioClip> clip;
    ClipCursor cursor;
};

struct OneShotLayer {
    bool active = false;
    uint32_t owner = 0;  // slot index of the voice that started it
    float volumeScale = 1.0f;
    uint64_t serial = 0;  // start order: a full pool gives the oldest layer to the new sound
    // Kept after the layer ends so the audio thread never frees a clip; dropped on the main thread.
    std::shared_ptr<const AudioClip> clip;
    ClipCursor cursor;
};

// Slot index and generation; generation 0 never names a slot.
struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0;
};

class VoicePool {
public:
    static constexpr uint32_t MaxVoices = 1024;
    static constexpr int OneShotCapacity = 32;

    VoicePool();

    // A fresh stopped voice; an empty id when MaxVoices are in use.
    VoiceId Acquire();
    // Stops the voice and its one-shots and frees the slot. Stale ids are ignored.
    void Release(VoiceId id);
    // The slot when the id is current, else null.
    VoiceSlot* Find(VoiceId id);
    const VoiceSlot* Find(VoiceId id) const;

    // Layers a one-shot on the voice; the oldest layer is reused when all are busy.
    void StartOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale);
    // Ends every one-shot of the voice.
    void StopOneShots(VoiceId id);
    // True while a one-shot of the voice is sounding (not held by the voice's pause).
    bool HasSoundingOneShot(VoiceId id) const;

    // Overwrites `out` (interleaved, `channels` 1 or 2) with the next frames of every playing
    // voice and layer and moves them on. Allocates nothing.
    void Render(std::span<float> out, int channels, int outputRate, const AudioMixer& mixer);
    // Moves every playing voice and layer on by `frames` output frames without mixing.
    void Advance(int64_t frames, int outputRate);

    // Drops the clips of layers that have ended (main thread: the last reference may free it).
    void DropFinishedClips();
    // Clears the sub-frame part of every cursor; called when the output rate changes.
    void ResetFractions();
    // Frees every voice and layer; ids handed out before become stale.
    void Clear();

    // Voices whose main clip is playing (tests, diagnostics).
    int PlayingVoiceCount() const;

private:
    std::vector<VoiceSlot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<OneShotLayer> layers;
    uint64_t nextSerial = 1;
};

}  // namespace Engine::AudioInternal
