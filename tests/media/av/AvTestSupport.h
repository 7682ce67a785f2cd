/*
 * Encodes small MP4 files with FFmpeg for the tests and reads picture numbers back from decoded
 * images. writeClip paints each picture with QPainter, converts it to YUV, encodes it with libx264
 * and interleaves it with an AAC tone generated up to the same moment. levelOf turns a base-12
 * digit into a grey, writeClip paints two such digits, and frameNumber reverses the step. The
 * greys lie far enough apart to be read after lossy encoding.
 */
#pragma once

// Movies made in the test: every picture carries its number in two grey squares (read back
// with frameNumber), the sound is a 440 Hz tone.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace av_test {

// By default 60 pictures with key frames at 0, 15, 30 and 45. Tests fill it with designated
// initialisers, which must follow the order of these fields.
struct ClipShape {
    double seconds = 2;
    int width = 320;
    int height = 180;
    int fps = 30;
    int gop = 15; // pictures between key frames
    bool sound = true;
    int rotation = 0; // counter-clockwise degrees, as FFmpeg sets a display matrix
    bool indexFirst = false;
};

// Twelve greys from 16 to 214 in steps of 18, so a digit is misread only when the grey drifts by
// about 9 or more.
inline int levelOf(int n)
{
    return 16 + (n % 12) * 18;
}

// The picture number painted by writeClip (up to 143).
inline int frameNumber(const QImage &img)
{
    // The two squares cover 40 x 20 points. A null image also ends here, so -1 can mean that there
    // is no picture yet.
    if (img.width() < 40 || img.height() < 20)
        return -1;
    // Samples well inside a square, away from edges smeared by compression, and rounds to the
    // nearest level: a grey of 73 gives 3.17 and so 3.
    auto read = [&](int x) {
        const int v = qGray(img.pixel(x, 8));
        return std::clamp(int(std::lround((v - 16) / 18.0)), 0, 11);
    };
    // The left square is the low digit. Picture 43 is 3 x 12 + 7, painted as greys 142 and 70.
    // From 144 on the numbers start over, so picture 150 reads as 6.
    return read(8) + 12 * read(28);
}

