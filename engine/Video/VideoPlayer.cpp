/*
 * Plays a clip by feeding a frame clock to a VideoStream and copying the picture due into a
 * texture. Play makes the stream; Update polls it until it is ready, runs Prepared once to set up
 * texture and sprite, and from then on advances the clock and takes frames. The methods share the
 * stream pointer, the prepared flag and the pair clock and passStart. Stop, a refusal, disabling
 * and destruction go through EndStream, which hands the stream to the retired list.
 */
#include "engine/Video/VideoPlayer.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Time/Time.h"
#include "engine/UI/Sprite.h"
#include "engine/Video/Internal/VideoStream.h"

#include <chrono>
#include <thread>

namespace Engine {

namespace {
VideoLimits& CurrentLimits() {
    static VideoLimits limits;
    return limits;
}
bool lockstep = false;

// A decoder that has not caught up in this long is stuck, not busy: the frame goes on.
void WaitForDecoder(VideoStream& stream, double clock) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stream.DecodedPast(clock) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}
}  // namespace

void VideoPlayer::DescribeFields(FieldList<VideoPlayer>& f) {
    f.Field("source", &VideoPlayer::source)
        .Field("url", &VideoPlayer::url)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("targetImage", &VideoPlayer::targetImage);
}

void VideoPlayer::SetLimits(const VideoLimits& limits) { CurrentLimits() = limits; }
const VideoLimits& VideoPlayer::Limits() { return CurrentLimits(); }
void VideoPlayer::SetLockstep(bool on) { lockstep = on; }

// Defined here, where VideoStream is a complete type, since destroying the unique_ptr member needs
// one.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() { EndStream(); }

void VideoPlayer::Awake() {
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::Play() {
    // Resumes only the same clip: if url changed during the pause, the held stream is dropped and
    // the new clip starts from zero.
    if (paused && stream && streamUrl == url) {
        paused = false;
        playing = true;
        return;
    }
    EndStream();
    clock = passStart = 0;
    playing = true;
    streamUrl = url;
    if (url.empty()) {
        Refuse("no clip given");
        return;
    }
    stream = std::make_unique<VideoStream>(url, isLooping, CurrentLimits());
}

void VideoPlayer::Pause() {
    paused = playing;
    playing = false;
}

void VideoPlayer::Stop() {
    playing = paused = false;
    EndStream();
}

bool VideoPlayer::IsPrepared() const { return prepared; }

double VideoPlayer::Length() const { return prepared && stream ? stream->Info().duration : 0; }

void VideoPlayer::SetLooping(bool on) {
    isLooping = on;
    if (stream) stream->SetLooping(on);
}

void VideoPlayer::EndStream() {
    prepared = false;
    VideoStream::Retire(std::move(stream));
}

void VideoPlayer::Refuse(const std::string& reason) {
    Log::Warning("VideoPlayer: cannot play '", url, "': ", reason);
    playing = paused = false;
    EndStream();
    errorReceived.Raise(this, reason);
}

void VideoPlayer::Prepared() {
    prepared = true;
    const VideoInfo& info = stream->Info();
    // A texture of matching size is kept, so whoever holds it goes on to see the next clip.
    if (!texture || texture->Width() != info.width || texture->Height() != info.height) {
        texture = std::make_shared<Texture>(info.width, info.height);
        texture->name = url;
        sprite = UI::Sprite::Create(texture);
    }
    if (UI::Image* image = targetImage.Get()) image->SetSprite(sprite);
}

void VideoPlayer::Update() {
    if (!stream || !playing) return;
    if (!prepared) {
        VideoStream::State state = stream->GetState();
        if (state == VideoStream::State::Failed) {
            Refuse(stream->Error());
            return;
        }
        if (state == VideoStream::State::Opening) return;
        // The clock does not advance in the frame that finds the stream ready, so the first
        // picture asked for is the one at time 0.
        Prepared();
    } else {
        clock += Time::UnscaledDeltaTime();
    }
    if (lockstep) WaitForDecoder(*stream, clock);
    if (stream->TakeFrame(clock, *texture)) ++framesShown;
    const double duration = stream->Info().duration;
    if (clock - passStart < duration) return;
    if (isLooping) {
        // The clock itself is not set back, as the stream counts on across passes: with a 10
        // second clip and the clock at 10.02, passStart becomes 10 and Time() reads 0.02.
        passStart += duration;
    } else {
        playing = false;
        EndStream();
    }
    // Last: a handler may start the next clip on this very player.
    loopPointReached.Raise(this);
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { EndStream(); }

}  // namespace Engine
