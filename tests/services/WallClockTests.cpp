/*
 * Checks that the wall clock reads the system clock by default, follows a replacement source, and
 * returns to the system clock when cleared or reset.
 */
#include "engine/Platform/WallClock.h"

#include <chrono>

#include <gtest/gtest.h>

#include "engine/Platform/EngineServices.h"

namespace Engine {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

class WallClockTest : public ::testing::Test {
protected:
    // The source is shared static state, so a replacement left in place would leak into the next
    // test.
    void TearDown() override { WallClock::Reset(); }
};

TEST_F(WallClockTest, FollowsTheSystemClockUntilASourceReplacesIt) {
    const auto before = system_clock::now();
    const auto now = WallClock::Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, system_clock::now());

    // The 999 ms show truncation: rounding to nearest would give 1'700'000'001.
    WallClock::SetSource([] { return system_clock::time_point(std::chrono::milliseconds(1'700'000'000'999)); });
    EXPECT_EQ(WallClock::UnixSeconds(), 1'700'000'000) << "whole seconds, rounded down";
    // An empty source means the system clock again.
    WallClock::SetSource({});
    EXPECT_GE(WallClock::Now(), before);
}

TEST_F(WallClockTest, TheEngineResetPutsTheSystemClockBack) {
    WallClock::SetSource([] { return system_clock::time_point(seconds(5)); });
    EXPECT_EQ(WallClock::UnixSeconds(), 5);
    EngineServices::Reset();
    EXPECT_GT(WallClock::UnixSeconds(), 1'700'000'000);
}

}  // namespace
}  // namespace Engine
