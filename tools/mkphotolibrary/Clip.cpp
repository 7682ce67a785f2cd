/*
 * Synthesises a short MP4 with FFmpeg and no input media: pictures come from integer arithmetic on
 * the pixel position, sound from a sine wave, both varied by seed. writeClip opens two encoders
 * and the output file, then feeds whichever stream is behind in time, while drain moves finished
 * packets to the muxer. The contexts belong to one Out object, so an early return releases them
 * through its destructor.
 */
#include "Clip.h"

#include <QFile>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// Owns the two encoders and the muxer. The streams belong to oc and go with it, so they are not
// freed here.
struct Out {
    AVFormatContext *oc = nullptr;
    AVCodecContext *venc = nullptr, *aenc = nullptr;
    AVStream *vs = nullptr, *as = nullptr;
    ~Out()
    {
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        if (oc) {
            // pb is still null when setup fails before avio_open. It has to be closed first,
            // because the pointer lives inside oc.
            if (oc->pb)
                avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
};

// Sends one frame, or null to start the final flush, then takes every packet that is ready. EAGAIN
// (wants more input) and EOF (fully flushed) are the normal ends; another code is a failure.
bool drain(Out &o, AVCodecContext *enc, AVStream *st, AVFrame *frame)
{
    if (avcodec_send_frame(enc, frame) < 0)
        return false;
    AVPacket *pkt = av_packet_alloc();
    int rc = 0;
    while ((rc = avcodec_receive_packet(enc, pkt)) >= 0) {
        // The muxer may replace the stream's time base when it writes the header. With 1/15360,
        // for instance, frame 15 at 1/15 becomes 15360.
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves pkt blank, so one packet serves the
        // whole loop.
        av_interleaved_write_frame(o.oc, pkt);
    }
    av_packet_free(&pkt);
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

} // namespace

bool writeClip(const QString &path, double seconds, int width, int height, int seed)
{
    Out o;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&o.oc, nullptr, "mp4", file.constData()) < 0)
        return false;
    const AVCodec *vc = avcodec_find_encoder_by_name("libx264");
    if (!vc)
        vc = avcodec_find_encoder(AV_CODEC_ID_H264);
    const AVCodec *ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!vc || !ac)
        return false;
    const int fps = 15;
    o.vs = avformat_new_stream(o.oc, nullptr);
    o.venc = avcodec_alloc_context3(vc);
    o.venc->width = width;
    o.venc->height = height;
    o.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    o.venc->time_base = AVRational{1, fps};
    o.venc->framerate = AVRational{fps, 1};
    o.venc->gop_size = fps;
    o.venc->profile = FF_PROFILE_H264_BASELINE;
    av_opt_set(o.venc->priv_data, "preset", "veryfast", 0);
    av_opt_set(o.venc->priv_data, "profile", "baseline", 0);
    // MP4 keeps codec headers in the file header, not in the stream. The flag must be set before
    // the encoder is opened.
    if (o.oc->oformat->flags & AVFMT_GLOBALHEADER)
        o.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(o.venc, vc, nullptr) < 0)
        return false;
    avcodec_parameters_from_context(o.vs->codecpar, o.venc);
    o.vs->time_base = o.venc->time_base;

    o.as = avformat_new_stream(o.oc, nullptr);
    o.aenc = avcodec_alloc_context3(ac);
    o.aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    o.aenc->sample_rate = 44100;
    o.aenc->bit_rate = 64000;
    av_channel_layout_default(&o.aenc->ch_layout, 1);
    o.aenc->time_base = AVRational{1, 44100};
    if (o.oc->oformat->flags & AVFMT_GLOBALHEADER)
        o.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(o.aenc, ac, nullptr) < 0)
        return false;
    avcodec_parameters_from_context(o.as->codecpar, o.aenc);
    o.as->time_base = o.aenc->time_base;

    // Opened after both encoders, so a missing codec creates no file.
    if (avio_open(&o.oc->pb, file.constData(), AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(o.oc, nullptr) < 0)
        return false;

    AVFrame *vf = av_frame_alloc();
    vf->format = AV_PIX_FMT_YUV420P;
    vf->width = width;
    vf->height = height;
    av_frame_get_buffer(vf, 0);
    AVFrame *af = av_frame_alloc();
    af->format = AV_SAMPLE_FMT_FLTP;
    af->sample_rate = 44100;
    av_channel_layout_copy(&af->ch_layout, &o.aenc->ch_layout);
    // An encoder that accepts any block size reports 0.
    af->nb_samples = o.aenc->frame_size > 0 ? o.aenc->frame_size : 1024;
    av_frame_get_buffer(af, 0);

    // Two seconds give 30 frames and 88200 samples. Audio goes out in whole blocks, so with 1024
    // samples a block it takes 87 of them, 89088 samples.
    const int frames = int(std::lround(seconds * fps));
    const int64_t samples = int64_t(std::llround(seconds * 44100));
    int vi = 0;
    int64_t ai = 0;
    const double tone = 330.0 + 110.0 * (seed % 3);
    while (vi < frames || ai < samples) {
        // Interleave by time: whichever stream is behind goes next.
        const double vt = double(vi) / fps, at = double(ai) / 44100;
        if (vi < frames && (ai >= samples || vt <= at)) {
            // The encoder may still hold the previous picture; this gives vf a buffer of its own
            // before it is overwritten.
            av_frame_make_writable(vf);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    vf->data[0][y * vf->linesize[0] + x] = uint8_t(((x + vi * 4) ^ (y + seed * 16)) & 0xFF);
            // The colour planes have half the width and half the height in 4:2:0.
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) {
                    vf->data[1][y * vf->linesize[1] + x] = uint8_t(128 + 60 * std::sin((x + vi) * 0.05));
                    vf->data[2][y * vf->linesize[2] + x] =
                        uint8_t(128 + 60 * std::cos((y + seed * 7) * 0.05));
                }
            vf->pts = vi++;
            if (!drain(o, o.venc, o.vs, vf))
                break;
        } else {
            av_frame_make_writable(af);
            auto *s = reinterpret_cast<float *>(af->data[0]);
            // The phase comes from the absolute sample number, so the tone runs on without a click
            // between blocks.
            for (int i = 0; i < af->nb_samples; ++i)
                s[i] = 0.2f * float(std::sin(2 * M_PI * tone * double(ai + i) / 44100));
            af->pts = ai;
            ai += af->nb_samples;
            if (!drain(o, o.aenc, o.as, af))
                break;
        }
    }
    // Null frames push out what the encoders still hold, which must happen before the trailer is
    // written.
    drain(o, o.venc, o.vs, nullptr);
    drain(o, o.aenc, o.as, nullptr);
    av_frame_free(&vf);
    av_frame_free(&af);
    return av_write_trailer(o.oc) >= 0;
}