inline bool writeClip(const QString &path, const ClipShape &shape)
{
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext *fmt = nullptr;
    const QByteArray p = path.toUtf8();
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", p.constData()) < 0)
        return false;
    const AVCodec *vcodec = avcodec_find_encoder_by_name("libx264");
    AVStream *vs = avformat_new_stream(fmt, nullptr);
    AVCodecContext *vc = avcodec_alloc_context3(vcodec);
    vc->width = shape.width;
    vc->height = shape.height;
    vc->pix_fmt = AV_PIX_FMT_YUV420P;
    vc->time_base = AVRational{1, shape.fps};
    vc->framerate = AVRational{shape.fps, 1};
    vc->gop_size = shape.gop;
    // Together with scenecut=0 below this fixes key frames at exact multiples of gop; the tests
    // for tolerances count on those places.
    vc->keyint_min = shape.gop;
    // Without B-frames the packets leave the encoder in display order.
    vc->max_b_frames = 0;
    // MP4 keeps the codec headers in the container instead of in the stream, so the flag has to be
    // set before the encoder is opened.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(vc->priv_data, "preset", "ultrafast", 0);
    av_opt_set(vc->priv_data, "crf", "12", 0);
    av_opt_set(vc->priv_data, "x264-params", "scenecut=0", 0);
    if (avcodec_open2(vc, vcodec, nullptr) < 0)
        return false;
    // Has to follow the opening, which is when the encoder produces the headers copied here.
    avcodec_parameters_from_context(vs->codecpar, vc);
    vs->time_base = vc->time_base;
    if (shape.rotation) {
        // A display matrix is nine 32-bit integers, 36 bytes. It must be attached before the
        // header is written.
        auto *m = reinterpret_cast<int32_t *>(av_stream_new_side_data(vs, AV_PKT_DATA_DISPLAYMATRIX, 36));
        av_display_rotation_set(m, shape.rotation);
    }
    AVStream *as = nullptr;
    AVCodecContext *ac = nullptr;
    if (shape.sound) {
        const AVCodec *acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        as = avformat_new_stream(fmt, nullptr);
        ac = avcodec_alloc_context3(acodec);
        ac->sample_fmt = AV_SAMPLE_FMT_FLTP;
        ac->sample_rate = 48000;
        av_channel_layout_default(&ac->ch_layout, 1);
        ac->bit_rate = 96000;
        ac->time_base = AVRational{1, 48000};
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(ac, acodec, nullptr) < 0)
            return false;
        avcodec_parameters_from_context(as->codecpar, ac);
        as->time_base = ac->time_base;
    }
    if (avio_open(&fmt->pb, p.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    AVDictionary *opts = nullptr;
    // Makes the muxer move the index in front of the data in a second pass when the trailer is
    // written.
    if (shape.indexFirst)
        av_dict_set(&opts, "movflags", "+faststart", 0);
    if (avformat_write_header(fmt, &opts) < 0)
        return false;
    av_dict_free(&opts);
    AVPacket *pkt = av_packet_alloc();
    // Takes packets until the encoder wants more input or is flushed. The muxer may have changed
    // the stream's time base while writing the header, so times are converted: with 1/15360,
    // picture 1 of a 30 a second clip becomes 512. The write takes over the packet's data and
    // leaves pkt blank for the next round.
    auto drain = [&](AVCodecContext *c, AVStream *st) {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    AVFrame *vf = av_frame_alloc();
    vf->format = AV_PIX_FMT_YUV420P;
    vf->width = shape.width;
    vf->height = shape.height;
    av_frame_get_buffer(vf, 0);
    SwsContext *sws = sws_getContext(shape.width, shape.height, AV_PIX_FMT_RGB32, shape.width, shape.height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame *af = nullptr;
    if (ac) {
        af = av_frame_alloc();
        af->format = AV_SAMPLE_FMT_FLTP;
        af->sample_rate = 48000;
        av_channel_layout_default(&af->ch_layout, 1);
        // The encoder takes frames of exactly this many samples, and the buffer below is sized
        // from it.
        af->nb_samples = ac->frame_size;
        av_frame_get_buffer(af, 0);
    }
    const int frames = int(shape.seconds * shape.fps + 0.5);
    int64_t samples = 0;
    QImage img(shape.width, shape.height, QImage::Format_RGB32);
    for (int i = 0; i < frames; ++i) {
        img.fill(QColor(40, 90, 160));
        QPainter painter(&img);
        painter.fillRect(0, 0, 20, 20, QColor(levelOf(i), levelOf(i), levelOf(i)));
        painter.fillRect(20, 0, 20, 20, QColor(levelOf(i / 12), levelOf(i / 12), levelOf(i / 12)));
        painter.fillRect((i * 5) % shape.width, shape.height / 2, 30, 30, Qt::white);
        // The painter must be done with the image before its bits are read.
        painter.end();
        // The encoder may still hold the previous picture's buffer; this gives the frame its own
        // copy in that case.
        av_frame_make_writable(vf);
        const uint8_t *src[1] = {img.constBits()};
        const int stride[1] = {int(img.bytesPerLine())};
        sws_scale(sws, src, stride, 0, shape.height, vf->data, vf->linesize);
        vf->pts = i;
        avcodec_send_frame(vc, vf);
        drain(vc, vs);
        // Sound keeps pace with the end of the current picture. After picture 0 at 30 a second
        // 1600 samples are due, so two frames of 1024 are sent.
        while (ac && samples < int64_t((i + 1) * 48000.0 / shape.fps)) {
            av_frame_make_writable(af);
            auto *d = reinterpret_cast<float *>(af->data[0]);
            // The phase comes from the running sample count, so the tone goes on without a jump
            // between frames.
            for (int k = 0; k < af->nb_samples; ++k)
                d[k] = 0.4f * float(std::sin(2 * M_PI * 440.0 * double(samples + k) / 48000));
            af->pts = samples;
            samples += af->nb_samples;
            avcodec_send_frame(ac, af);
            drain(ac, as);
        }
    }
    // A null frame makes the encoder release what it still holds; without it the last packets
    // would be missing from the file.
    avcodec_send_frame(vc, nullptr);
    drain(vc, vs);
    if (ac) {
        avcodec_send_frame(ac, nullptr);
        drain(ac, as);
    }
    av_write_trailer(fmt);
    sws_freeContext(sws);
    av_frame_free(&vf);
    av_frame_free(&af);
    av_packet_free(&pkt);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return true;
}

} // namespace av_test
