/*
 * Plays a clip from a byte vector through FFmpeg: Open builds the chain of memory reader, demuxer
 * and decoder, checks the stream against the limits and decodes one picture ahead. After that the
 * caller alternates Next, which leaves a picture in the single shared frame and gives its time,
 * with Convert, which scales that same frame to RGBA. Convert therefore works on whatever the
 * latest Next decoded and must come before the following one. Rewind puts demuxer and decoder back
 * at the start so that Next can run through the clip again.
 */
#include "engine/Video/Internal/VideoFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Engine {

namespace {

// FFmpeg picks a reader by probing the content; only these may claim a file.
constexpr const char* ContainerWhitelist = "mov,mp4,matroska,webm";
// These are decoder names, which FFmpeg compares as text, while the array below holds the codec
// ids that Open checks before it looks up a decoder. A codec has to appear in both to play.
constexpr const char* CodecWhitelist = "h264,vp8,vp9,mpeg4";
constexpr AVCodecID AllowedCodecs[] = {AV_CODEC_ID_H264, AV_CODEC_ID_VP8, AV_CODEC_ID_VP9, AV_CODEC_ID_MPEG4};
constexpr int IoBufferBytes = 32 * 1024;
// A first frame must come out of this many packets of the video stream, or the clip is damaged.
constexpr int FirstFramePackets = 64;

// Stands in for a file on disk: FFmpeg calls Read and Seek with a pointer to this object as
// opaque. position stays between 0 and bytes.size(), since Read advances by no more than is left
// and Seek refuses targets outside that range.
struct MemoryInput {
    std::vector<std::uint8_t> bytes;
    std::int64_t position = 0;

    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto* in = static_cast<MemoryInput*>(opaque);
        std::int64_t left = static_cast<std::int64_t>(in->bytes.size()) - in->position;
        // The end is reported as an error code, as FFmpeg expects of a read callback, not as a
        // count of zero. With 100 bytes left and 32768 asked for, the code below copies 100 and
        // the next call ends here.
        if (left <= 0) return AVERROR_EOF;
        int n = static_cast<int>(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, in->bytes.data() + in->position, static_cast<size_t>(n));
        in->position += n;
        return n;
    }
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* in = static_cast<MemoryInput*>(opaque);
        auto size = static_cast<std::int64_t>(in->bytes.size());
        std::int64_t target;
        // AVSEEK_FORCE is a flag that may be added to whence, so it is masked off before the
        // comparison. AVSEEK_SIZE asks for the total length and must leave position alone.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return size;
            case SEEK_SET: target = offset; break;
            case SEEK_CUR: target = in->position + offset; break;
            case SEEK_END: target = size + offset; break;
            default: return AVERROR(EINVAL);
        }
        if (target < 0 || target > size) return AVERROR(EINVAL);
        in->position = target;
        return target;
    }
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", s);
    return text;
}

}  // namespace

// Owns the FFmpeg objects of one clip. Its destructor also runs on the early returns of Open, when
// some members are still null. It must stay at one address because io keeps a pointer to input;
// moving the unique_ptr leaves it in place.
struct VideoFile::Impl {
    MemoryInput input;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0;
    // Timestamp of the first picture that has one, in stream units; FramePts subtracts it so that
    // the clip starts at zero. Rewind keeps it, so a later pass gets the same times.
    std::int64_t startPts = AV_NOPTS_VALUE;
    double lastPts = -1;
    double frameStep = 1.0 / 30.0;
    bool drained = false;   // the demuxer reached the end and the decoder was told so
    bool pending = false;   // `frame` holds a decoded picture not yet handed out
    VideoLimits limits;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        // The demuxer goes before io because it reads through it. With custom I/O, closing the
        // format leaves io alone, so it is freed here by hand, and the buffer is taken from
        // io->buffer because FFmpeg may have replaced the one allocated in Open.
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Receives the next decoded picture into `frame`, feeding packets as needed.
    // 0 on a picture, AVERROR_EOF at the end, another negative code on failure.
    int Decode(int packetBudget) {
        for (;;) {
            // The decoder is asked first and fed only when it answers EAGAIN, since one packet may
            // yield no picture yet or several.
            int rc = avcodec_receive_frame(decoder, frame);
            if (rc == 0) return 0;
            if (rc == AVERROR_EOF) return AVERROR_EOF;
            if (rc != AVERROR(EAGAIN)) return rc;
            if (drained) return AVERROR_EOF;
            rc = av_read_frame(format, packet);
            if (rc < 0) {
                // Any read failure counts as the end of the clip. The null packet makes the
                // decoder give out the pictures it still holds back, and the following receives
                // return those until AVERROR_EOF.
                drained = true;
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            // Only packets of the video stream use up the budget. With a budget of 64, the 64th is
            // still sent and the 65th ends the call.
            if (packetBudget-- <= 0) {
                av_packet_unref(packet);
                return AVERROR_INVALIDDATA;
            }
            rc = avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            // A broken packet mid-stream is skipped like players do; the next key frame recovers.
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) return rc;
        }
    }

