// Files found by fuzzing the WAV reader.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "AudioTestSupport.h"

#include "engine/Audio/AudioClip.h"

using namespace AudioTest;
using Engine::AudioClip;

TEST(WavFuzzRegression, DoubleSamplesBeyondTheRangeOfAFloatBecomeSilenceNotInfinity) {
    // Written as doubles; the data chunk is the end of the file, 8 bytes per sample.
    const double samples[] = {0.5, 1e300, -1e39, static_cast<double>(FLT_MAX), -0.25};
    std::vector<uint8_t> wav = MakeWav({1, 22050, 64, 3, false}, std::vector<float>(std::size(samples), 0.0f));
    std::memcpy(wav.data() + wav.size() - sizeof samples, samples, sizeof samples);

    auto clip = AudioClip::LoadBytes(wav, "huge.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::vector<float>(clip->Samples().begin(), clip->Samples().end()),
              (std::vector<float>{0.5f, 0.0f, 0.0f, FLT_MAX, -0.25f}));
}
