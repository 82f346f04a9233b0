/*
 * Drives the game's music and short sounds and feeds the stored volumes to the mixer. Awake claims
 * the one live slot, then Start subscribes to the game manager's initialization event, whose
 * handler copies the saved levels to the mixer. Music uses one source, started directly or through
 * a routine that fades in two halves; short sounds use another, and a sound displaced there moves
 * to a small pool of voices. The Initialized flag ties the music methods together, since it
 * decides whether a direct menu start does anything. Fades change the source's own volume, while
 * the saved levels go to mixer parameters, so neither overwrites the other.
 */
#include "Portico/PTK_SFXController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Portico/GameManager.h"
#include "Portico/PorticoStartup.h"
#include "Portico/SaveData.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Time/Time.h"
#include "shared/SharedUtils.h"

using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::SoundType;
using HalvaneInteractive::Shared::SharedUtils;

namespace {

// Holds the controller that won in Awake; OnDestroy and the teardown hook both empty it.
Engine::Handle<PTK_SFXController> instance;

void ResetOnTeardown() { PTK_SFXController::ResetInstance(); }

}  // namespace

// Dropped at teardown before the save data and the game manager, whose state the controller reads.
const Engine::Subsystem PTK_SFXControllerSubsystem{"PTK_SFXController", nullptr, &ResetOnTeardown};

void PTK_SFXController::DescribeFields(Engine::FieldList<PTK_SFXController>& f) {
    // Each string is the name its member is exposed under, so changing one also affects whatever
    // refers to it by that name. The run-time state (Initialized, tails, nextTail) is left out.
    f.Field("SoundFadeDuration", &PTK_SFXController::SoundFadeDuration)
        .Field("SplashScreen", &PTK_SFXController::SplashScreen)
        .Field("MenusMusic", &PTK_SFXController::MenusMusic)
        .Field("GamePlayMusic", &PTK_SFXController::GamePlayMusic)
        .Field("MenusMusicVolume", &PTK_SFXController::MenusMusicVolume)
        .Field("GamePlayVolume", &PTK_SFXController::GamePlayVolume)
        .Field("LevelComplete", &PTK_SFXController::LevelComplete)
        .Field("LevelFailed", &PTK_SFXController::LevelFailed)
        .Field("CountDown", &PTK_SFXController::CountDown)
        .Field("ButtonPress", &PTK_SFXController::ButtonPress)
        .Field("VirtualItemPurchase", &PTK_SFXController::VirtualItemPurchase)
        .Field("BGAudioSource", &PTK_SFXController::BGAudioSource)
        .Field("SFXAudioSource", &PTK_SFXController::SFXAudioSource)
        .Method("PauseMusicLoop", &PTK_SFXController::PauseMusicLoop)
        .Method("ResumMusicLoop", &PTK_SFXController::ResumMusicLoop)
        .Method("StopMusicLoop", &PTK_SFXController::StopMusicLoop)
        .Method("LoadDefaultVolumes", &PTK_SFXController::LoadDefaultVolumes);
}

PTK_SFXController* PTK_SFXController::Instance() { return instance.Get(); }

void PTK_SFXController::ResetInstance() { instance.Reset(); }

void PTK_SFXController::Awake() {
    // A duplicate returns before it can take the slot or be marked to survive loads, so the first
    // controller stays in charge.
    if (PTK_SFXController* live = instance.Get(); live && live != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    Engine::DontDestroyOnLoad(&GetGameObject());
    WarnAboutMissingContent();
}

void PTK_SFXController::Start() {
    GameManager& manager = GameManager::Instance();
    // Subscribing comes before InitializeGame so that an event raised during that call still
    // reaches the handler.
    manager.OnGameInitialized.Add(this, &PTK_SFXController::InitializeController);
    manager.InitializeGame();
}

void PTK_SFXController::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here; without the comparison it would clear the
    // slot of the controller that is still live.
    if (instance.Get() == this) instance.Reset();
}

void PTK_SFXController::InitializeController() {
    // Unsubscribing makes this a one-time step: a later raise of the event does not reload the
    // mixer volumes through this handler.
    GameManager::Instance().OnGameInitialized.Remove(this, &PTK_SFXController::InitializeController);
    LoadDefaultVolumes();
}

