#pragma once
// Helpers of the video tests: a clip written into a temporary folder, a player on an object,
// and frames stepped on the virtual clock with a short real pause each, so the decoding thread
// keeps up with a clock that otherwise runs far faster than real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/Render/Texture.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Video/VideoPlayer.h"
#include "tests/video/ClipWriter.h"

namespace VideoTest {

// Skips the calling test when the clip cannot be made here.
#define MAKE_CLIP_OR_SKIP(path, spec)                                          \
    do {                                                                       \
        std::string why = ::VideoTest::WriteClip(path, spec);                  \
        if (!why.empty()) GTEST_SKIP() << "cannot make a test clip: " << why;  \
    } while (0)

inline void StepPaced(Engine::TestEngine& engine, int frames) {
    for (int i = 0; i < frames; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        engine.StepFrames(1);
    }
}

// Steps paced frames until `condition` or `maxFrames`; true when it held.
template <class F> bool StepPacedUntil(Engine::TestEngine& engine, F condition, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        StepPaced(engine, 1);
    }
    return condition();
}

// Waits in real time (frames stepped meanwhile) for the clip to open; the clock stands still
// until then, so this costs no clip time.
inline bool WaitPrepared(Engine::TestEngine& engine, Engine::VideoPlayer& player) {
    return StepPacedUntil(engine, [&] { return player.IsPrepared() || !player.IsPlaying(); }, 2500);
}

inline bool Near(Engine::Color c, Rgb expected, int tolerance = 20) {
    auto close = [&](float got, std::uint8_t want) { return std::abs(static_cast<int>(got * 255.0f + 0.5f) - want) <= tolerance; };
    return close(c.r, expected.r) && close(c.g, expected.g) && close(c.b, expected.b);
}

inline Engine::Color Centre(const Engine::VideoPlayer& player) {
    const auto& t = player.GetTexture();
    return t ? t->GetPixel(t->Width() / 2, t->Height() / 2) : Engine::Color::Clear();
}

}  // namespace VideoTest
