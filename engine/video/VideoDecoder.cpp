#include "video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/BitmapData.h"

namespace {

// A few frames ahead is enough to hide decode time without holding much memory.
constexpr size_t kQueueFrames = 4;
// Consecutive decode errors after which a damaged stream is taken as ended.
constexpr int kMaxErrors = 32;
// The scaler's vector code writes whole blocks of pixels, past the end of the last row of a
// picture whose width is not a multiple of the block; the picture buffer has room for that.
constexpr size_t kScalerSlack = 256;

struct Frame
{
    double pts = 0;
    double end = 0;
    std::vector<uint8_t> rgba;  // the picture, then kScalerSlack bytes nobody reads
};

}  // namespace

struct VideoDecoder::Impl
{
    AVFormatContext* fmt = nullptr;
    AVCodecContext* ctx = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startPts = 0;
    int w = 0, h = 0;
    double fps = 0;
    double containerLength = 0;

    // Worker side (decoder state is only touched by the worker while it runs).
    bool flushed = false;
    double lastEnd = 0;

    std::thread worker;
    mutable std::mutex m;
    std::condition_variable cv;
    std::deque<Frame> queue;
    bool eof = false;
    bool quit = false;
    double decodedEnd = 0;  // end of the last decoded frame, under m

    // Main-thread side.
    bool haveCurrent = false;
    double currentEnd = 0;
    int shown = 0;

    ~Impl() { close(); }

    void close()
    {
        stopWorker();
        sws_freeContext(sws);
        sws = nullptr;
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
        stream = -1;
        w = h = 0;
        fps = containerLength = 0;
        resetPlayback();
    }

    void resetPlayback()
    {
        queue.clear();
        eof = false;
        quit = false;
        decodedEnd = 0;
        flushed = false;
        lastEnd = 0;
        haveCurrent = false;
        currentEnd = 0;
        shown = 0;
    }

    void startWorker()
    {
        quit = false;
        worker = std::thread([this] { run(); });
    }

    void stopWorker()
    {
        if (!worker.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
        }
        cv.notify_all();
        worker.join();
    }

    void run()
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [this] { return quit || queue.size() < kQueueFrames; });
                if (quit) return;
            }
            Frame f;
            bool got = decodeNext(f);
            {
                std::lock_guard<std::mutex> lock(m);
                if (got) {
                    decodedEnd = std::max(decodedEnd, f.end);
                    queue.push_back(std::move(f));
                } else {
                    eof = true;
                }
            }
            cv.notify_all();
            if (!got) return;
        }
    }

    // The next frame in display order, converted; false at the end of the stream (or when it is
    // too damaged to go on).
    bool decodeNext(Frame& out)
    {
        int errors = 0;
        for (;;) {
            int r = avcodec_receive_frame(ctx, frame);
            if (r == 0) {
                convert(out);
                av_frame_unref(frame);
                return true;
            }
            if (r == AVERROR_EOF) return false;
            if (r != AVERROR(EAGAIN)) {
                if (++errors > kMaxErrors) return false;
            }
            if (flushed) {
                if (r == AVERROR(EAGAIN)) return false;
                continue;
            }
            r = av_read_frame(fmt, pkt);
            if (r < 0) {
                // End of file or a read error: let the decoder give out what it still holds.
                avcodec_send_packet(ctx, nullptr);
                flushed = true;
                continue;
            }
            if (pkt->stream_index == stream) {
                if (avcodec_send_packet(ctx, pkt) < 0 && ++errors > kMaxErrors) {
                    av_packet_unref(pkt);
                    return false;
                }
            }
            av_packet_unref(pkt);
        }
    }

    void convert(Frame& out)
    {
        const double frameTime = fps > 0 ? 1.0 / fps : 0;
        int64_t ts = frame->best_effort_timestamp;
        double pts = ts == AV_NOPTS_VALUE ? lastEnd : double(ts - startPts) * av_q2d(timeBase);
        if (pts < 0) pts = 0;
        double dur = frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(timeBase) : frameTime;
        out.pts = pts;
        out.end = pts + dur;
        lastEnd = out.end;

        const size_t bytes = size_t(w) * size_t(h) * 4;
        out.rgba.assign(bytes + kScalerSlack, 0);
        auto opaque = [&] {
            // Video has no transparency; FFmpeg leaves alpha opaque, this keeps it so for any format.
            for (size_t i = 3; i < bytes; i += 4) out.rgba[i] = 255;
        };
        if (frame->width != w || frame->height != h || frame->format < 0) {
            // A damaged frame of another size: shown black rather than read out of bounds.
            opaque();
            return;
        }
        sws = sws_getCachedContext(sws, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
        if (sws) {
            uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {w * 4, 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
        }
        opaque();
    }
};

VideoDecoder::VideoDecoder() : impl(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& path, std::string& error)
{
    // The caller reports failures in its own words; FFmpeg's own lines would only be noise.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    close();
    Impl& d = *impl;
    auto fail = [&](const std::string& why) {
        error = why + ": " + path;
        d.close();
        return false;
    };
    // Read as WebM whatever the bytes claim to be: its streams are all declared in its header, so
    // the cap below reaches every decoder the probing opens (a container that adds streams while
    // it is probed would get uncapped ones).
    if (avformat_open_input(&d.fmt, path.c_str(), av_find_input_format("webm"), nullptr) < 0)
        return fail("cannot open video");
    // Reading the stream information decodes a few frames with decoders of its own: the cap
    // holds for them too.
    std::vector<AVDictionary*> probeOptions(d.fmt->nb_streams, nullptr);
    for (AVDictionary*& o : probeOptions) av_dict_set_int(&o, "max_pixels", VideoDecoder::maxPixels, 0);
    const int probed = avformat_find_stream_info(d.fmt, probeOptions.empty() ? nullptr : probeOptions.data());
    for (AVDictionary*& o : probeOptions) av_dict_free(&o);
    if (probed < 0) return fail("cannot read video");
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d.stream < 0 || !codec) return fail("no video track to decode");
    AVStream* st = d.fmt->streams[d.stream];
    d.ctx = avcodec_alloc_context3(codec);
    if (!d.ctx || avcodec_parameters_to_context(d.ctx, st->codecpar) < 0) return fail("cannot set up the decoder");
    // The worker is the decoding thread; small background videos need no more.
    d.ctx->thread_count = 1;
    d.ctx->max_pixels = VideoDecoder::maxPixels;
    if (avcodec_open2(d.ctx, codec, nullptr) < 0) return fail("cannot open the decoder");
    d.w = d.ctx->width;
    d.h = d.ctx->height;
    if (d.w <= 0 || d.h <= 0 || d.w > VideoDecoder::maxSide || d.h > VideoDecoder::maxSide || int64_t(d.w) * d.h > VideoDecoder::maxPixels)
        return fail("bad video size");
    d.timeBase = st->time_base;
    if (d.timeBase.num <= 0 || d.timeBase.den <= 0) d.timeBase = AVRational{1, 1000};
    d.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    d.fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (d.fmt->duration != AV_NOPTS_VALUE && d.fmt->duration > 0)
        d.containerLength = double(d.fmt->duration) / AV_TIME_BASE;
    else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        d.containerLength = double(st->duration) * av_q2d(d.timeBase);
    d.frame = av_frame_alloc();
    d.pkt = av_packet_alloc();
    if (!d.frame || !d.pkt) return fail("out of memory");
    d.resetPlayback();
    d.startWorker();
    return true;
}