void PTK_SFXController::WarnAboutMissingContent() const {
    std::string missing;
    // Collects the absent names into one comma-separated list, so a scene with several gaps gives
    // a single warning, for example "CountDown, ButtonPress".
    auto need = [&missing](bool present, const char* field) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += field;
    };
    need(BGAudioSource.Get() != nullptr, "BGAudioSource");
    need(SFXAudioSource.Get() != nullptr, "SFXAudioSource");
    need(SplashScreen != nullptr, "SplashScreen");
    need(MenusMusic != nullptr, "MenusMusic");
    need(GamePlayMusic != nullptr, "GamePlayMusic");
    need(LevelComplete != nullptr, "LevelComplete");
    need(LevelFailed != nullptr, "LevelFailed");
    need(CountDown != nullptr, "CountDown");
    need(ButtonPress != nullptr, "ButtonPress");
    need(VirtualItemPurchase != nullptr, "VirtualItemPurchase");
    if (!missing.empty())
        Engine::Log::Warning("PTK_SFXController on '", GetGameObject().Name(), "': not authored: ", missing,
                             "; those sounds stay silent");
    for (const char* parameter : {MusicVolumeParameter, SFXVolumeParameter})
        if (SoundMixer && !SoundMixer->HasParameter(parameter))
            Engine::Log::Warning("PTK_SFXController: the mixer exposes no parameter \"", parameter,
                                 "\"; that volume cannot be set");
}

void PTK_SFXController::SetMusicChannelVolume(float volume) {
    if (Engine::AudioSource* music = BGAudioSource.Get()) music->SetVolume(volume);
}

void PTK_SFXController::PlayMusicLoop(SoundType audioType) {
    Engine::AudioSource* music = BGAudioSource.Get();
    switch (audioType) {
        case SoundType::GamePlayMusic:
            if (!music) return;
            music->SetClip(GamePlayMusic);
            music->Play();
            break;
        case SoundType::MenusMusic:
            // The menu opens every time the player comes back to it; a loop that already plays
            // must not restart.
            if (Initialized) return;
            // Set even when there is no music source, so later menu requests return early until
            // StopMusicLoop or a switch to gameplay music clears the flag.
            Initialized = true;
            if (!music) return;
            music->SetVolume(MenusMusicVolume);
            music->SetClip(MenusMusic);
            music->Play();
            break;
        default: break;
    }
}

void PTK_SFXController::CrossFadeMusicLoop(SoundType audioType) {
    // Stays null for types that are not music; the fade then puts an empty clip on the channel.
    std::shared_ptr<Engine::AudioClip> target;
    if (audioType == SoundType::GamePlayMusic) {
        target = GamePlayMusic;
        // Without this, a direct menu start after gameplay would be taken for a loop that already
        // plays and be skipped.
        Initialized = false;
    } else if (audioType == SoundType::MenusMusic) {
        target = MenusMusic;
    }
    StartRoutine(FadeSwitchAudio(SoundFadeDuration, FadeType::Out, std::move(target)));
}

void PTK_SFXController::PauseMusicLoop() {
    if (Engine::AudioSource* music = BGAudioSource.Get()) music->Pause();
}

void PTK_SFXController::ResumMusicLoop() {
    if (Engine::AudioSource* music = BGAudioSource.Get()) music->UnPause();
}

void PTK_SFXController::StopMusicLoop() {
    Initialized = false;
    if (Engine::AudioSource* music = BGAudioSource.Get()) music->Stop();
}

// Returns the address of the field, not the clip, so the caller can tell a type without a field
// (null pointer) from a field with no clip assigned (pointer to a null clip).
const std::shared_ptr<Engine::AudioClip>* PTK_SFXController::SoundClip(SoundType audioType) const {
    switch (audioType) {
        case SoundType::GameSplash: return &SplashScreen;
        case SoundType::LevelComplete: return &LevelComplete;
        case SoundType::LevelFailed: return &LevelFailed;
        case SoundType::ButtonPressed: return &ButtonPress;
        case SoundType::CountDown: return &CountDown;
        case SoundType::VirtualItemPurchased: return &VirtualItemPurchase;
        default: return nullptr;
    }
}

void PTK_SFXController::PlaySingleSFX(SoundType audioType) {
    Engine::AudioSource* sound = SFXAudioSource.Get();
    if (!sound) return;
    // Compares clip identity. For the same clip the block is skipped and Play restarts it; for
    // another, LetRingOut must run before SetClip because it reads the clip and position still on
    // the channel.
    if (const std::shared_ptr<Engine::AudioClip>* next = SoundClip(audioType); next && *next != sound->clip) {
        LetRingOut(*sound);
        sound->SetClip(*next);
    }
    sound->Play();
}

