#pragma once
// Helpers of the notification tests: a wall clock the test sets, and an application restart on
// the same data folder that keeps it.
#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/Core/Runtime.h"
#include "engine/Platform/WallClock.h"
#include "engine/Testing/TestEngine.h"

namespace NotificationTests {

// 2024-01-31 10:00:00 UTC: a month end in a leap year, for the calendar repeats.
inline constexpr std::int64_t January31 = 1706695200;

// The wall clock while it lives (and until the engine's reset): starts at `start` and moves
// only when the test says.
class TestClock {
public:
    explicit TestClock(std::int64_t start = January31) : now(std::make_shared<std::int64_t>(start)) { Install(); }
    ~TestClock() { Engine::WallClock::Reset(); }
    std::int64_t Now() const { return *now; }
    void Set(std::int64_t seconds) { *now = seconds; }
    void Advance(std::int64_t seconds) { *now += seconds; }
    // Puts the clock back in charge (an engine restart resets the wall clock's source).
    void Install() const {
        Engine::WallClock::SetSource([now = now] { return std::chrono::system_clock::time_point(std::chrono::seconds(*now)); });
    }

private:
    std::shared_ptr<std::int64_t> now;
};

// The application's next start on the same data folder, at the clock's time: every object and
// static goes, the engine and its services come back and read what they persisted.
inline void RestartApplication(const TestClock& clock) {
    Engine::RuntimeOptions options = Engine::Runtime::Options();
    Engine::Runtime::Stop();
    clock.Install();
    Engine::Runtime::Start(options, Engine::TestProgramStartup());
}

}  // namespace NotificationTests