void VideoDecoder::close()
{
    impl->close();
}

bool VideoDecoder::isOpen() const
{
    return impl->fmt != nullptr;
}

int VideoDecoder::width() const
{
    return impl->w;
}

int VideoDecoder::height() const
{
    return impl->h;
}

double VideoDecoder::frameRate() const
{
    return impl->fps;
}

double VideoDecoder::length() const
{
    const Impl& d = *impl;
    {
        std::lock_guard<std::mutex> lock(d.m);
        if (d.eof) return d.decodedEnd;
    }
    // WebM durations stop at the start of the last frame; its own length comes on top.
    if (d.containerLength > 0) return d.containerLength + (d.fps > 0 ? 1.0 / d.fps : 0);
    return 0;
}

bool VideoDecoder::present(double time, BitmapData& target, int maxSkip)
{
    Impl& d = *impl;
    if (!isOpen()) return false;
    Frame pick;
    bool picked = false;
    int taken = 0;
    {
        std::unique_lock<std::mutex> lock(d.m);
        for (;;) {
            // Waits for the frame after the current one; the end of the stream also answers.
            d.cv.wait(lock, [&] { return !d.queue.empty() || d.eof; });
            if (d.queue.empty()) break;
            const Frame& next = d.queue.front();
            // The first frame shows from time 0 whatever its stamp; later ones at their time.
            if (d.haveCurrent && next.pts > time + 1e-9) break;
            if (picked && taken > maxSkip) break;
            pick = std::move(d.queue.front());
            d.queue.pop_front();
            d.cv.notify_all();  // room for the worker, which may be waiting on a full queue
            picked = true;
            ++taken;
            d.haveCurrent = true;
            d.currentEnd = pick.end;
        }
    }
    d.cv.notify_all();
    if (!picked) return false;
    d.shown += taken;
    if (target.width() == d.w && target.height() == d.h) {
        std::memcpy(target.mutableData(), pick.rgba.data(), size_t(d.w) * size_t(d.h) * 4);
        target.touch();
    }
    return true;
}

bool VideoDecoder::finished(double time) const
{
    const Impl& d = *impl;
    if (!isOpen()) return true;
    std::lock_guard<std::mutex> lock(d.m);
    return d.eof && d.queue.empty() && time + 1e-9 >= d.currentEnd;
}

void VideoDecoder::restart()
{
    Impl& d = *impl;
    if (!isOpen()) return;
    d.stopWorker();
    av_seek_frame(d.fmt, d.stream, d.startPts, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(d.ctx);
    d.resetPlayback();
    d.startWorker();
}

int VideoDecoder::framesShown() const
{
    return impl->shown;
}
