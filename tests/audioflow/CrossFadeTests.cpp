/*
 * Checks the music cross fade by recording the music channel frame by frame and then examining the
 * recorded curve. MenuPlaying brings the controller to a known state, Record starts a fade and
 * takes the samples, and Trace finds the moment of the clip switch and the moment a volume was
 * reached. A cross fade has two halves: the volume falls from 1 to the gameplay volume, the clip
 * is swapped, and the volume rises from 0 to the gameplay volume again. Times are real seconds, so
 * the tests can change the game's time scale under a running fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "AudioFlowSupport.h"
#include "engine/Time/Time.h"

using namespace AudioFlow;
using Engine::TestEngine;
using HalvaneInteractive::Portico::SoundType;
using FadeType = PTK_SFXController::FadeType;

namespace {

// The music channel as it was after one frame.
struct Sample {
    double t;  // real seconds since the fade began
    float volume;
    // Compared by identity with the controller's clips and not owned; null when the channel has no
    // clip.
    const Engine::AudioClip* clip;
    bool playing;
};

// The recorded course of one fade, in time order. The searches answer -1 when they find nothing,
// so callers check for that before they use the result as an index.
struct Trace {
    std::vector<Sample> samples;
    // Index of the first sample whose clip differs from the first sample's; -1 when none.
    int SwitchIndex() const {
        // Compares with the first sample, not the previous one, so a later switch back to the
        // starting clip goes unseen. Record takes that first sample after the fade was started, so
        // a clip swapped inside the starting call also gives -1.
        for (size_t i = 1; i < samples.size(); ++i)
            if (samples[i].clip != samples.front().clip) return static_cast<int>(i);
        return -1;
    }
    double SwitchTime() const {
        int i = SwitchIndex();
        return i < 0 ? -1 : samples[static_cast<size_t>(i)].t;
    }
    // First time at or after `from` at which the volume reached `target`; -1 when never.
    double ReachTime(float target, size_t from) const {
        // Both halves end at the same volume, so a search from 0 would stop at the end of the
        // out-half; callers pass the switch index to get the end of the in-half.
        for (size_t i = from; i < samples.size(); ++i)
            if (std::fabs(samples[i].volume - target) < 1e-5f) return samples[i].t;
        return -1;
    }
};

Sample Take(const PTK_SFXController& sfx, double start) {
    const Engine::AudioSource& music = *sfx.BGAudioSource;
    return {Engine::Time::RealtimeSinceStartup() - start, music.volume, music.clip.get(), music.IsPlaying()};
}

// Runs frames for `seconds` of real time, sampling the music channel after the call that began
// the fade and after every frame; `during(t)` runs before each frame.
Trace Record(TestEngine& engine, const PTK_SFXController& sfx, double seconds, const std::function<void()>& begin,
             const std::function<void(double)>& during = {}) {
    Trace trace;
    // Read before the fade starts, so the first sample lies at about 0 s.
    const double start = Engine::Time::RealtimeSinceStartup();
    begin();
    trace.samples.push_back(Take(sfx, start));
    for (int frame = 0; frame < engine.FramesFor(seconds); ++frame) {
        // Runs ahead of the step, so a change made at time t already applies to the frame that
        // follows.
        if (during) during(Engine::Time::RealtimeSinceStartup() - start);
        engine.StepFrames(1);
        trace.samples.push_back(Take(sfx, start));
    }
    return trace;
}

// A controller playing the menu loop at full channel volume, fading towards `gamePlayVolume`.
PTK_SFXController* MenuPlaying(TestEngine& engine, float gamePlayVolume) {
    PTK_SFXController* sfx = StartController(engine);
    if (!sfx) return nullptr;
    // The volume at which both halves end, also when the fade leads back to the menu music.
    sfx->GamePlayVolume = gamePlayVolume;
    sfx->PlayMusicLoop(SoundType::MenusMusic);
    // Comes after PlayMusicLoop, so the channel stands at 1 whatever volume the loop was started
    // with.
    sfx->BGAudioSource->SetVolume(1.0f);
    return sfx;
}

// The timing of one recorded fade; a switch or an end that was not seen stays at -1.
struct Schedule {
    double switchAt = -1;
    double endAt = -1;
    double scaledSeconds = 0;  // game time that passed during the whole fade
};

// A switch to gameplay music; from `changeAt` seconds on the game's time scale is `scale`.
Schedule GameplaySwitchSchedule(float scale, double changeAt) {
    // A new engine for each run, so that the runs start alike and their times can be compared
    // almost exactly.
    TestEngine engine;
    PTK_SFXController* sfx = MenuPlaying(engine, 0.6f);
    if (!sfx) return {};
    const double scaledStart = Engine::Time::TimeSinceStart();
    Trace trace = Record(
        engine, *sfx, 3.0, [&] { sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic); },
        [&](double t) {
            // Set again on each later frame, which changes nothing more. With changeAt 0 the scale
            // applies from the first frame after the call.
            if (t >= changeAt) Engine::Time::SetTimeScale(scale);
        });
    Schedule s;
    s.switchAt = trace.SwitchTime();
    // The out-half has already reached 0.6 just before the switch, so the search must begin at the
    // switch itself.
    if (trace.SwitchIndex() > 0) s.endAt = trace.ReachTime(0.6f, static_cast<size_t>(trace.SwitchIndex()));
    // Covers the whole 3 s recording, so at scale 1 it comes to about 3.
    s.scaledSeconds = Engine::Time::TimeSinceStart() - scaledStart;
    return s;
}

// Checks the samples from `from` up to, but not including, `to`. Equal neighbours pass, so a
// volume that has arrived and stays there counts as rising and as falling; a range of one sample
// checks nothing.
void ExpectMonotonic(const std::vector<Sample>& samples, size_t from, size_t to, bool rising) {
    for (size_t i = from + 1; i < to; ++i) {
        if (rising)
            EXPECT_GE(samples[i].volume, samples[i - 1].volume) << "at " << samples[i].t << " s";
        else
            EXPECT_LE(samples[i].volume, samples[i - 1].volume) << "at " << samples[i].t << " s";
    }
}

// A component without behaviour of its own, used to run a fade on an object other than the
// controller.
struct Host : Engine::Component {};

}  // namespace

TEST(CrossFade, ASwitchToGameplayMusicFallsFromOneToTheGameplayVolumeJumpsToZeroWithTheNewClipAndRisesAgain) {
    TestEngine engine;
    PTK_SFXController* sfx = MenuPlaying(engine, 0.6f);
    ASSERT_NE(sfx, nullptr);
    const Engine::AudioClip* menu = sfx->MenusMusic.get();
    const Engine::AudioClip* gameplay = sfx->GamePlayMusic.get();

    Trace trace = Record(engine, *sfx, 2.5, [&] { sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic); });

    EXPECT_FALSE(sfx->Initialized);
    const auto& s = trace.samples;
    const int sw = trace.SwitchIndex();
    // Above 1, so that the out-half has at least two samples and s[at - 1] is not the opening one.
    ASSERT_GT(sw, 1);
    const auto at = static_cast<size_t>(sw);
    for (size_t i = 0; i < at; ++i) ASSERT_EQ(s[i].clip, menu) << "at " << s[i].t << " s";
    // The starting call has already moved the volume by one frame: 1 - 0.4 / 60 is about 0.993.
    EXPECT_GT(s.front().volume, 0.98f) << "the out-half begins at full volume";
    ExpectMonotonic(s, 0, at, false);
    EXPECT_NEAR(s[at - 1].volume, 0.6f, 1e-5f) << "and ends at the gameplay volume";

    EXPECT_EQ(s[at].clip, gameplay);
    EXPECT_TRUE(s[at].playing);
    // The in-half makes its first step in the frame of the switch, so the volume is not exactly 0
    // but about 0.6 / 60 = 0.01.
    EXPECT_LT(s[at].volume, 0.03f) << "the new clip comes in from (almost) silence";
    for (size_t i = at; i < s.size(); ++i) ASSERT_EQ(s[i].clip, gameplay);
    ExpectMonotonic(s, at, s.size(), true);
    EXPECT_NEAR(s.back().volume, 0.6f, 1e-5f);
}

TEST(CrossFade, TheCrossFadeKeepsItsRealTimeScheduleWhateverTheGamesTimeScale) {
    // The reference runs at normal speed. Its times must be positive, or a case without any
    // switch, which reports -1, could match it.
    const Schedule reference = GameplaySwitchSchedule(1.0f, 0.0);
    ASSERT_GT(reference.switchAt, 0);
    ASSERT_GT(reference.endAt, 0);
    // The default half of 0.5 s stretches to about a second (see FadeSwitchAudio).
    EXPECT_NEAR(reference.switchAt, 1.0, 0.07);
    EXPECT_NEAR(reference.endAt, 2.0, 0.07);

    struct Case {
        float scale;
        double changeAt;
        // Upper limit for the game time passed in the 3 s recording: a pause at 0.5 s lets 0.5 s
        // through, and scale 0.01 lets through 0.03 s. It shows that the scale was in force, so
        // equal real times mean something.
        double maxScaledSeconds;
    };
    const Case cases[] = {
        {0.0f, 0.5, 0.55},   // paused half-way through the out-half
        {0.0f, 1.5, 1.55},   // paused during the in-half
        {0.0f, 0.0, 0.05},   // paused from the start
        {0.01f, 0.0, 0.1},   // the kit's pause time scale
        {0.001f, 0.0, 0.05}, // the consent dialog's
    };
    for (const Case& c : cases) {
        const Schedule s = GameplaySwitchSchedule(c.scale, c.changeAt);
        // The tolerance is far below one frame, so the switch has to fall on the same frame as in
        // the reference.
        EXPECT_NEAR(s.switchAt, reference.switchAt, 1e-9) << "scale " << c.scale << " from " << c.changeAt << " s";
        EXPECT_NEAR(s.endAt, reference.endAt, 1e-9) << "scale " << c.scale << " from " << c.changeAt << " s";
        EXPECT_LT(s.scaledSeconds, c.maxScaledSeconds) << "the game clock really was held";
    }
}

TEST(CrossFade, EachHalfLastsItsDurationAboveOneSecondAndAboutOneSecondBelow) {
    struct Case {
        float duration;
        double half;
    };
    // Durations of 0.25 and 0.5 still give halves of about 1 s; from 1 s on, the half lasts as
    // long as the duration says.
    const Case cases[] = {{0.25f, 1.0}, {0.5f, 1.0}, {1.0f, 1.0}, {2.0f, 2.0}, {3.0f, 3.0}};
    for (const Case& c : cases) {
        TestEngine engine;
        PTK_SFXController* sfx = MenuPlaying(engine, 0.5f);
        ASSERT_NE(sfx, nullptr);
        sfx->SoundFadeDuration = c.duration;
        // Long enough for both halves and half a second more: a duration of 3 is recorded for 6.5
        // s.
        Trace trace =
            Record(engine, *sfx, 2 * c.half + 0.5, [&] { sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic); });
        const double switchAt = trace.SwitchTime();
        ASSERT_GT(switchAt, 0) << "duration " << c.duration;
        EXPECT_GE(switchAt, c.half - 0.05) << "duration " << c.duration;
        EXPECT_LE(switchAt, c.half + 0.1) << "duration " << c.duration;
        const double endAt = trace.ReachTime(0.5f, static_cast<size_t>(trace.SwitchIndex()));
        ASSERT_GT(endAt, 0) << "duration " << c.duration;
        EXPECT_NEAR(endAt - switchAt, c.half, 0.1) << "duration " << c.duration;
    }
}

TEST(CrossFade, AnInHalfRisesFromZeroAndAnOutHalfFallsFromOneToTheGameplayVolumeWhateverTheVolumeBefore) {
    struct Case {
        FadeType type;
        float gamePlayVolume;
    };
    const Case cases[] = {{FadeType::In, 0.6f},  {FadeType::In, 0.25f},  {FadeType::In, 1.0f},
                          {FadeType::Out, 0.6f}, {FadeType::Out, 0.25f}, {FadeType::Out, 1.0f}};
    for (const Case& c : cases) {
        TestEngine engine;
        PTK_SFXController* sfx = MenuPlaying(engine, c.gamePlayVolume);
        ASSERT_NE(sfx, nullptr);
        // Neither 0 nor 1, so a half that began at the current volume would show. An in-half
        // towards 0.6 must open at 0.6 / 60 = 0.01, not near 0.4.
        sfx->BGAudioSource->SetVolume(0.4f);
        const float start = c.type == FadeType::In ? 0.0f : 1.0f;
        const Engine::AudioClip* menu = sfx->MenusMusic.get();

        Trace trace = Record(engine, *sfx, 1.2, [&] {
            // Runs a single half directly, without CrossFadeMusicLoop, so no second half follows
            // it.
            sfx->StartRoutine(sfx->FadeSwitchAudio(1.0f, c.type, sfx->GamePlayMusic));
        });

        const auto& s = trace.samples;
        const char* name = c.type == FadeType::In ? "In" : "Out";
        // One pass of a 1 s half moves a frame's share of the way.
        EXPECT_NEAR(s.front().volume, start + (c.gamePlayVolume - start) / 60.0f, 1e-4f) << name;
        const int sw = trace.SwitchIndex();
        // An in-half has no switch, so its samples run to the end of the trace; an out-half stops
        // at the last sample with the old clip.
        const size_t halfEnd = sw < 0 ? s.size() : static_cast<size_t>(sw);
        // An out-half towards 1.0 starts at its target and stays there, so it passes as rising.
        ExpectMonotonic(s, 0, halfEnd, c.gamePlayVolume >= start);
        EXPECT_NEAR(s[halfEnd - 1].volume, c.gamePlayVolume, 1e-5f) << name;
        if (c.type == FadeType::In) {
            EXPECT_EQ(sw, -1) << "an in-half keeps the clip";
            EXPECT_EQ(s.back().clip, menu);
        } else {
            ASSERT_GT(sw, 0) << "an out-half ends with the new clip";
            EXPECT_EQ(s[static_cast<size_t>(sw)].clip, sfx->GamePlayMusic.get());
        }
    }
}

TEST(CrossFade, OnlyASwitchToGameplayMusicClearsTheMenuFlagAndOtherTypesFadeToASilentChannel) {
    struct Case {
        SoundType type;
        bool menuFlagAfter;
        bool clipAfter;
    };
    const Case cases[] = {{SoundType::GamePlayMusic, false, true},
                          {SoundType::MenusMusic, true, true},
                          {SoundType::LevelComplete, true, false},
                          {SoundType::ButtonPressed, true, false}};
    for (const Case& c : cases) {
        TestEngine engine;
        PTK_SFXController* sfx = MenuPlaying(engine, 0.6f);
        ASSERT_NE(sfx, nullptr);
        Trace trace = Record(engine, *sfx, 2.5, [&] { sfx->CrossFadeMusicLoop(c.type); });
        const char* name = Engine::EnumName(c.type).data();
        EXPECT_EQ(sfx->Initialized, c.menuFlagAfter) << name;
        EXPECT_NEAR(trace.samples.back().volume, 0.6f, 1e-5f) << name << ": it fades in again";
        // A fade from the menu music to itself swaps in the same clip, so the trace shows no
        // switch and the last sample is what can be checked.
        if (c.clipAfter) {
            EXPECT_NE(trace.samples.back().clip, nullptr) << name;
            EXPECT_TRUE(trace.samples.back().playing) << name;
        } else {
            EXPECT_EQ(trace.samples.back().clip, nullptr) << name;
            EXPECT_FALSE(trace.samples.back().playing) << name;
            // Losing the clip counts as a switch, because null differs from the menu clip. A
            // channel silenced too early, or a result of -1, fails here.
            EXPECT_GE(trace.SwitchTime(), 0.95) << name << ": only after the music faded";
        }
    }
}

TEST(CrossFade, AFadeStartedWhileAnotherRunsDoesNotCancelIt) {
    TestEngine engine;
    PTK_SFXController* sfx = MenuPlaying(engine, 0.6f);
    ASSERT_NE(sfx, nullptr);
    const Engine::AudioClip* menu = sfx->MenusMusic.get();
    const Engine::AudioClip* gameplay = sfx->GamePlayMusic.get();
    bool second = false;
    Trace trace = Record(
        engine, *sfx, 4.0, [&] { sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic); },
        [&](double t) {
            // The flag lets the second fade start once; without it a new one would begin on each
            // frame after 0.5 s.
            if (t >= 0.5 && !second) {
                second = true;
                sfx->CrossFadeMusicLoop(SoundType::MenusMusic);
            }
        });
    std::vector<std::pair<double, const Engine::AudioClip*>> switches;
    // Compares neighbouring samples, since SwitchIndex would report just the first of the two
    // switches.
    for (size_t i = 1; i < trace.samples.size(); ++i)
        if (trace.samples[i].clip != trace.samples[i - 1].clip)
            switches.emplace_back(trace.samples[i].t, trace.samples[i].clip);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].second, gameplay);
    EXPECT_NEAR(switches[0].first, 1.0, 0.07);
    EXPECT_EQ(switches[1].second, menu);
    // The second fade began at 0.5 s and its out-half takes about 1 s, so its clip arrives at 1.5
    // s.
    EXPECT_NEAR(switches[1].first, 1.5, 0.07);
    EXPECT_NEAR(trace.samples.back().volume, 0.6f, 1e-5f);
}

TEST(CrossFade, ADurationThatIsNotAboveZeroSwitchesAtOnceInsteadOfHanging) {
    // NaN compares false with everything, so a plain "<= 0" test would let it through, and an
    // infinite half would not end. Both must take the same way out as 0 and -1.
    const float durations[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
    for (float duration : durations) {
        TestEngine engine;
        PTK_SFXController* sfx = MenuPlaying(engine, 0.6f);
        ASSERT_NE(sfx, nullptr);
        sfx->SoundFadeDuration = duration;

        sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic);

        // No frame has been stepped since the call, so the clip, the playing state and the volume
        // must have been set within it.
        Engine::AudioSource& music = *sfx->BGAudioSource;
        EXPECT_EQ(music.clip, sfx->GamePlayMusic) << "duration " << duration;
        EXPECT_TRUE(music.IsPlaying()) << "duration " << duration;
        EXPECT_FLOAT_EQ(music.volume, 0.6f) << "duration " << duration;
        EXPECT_TRUE(engine.LogContains("is not above 0")) << "duration " << duration;
        // A fade still running would write its own volume over this 0.9 during the next 2 s.
        music.SetVolume(0.9f);
        engine.StepSeconds(2.0);
        EXPECT_FLOAT_EQ(music.volume, 0.9f) << "nothing keeps running, duration " << duration;
    }
}

TEST(CrossFade, AFadeRunOnAnotherObjectEndsByItselfWhenTheControllerIsDestroyed) {
    TestEngine engine;
    PTK_SFXController* sfx = MenuPlaying(engine, 0.6f);
    ASSERT_NE(sfx, nullptr);
    Host* host = Engine::GameObject::Create("LoadingScreen")->AddComponent<Host>();
    // The routine belongs to the host, so destroying the controller does not take the routine's
    // owner away; the fade has to notice by itself that the controller is gone.
    Engine::RoutineHandle fade = host->StartRoutine(sfx->FadeSwitchAudio(1.0f, FadeType::Out, sfx->GamePlayMusic));
    // Well inside the 1 s half, so the fade is still running when the controller goes.
    engine.StepSeconds(0.3);
    ASSERT_TRUE(fade.IsRunning());

    Engine::Destroy(&sfx->GetGameObject());
    // Longer than the 0.7 s the half had left. From here on sfx points to a destroyed component
    // and must not be used.
    engine.StepSeconds(2.0);

    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(PTK_SFXController::Instance(), nullptr);
}
