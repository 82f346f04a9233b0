/*
 * Encodes solid colours into a video file through FFmpeg. Each colour fills an RGBA buffer, which
 * is converted to YUV 4:2:0, compressed by the encoder and written by the muxer as packets. One
 * local object holds the FFmpeg state, so a return at any step releases what was made up to then.
 * The order is fixed: open the encoder, copy its parameters to the stream, write the header, send
 * the frames, flush, write the trailer.
 */
#include "tests/video/ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace VideoTest {

namespace {

struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    AVStream* stream = nullptr;
    // Runs on early returns too, when some members are still null; the FFmpeg free calls accept
    // that, but `format` is dereferenced here and needs its own check. The stream belongs to
    // `format` and goes with it.
    ~Writer() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Sends one frame, or null to flush, and writes the packets that are ready. One frame may
    // yield none, since encoders hold pictures back: EAGAIN (wants more input) and EOF (fully
    // flushed) therefore count as success.
    int Drain(const AVFrame* input) {
        int rc = avcodec_send_frame(encoder, input);
        if (rc < 0) return rc;
        while ((rc = avcodec_receive_packet(encoder, packet)) == 0) {
            // The encoder counts in 1/fps, but writing the header may have changed the stream's
            // time base. With a stream base of 1/15360, frame 3 at 30 fps becomes 1536.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if ((rc = av_interleaved_write_frame(format, packet)) < 0) return rc;
        }
        return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? 0 : rc;
    }
};

}  // namespace

std::string WriteClip(const std::string& path, const ClipSpec& spec) {
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    const bool webm = std::string(spec.container) == "webm";
    const char* names[] = {webm ? "libvpx-vp9" : "libx264", webm ? "libvpx" : "mpeg4"};
    const AVCodec* codec = nullptr;
    for (const char* name : names)
        if ((codec = avcodec_find_encoder_by_name(name))) break;
    if (!codec) return "this FFmpeg has no suitable video encoder";
    if (avformat_alloc_output_context2(&w.format, nullptr, spec.container, path.c_str()) < 0)
        return "no muxer for " + std::string(spec.container);
    w.stream = avformat_new_stream(w.format, nullptr);
    w.encoder = avcodec_alloc_context3(codec);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.stream || !w.encoder || !w.frame || !w.packet) return "out of memory";
    w.encoder->width = spec.width;
    w.encoder->height = spec.height;
    w.encoder->time_base = AVRational{1, spec.fps};
    w.encoder->framerate = AVRational{spec.fps, 1};
    w.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    w.encoder->gop_size = spec.fps;
    w.encoder->bit_rate = 400000;
    // Such containers keep the codec headers once, in the file header, so the encoder must be told
    // before it is opened.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(codec->name) == "libx264") av_opt_set(w.encoder->priv_data, "preset", "ultrafast", 0);
    if (std::string(codec->name).starts_with("libvpx")) av_opt_set(w.encoder->priv_data, "deadline", "realtime", 0);
    if (avcodec_open2(w.encoder, codec, nullptr) < 0) return std::string("cannot open encoder ") + codec->name;
    avcodec_parameters_from_context(w.stream->codecpar, w.encoder);
    w.stream->time_base = w.encoder->time_base;
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot write " + path;
    if (avformat_write_header(w.format, nullptr) < 0) return "cannot write the header";

    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = spec.width;
    w.frame->height = spec.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) return "out of memory";
    w.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGBA, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(spec.width) * spec.height * 4);
    int64_t pts = 0;
    for (const Rgb& c : spec.colours) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = c.r;
            rgba[i + 1] = c.g;
            rgba[i + 2] = c.b;
            rgba[i + 3] = 255;
        }
        for (int f = 0; f < spec.framesPerColour; ++f) {
            // The encoder may still hold a reference to the previous picture's buffer; writing
            // into it without this would change a frame already sent.
            if (av_frame_make_writable(w.frame) < 0) return "out of memory";
            const std::uint8_t* src[1] = {rgba.data()};
            int stride[1] = {spec.width * 4};
            sws_scale(w.scaler, src, stride, 0, spec.height, w.frame->data, w.frame->linesize);
            // Runs on across colours: with 30 frames per colour at 30 fps, the second colour
            // starts at 30, which is 1.0 s.
            w.frame->pts = pts++;
            if (w.Drain(w.frame) < 0) return "encoding failed";
        }
    }
    // Without this flush the pictures the encoder still holds would be missing from the clip's
    // end.
    if (w.Drain(nullptr) < 0) return "encoding failed";
    if (av_write_trailer(w.format) < 0) return "cannot write the trailer";
    return {};
}

}  // namespace VideoTest
