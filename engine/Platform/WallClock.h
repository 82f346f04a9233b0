#pragma once
// The device's calendar clock: "local time now" for dates that must outlive a run of the game,
// such as the fire date of a local notification. Frame time (engine/Time) is unrelated to it.
// Tests replace the source so dates are repeatable; the engine's reset puts the system clock back.
//
//   const std::int64_t fireAt = WallClock::UnixSeconds() + 24 * 3600;
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>

namespace Engine {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    // The current date and time, from the source (the system clock unless replaced).
    static TimePoint Now();
    // Now() as whole seconds since 1970-01-01 00:00 UTC, rounded down.
    static std::int64_t UnixSeconds();
    // Replaces the source; an empty function restores the system clock.
    static void SetSource(Source source);
    // Back to the system clock (engine reset).
    static void Reset();
};

}  // namespace Engine
