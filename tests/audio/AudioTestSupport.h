#pragma once
// Shared helpers of the audio tests: temporary folders, WAV bytes made in code, a log
// capture, a fixture that leaves no audio state behind, and frames stepped on the virtual clock.
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Testing/TempFolder.h"
#include "engine/Time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace AudioTest {

using Engine::TempFolder;

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutU16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline void PutId(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A WAV file written the way common tools write them, with knobs to break it.
struct WavSpec {
    int channels = 1;
    int frequency = 22050;
    int bits = 16;
    uint16_t format = 1;      // 1 PCM, 3 float
    bool extensible = false;  // WAVE_FORMAT_EXTENSIBLE wrapper around `format`
};

// Encodes interleaved samples in [-1, 1] in the sample format that `spec` describes.
inline std::vector<uint8_t> EncodeSamples(const WavSpec& spec, const std::vector<float>& samples) {
    std::vector<uint8_t> data;
    for (float s : samples) {
        if (spec.format == 3 && spec.bits == 32) {
            uint32_t raw;
            std::memcpy(&raw, &s, 4);
            PutU32(data, raw);
        } else if (spec.format == 3 && spec.bits == 64) {
            double d = s;
            uint64_t raw;
            std::memcpy(&raw, &d, 8);
            PutU32(data, static_cast<uint32_t>(raw));
            PutU32(data, static_cast<uint32_t>(raw >> 32));
        } else if (spec.bits == 8) {
            data.push_back(static_cast<uint8_t>(std::lround(s * 128.0f) + 128));
        } else if (spec.bits == 16) {
            PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32768.0f))));
        } else if (spec.bits == 24) {
            auto v = static_cast<uint32_t>(static_cast<int32_t>(std::lround(s * 8388608.0)));
            data.push_back(static_cast<uint8_t>(v));
            data.push_back(static_cast<uint8_t>(v >> 8));
            data.push_back(static_cast<uint8_t>(v >> 16));
        } else if (spec.bits == 32) {
            PutU32(data, static_cast<uint32_t>(static_cast<int32_t>(std::llround(s * 2147483648.0))));
        }
    }
    return data;
}

inline std::vector<uint8_t> FormatChunkBody(const WavSpec& spec) {
    std::vector<uint8_t> fmt;
    uint32_t blockAlign = static_cast<uint32_t>(spec.channels * spec.bits / 8);
    PutU16(fmt, spec.extensible ? 0xFFFE : spec.format);
    PutU16(fmt, static_cast<uint32_t>(spec.channels));
    PutU32(fmt, static_cast<uint32_t>(spec.frequency));
    PutU32(fmt, static_cast<uint32_t>(spec.frequency) * blockAlign);
    PutU16(fmt, blockAlign);
    PutU16(fmt, static_cast<uint32_t>(spec.bits));
    if (spec.extensible) {
        PutU16(fmt, 22);
        PutU16(fmt, static_cast<uint32_t>(spec.bits));
        PutU32(fmt, spec.channels == 2 ? 3u : 4u);
        // Sub-format GUID: the format code followed by the standard suffix.
        static const uint8_t suffix[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        PutU16(fmt, spec.format);
        fmt.insert(fmt.end(), suffix, suffix + 14);
    }
    return fmt;
}

// A complete WAV file: RIFF header, a LIST chunk tools like to add, fmt, data.
inline std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<float>& samples) {
    std::vector<uint8_t> fmt = FormatChunkBody(spec);
    std::vector<uint8_t> data = EncodeSamples(spec, samples);
    std::vector<uint8_t> b;
    PutId(b, "RIFF");
    PutU32(b, 0);  // patched below
    PutId(b, "WAVE");
    PutId(b, "LIST");
    PutU32(b, 5);
    b.insert(b.end(), {'I', 'N', 'F', 'O', 'x', 0});  // odd size, padded
    PutId(b, "fmt ");
    PutU32(b, static_cast<uint32_t>(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    PutId(b, "data");
    PutU32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return b;
}

inline std::vector<float> Sine(float frequency, float amplitude, float seconds, int rate) {
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return s;
}

inline std::shared_ptr<Engine::AudioClip> ConstantClip(float value, int frames, int rate = 22050, int channels = 1) {
    return Engine::AudioClip::FromSamples("constant", channels, rate,
                                          std::vector<float>(static_cast<size_t>(frames * channels), value));
}

// Every log line written while it lives.
class LogCapture {
public:
    struct Line {
        Engine::LogLevel level;
        std::string text;
    };
    LogCapture() {
        sink = Engine::Log::AddSink([this](Engine::LogLevel level, const std::string& text) {
            lines.push_back({level, text});
        });
    }
    ~LogCapture() { Engine::Log::RemoveSink(sink); }
    int Count(Engine::LogLevel level, const std::string& containing = "") const {
        int n = 0;
        for (const auto& l : lines)
            if (l.level == level && l.text.find(containing) != std::string::npos) ++n;
        return n;
    }

    std::vector<Line> lines;

private:
    int sink = 0;
};

// One engine frame as the loop runs it, as far as audio is concerned.
inline void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Engine::Time::BeginFrame(0.0);
        Engine::FrameHooks::Run(Engine::FramePhase::Input, Engine::Time::UnscaledDeltaTime());
    }
}

// Audio without a device on a 20 ms virtual clock; everything reset afterwards.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Audio::Shutdown();
        Engine::Time::Reset();
        Engine::Time::UseVirtualClock(0.02f);
    }
    void TearDown() override {
        Engine::Audio::Shutdown();
        Engine::Time::Reset();
    }
    // Installs output without a device at `frequency`, `channels`.
    static void InstallHeadless(int frequency = 22050, int channels = 1) {
        Engine::AudioSettings settings;
        settings.openDevice = false;
        settings.frequency = frequency;
        settings.channels = channels;
        Engine::Audio::Install(settings);
    }
    // Renders `frames` output frames through the mixing function.
    static std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames * Engine::Audio::OutputChannels()), -9.0f);
        Engine::Audio::Render(out);
        return out;
    }
};

}  // namespace AudioTest
