/*
 * Connects a scene component to one AudioVoice. The public fields hold the described settings,
 * Apply() pushes them into the voice on Awake, and the setters change field and voice together so
 * the two stay in step. Playback state lives in the voice alone, and disabling the component stops
 * it.
 */
#include "engine/Audio/AudioSource.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"

namespace Engine {

void AudioSource::DescribeFields(FieldList<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("outputGroup", &AudioSource::outputGroup);
}

void AudioSource::Apply() {
    // Setting the clip stops and rewinds the main clip, so calling Apply() during playback would
    // cut it off.
    voice.SetClip(clip);
    voice.SetLoop(loop);
    voice.SetVolume(volume);
    // The voice has already fallen back to Master here; this warning adds which object is
    // affected.
    if (!voice.SetOutputGroup(std::string_view(outputGroup)))
        Log::Warning("audio source on '", GetGameObject().Name(), "': no mixer group '", outputGroup, "'");
}

void AudioSource::Awake() { Apply(); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) voice.Play();
}

void AudioSource::OnDisable() { voice.Stop(); }

void AudioSource::Play() {
    // Keeps a disabled source silent, since OnDisable() has already run and would not stop a sound
    // started now.
    if (!IsActiveAndEnabled()) return;
    voice.Play();
}
void AudioSource::Pause() { voice.Pause(); }
void AudioSource::UnPause() { voice.UnPause(); }
void AudioSource::Stop() { voice.Stop(); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled()) return;
    voice.PlayOneShot(std::move(oneShot), volumeScale);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    clip = std::move(c);
    voice.SetClip(clip);
}
void AudioSource::SetVolume(float v) {
    volume = v;
    voice.SetVolume(v);
}
void AudioSource::SetLoop(bool on) {
    loop = on;
    voice.SetLoop(on);
}
void AudioSource::SetOutputGroup(const std::string& group) {
    outputGroup = group;
    voice.SetOutputGroup(std::string_view(outputGroup));
}

}  // namespace Engine
