// Decoding sound files into clips: WAV formats, malformed input, Ogg Vorbis.
#include "AudioTestSupport.h"
#include "TinyVorbis.h"

#include "engine/Audio/AudioClip.h"

#include <random>

using namespace Engine;
using namespace AudioTest;

namespace {

// Builds sound files in memory, decodes them with AudioClip and compares the result with what went
// in. Parameterised cases cover the WAV formats, damaged WAV files and small Vorbis streams; a
// mangling test and an external encoder add input that is not spelled out by hand. Rejected input
// must give a null clip and, where the log is captured, an error naming the file. Helper functions
// patch a small valid WAV at known offsets to make the damaged ones.
struct WavCase {
    const char* label;
    WavSpec spec;
    float tolerance;  // quantisation of the format
};

class WavFormats : public ::testing::TestWithParam<WavCase> {};

// Peak at or below the largest value every format can hold exactly enough.
const std::vector<float> samplePattern = {0.0f, 0.5f, -0.5f, 0.25f, -0.75f, 0.125f};

}  // namespace

TEST_P(WavFormats, DecodeToTheSameFloatSamples) {
    const WavCase& c = GetParam();
    std::vector<float> interleaved;
    // The second channel is the first one negated, so swapped or duplicated channels show up as
    // wrong signs.
    for (float v : samplePattern)
        for (int ch = 0; ch < c.spec.channels; ++ch) interleaved.push_back(ch == 0 ? v : -v);

    auto clip = AudioClip::LoadBytes(MakeWav(c.spec, interleaved), c.label);

    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), c.spec.channels);
    EXPECT_EQ(clip->Frequency(), c.spec.frequency);
    // Counts frames, not values: a stereo clip also has 6 frames but 12 values in Samples(). The
    // loop below indexes by value, so a wrong size stops the test here.
    ASSERT_EQ(clip->SampleFrames(), static_cast<int64_t>(samplePattern.size()));
    for (size_t i = 0; i < interleaved.size(); ++i)
        EXPECT_NEAR(clip->Samples()[i], interleaved[i], c.tolerance) << "value " << i;
}