void PTK_SFXController::LetRingOut(const Engine::AudioSource& sound) {
    if (!sound.clip || !sound.IsPlaying()) return;
    // A free voice, or else the next one in turn.
    Engine::AudioVoice* voice = nullptr;
    for (Engine::AudioVoice& tail : tails) {
        // A paused voice counts as taken, since it still holds an unfinished sound.
        if (!tail.IsPlaying() && !tail.IsPaused()) {
            voice = &tail;
            break;
        }
    }
    if (!voice) {
        // The index moves only when a busy voice is reused, and wraps to stay in range: with three
        // voices and nextTail at 2, voice 2 is cut and nextTail becomes 0.
        voice = &tails[nextTail];
        nextTail = (nextTail + 1) % tails.size();
    }
    voice->SetClip(sound.clip);
    voice->SetLoop(false);
    // Volume, output group and position are taken over as they are at this moment, so the sound
    // carries on at the same level; later changes to the source do not reach the voice.
    voice->SetVolume(sound.volume);
    voice->SetOutputGroup(std::string_view(sound.outputGroup));
    voice->SetTime(sound.Time());
    voice->Play();
}

void PTK_SFXController::OnDisable() {
    // The voices belong to the controller and not to the sound source, so they have to be stopped
    // here separately.
    for (Engine::AudioVoice& tail : tails) tail.Stop();
}

float PTK_SFXController::VolumeToDecibels(float volume) {
    // Has to come before the clamp, which passes NaN through because every comparison with it is
    // false.
    if (std::isnan(volume)) volume = 1.0f;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The stored volumes are linear levels (1.0 is the new-save default, "full"); handing them to
    // the mixer as decibels would make 1.0 a boost and 0 full volume, so the slider could not
    // make anything quieter.
    constexpr float silentBelow = 0.0001f;  // 20 log10(0.0001) = -80 dB, the mixer's silence
    if (volume <= silentBelow) return Engine::AudioMixer::SilenceDecibels;
    // Half volume, 0.5, gives about -6 dB, and 0.1 gives -20 dB. The max keeps results just above
    // the threshold from falling below the mixer's silence.
    return std::max(20.0f * std::log10(volume), Engine::AudioMixer::SilenceDecibels);
}

void PTK_SFXController::SetMusicVolume(float volume) {
    if (SoundMixer) SoundMixer->SetFloat(MusicVolumeParameter, VolumeToDecibels(volume));
}

void PTK_SFXController::SetSFXVolume(float volume) {
    if (SoundMixer) SoundMixer->SetFloat(SFXVolumeParameter, VolumeToDecibels(volume));
}

void PTK_SFXController::LoadDefaultVolumes() {
    if (!SaveData::Instance) {
        SharedUtils::ShowWarning_PTK("PTK_SFXController: no save data yet; the mixer keeps its volumes");
        return;
    }
    SetMusicVolume(SaveData::Instance->MusicVolume);
    SetSFXVolume(SaveData::Instance->SFXVolume);
}

Engine::Routine PTK_SFXController::FadeSwitchAudio(float timer, FadeType fadeType,
                                                   std::shared_ptr<Engine::AudioClip> audio) {
    // The routine may run on another component's object (a caller's StartRoutine); it must not
    // touch this controller once it is gone.
    Engine::Handle<PTK_SFXController> self(this);
    const float start = fadeType == FadeType::In ? 0.0f : 1.0f;
    // Written as a negated comparison so that NaN also lands here; infinity is refused as well,
    // because its step would be 0 and i would never advance.
    if (!(timer > 0.0f) || !std::isfinite(timer)) {
        // With 1 / timer the half would never end: a zero timer waits forever, a negative one
        // never advances. The half happens at once instead.
        Engine::Log::Warning("PTK_SFXController: fade duration ", timer, " is not above 0; the fade is instant");
        SetMusicChannelVolume(GamePlayVolume);
    } else {
        const float step = 1.0f / timer;
        float i = 0.0f;
        do {
            // Real time, so the fade goes on at time scale 0 (pause, store, consent dialog).
            const float advance = step * Engine::Time::UnscaledDeltaTime();
            i += advance;
            // With GamePlayVolume 0.4 and i at 0.5, an Out half sets 1 + (0.4 - 1) * 0.5 = 0.7 and
            // an In half sets 0.2. The clamp keeps the last pass, where i exceeds 1, from
            // overshooting the target.
            SetMusicChannelVolume(start + (GamePlayVolume - start) * std::clamp(i, 0.0f, 1.0f));
            co_await Engine::WaitForSecondsRealtime(advance);
            // Must directly follow the wait: the loop and the code after it use members, which are
            // gone if the controller was destroyed meanwhile.
            if (!self) co_return;
        } while (i <= 1.0f);
    }
    // An In half ends here, which stops the chain after two halves.
    if (fadeType != FadeType::Out) co_return;
    if (Engine::AudioSource* music = BGAudioSource.Get()) {
        music->SetClip(audio);
        music->Play();
    }
    // The clip is moved only now, after SetClip has used it.
    StartRoutine(FadeSwitchAudio(SoundFadeDuration, FadeType::In, std::move(audio)));
}
