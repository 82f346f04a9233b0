#pragma once
// A video player on a scene object: plays a local clip file by path, showing its frames on a
// texture at the clip's own frame rate, and raises loopPointReached when the clip ends (or,
// looping, each time it starts over). A UI image named as targetImage shows the texture.
//
//   player->source = VideoSource::Url;  player->url = path;  player->Play();
//
// The clip is read and decoded on a worker thread; a frame only takes the picture due (a copy
// into the texture), and never waits for the worker. Playback follows the unscaled frame clock
// (an ad keeps playing while the game is paused), so on the virtual clock of tests and headless
// runs a clip ends exactly after its duration. A clip that cannot be played (missing, damaged,
// too large, too long: VideoLimits) is refused with one warning naming the file and the reason,
// and errorReceived is raised; loopPointReached is not.
//
// Authored fields: "source" (Url), "url", "playOnAwake" (false), "isLooping" (false),
// "targetImage" (a UI Image).
#include <memory>
#include <string>

#include "engine/Content/EnumTraits.h"
#include "engine/Events/Event.h"
#include "engine/Render/Texture.h"
#include "engine/Scene/Component.h"
#include "engine/UI/Image.h"
#include "engine/Video/VideoLimits.h"

namespace Engine {

class VideoStream;

// Where the clip comes from; clips are always files given by path here, the value exists so
// callers can say so as they would on any player.
enum class VideoSource { Url };

class VideoPlayer : public Component {
public:
    VideoSource source = VideoSource::Url;
    // Path of a local clip file (absolute, or relative to the working folder).
    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    // Shows the frames; may be empty (the texture is still filled).
    Handle<UI::Image> targetImage;
    static void DescribeFields(FieldList<VideoPlayer>& f);

    // The clip reached its end (the argument is this player).
    Event<VideoPlayer*> loopPointReached;
    // The clip was refused; the text says why.
    Event<VideoPlayer*, const std::string&> errorReceived;

    // Starts `url` from its beginning (a clip already playing restarts). The clip is opened in
    // the background; until then IsPrepared() is false and the clock stands still.
    void Play();
    // Holds the clock; Play() resumes.
    void Pause();
    // Ends playback and frees the decoder; the last picture stays on the texture.
    void Stop();
    bool IsPlaying() const { return playing; }
    // The clip is open and its first frame is on its way.
    bool IsPrepared() const;
    // Seconds into the current pass.
    double Time() const { return clock - passStart; }
    // The clip's duration; 0 until prepared.
    double Length() const;
    // Frames shown on the texture so far (new pictures taken), for tests and statistics.
    long FramesShown() const { return framesShown; }
    // The texture the frames go to; null until the first clip is prepared.
    const std::shared_ptr<Texture>& GetTexture() const { return texture; }
    void SetLooping(bool on);

    // Limits of every clip played from now on (the defaults protect against hostile files).
    static void SetLimits(const VideoLimits& limits);
    static const VideoLimits& Limits();
    // Lockstep: each frame waits (in real time, bounded) until the decoder has caught up with the
    // clock, so the pictures shown depend on the clock alone and not on how busy the machine is.
    // For tests that check pictures on the virtual clock; the game never waits on a decoder.
    static void SetLockstep(bool on);

    VideoPlayer();
    ~VideoPlayer() override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Prepared();
    void Refuse(const std::string& reason);
    void EndStream();

    std::unique_ptr<VideoStream> stream;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<UI::Sprite> sprite;
    std::string streamUrl;   // the clip the stream plays
    bool playing = false;
    bool paused = false;
    bool prepared = false;
    double clock = 0;
    double passStart = 0;
    long framesShown = 0;
};

}  // namespace Engine

HS_ENUM_NAMES(Engine::VideoSource, "Url");
