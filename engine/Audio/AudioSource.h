#pragma once
// A sound source on a scene object: one clip (looping or not) plus one-shots layered on top,
// routed to a mixer group ("Music", "SFX"). Stops when the component is disabled or destroyed.
#include <memory>
#include <string>

#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioVoice.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;
    std::string outputGroup = "SFX";
    static void DescribeFields(FieldList<AudioSource>& f);

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool IsPlaying() const { return voice.IsPlaying(); }
    float Time() const { return voice.Time(); }
    void SetTime(float seconds) { voice.SetTime(seconds); }
    // Changing these while playing takes effect at once.
    void SetClip(std::shared_ptr<AudioClip> c);
    void SetVolume(float v);
    void SetLoop(bool on);
    void SetOutputGroup(const std::string& group);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    void Apply();
    AudioVoice voice;
};

}  // namespace Engine