// Tolerances follow the format's step: 1/128 for 8 bits, 1/32768 for 16, and 1e-6 for the finer
// integer formats. Float files must match exactly, which works because the pattern values are
// exact in binary. Labels become test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    AudioClip, WavFormats,
    ::testing::Values(WavCase{"pcm8_mono", {1, 11025, 8, 1, false}, 1.0f / 128},
                      WavCase{"pcm16_mono", {1, 22050, 16, 1, false}, 1.0f / 32768},
                      WavCase{"pcm16_stereo", {2, 44100, 16, 1, false}, 1.0f / 32768},
                      WavCase{"pcm24_stereo", {2, 48000, 24, 1, false}, 1e-6f},
                      WavCase{"pcm32_mono", {1, 48000, 32, 1, false}, 1e-6f},
                      WavCase{"float32_stereo", {2, 22050, 32, 3, false}, 0.0f},
                      WavCase{"float64_mono", {1, 96000, 64, 3, false}, 0.0f},
                      WavCase{"extensible_pcm16_stereo", {2, 44100, 16, 1, true}, 1.0f / 32768},
                      WavCase{"extensible_float32_mono", {1, 32000, 32, 3, true}, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, LoadedFromAFileItIsNamedAfterTheFileAndKnowsItsLength) {
    TempFolder temp;
    std::string path = temp.File("Footstep1.wav");
    // Half a second at 22050 Hz is 11025 frames, from which the length below is computed.
    WriteFile(path, MakeWav({1, 22050, 16, 1, false}, Sine(440, 0.5f, 0.5f, 22050)));

    auto clip = AudioClip::LoadFile(path);

    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Footstep1");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 22050);
}

TEST(AudioClip, AMissingFileGivesNoClipAndAnErrorNamingIt) {
    TempFolder temp;
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadFile(temp.File("Nothing.wav")), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Nothing.wav"), 1);
}

namespace {

struct BrokenCase {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* reason;  // part of the logged error
};

// A hundredth of a second, about 220 samples: short enough for the truncation test to try every
// length.
std::vector<uint8_t> ValidWav() { return MakeWav({1, 22050, 16, 1, false}, Sine(440, 0.5f, 0.01f, 22050)); }

// Overwrites four bytes at the given offset in little-endian order, as RIFF stores numbers, and
// returns the changed copy; the caller's vector stays as it was. The offset is not checked, so at
// + 3 must lie inside the data.
std::vector<uint8_t> WithU32(std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}
// The two-byte counterpart, with the same rule: at + 1 must lie inside the data.
std::vector<uint8_t> WithU16(std::vector<uint8_t> b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
}
// Offsets in ValidWav(): RIFF(12) + LIST(8+6) = 26; fmt header at 26, fmt body at 34; data header at 50.
constexpr size_t fmtBody = 34;
// The 16-byte format body ends here (34 + 16). The chunk header takes 8 bytes, so the samples
// start at 58.
constexpr size_t dataHeader = 50;

// Copies the characters without the terminating zero.
std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// Correct in everything but the chunk order, so the order is what gets it rejected.
std::vector<uint8_t> DataBeforeFormat() {
    std::vector<uint8_t> b;
    PutId(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 2 for the data chunk and 8
    // + 16 for the format chunk make 38.
    PutU32(b, 4 + 8 + 2 + 8 + 16);
    PutId(b, "WAVE");
    PutId(b, "data");
    PutU32(b, 2);
    PutU16(b, 0);
    PutId(b, "fmt ");
    std::vector<uint8_t> fmt = FormatChunkBody({1, 22050, 16, 1, false});
    PutU32(b, static_cast<uint32_t>(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    return b;
}

// Damages one property per case where possible. Within the format body, offset 0 is the sample
// format, 2 the channels, 4 the sample rate, 12 the block align and 14 the bits per sample. The
// six-channel case also sets the block align to 6 * 2 = 12, so that the channel count is the one
// thing wrong. The size 0xFFFFFFF0 would wrap to 18 if added to offset 34 in 32 bits, so it tests
// the bounds arithmetic as well.
std::vector<BrokenCase> BrokenFiles() {
    std::vector<uint8_t> valid = ValidWav();
    return {
        {"empty", {}, "not a RIFF/WAVE"},
        {"text", Bytes("this is not a sound file at all"), "not a RIFF/WAVE"},
        {"riff_of_another_kind", WithU32(valid, 8, 0x20495641 /* "AVI " */), "not a RIFF/WAVE"},
        {"cut_inside_the_samples", std::vector<uint8_t>(valid.begin(), valid.end() - 7), "truncated"},
        {"cut_inside_a_chunk_header", std::vector<uint8_t>(valid.begin(), valid.begin() + 30), "no format chunk"},
        {"chunk_size_past_the_end", WithU32(valid, 26 + 4, 0xFFFFFFF0u), "truncated"},
        {"no_data_chunk", std::vector<uint8_t>(valid.begin(), valid.begin() + dataHeader), "no data chunk"},
        {"data_before_format", DataBeforeFormat(), "before the format"},
        {"short_format_chunk", WithU32(valid, 26 + 4, 12), "needs at least 16"},
        {"zero_channels", WithU16(valid, fmtBody + 2, 0), "0 channels"},
        {"six_channels", WithU16(WithU16(valid, fmtBody + 2, 6), fmtBody + 12, 12), "6 channels"},
        {"zero_sample_rate", WithU32(valid, fmtBody + 4, 0), "sample rate 0"},
        {"adpcm", WithU16(valid, fmtBody, 2), "sample format 2"},
        {"twelve_bit", WithU16(valid, fmtBody + 14, 12), "12-bit"},
        {"block_align_mismatch", WithU16(valid, fmtBody + 12, 3), "block align"},
    };
}

class BrokenWav : public ::testing::TestWithParam<BrokenCase> {};

}  // namespace

TEST_P(BrokenWav, IsRejectedWithAnErrorNamingTheFile) {
    const BrokenCase& c = GetParam();
    LogCapture log;

    auto clip = AudioClip::LoadBytes(c.bytes, std::string(c.label) + ".wav");

    EXPECT_EQ(clip, nullptr);
    // Fatal on failure, because the message of the next check reads the last captured line and
    // needs one to exist.
    ASSERT_EQ(log.Count(LogLevel::Error, std::string(c.label) + ".wav"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1) << log.lines.back().text;
}

INSTANTIATE_TEST_SUITE_P(AudioClip, BrokenWav, ::testing::ValuesIn(BrokenFiles()),
                         [](const auto& info) { return std::string(info.param.label); });

// Feeds the parser every proper prefix of a valid file, then 300 copies with damaged headers.
// Success means that the prefixes give no clip and that nothing crashes.
TEST(AudioClip, EveryTruncationAndRandomGarbageIsRejectedWithoutACrash) {
    // Hundreds of expected errors would flood the test output. The checks in between do not leave
    // the test early, so echoing is switched back on at the end.
    Log::SetEchoToStderr(false);
    std::vector<uint8_t> valid = ValidWav();
    for (size_t length = 0; length < valid.size(); ++length)
        EXPECT_EQ(AudioClip::LoadBytes({valid.data(), length}, "prefix.wav"), nullptr) << length << " bytes";

    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = valid;
        // Flip bytes in the headers, where a parser goes wrong; the samples may be anything.
        for (int flips = 0; flips < 4; ++flips) bytes[random() % (dataHeader + 8)] = static_cast<uint8_t>(random());
        // A null clip is not required: a change may hit a byte that does not matter or write the
        // value already there.
        auto clip = AudioClip::LoadBytes(bytes, "mangled.wav");
        if (clip) {
            // A sample takes at least one byte, so a clip with more values than the file has bytes
            // would have read outside it.
            EXPECT_LE(static_cast<size_t>(clip->SampleFrames() * clip->Channels()), bytes.size());
        }
    }
    Log::SetEchoToStderr(true);
}

// Covers both ways into a clip, decoding a float WAV and handing over samples from code. One NaN
// in a sum makes the whole sum NaN, so these values must go before mixing.
TEST(AudioClip, NonFiniteSamplesAreSilencedSoTheyCannotPoisonTheMix) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    auto fromWav = AudioClip::LoadBytes(MakeWav({1, 22050, 32, 3, false}, {0.5f, nan, inf, -inf}), "nan.wav");
    auto fromCode = AudioClip::FromSamples("nan", 1, 22050, {0.5f, nan, inf, -inf});

    for (const auto& clip : {fromWav, fromCode}) {
        ASSERT_NE(clip, nullptr);
        // The exact comparison also catches a NaN left in place, since NaN equals nothing, not
        // even itself.
        EXPECT_EQ(std::vector<float>(clip->Samples().begin(), clip->Samples().end()),
                  (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f}));
    }
}

namespace {

struct OggCase {
    const char* label;
    TinyVorbisSpec spec;
};

class OggStreams : public ::testing::TestWithParam<OggCase> {};

// Largest absolute value, or 0 for an empty span. A NaN would be passed over, because std::max
// keeps its first argument when the comparison is false.
float Peak(std::span<const float> s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace

TEST_P(OggStreams, DecodeToAToneOfTheStreamsLengthAndLayout) {
    const OggCase& c = GetParam();
    TempFolder temp;
    std::string path = temp.File(std::string(c.label) + ".ogg");
    WriteFile(path, MakeTinyVorbis(c.spec));

    auto clip = AudioClip::LoadFile(path);

    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), c.label);
    EXPECT_EQ(clip->Channels(), c.spec.channels);
    EXPECT_EQ(clip->Frequency(), c.spec.frequency);
    // The first Vorbis audio packet yields no output, as it only supplies the overlap for the next
    // one; each later packet adds 128 frames here. 60 packets would give 59 * 128 = 7552.
    EXPECT_EQ(clip->SampleFrames(), (c.spec.packets - 1) * 128);
    EXPECT_NEAR(Peak(clip->Samples()), c.spec.amplitude, 0.02f);
    // The spectral line sits at (bin + 0.5) / 256 of the rate: count sign changes to find it.
    int crossings = 0;
    // Samples are interleaved, so stepping by the channel count follows the first channel alone.
    auto s = clip->Samples();
    for (int64_t i = 1; i < clip->SampleFrames(); ++i)
        if ((s[i * c.spec.channels] >= 0) != (s[(i - 1) * c.spec.channels] >= 0)) ++crossings;
    // A tone crosses zero twice per period, hence the factor 2. At bin 10 over 7552 frames that is
    // 2 * 10.5 / 256 * 7552 = 619.5 crossings.
    double expected = 2.0 * (c.spec.bin + 0.5) / 256.0 * static_cast<double>(clip->SampleFrames());
    EXPECT_NEAR(crossings, expected, expected * 0.2);
}

INSTANTIATE_TEST_SUITE_P(AudioClip, OggStreams,
                         ::testing::Values(OggCase{"mono22050", {1, 22050, 60, 10, 0.5f}},
                                           OggCase{"stereo44100", {2, 44100, 40, 6, 0.25f}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, AnOggFileThatIsNotVorbisIsRejectedWithAnErrorNamingIt) {
    LogCapture log;
    std::vector<uint8_t> bytes = MakeTinyVorbis({});
    bytes.resize(60);  // the identification page, cut

    EXPECT_EQ(AudioClip::LoadBytes(bytes, "broken.ogg"), nullptr);
    // Starts with the Ogg page signature, so the data looks like Ogg and fails further in.
    EXPECT_EQ(AudioClip::LoadBytes(Bytes("OggS but then nothing of use"), "garbage.ogg"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "broken.ogg"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "garbage.ogg"), 1);
}

TEST(AudioClip, AnOggFileFromAStandardEncoderDecodes) {
    // The hand-built stream above covers the decoder path on every machine; this case adds a
    // real encoder's output (long blocks, coupling) where one is installed.
    TempFolder temp;
    std::string wav = temp.File("tone.wav");
    std::string ogg = temp.File("tone.ogg");
    WriteFile(wav, MakeWav({2, 44100, 16, 1, false}, [] {
                  std::vector<float> mono = Sine(440, 0.4f, 0.5f, 44100), stereo;
                  // Writes every mono sample twice, giving two identical channels.
                  for (float v : mono) stereo.insert(stereo.end(), {v, v});
                  return stereo;
              }()));
    // Tried in order until one works. ffmpeg appears twice because a build may lack libvorbis; its
    // own Vorbis encoder counts as experimental and has to be allowed explicitly.
    const std::string commands[] = {
        "ffmpeg -loglevel error -y -i '" + wav + "' -c:a libvorbis '" + ogg + "'",
        "ffmpeg -loglevel error -y -i '" + wav + "' -c:a vorbis -strict experimental '" + ogg + "'",
        "oggenc -Q -o '" + ogg + "' '" + wav + "'",
        "sox '" + wav + "' '" + ogg + "'",
    };
    bool made = false;
    for (const auto& command : commands) {
        // The tool is the first word of the command; "command -v" then tells whether the shell can
        // find it.
        std::string tool = command.substr(0, command.find(' '));
        if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) continue;
        // Exit status zero is not enough: the output file must exist too. Otherwise the next
        // command gets its turn.
        if (std::system((command + " >/dev/null 2>&1").c_str()) == 0 && std::filesystem::exists(ogg)) {
            made = true;
            break;
        }
    }
    if (!made) GTEST_SKIP() << "no Ogg Vorbis encoder (ffmpeg, oggenc or sox) on this machine";

    auto clip = AudioClip::LoadFile(ogg);

    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 44100);
    // Loose limits, since the encoding is lossy and neither length nor peak has to survive
    // exactly.
    EXPECT_NEAR(clip->Length(), 0.5f, 0.03f);
    EXPECT_NEAR(Peak(clip->Samples()), 0.4f, 0.1f);
}
