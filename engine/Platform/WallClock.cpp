/*
 * Reads time through a replaceable function held in one static slot; an empty slot means the
 * system clock.
 */
#include "engine/Platform/WallClock.h"

namespace Engine {

namespace {
WallClock::Source& CurrentSource() {
    static WallClock::Source source;
    return source;
}
}  // namespace

WallClock::TimePoint WallClock::Now() {
    const Source& source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

std::int64_t WallClock::UnixSeconds() {
    // floor rounds towards the past, also before 1970: half a second before the epoch gives -1,
    // where duration_cast would give 0.
    return std::chrono::floor<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void WallClock::SetSource(Source source) { CurrentSource() = std::move(source); }

void WallClock::Reset() { CurrentSource() = {}; }

}  // namespace Engine
