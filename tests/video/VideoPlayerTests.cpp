/*
 * Plays small generated clips through the video player and checks pictures, timing, end events,
 * refusals and allocations. Each test writes a clip into the engine's data folder, builds a player
 * whose handlers feed the fixture's `ends` and `errors`, calls Play and waits for the clip to open
 * before it measures anything. Colours stand for time: the colour at the centre of the picture
 * tells which part of the clip is showing. Tests that look at pictures step with short real
 * pauses, while those that need only the clock step without them.
 */
#include <fstream>
#include <functional>

#include "engine/Testing/AllocationCounter.h"
#include "engine/Time/Time.h"
#include "engine/UI/Image.h"
#include "tests/video/VideoTestSupport.h"

namespace VideoTest {
namespace {

using Engine::GameObject;
using Engine::TestEngine;
using Engine::VideoPlayer;

// Red and Blue lie 180 apart in both the red and the blue channel, far beyond the tolerance of 20
// in Near, so no picture can match both even after lossy encoding.
constexpr Rgb Red{220, 40, 40};
constexpr Rgb Blue{40, 60, 220};

class VideoPlayerTest : public ::testing::Test {
protected:
    // Pictures are checked against the clock, so the decoder must keep up however busy the
    // machine is.
    void SetUp() override { VideoPlayer::SetLockstep(true); }
    // Limits and lockstep are static settings of VideoPlayer, not of one player, so they would
    // carry over into the next test.
    void TearDown() override {
        VideoPlayer::SetLimits({});
        VideoPlayer::SetLockstep(false);
    }

    std::string Path(const std::string& name) const { return (std::filesystem::path(engine.DataDir()) / name).string(); }

    // Builds an object with an image and a player that draws to it, without starting playback.
    // Players made in the same test share `ends` and `errors`, and `image` points to the latest
    // one's image, so a test that makes several must reset the counters itself.
    VideoPlayer* MakePlayer(const std::string& path) {
        GameObject* object = GameObject::Create("Video");
        image = object->AddComponent<Engine::UI::Image>();
        auto* player = object->AddComponent<VideoPlayer>();
        player->url = path;
        player->targetImage = image;
        player->loopPointReached.AddFunction([this](VideoPlayer*) { ++ends; });
        player->errorReceived.AddFunction([this](VideoPlayer*, const std::string& why) { errors.push_back(why); });
        return player;
    }