    // Turns the frame's timestamp into seconds: with startPts 1000, a time base of 1/1000 and a
    // timestamp of 1500 the result is 0.5. A picture without a timestamp follows the previous one
    // by frameStep, or gets 0 while lastPts is still -1. A timestamp before startPts is clamped to
    // 0.
    double FramePts() {
        std::int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return lastPts < 0 ? 0.0 : lastPts + frameStep;
        if (startPts == AV_NOPTS_VALUE) startPts = ts;
        double pts = static_cast<double>(ts - startPts) * timeBase;
        return std::max(pts, 0.0);
    }
};

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
VideoFile::~VideoFile() = default;

std::unique_ptr<VideoFile> VideoFile::Open(std::vector<std::uint8_t> bytes, const VideoLimits& limits,
                                           std::string& error) {
    // FFmpeg's own messages about a broken file would go to standard error from the worker; the
    // player reports the outcome itself, once.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    if (bytes.empty()) {
        error = "empty file";
        return nullptr;
    }
    if (bytes.size() > limits.maxFileBytes) {
        error = "too large: " + std::to_string(bytes.size()) + " bytes";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Impl& d = *impl;
    d.limits = limits;
    d.input.bytes = std::move(bytes);

    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferBytes));
    d.io = avio_alloc_context(buffer, IoBufferBytes, 0, &d.input, &MemoryInput::Read, nullptr, &MemoryInput::Seek);
    d.format = avformat_alloc_context();
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!buffer || !d.io || !d.format || !d.packet || !d.frame) {
        // io takes over the buffer only when its allocation succeeds; with io null the destructor
        // would not free it.
        if (!d.io) av_free(buffer);
        error = "out of memory";
        return nullptr;
    }
    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The lists are copied with av_strdup because the context frees these strings itself. The
    // protocol list matches no protocol name, which leaves pb as the input.
    d.format->format_whitelist = av_strdup(ContainerWhitelist);
    d.format->codec_whitelist = av_strdup(CodecWhitelist);
    d.format->protocol_whitelist = av_strdup("none");
    d.format->max_streams = 16;
    int rc = avformat_open_input(&d.format, nullptr, nullptr, nullptr);
    if (rc < 0) {
        // avformat_open_input frees the context on failure.
        error = "not a video file, or cut short (" + AvError(rc) + ")";
        return nullptr;
    }
    if ((rc = avformat_find_stream_info(d.format, nullptr)) < 0) {
        error = "damaged (" + AvError(rc) + ")";
        return nullptr;
    }
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.stream < 0) {
        error = "no video stream";
        return nullptr;
    }
    AVStream* stream = d.format->streams[d.stream];
    AVCodecParameters* par = stream->codecpar;
    if (std::find(std::begin(AllowedCodecs), std::end(AllowedCodecs), par->codec_id) == std::end(AllowedCodecs)) {
        error = std::string("unsupported video codec ") + avcodec_get_name(par->codec_id);
        return nullptr;
    }
    if (par->width <= 0 || par->height <= 0 || par->width > limits.maxWidth || par->height > limits.maxHeight) {
        error = "picture size " + std::to_string(par->width) + "x" + std::to_string(par->height) + " out of range";
        return nullptr;
    }
    if (stream->time_base.num <= 0 || stream->time_base.den <= 0) {
        error = "damaged (no time base)";
        return nullptr;
    }
    d.timeBase = av_q2d(stream->time_base);
    double duration = 0;
    // The two durations use different units: the stream's counts ticks of its time base, so 900000
    // ticks at 1/90000 are 10 s, while the container's, used when the stream has none, counts
    // AV_TIME_BASE units per second.
    if (stream->duration > 0) duration = static_cast<double>(stream->duration) * d.timeBase;
    else if (d.format->duration > 0) duration = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    // The negated comparison refuses NaN along with zero.
    if (!(duration > 0) || !std::isfinite(duration)) {
        error = "damaged (no duration)";
        return nullptr;
    }
    if (duration > limits.maxSeconds) {
        error = "too long: " + Seconds(duration) + " (at most " + Seconds(limits.maxSeconds) + ")";
        return nullptr;
    }

    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    d.decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!d.decoder || avcodec_parameters_to_context(d.decoder, par) < 0) {
        error = std::string("no decoder for ") + avcodec_get_name(par->codec_id);
        return nullptr;
    }
    // The player's worker is the decoding thread; the codec adds none of its own.
    d.decoder->thread_count = 1;
    d.decoder->codec_whitelist = av_strdup(CodecWhitelist);
    if ((rc = avcodec_open2(d.decoder, codec, nullptr)) < 0) {
        error = "damaged (" + AvError(rc) + ")";
        return nullptr;
    }

    AVRational rate = av_guess_frame_rate(d.format, stream, nullptr);
    double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // A rate outside this range is treated as unknown: frameRate is reported as 0 and frameStep
    // keeps its default of 1/30 s.
    if (fps > 0 && fps <= 240) d.frameStep = 1.0 / fps;
    else fps = 0;

    // The first picture proves the clip plays; it is handed out by the first Next.
    rc = d.Decode(FirstFramePackets);
    if (rc < 0) {
        error = rc == AVERROR_EOF ? "damaged (no picture)" : "damaged (" + AvError(rc) + ")";
        return nullptr;
    }
    d.pending = true;

    auto file = std::unique_ptr<VideoFile>(new VideoFile(std::move(impl)));
    // The smaller ratio wins, which keeps the proportions, and the 1.0 prevents enlarging. A
    // 3840x1600 clip with output limits of 1920x1080 has ratios 0.5 and 0.675 and becomes
    // 1920x800.
    double scale = std::min({1.0, static_cast<double>(limits.outputMaxWidth) / par->width,
                             static_cast<double>(limits.outputMaxHeight) / par->height});
    file->info.codedWidth = par->width;
    file->info.codedHeight = par->height;
    file->info.width = std::max(1, static_cast<int>(std::lround(par->width * scale)));
    file->info.height = std::max(1, static_cast<int>(std::lround(par->height * scale)));
    file->info.duration = duration;
    file->info.frameRate = fps;
    return file;
}

