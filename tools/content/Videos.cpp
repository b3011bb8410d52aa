// Placeholder videos: WebM (VP8) made with FFmpeg's libraries, bit-exact so that runs agree.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "Gen.h"

namespace gen {

namespace {

// frames of w x h; colour(i, &y, &u, &v) gives the flat colour of frame i.
void encodeWebm(Output& out, const std::string& rel, int w, int h, int fps, int frames,
                void (*colour)(int, int, uint8_t&, uint8_t&, uint8_t&))
{
    // The muxer writes to a named file, so the video is built in a ".part" file beside its final
    // place, read back, removed and handed to out.write. The final path is reached only through
    // Output, after encoding has finished.
    const std::string tmp = out.root() + "/" + rel + ".part";
    std::filesystem::create_directories(std::filesystem::path(tmp).parent_path());
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_VP8);
    if (!codec)
        throw std::runtime_error("no VP8 encoder in this FFmpeg");
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "webm", tmp.c_str()) < 0 || !fmt)
        throw std::runtime_error("no WebM muxer in this FFmpeg");
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = w;
    ctx->height = h;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the frame number serves directly as its pts: at 24 fps, frame 12
    // stands at 0.5 s.
    ctx->time_base = AVRational{1, fps};
    ctx->framerate = AVRational{fps, 1};
    ctx->bit_rate = 100000;
    ctx->gop_size = fps;
    // One encoder thread keeps the bytes independent of how threads are scheduled; the two
    // BITEXACT flags cover the muxer and the codec.
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        throw std::runtime_error("cannot open the VP8 encoder");
    avcodec_parameters_from_context(st->codecpar, ctx);
    // Only a request: avformat_write_header may put another time base in the stream, so packets
    // are rescaled later.
    st->time_base = ctx->time_base;
    if (avio_open(&fmt->pb, tmp.c_str(), AVIO_FLAG_WRITE) < 0)
        throw std::runtime_error("cannot write " + tmp);
    if (avformat_write_header(fmt, nullptr) < 0)
        throw std::runtime_error("cannot write the WebM header");
    AVFrame* frame = av_frame_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = w;
    frame->height = h;
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    // Takes every packet that is ready. A non-zero result ends the loop, usually because the
    // encoder wants another frame or has been emptied.
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            // With a stream time base of 1/1000, pts 12 at 24 fps becomes 500.
            av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold the buffer of the frame sent before; this gives the frame its
        // own copy in that case, so painting cannot alter a picture in use.
        av_frame_make_writable(frame);
        uint8_t y, u, v;
        colour(i, frames, y, u, v);
        // Rows are linesize bytes apart, which padding can make more than w.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                frame->data[0][r * frame->linesize[0] + c] = y;
        // In YUV420P the chroma planes have half the width and height: 64x36 luma goes with 32x18
        // chroma. Width and height should be even.
        for (int r = 0; r < h / 2; ++r)
            for (int c = 0; c < w / 2; ++c) {
                frame->data[1][r * frame->linesize[1] + c] = u;
                frame->data[2][r * frame->linesize[2] + c] = v;
            }
        frame->pts = i;
        avcodec_send_frame(ctx, frame);
        drain();
    }
    // A null frame tells the encoder that no more input comes, so the last drain also gets the
    // packets it held back.
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_write_trailer(fmt);
    avio_closep(&fmt->pb);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avformat_free_context(fmt);
    std::string bytes = readFile(tmp);
    std::filesystem::remove(tmp);
    out.write(rel, bytes);
}

void videos(Output& out)
{
    av_log_set_level(AV_LOG_ERROR);
    encodeWebm(out, "assets/videos/daWeirdVid/dontDelete.webm", 64, 36, 24, 24,
               [](int, int, uint8_t& y, uint8_t& u, uint8_t& v) {
                   y = 16;
                   u = v = 128;
               });
    // A short colour loop for tests of video playback.
    encodeWebm(out, "assets/videos/sampleLoop.webm", 64, 36, 24, 48, [](int i, int n, uint8_t& y, uint8_t& u, uint8_t& v) {
        // Integer arithmetic: over the 48 frames y climbs from 40 to 196, u from 90 to 168, and v
        // falls from 200 to 122.
        y = uint8_t(40 + 160 * i / n);
        u = uint8_t(90 + 80 * i / n);
        v = uint8_t(200 - 80 * i / n);
    });
}

}  // namespace

// Only queues the work; the encoding happens later, on one of main's worker threads.
void addVideoJobs(std::vector<Job>& jobs, const std::string&) { jobs.push_back({"video", "placeholder", videos, 0.3}); }

}  // namespace gen
