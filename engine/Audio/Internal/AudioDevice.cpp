/*
 * Owns the SDL output device and passes its buffers to a render function. Open() negotiates the
 * format and records what was granted, Start() sets playback going, and from then on SDL calls
 * Callback() on its own audio thread until Close(). With no device open, Start() and Close() do
 * nothing.
 */
#include "engine/Audio/Internal/AudioDevice.h"

#include "engine/Core/Log.h"

#include <SDL.h>

#include <cstring>

namespace Engine::AudioInternal {

bool AudioDevice::Open(int wantFrequency, int wantChannels, int bufferFrames, RenderFunction renderFn) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Machine("Audio: no output device (", SDL_GetError(), "); playback follows real time");
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = wantFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(wantChannels);
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // Only the rate may differ: the mixer resamples anyway, while SDL converts format and
    // channel layout so the render function always sees interleaved floats it asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        Log::Machine("Audio: no output device (", SDL_GetError(), "); playback follows real time");
        // Balances the SDL_InitSubSystem() above, since Close() returns early when no device is
        // open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceId = id;
    frequency = have.freq;
    channels = have.channels;
    // SDL opens devices paused, so these members are set before Start() lets callbacks run.
    render = renderFn;
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    Log::Machine("Audio: output on '", driver, "' at ", frequency, " Hz, ", channels, " channels, ", have.samples,
              " frames per buffer");
    return true;
}

void AudioDevice::Start() {
    if (deviceId != 0) SDL_PauseAudioDevice(deviceId, 0);
}

void AudioDevice::Close() {
    if (deviceId == 0) return;
    // Closing comes first so that no callback is running when `render` is cleared.
    SDL_CloseAudioDevice(deviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceId = 0;
    frequency = channels = 0;
    driver.clear();
    render = nullptr;
}

void AudioDevice::Callback(void* user, uint8_t* stream, int length) {
    auto* self = static_cast<AudioDevice*>(user);
    if (!self->render) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    // `length` is in bytes: 4096 bytes make 1024 floats, or 512 stereo frames.
    self->render(std::span<float>(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float)));
}

}  // namespace Engine::AudioInternal
