/*
 * Decodes a clip on a worker thread and hands timed pictures over through a ring of slots. Run
 * opens the file, then decodes, converts and fills slots in order until the clip ends, breaks or
 * is stopped; TakeFrame copies the newest due picture into a texture and frees its slot. The mutex
 * guards the full flags and times, while the pixels belong to the worker as long as a slot is not
 * full and to TakeFrame once it is. Retire lets an owner drop a stream without waiting for its
 * worker.
 */
#include "engine/Video/Internal/VideoStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <filesystem>

#include "engine/Video/Internal/VideoFile.h"

namespace Engine {

namespace {

// No lock guards this list, so Retire, ReapRetired and JoinRetired must be called from one thread.
std::vector<std::unique_ptr<VideoStream>>& RetiredStreams() {
    static std::vector<std::unique_ptr<VideoStream>> retired;
    return retired;
}

// Reads the whole file, refusing one larger than `limit` before reading it.
bool ReadFile(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "unreadable (" + ec.message() + ")";
        return false;
    }
    if (size > limit) {
        error = "too large: " + std::to_string(size) + " bytes (at most " + std::to_string(limit) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "unreadable";
        return false;
    }
    return true;
}

}  // namespace

VideoStream::VideoStream(std::string path, bool looping, const VideoLimits& limits) : loop(looping) {
    worker = std::thread(&VideoStream::Run, this, std::move(path), limits);
}

VideoStream::~VideoStream() {
    Stop();
    if (worker.joinable()) worker.join();
}

void VideoStream::Stop() {
    {
        // The flag is set under the mutex so that the worker cannot miss the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex);
        stopping.store(true, std::memory_order_relaxed);
    }
    space.notify_all();
}

bool VideoStream::TakeFrame(double now, Texture& target) {
    clock.store(now, std::memory_order_relaxed);
    int due = -1;
    {
        std::lock_guard lock(mutex);
        // The ring is filled in order, so the due pictures are a run starting at readIndex.
        for (int i = 0; i < RingSize; ++i) {
            int index = (readIndex + i) % RingSize;
            if (!slots[index].full || slots[index].time > now) break;
            // A later picture is due as well, so the earlier one is given up. With times 1.00,
            // 1.04 and 1.08 and now at 1.05, the first is dropped, the second shown and the third
            // kept.
            if (due >= 0) slots[due].full = false;
            due = index;
        }
        if (due < 0) return false;
    }
    // The worker never writes a full slot, so the copy needs no lock.
    const auto& picture = slots[due].rgba;
    std::span<std::uint8_t> pixels = target.EditPixels();
    // The slot is larger than the picture because of the converter's spare bytes; the smaller size
    // keeps the copy inside the texture.
    std::memcpy(pixels.data(), picture.data(), std::min(picture.size(), pixels.size()));
    {
        std::lock_guard lock(mutex);
        slots[due].full = false;
        readIndex = (due + 1) % RingSize;
    }
    space.notify_one();
    return true;
}

bool VideoStream::DecodedPast(double time) {
    if (Finished()) return true;
    std::lock_guard lock(mutex);
    int full = 0;
    for (const Slot& slot : slots) {
        if (!slot.full) continue;
        if (slot.time > time) return true;
        ++full;
    }
    // A full ring counts as far enough, because the worker cannot decode further until a slot is
    // freed.
    return full == RingSize;
}

void VideoStream::Run(std::string path, VideoLimits limits) {
    std::vector<std::uint8_t> bytes;
    std::string failure;
    std::unique_ptr<VideoFile> file;
    if (ReadFile(path, limits.maxFileBytes, bytes, failure)) file = VideoFile::Open(std::move(bytes), limits, failure);
    if (!file) {
        error = failure;
        // The release store comes after error is written, so a thread that reads Failed with
        // acquire order can read the text without the lock.
        state.store(State::Failed, std::memory_order_release);
        finished.store(true, std::memory_order_release);
        return;
    }
    info = file->Info();
    for (Slot& slot : slots) slot.rgba.assign(file->FrameBufferBytes(), 0);
    state.store(State::Ready, std::memory_order_release);

    const double step = info.frameRate > 0 ? 1.0 / info.frameRate : 1.0 / 30.0;
    double passStart = 0;   // clock time of the current pass's first frame
    int writeIndex = 0;
    while (!stopping.load(std::memory_order_relaxed)) {
        {
            std::unique_lock lock(mutex);
            space.wait(lock, [&] { return stopping.load(std::memory_order_relaxed) || !slots[writeIndex].full; });
            if (stopping.load(std::memory_order_relaxed)) break;
        }
        // A picture a frame older than the clock would be dropped unseen: skip converting it.
        double pts = 0;
        double late = clock.load(std::memory_order_relaxed) - step;
        Slot& slot = slots[writeIndex];
        std::string broken;
        VideoFile::Step result = file->Next(pts, broken);
        if (result == VideoFile::Step::End && loop.load(std::memory_order_relaxed) && file->Rewind()) {
            // The next pass continues on the same clock: in a 10 s clip, the picture at 0.5 s of
            // the second pass gets time 10.5.
            passStart += info.duration;
            continue;
        }
        // The end, or a stream that broke: the last picture shown stays up.
        if (result != VideoFile::Step::Frame) break;
        // The slot was not marked full and writeIndex has not moved, so the next picture reuses
        // it. At 25 frames per second and clock 2.00, late is 1.96: a picture at 1.95 is skipped,
        // one at 1.97 converted.
        if (passStart + pts < late) continue;
        if (!file->Convert(slot.rgba, broken)) break;
        {
            std::lock_guard lock(mutex);
            slot.time = passStart + pts;
            slot.full = true;
        }
        writeIndex = (writeIndex + 1) % RingSize;
    }
    finished.store(true, std::memory_order_release);
}

void VideoStream::Retire(std::unique_ptr<VideoStream> stream) {
    if (!stream) return;
    stream->Stop();
    RetiredStreams().push_back(std::move(stream));
}

void VideoStream::ReapRetired() {
    auto& retired = RetiredStreams();
    // Erasing a stream joins its worker, so only those whose Run has set finished, its last step,
    // are taken; the join is then brief.
    std::erase_if(retired, [](const std::unique_ptr<VideoStream>& s) { return s->Finished(); });
}

// Destroying the streams waits for their workers, which Retire has already told to stop.
void VideoStream::JoinRetired() { RetiredStreams().clear(); }

}  // namespace Engine
