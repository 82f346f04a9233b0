#pragma once
// A clip being played: a worker thread reads the file, opens it (VideoFile) and decodes a few
// frames ahead into a small ring of preallocated pictures; the main thread picks the picture
// due at its playback time. The main thread never waits on the worker: it looks at the ring
// under a lock held only for a few assignments, and the worker converts pictures outside it.
//
// Frames that are already late when decoded (the clock ran ahead: a slow machine, a virtual
// clock) are skipped without conversion, so the picture catches up instead of lagging.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Render/Texture.h"
#include "engine/Video/VideoLimits.h"

namespace Engine {

class VideoStream {
public:
    enum class State { Opening, Ready, Failed };

    // Starts the worker on the file at `path`.
    VideoStream(std::string path, bool loop, const VideoLimits& limits);
    // Joins the worker: call only once Finished(), or accept the wait (engine teardown).
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Main thread. Ready: Info() is valid. Failed: Error() says why.
    State GetState() const { return state.load(std::memory_order_acquire); }
    const VideoInfo& Info() const { return info; }
    const std::string& Error() const { return error; }

    // Main thread: the newest decoded picture whose time is at or before `clock` (seconds since
    // the start of the first pass; loops continue the count), copied into `rgba`. Older
    // pictures are dropped. False when none is due yet (the texture is then left untouched).
    bool TakeFrame(double clock, Texture& target);
    // Main thread: the worker has nothing more to give up to `clock`: a later picture is
    // decoded, the ring is full, or the worker has returned. Only lockstep playback asks.
    bool DecodedPast(double clock);
    void SetLooping(bool on) { loop.store(on, std::memory_order_relaxed); }
    // Asks the worker to end; returns at once.
    void Stop();
    // The worker has returned (joining will not wait).
    bool Finished() const { return finished.load(std::memory_order_acquire); }

    // Streams no longer played: joined once their worker has returned, so stopping a clip
    // never makes a frame wait on a decode in progress.
    static void Retire(std::unique_ptr<VideoStream> stream);
    // Joins the retired streams whose worker has returned (once a frame).
    static void ReapRetired();
    // Stops and joins every retired stream (engine teardown).
    static void JoinRetired();

private:
    static constexpr int RingSize = 4;
    struct Slot {
        std::vector<std::uint8_t> rgba;
        double time = 0;
        bool full = false;
    };

    void Run(std::string path, VideoLimits limits);

    std::atomic<State> state{State::Opening};
    std::atomic<bool> loop;
    std::atomic<bool> stopping{false};
    std::atomic<bool> finished{false};
    std::atomic<double> clock{0};
    VideoInfo info;     // written by the worker before state turns Ready
    std::string error;  // written by the worker before state turns Failed

    std::mutex mutex;
    std::condition_variable space;
    Slot slots[RingSize];
    int readIndex = 0;   // main thread's next slot
    std::thread worker;
};

}  // namespace Engine