VideoFile::Step VideoFile::Next(double& pts, std::string& error) {
    Impl& d = *impl;
    // While pending is set, the picture Open decoded is still in frame; decoding now would
    // overwrite it and lose the start of the clip.
    if (!d.pending) {
        int rc = d.Decode(1 << 20);
        if (rc == AVERROR_EOF) return Step::End;
        if (rc < 0) {
            error = "damaged (" + AvError(rc) + ")";
            return Step::Failed;
        }
    }
    d.pending = false;
    pts = d.FramePts();
    d.lastPts = pts;
    return Step::Frame;
}

bool VideoFile::Convert(std::span<std::uint8_t> rgba, std::string& error) {
    Impl& d = *impl;
    AVFrame* f = d.frame;
    // The picture size can change after the header that Open checked, so the limits are applied
    // again to the frame itself. A different size within them is accepted: the output stays
    // info.width by info.height, so the buffer size holds for the whole clip.
    if (f->width <= 0 || f->height <= 0 || f->width > d.limits.maxWidth || f->height > d.limits.maxHeight) {
        error = "picture size changed to " + std::to_string(f->width) + "x" + std::to_string(f->height);
        return false;
    }
    if (rgba.size() < FrameBufferBytes()) {
        error = "frame buffer too small";
        return false;
    }
    // The call returns the same context while size and format stay the same and otherwise frees it
    // and makes a new one, so the result has to replace d.scaler.
    d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), info.width,
                                    info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) {
        error = "unsupported picture format";
        return false;
    }
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {info.width * 4, 0, 0, 0};
    sws_scale(d.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    return true;
}

// For 640x360 this gives 640 * 361 * 4 + 64 = 924224 bytes, against 921600 for the picture alone.
std::size_t VideoFile::FrameBufferBytes() const {
    // One spare row and a vector's width beyond the picture.
    return static_cast<std::size_t>(info.width) * (info.height + 1) * 4 + 64;
}

bool VideoFile::Rewind() {
    Impl& d = *impl;
    d.pending = false;
    d.drained = false;
    d.lastPts = -1;
    // The first seek goes by the video stream's own timestamps; if it fails, the second lets
    // FFmpeg choose the stream and accepts any position up to 0.
    if (av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(d.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Flushing drops the pictures and references from before the seek. It also ends the draining
    // state, without which the decoder would take no more packets after the end was reached.
    avcodec_flush_buffers(d.decoder);
    return true;
}

}  // namespace Engine
