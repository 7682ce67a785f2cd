// bench_player: a 10 s, 30 frames a second, 1632 x 752 H.264 clip made in the run, played
// through platform::Player (its worker decoding and converting to pictures, the main thread
// showing one picture per tick of the test clock), against a floor measured in the same run: libavcodec
// decoding the same clip with nothing else.
#include "platform/Clock.h"
#include "platform/av/Player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {
// The counts give 300 / 30 = 10 s of video. Both sides are even, as 4:2:0 chroma, halved in each
// direction, needs.
constexpr int kW = 1632, kH = 752, kFps = 30, kFrames = 300;

// Draws each picture with QPainter, converts it to YUV, encodes it and muxes the packets into an
// mp4 at the path. Returns false when the muxer, the encoder, the file or the header cannot be set
// up; later send and write results are not checked.
bool makeClip(const QString &path)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.toUtf8().constData()) < 0)
        return false;
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    AVStream *st = avformat_new_stream(fmt, nullptr);
    AVCodecContext *c = avcodec_alloc_context3(codec);
    c->width = kW;
    c->height = kH;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the frame number itself serves as the timestamp below.
    c->time_base = AVRational{1, kFps};
    c->framerate = AVRational{kFps, 1};
    c->gop_size = kFps;
    c->bit_rate = 4'000'000;
    // Mp4 keeps the H.264 parameter sets in its header, not in the stream. The flag has to be set
    // before the encoder is opened.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    // Copied only after the open, since that is when the encoder fills in the parameter sets the
    // header needs.
    avcodec_parameters_from_context(st->codecpar, c);
    // Only a hint: writing the header may replace it with a finer time base, which is why drain
    // rescales every packet.
    st->time_base = c->time_base;
    if (avio_open(&fmt->pb, path.toUtf8().constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(fmt, nullptr) < 0)
        return false;
    AVFrame *f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = kW;
    f->height = kH;
    av_frame_get_buffer(f, 0);
    AVPacket *pkt = av_packet_alloc();
    // The size is the same on both sides, so this only converts RGB to planar YUV.
    SwsContext *sws = sws_getContext(kW, kH, AV_PIX_FMT_RGB32, kW, kH, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    QImage img(kW, kH, QImage::Format_RGB32);
    // One frame sent may give no packet or several, so this takes whatever is ready and stops when
    // the encoder wants more input or is flushed.
    auto drain = [&] {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    // Hue, square and ellipse change from frame to frame, so the encoder has real motion to code.
    // The square moves 11 pixels a frame and wraps: at frame 149, 1639 % 1632 puts it at 7.
    for (int i = 0; i < kFrames; ++i) {
        img.fill(QColor::fromHsv((i * 3) % 360, 140, 200));
        QPainter p(&img);
        p.fillRect((i * 11) % kW, 200, 300, 300, Qt::white);
        p.drawEllipse(QPoint(kW / 2, kH / 2), 200 + i % 50, 150);
        p.end();
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame a fresh one in that case.
        av_frame_make_writable(f);
        const uint8_t *src[1] = {img.constBits()};
        const int stride[1] = {int(img.bytesPerLine())};
        sws_scale(sws, src, stride, 0, kH, f->data, f->linesize);
        f->pts = i;
        avcodec_send_frame(c, f);
        drain();
    }
    // A null frame flushes the pictures the encoder still holds. Their packets must be written
    // before the trailer, which completes the mp4's index.
    avcodec_send_frame(c, nullptr);
    drain();
    av_write_trailer(fmt);
    sws_freeContext(sws);
    av_packet_free(&pkt);
    av_frame_free(&f);
    avcodec_free_context(&c);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return true;
}

// The floor: demux and decode every frame, nothing else.
double decodeFloor(const QString &path, int *frames)
{
    // Opening and probing the file count towards the time, just as building the player does in
    // playThrough.
    QElapsedTimer t;
    t.start();
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(fmt, nullptr);
    const int s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *dec = avcodec_find_decoder(fmt->streams[s]->codecpar->codec_id);
    AVCodecContext *c = avcodec_alloc_context3(dec);
    avcodec_parameters_to_context(c, fmt->streams[s]->codecpar);
    avcodec_open2(c, dec, nullptr);
    AVPacket *pkt = av_packet_alloc();
    AVFrame *f = av_frame_alloc();
    *frames = 0;
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == s && avcodec_send_packet(c, pkt) == 0)
            while (avcodec_receive_frame(c, f) == 0)
                ++*frames;
        av_packet_unref(pkt);
    }
    // Flushes the frames the decoder held back for reordering; without it the count would fall
    // short.
    avcodec_send_packet(c, nullptr);
    while (avcodec_receive_frame(c, f) == 0)
        ++*frames;
    const double ms = t.nsecsElapsed() / 1e6;
    av_frame_free(&f);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    avformat_close_input(&fmt);
    return ms;
}

// Returns the milliseconds to show the whole clip, stepping the test clock by hand so that speed
// depends on the work and not on real time. The clock is set back to 0 before the player is built,
// so each round starts alike.
double playThrough(const QString &path, int *frames)
{
    platform::Clock::useTestClock(0);
    QElapsedTimer t;
    t.start();
    platform::Player player(path);
    // Each tick of the clock makes one more picture due; the worker decodes and converts it
    // while the main thread waits for its arrival.
    auto waitFor = [&](int shown) {
        QElapsedTimer guard;
        guard.start();
        while (player.framesShown() < shown && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // The first picture is awaited before play and without a tick, so the loop needs only 299
    // ticks to reach 300.
    waitFor(1);
    player.play();
    for (int i = 1; i < kFrames; ++i) {
        platform::Clock::advance(1.0 / kFps);
        waitFor(i + 1);
    }
    *frames = player.framesShown();
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    if (!makeClip(path)) {
        std::fprintf(stderr, "bench_player: could not make the clip\n");
        return 1;
    }
    int floorFrames = 0, playerFrames = 0;
    double floorMs = 1e9, playerMs = 1e9;
    // The fastest of three rounds is kept for each side, which filters out disturbance from the
    // rest of the machine. The frame counts are those of the last round.
    for (int round = 0; round < 3; ++round) {
        floorMs = std::min(floorMs, decodeFloor(path, &floorFrames));
        playerMs = std::min(playerMs, playThrough(path, &playerFrames));
    }
    std::printf("decode floor: %d frames in %.1f ms\n", floorFrames, floorMs);
    std::printf("player: %d frames in %.1f ms\n", playerFrames, playerMs);
    const double perFrame = playerFrames > 0 ? playerMs / playerFrames : 0;
    // A floor that could not open the clip returns -1, which the minimum keeps, and the ratio then
    // prints as 0.
    std::printf("player/decode ratio %.2f (%.2f ms a frame of %.1f)\n", floorMs > 0 ? playerMs / floorMs : 0,
                perFrame, 1000.0 / kFps);
    // One missing picture is tolerated: 299 shown passes, 298 fails.
    return playerFrames >= kFrames - 1 ? 0 : 1;
}
