#pragma once
// The kit's single audio component: one looping music channel (menu or gameplay music) and one
// channel for short sounds, both routed through the mixer whose exposed parameters
// "MusicVolume" and "SFXVolume" carry the player's volumes. The first controller becomes
// Instance() and survives scene loads; a later one (the copy in the next scene) destroys its
// own object when it is created.
//
//   if (GameManager::Instance().IsSFXControllerAvailable())
//       PTK_SFXController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
//
// Music changes between screens are cross-fades that run on real time, so they go on while the
// game is paused (time scale 0). Volumes are stored (SaveData) as linear levels, 0 silent to 1
// full; the controller turns them into the mixer's decibels (VolumeToDecibels).
//
// Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Portico/SoundType.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioMixer.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Audio/AudioVoice.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

class PTK_SFXController : public Engine::Component {
public:
    // Direction of one half of a cross-fade: In starts from volume 0, Out from volume 1.
    enum class FadeType : std::int32_t { In = 0, Out = 1 };

    // Exposed mixer parameters the volumes are written to.
    static constexpr const char* MusicVolumeParameter = "MusicVolume";
    static constexpr const char* SFXVolumeParameter = "SFXVolume";

    // Duration parameter (seconds, above 0) of each half of a cross-fade; see FadeSwitchAudio.
    float SoundFadeDuration = 0.5f;
    // Sound of GameSplash.
    std::shared_ptr<Engine::AudioClip> SplashScreen;
    // Menu music loop.
    std::shared_ptr<Engine::AudioClip> MenusMusic;
    // Gameplay music loop.
    std::shared_ptr<Engine::AudioClip> GamePlayMusic;
    // Music channel volume (0..1) set when the menu loop starts directly.
    float MenusMusicVolume = 0;
    // Volume (0..1) every fade moves towards.
    float GamePlayVolume = 0;
    // Sound of LevelComplete.
    std::shared_ptr<Engine::AudioClip> LevelComplete;
    // Sound of LevelFailed.
    std::shared_ptr<Engine::AudioClip> LevelFailed;
    // Sound of CountDown.
    std::shared_ptr<Engine::AudioClip> CountDown;
    // Sound of ButtonPressed.
    std::shared_ptr<Engine::AudioClip> ButtonPress;
    // Sound of VirtualItemPurchased.
    std::shared_ptr<Engine::AudioClip> VirtualItemPurchase;
    // The music channel (authored looping, routed to the "Music" group); owned by the scene.
    Engine::Handle<Engine::AudioSource> BGAudioSource;
    // The sound channel (routed to the "SFX" group); owned by the scene.
    Engine::Handle<Engine::AudioSource> SFXAudioSource;
    // The mixer the volumes go to: the engine's mixer, whose groups and exposed parameters are
    // authored in Resources/Audio/MainMixer.json. Never null; outlives every controller.
    Engine::AudioMixer* SoundMixer = &Engine::Audio::Mixer();
    // True while the menu loop plays after a direct start; cleared by a switch to gameplay music
    // (callers that start that fade themselves clear it first) and by StopMusicLoop.
    bool Initialized = false;
    // Unread.
    float tempMusicVolume = 0;
    // Unread.
    float tempSFXVolume = 0;

    // The live controller, or null before one was created and once it is destroyed.
    static PTK_SFXController* Instance();

    // Starts a loop without fading. GamePlayMusic: that clip, volume unchanged. MenusMusic: only
    // while Initialized is false; sets it, volume MenusMusicVolume. Other types: nothing.
    void PlayMusicLoop(HalvaneInteractive::Portico::SoundType audioType);
    // Cross-fades to GamePlayMusic (clearing Initialized) or MenusMusic; any other type fades
    // to a music channel without a clip. Runs on this controller.
    void CrossFadeMusicLoop(HalvaneInteractive::Portico::SoundType audioType);
    // Pauses the music channel; pair with ResumMusicLoop.
    void PauseMusicLoop();
    // Resumes the music channel where PauseMusicLoop left it; nothing when it is not paused.
    void ResumMusicLoop();
    // Clears Initialized and stops the music channel.
    void StopMusicLoop();
    // Plays the sound of the type on the sound channel from its start. A different sound still
    // playing there rings out to its end beside it (the purchase jingle is not cut by the click
    // of the same tap); the same sound starts over. Music types and values outside the
    // enumeration replay the channel's current clip.
    void PlaySingleSFX(HalvaneInteractive::Portico::SoundType audioType);
    // Mixer "MusicVolume" := VolumeToDecibels(volume); volume is linear, 0..1.
    void SetMusicVolume(float volume);
    // Mixer "SFXVolume" := VolumeToDecibels(volume); volume is linear, 0..1.
    void SetSFXVolume(float volume);
    // Both mixer parameters from SaveData::Instance's MusicVolume and SFXVolume; nothing (and a
    // warning) while there is no save data.
    void LoadDefaultVolumes();

    // One half of a cross-fade, as a routine. Each frame it advances i by step = 1 / timer times
    // the last frame's real duration, sets the music volume to start + (GamePlayVolume - start)
    // * clamp01(i) (start 0 for In, 1 for Out) and waits that many seconds of real time (at
    // least a frame), until i > 1: a half lasts about `timer` seconds when timer is above 1 and
    // about 1 s when it is shorter. An Out half then puts `audio` (may be null) on the music
    // channel, plays it and starts an In half of SoundFadeDuration on this controller. A timer
    // that is not above 0 makes the half instant (with a warning). Fades already running are not
    // cancelled. Start it on the controller so it outlives the caller's object:
    //   sfx->StartRoutine(sfx->FadeSwitchAudio(sfx->SoundFadeDuration, PTK_SFXController::FadeType::Out,
    //                                         sfx->GamePlayMusic));
    // The routine ends by itself if the controller is destroyed meanwhile.
    Engine::Routine FadeSwitchAudio(float timer, FadeType fadeType, std::shared_ptr<Engine::AudioClip> audio);

    // Handler of GameManager::OnGameInitialized: removes its subscription, then LoadDefaultVolumes.
    void InitializeController();

    // Linear volume 0..1 as mixer decibels: 20 log10(volume), 0 dB at 1, the mixer's silence
    // (-80 dB) at 0.0001 and below. Values above 1 count as 1; NaN counts as 1 (the default).
    static float VolumeToDecibels(float volume);

    // A duplicate destroys its object here; the first becomes Instance and survives loads.
    void Awake() override;
    // Subscribes InitializeController and calls GameManager::InitializeGame.
    void Start() override;
    void OnDestroy() override;
    // Silences the sounds still ringing out.
    void OnDisable() override;

    static void DescribeFields(Engine::FieldList<PTK_SFXController>& f);
    // Forgets the live controller (engine teardown).
    static void ResetInstance();

private:
    // The authored clip of a sound type; null for the music types and unknown values.
    const std::shared_ptr<Engine::AudioClip>* SoundClip(HalvaneInteractive::Portico::SoundType audioType) const;
    // Moves the sound playing on `sound` to a tail voice that plays it on from where it is.
    void LetRingOut(const Engine::AudioSource& sound);
    void SetMusicChannelVolume(float volume);
    void WarnAboutMissingContent() const;

    // Voices on which sounds cut from the sound channel ring out, taken in turn when all sound.
    std::array<Engine::AudioVoice, 3> tails;
    size_t nextTail = 0;
};

HS_ENUM_NAMES(PTK_SFXController::FadeType, "In", "Out");
