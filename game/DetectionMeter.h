#pragma once
// How close a guard is to busting the player, from 0 (nothing) to 1 (the bust).
//
// Every sighting starts a bust countdown of the guard's bust delay, and a countdown busts when
// it ends while the player is seen; earlier countdowns keep running across a broken sight. So
// while the player is seen, the countdown that ends first (the oldest still pending) is the one
// that will bust, and the meter shows its share of the delay; while the player is not seen no
// countdown can bust and the meter is empty. A player seen again shortly after breaking sight
// finds the meter where that oldest countdown has got to, which is the truth: the bust comes
// that soon.
//
//   meter.CountdownStarted(Time::TimeSinceStart());   // the guard starts a countdown
//   meter.CountdownEnded();                            // a countdown's wait is over
//   float f = meter.Fill(Time::TimeSinceStart(), WaitBeforeBust, TargetAcquired);
//
// A fixed ring of start times: nothing is allocated, whatever the sightings.
#include <array>
#include <cstddef>

class DetectionMeter {
public:
    // More countdowns than this pending at once (a sight flickering for a long delay) are not
    // recorded; the oldest, which the meter shows, is always kept.
    static constexpr std::size_t Capacity = 32;

    // A countdown began at `now` (scaled seconds). Countdowns end in the order they began.
    void CountdownStarted(double now);
    // The oldest pending countdown's wait is over.
    void CountdownEnded();
    // Forgets every pending countdown.
    void Clear() { count = 0; }
    // Countdowns pending.
    std::size_t Pending() const { return count; }
    // 0 when not `seen` or nothing is pending; otherwise the oldest pending countdown's elapsed
    // share of `delay`, clamped to [0, 1] (1 at once for a delay of 0 or less).
    float Fill(double now, float delay, bool seen) const;

private:
    std::array<double, Capacity> starts{};
    std::size_t first = 0;
    std::size_t count = 0;
};