    TestEngine engine;
    Engine::UI::Image* image = nullptr;
    int ends = 0;
    std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, ADecodedFrameShowsTheClipsColourAndTheClipMovesOnAtItsOwnFrameRate) {
    for (const char* container : {"mp4", "webm"}) {
        SCOPED_TRACE(container);
        std::string path = Path(std::string("red-then-blue.") + container);
        MAKE_CLIP_OR_SKIP(path, (ClipSpec{.colours = {Red, Blue}, .framesPerColour = 30, .container = container}));
        VideoPlayer* player = MakePlayer(path);
        player->Play();
        ASSERT_TRUE(WaitPrepared(engine, *player)) << "the clip opens";
        // Two colours of 30 frames at the default 30 fps make 60 frames, or 2 s.
        EXPECT_NEAR(player->Length(), 2.0, 0.05);
        ASSERT_TRUE(StepPacedUntil(engine, [&] { return player->FramesShown() > 0; }, 100));
        EXPECT_TRUE(Near(Centre(*player), Red)) << "the first second is red";
        ASSERT_NE(image->GetSprite(), nullptr) << "the target image shows the frames";
        EXPECT_EQ(image->GetSprite()->GetTexture(), player->GetTexture().get());
        EXPECT_EQ(player->GetTexture()->Width(), 64);

        StepPaced(engine, engine.FramesFor(0.8));
        EXPECT_TRUE(Near(Centre(*player), Red)) << "still red at 0.8 s";
        // Also stops waiting when playback ends, so a clip that never turns blue fails at the next
        // check instead of using up the frame limit.
        ASSERT_TRUE(StepPacedUntil(engine, [&] { return Near(Centre(*player), Blue) || !player->IsPlaying(); }));
        EXPECT_TRUE(Near(Centre(*player), Blue)) << "blue in the second second";
        // Allows the blue picture to show up to one clip frame early: 1 - 1/30 is about 0.967 s.
        EXPECT_GE(player->Time(), 1.0 - 1.0 / 30);
        EXPECT_GT(player->FramesShown(), 30) << "frames follow the clip's own rate, not one picture";
        Engine::Destroy(&player->GetGameObject());
        engine.StepFrames(1);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, TheEndOfTheClipIsRaisedOnceAfterItsDurationOnTheUnscaledClock) {
    std::string path = Path("one-second.mp4");
    MAKE_CLIP_OR_SKIP(path, (ClipSpec{.colours = {Red}, .framesPerColour = 30}));
    VideoPlayer* player = MakePlayer(path);
    player->Play();
    ASSERT_TRUE(WaitPrepared(engine, *player));
    // A paused game does not hold an ad's clip.
    Engine::Time::SetTimeScale(0.01f);
    double start = Engine::Time::RealtimeSinceStartup();
    // At a time scale of 0.01 a clip on the scaled clock would need about 100 unscaled seconds for
    // its one second, so an end after about 1 s proves that the scale is ignored.
    ASSERT_TRUE(engine.StepUntil([&] { return ends > 0; }, 3.0));
    double played = Engine::Time::RealtimeSinceStartup() - start;
    EXPECT_NEAR(played, 1.0, 2.0 / 60) << "ends after the clip's duration";
    EXPECT_FALSE(player->IsPlaying());
    // Steps on for as long as the whole clip, so a second end would be noticed.
    engine.StepSeconds(1.0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, ALoopingClipRaisesTheEndAtEveryPassAndStartsOverWithItsFirstPicture) {
    std::string path = Path("loop.mp4");
    // Each colour lasts 15 frames, or 0.5 s, so one pass takes 1 s and ends on blue; red
    // afterwards can only come from the new pass.
    MAKE_CLIP_OR_SKIP(path, (ClipSpec{.colours = {Red, Blue}, .framesPerColour = 15}));
    VideoPlayer* player = MakePlayer(path);
    player->isLooping = true;
    player->Play();
    ASSERT_TRUE(WaitPrepared(engine, *player));
    ASSERT_TRUE(StepPacedUntil(engine, [&] { return ends == 1; }, 200));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_LT(player->Time(), 0.1) << "a new pass";
    ASSERT_TRUE(StepPacedUntil(engine, [&] { return Near(Centre(*player), Red); }, 10)) << "its first picture again";
    ASSERT_TRUE(StepPacedUntil(engine, [&] { return ends == 2; }, 200));
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(VideoPlayerTest, AnotherClipStartedFromTheEndHandlerPlays) {
    std::string first = Path("first.mp4"), second = Path("second.mp4");
    MAKE_CLIP_OR_SKIP(first, (ClipSpec{.colours = {Red}, .framesPerColour = 10}));
    MAKE_CLIP_OR_SKIP(second, (ClipSpec{.colours = {Blue}, .framesPerColour = 30}));
    VideoPlayer* player = MakePlayer(first);
    // Added after the counting handler from MakePlayer. It changes the clip and calls Play while
    // the end event is still being raised, so the player must not stop the new clip once its
    // handlers return.
    player->loopPointReached.AddFunction([&](VideoPlayer* p) {
        p->url = second;
        p->Play();
    });
    player->Play();
    ASSERT_TRUE(WaitPrepared(engine, *player));
    ASSERT_TRUE(StepPacedUntil(engine, [&] { return ends == 1; }, 100));
    EXPECT_TRUE(player->IsPlaying());
    // The second clip has to open as well; its blue cannot be mistaken for a leftover picture of
    // the red first clip.
    ASSERT_TRUE(WaitPrepared(engine, *player));
    ASSERT_TRUE(StepPacedUntil(engine, [&] { return Near(Centre(*player), Blue); }, 100));
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The clip with the payload of its media box overwritten: the container reads, no picture does.
void Scramble(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An MP4 box starts with a four-byte big-endian size, then its four-letter type; the size
    // counts these eight bytes too. With "mdat" found at 40 and a size of 1000, the box starts at
    // 36, its payload at 44, and the last byte overwritten is 1035.
    size_t mdat = bytes.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    unsigned size = (static_cast<unsigned char>(bytes[mdat - 4]) << 24) | (static_cast<unsigned char>(bytes[mdat - 3]) << 16) |
                    (static_cast<unsigned char>(bytes[mdat - 2]) << 8) | static_cast<unsigned char>(bytes[mdat - 1]);
    // The second bound keeps the loop inside the file if the stored size reaches past its end.
    // Headers and other boxes stay as they were.
    for (size_t i = mdat + 4; i < mdat - 4 + size && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xFF ^ (i * 7));
    WriteBytes(path, bytes);
}

TEST_F(VideoPlayerTest, AClipThatIsMissingDamagedTooLargeOrTooLongIsRefusedWithOneWarningAndNoEnd) {
    std::string good = Path("good.mp4");
    MAKE_CLIP_OR_SKIP(good, (ClipSpec{.colours = {Red, Blue}, .framesPerColour = 30}));
    std::ifstream in(good, std::ios::binary);
    std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // One refused clip: `make` writes the file at the given path (or leaves it missing), `limits`
    // apply to that case alone, and `reason` need only be part of the reported error.
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        Engine::VideoLimits limits;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.mp4", [](const std::string&) {}, {}, "no such file"},
        {"empty.mp4", [](const std::string& p) { WriteBytes(p, ""); }, {}, "empty"},
        {"text.mp4", [](const std::string& p) { WriteBytes(p, "<html>sorry, not found</html>"); }, {}, "not a video file"},
        {"picture.mp4", [](const std::string& p) { WriteBytes(p, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x')); }, {}, "not a video file"},
        {"cut.mp4", [&](const std::string& p) { WriteBytes(p, clip.substr(0, clip.size() / 2)); }, {}, "cut short"},
        {"scrambled.mp4", [&](const std::string& p) { WriteBytes(p, clip); Scramble(p); }, {}, "damaged"},
        {"large.mp4", [&](const std::string& p) { WriteBytes(p, clip); }, {.maxFileBytes = 1000}, "too large"},
        {"long.mp4", [&](const std::string& p) { WriteBytes(p, clip); }, {.maxSeconds = 1.5}, "too long: 2 s"},
        {"wide.mp4", [&](const std::string& p) { WriteBytes(p, clip); }, {.maxWidth = 32}, "picture size 64x48 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Path(c.name);
        c.make(path);
        VideoPlayer::SetLimits(c.limits);
        errors.clear();
        ends = 0;
        engine.ClearLogs();
        VideoPlayer* player = MakePlayer(path);
        player->Play();
        // True for a refusal as well, since the wait also ends when the player stops playing; the
        // two checks below tell a refusal from a clip that opened.
        ASSERT_TRUE(WaitPrepared(engine, *player));
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->IsPrepared());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_EQ(engine.CountLogs("VideoPlayer: cannot play '" + path + "': " + errors[0]), 1);
        // Longer than the 2 s source clip, so an end raised on schedule despite the refusal would
        // show up.
        engine.StepSeconds(3.0);
        EXPECT_EQ(ends, 0) << "a refused clip never ends: a rotation on its end must not spin";
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(player->GetTexture(), nullptr);
        Engine::Destroy(&player->GetGameObject());
    }
}

TEST_F(VideoPlayerTest, StoppingOrDestroyingAPlayingClipEndsItWithoutAnEnd) {
    std::string path = Path("stop.mp4");
    MAKE_CLIP_OR_SKIP(path, (ClipSpec{.colours = {Red}, .framesPerColour = 30}));
    VideoPlayer* player = MakePlayer(path);
    player->Play();
    ASSERT_TRUE(WaitPrepared(engine, *player));
    StepPaced(engine, 10);
    player->Pause();
    double at = player->Time();
    // Twice the clip's length: a clock still running during the pause would move the time or reach
    // the end.
    engine.StepSeconds(2.0);
    EXPECT_DOUBLE_EQ(player->Time(), at) << "paused";
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    StepPaced(engine, 5);
    EXPECT_GT(player->Time(), at) << "resumed where it was";
    player->Stop();
    engine.StepSeconds(2.0);
    EXPECT_EQ(ends, 0);
    player->Play();
    // Playing after Stop may have to open the clip again, so the test waits before it hides the
    // object.
    ASSERT_TRUE(WaitPrepared(engine, *player));
    player->GetGameObject().SetActive(false);
    EXPECT_FALSE(player->IsPlaying()) << "a hidden player stops";
    engine.StepSeconds(2.0);
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoPlayerTest, AFrameOfAPlayingClipAllocatesNothingOnTheMainThread) {
    std::string path = Path("warm.mp4");
    // Lasts 4 s at 30 fps, which leaves the measured frames well short of the clip's end.
    MAKE_CLIP_OR_SKIP(path, (ClipSpec{.width = 320, .height = 180, .colours = {Red, Blue}, .framesPerColour = 60}));
    VideoPlayer* player = MakePlayer(path);
    player->Play();
    ASSERT_TRUE(WaitPrepared(engine, *player));
    // Warm-up frames, so that buffers set up once at the start are not counted.
    StepPaced(engine, 10);
    long shown = player->FramesShown();
    size_t allocations = Engine::AllocationCounter::During([&] { StepPaced(engine, 30); });
    EXPECT_EQ(allocations, 0u);
    // Shows that new pictures arrived while counting; without them, zero allocations would prove
    // nothing.
    EXPECT_GT(player->FramesShown(), shown);
}

}  // namespace
}  // namespace VideoTest
