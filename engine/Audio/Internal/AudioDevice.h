#pragma once
// Internal: the SDL2 output device, the one file that talks to SDL's audio API.
//
// Open() initialises SDL's audio subsystem and opens the default output for 32-bit float
// samples at the requested channel count (SDL may pick another rate; Frequency() tells).
// The device starts held; Start() lets SDL's audio thread call the render function, which
// must fill the whole buffer. Close() waits for that thread to leave the render function,
// so the caller must not hold a lock the render function takes while calling it.
#include <cstdint>
#include <span>
#include <string>

namespace Engine::AudioInternal {

class AudioDevice {
public:
    // Fills `out` (interleaved float frames); called on SDL's audio thread.
    using RenderFunction = void (*)(std::span<float> out);

    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { Close(); }

    // Opens the default output, held until Start(). False when there is none (no sound card,
    // a headless machine, an unknown SDL_AUDIODRIVER): one info line says why, nothing fails.
    bool Open(int frequency, int channels, int bufferFrames, RenderFunction render);
    // Lets the audio thread run. Pair with a successful Open().
    void Start();
    // Closes the device and SDL's audio subsystem; no render call runs after it returns.
    void Close();

    // True between a successful Open() and Close().
    bool IsOpen() const { return deviceId != 0; }
    // Rate the device runs at (valid while open).
    int Frequency() const { return frequency; }
    // Channel count the render function is given (valid while open).
    int Channels() const { return channels; }
    // SDL's audio driver name ("alsa", "pulseaudio", "dummy", "disk"...), valid while open.
    const std::string& DriverName() const { return driver; }

private:
    static void Callback(void* user, uint8_t* stream, int length);

    uint32_t deviceId = 0;
    int frequency = 0;
    int channels = 0;
    std::string driver;
    RenderFunction render = nullptr;
};

}  // namespace Engine::AudioInternal
