/*
 * Reads the facts about a movie, takes a single picture from it, and exports it as MP4, with
 * FFmpeg doing the container and codec work. An export opens the source, makes the output
 * container and passes both to reencode or remux, which add the streams, write the header and then
 * the packets. exportMovie alone writes the trailer, and deletes the output when a later step
 * fails or is cancelled. The two paths report by text: empty for success, "cancelled" for a stop,
 * otherwise the reason. The cancel flag and the progress value are atomics owned by the caller, so
 * another thread can use them during the export.
 */
#include "platform/av/MediaBackend.h"
#include "platform/av/engine/Decoding.h"
#include "platform/av/engine/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::av::engine {

namespace {
InputPtr openInput(const QString &path)
{
    return av::openMovie(path);
}

QTransform transformOf(const AVStream *st)
{
    return av::displayTransform(st);
}

// Top-level MP4 boxes in order, to tell where the index sits.
bool indexBeforeData(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qint64 pos = 0;
    // A box header takes at least 8 bytes, a big-endian size and a four-letter type, so a shorter
    // tail ends the walk.
    while (pos + 8 <= f.size()) {
        f.seek(pos);
        const QByteArray head = f.read(16);
        if (head.size() < 8)
            break;
        quint64 size = (quint64(quint8(head[0])) << 24) | (quint8(head[1]) << 16) | (quint8(head[2]) << 8) |
                       quint8(head[3]);
        const QByteArray type = head.mid(4, 4);
        // A 32-bit size of 1 means the real size is in the 8 bytes after the type, which is why 16
        // bytes are read at once.
        if (size == 1 && head.size() >= 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | quint8(head[i]);
        }
        if (type == "moov")
            return true;
        if (type == "mdat")
            return false;
        // A size below 8 cannot cover its own header. Size 0 means the box runs to the end of the
        // file, and adding it would leave the loop at the same place forever.
        if (size < 8)
            break;
        // Sizes count the header, so a 32-byte first box puts the next read at offset 32.
        pos += qint64(size);
    }
    return false;
}
} // namespace

AssetProbe probeAsset(const QString &path)
{
    AssetProbe p;
    InputPtr in = openInput(path);
    if (!in)
        return p;
    // Readable means that the container opened; the track list can still be empty.
    p.readable = true;
    p.indexFirst = indexBeforeData(path);
    // The container gives its length in microseconds, so 2500000 becomes 2.5 seconds; an unknown
    // length becomes 0.
    double longest = in->duration > 0 ? double(in->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream *st = in->streams[i];
        AssetTrack t;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            t.mediaType = MediaType::Video;
        else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            t.mediaType = MediaType::Audio;
        else
            continue;
        t.naturalSize = QSizeF(st->codecpar->width, st->codecpar->height);
        t.preferredTransform = transformOf(st);
        t.codec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
        t.profile = st->codecpar->profile;
        t.frameCount = st->nb_frames;
        // Stream durations count ticks of the stream's own time base: 90000 ticks of 1/30000 make
        // 3 seconds.
        t.seconds = st->duration > 0 ? st->duration * av_q2d(st->time_base) : 0;
        t.sampleRate = st->codecpar->sample_rate;
        t.channels = st->codecpar->ch_layout.nb_channels;
        t.trackID = st->id;
        // Only a time base of the form 1/n can be told as a whole number of ticks per second; any
        // other gives 0.
        t.naturalTimeScale = st->time_base.num == 1 ? st->time_base.den : 0;
        // The stream's base rate; the average one is skewed by the last picture's duration.
        const AVRational fr = st->r_frame_rate.num > 0 ? st->r_frame_rate : st->avg_frame_rate;
        t.nominalFrameRate = t.mediaType == MediaType::Video && fr.num > 0 ? av_q2d(fr) : 0;
        t.timeRangeDuration = MediaTime::make(st->duration > 0 ? st->duration : 0, t.naturalTimeScale);
        p.tracks.append(t);
    }
    p.duration = MediaTime::fromSeconds(longest, 600);
    return p;
}

// Decodes the picture the seek lands on and answers with that picture's own time, which can differ
// from the requested one within the tolerances. Turning comes before the size limit, so the limit
// holds for the picture as displayed: 1920x1080 turned by 90 degrees is 1080x1920, and a limit of
// 960x960 makes it 540x960.
PictureAnswer picture(const QString &path, const PictureRequest &r)
{
    auto failWith = [](const QString &why) { return PictureAnswer{QImage(), 0, why}; };
    PictureReader reader(path);
    if (!reader.input())
        return failWith(QStringLiteral("The file could not be read."));
    if (!reader.isOpen())
        return failWith(QStringLiteral("The movie has no pictures."));
    if (!reader.seek(std::max(0.0, r.seconds), r.toleranceBefore, r.toleranceAfter))
        return failWith(QStringLiteral("No picture at the requested time."));
    std::optional<DecodedFrame> f = reader.next();
    if (!f)
        return failWith(QStringLiteral("No picture at the requested time."));
    QImage out = f->image;
    if (r.applyTransform) {
        const QTransform t = transformOf(reader.videoStream());
        // The translation is left out because QImage::transformed already sizes its result to
        // enclose the turned picture.
        if (!Transforms::same(t, Transforms::identity()))
            out = out.transformed(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0));
    }
    // The limit counts only when both its sides are positive, and it only shrinks: a smaller
    // picture keeps its size.
    if (r.maximumSize.width() > 0 && r.maximumSize.height() > 0 &&
        (out.width() > r.maximumSize.width() || out.height() > r.maximumSize.height()))
        out = out.scaled(r.maximumSize.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return PictureAnswer{out, f->seconds, QString()};
}

namespace {

// Owns the output container and its open file. Freeing the context does not close the file, so
// that comes first; avio_closep also nulls the pointer, so a file that exportMovie has closed is
// not closed again here.
struct Output {
    AVFormatContext *fmt = nullptr;
    ~Output()
    {
        if (!fmt)
            return;
        if (fmt->pb)
            avio_closep(&fmt->pb);
        avformat_free_context(fmt);
    }
};

// Owns the codec context only; the stream belongs to the output container and goes with it.
struct Encoder {
    AVCodecContext *c = nullptr;
    AVStream *st = nullptr;
    ~Encoder() { avcodec_free_context(&c); }
};

// Sends a frame (nullptr drains) and writes every packet it gives. False on failure.
bool encodeAndWrite(Encoder &e, AVFrame *frame, AVFormatContext *out, AVPacket *pkt)
{
    if (avcodec_send_frame(e.c, frame) < 0)
        return false;
    while (true) {
        const int rc = avcodec_receive_packet(e.c, pkt);
        // EAGAIN means the encoder wants another frame and EOF that it is fully drained; both are
        // the normal way out.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return false;
        // The muxer may choose another time base for the stream when the header is written, so
        // timestamps are converted for each packet. One second is 44100 ticks at 1/44100 but 90000
        // at 1/90000.
        av_packet_rescale_ts(pkt, e.c->time_base, e.st->time_base);
        pkt->stream_index = e.st->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it without an unref.
        if (av_interleaved_write_frame(out, pkt) < 0)
            return false;
    }
}

// Re-encodes a movie's pictures (fitted into `size`) as H.264 and its sound as AAC.
// Returns an empty text on success, else why it failed; "cancelled" when asked to stop.
QString reencode(AVFormatContext *in, AVFormatContext *out, QSize (*fit)(QSize),
                 const std::atomic<bool> &cancelled, std::atomic<double> &progress, AVDictionary **muxOpts)
{
    const int vi = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int ai = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (vi < 0)
        return QStringLiteral("The movie has no pictures.");
    AVStream *ivs = in->streams[vi];
    av::StreamDecoder vdec(in, vi);
    if (!vdec.isOpen())
        return QStringLiteral("No decoder for the movie's pictures.");
    std::unique_ptr<av::StreamDecoder> adec;
    if (ai >= 0) {
        adec = std::make_unique<av::StreamDecoder>(in, ai);
        // Sound that cannot be decoded is left out and the pictures are still exported; every
        // sound step below depends on adec.
        if (!adec->isOpen())
            adec.reset();
    }
    // The size is fitted as stored, before any turn by the display matrix.
    const QSize size = fit(QSize(ivs->codecpar->width, ivs->codecpar->height));
    if (size.isEmpty())
        return QStringLiteral("The movie's pictures have no size.");

    Encoder venc;
    // The crf and preset options below are libx264's own. Their results are not checked, so
    // another H.264 encoder that lacks them still runs with its defaults.
    const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264)
        return QStringLiteral("No H.264 encoder.");
    venc.c = avcodec_alloc_context3(h264);
    venc.c->width = size.width();
    venc.c->height = size.height();
    venc.c->pix_fmt = AV_PIX_FMT_YUV420P;
    const AVRational fr = ivs->r_frame_rate.num > 0     ? ivs->r_frame_rate
                          : ivs->avg_frame_rate.num > 0 ? ivs->avg_frame_rate
                                                        : AVRational{30, 1};
    venc.c->framerate = fr;
    // Sharing the source's time base lets writeVideo pass picture timestamps on without converting
    // them.
    venc.c->time_base = ivs->time_base;
    // At most about one second lies between key frames: 29.97 pictures a second gives a group of
    // 30.
    venc.c->gop_size = std::max(1, int(av_q2d(fr) + 0.5));
    venc.c->max_b_frames = 0;
    // MP4 keeps the codec's setup data in the file header, and the encoder provides it there only
    // if this flag is set before it is opened.
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        venc.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The highest quality the preset allows: a low constant rate factor.
    av_opt_set(venc.c->priv_data, "crf", "18", 0);
    av_opt_set(venc.c->priv_data, "preset", "fast", 0);
    if (avcodec_open2(venc.c, h264, nullptr) < 0)
        return QStringLiteral("The picture encoder could not be opened.");
    venc.st = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(venc.st->codecpar, venc.c);
    venc.st->time_base = venc.c->time_base;
    size_t msize = 0;
    // The pictures are encoded unturned, so the display matrix has to travel along; without it a
    // movie filmed upright would play on its side.
    if (const uint8_t *m = av_stream_get_side_data(ivs, AV_PKT_DATA_DISPLAYMATRIX, &msize)) {
        if (uint8_t *d = av_stream_new_side_data(venc.st, AV_PKT_DATA_DISPLAYMATRIX, msize))
            memcpy(d, m, msize);
    }

    Encoder aenc;
    SwrContext *swr = nullptr;
    AVAudioFifo *fifo = nullptr;
    // The lambdas below use the raw pointers; the guards own the objects so that each early return
    // frees them.
    std::unique_ptr<SwrContext, void (*)(SwrContext *)> swrGuard(nullptr,
                                                                 [](SwrContext *p) { swr_free(&p); });
    std::unique_ptr<AVAudioFifo, void (*)(AVAudioFifo *)> fifoGuard(nullptr, [](AVAudioFifo *p) {
        if (p)
            av_audio_fifo_free(p);
    });
    if (adec) {
        const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            return QStringLiteral("No AAC encoder.");
        aenc.c = avcodec_alloc_context3(aac);
        aenc.c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        aenc.c->sample_rate = 44100;
        av_channel_layout_default(&aenc.c->ch_layout, 2);
        aenc.c->bit_rate = 128000;
        // One tick is one sample, so a frame's timestamp is simply the number of samples sent
        // before it.
        aenc.c->time_base = AVRational{1, 44100};
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            aenc.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(aenc.c, aac, nullptr) < 0)
            return QStringLiteral("The sound encoder could not be opened.");
        aenc.st = avformat_new_stream(out, nullptr);
        avcodec_parameters_from_context(aenc.st->codecpar, aenc.c);
        aenc.st->time_base = aenc.c->time_base;
        AVCodecContext *ac = adec->context();
        if (swr_alloc_set_opts2(&swr, &aenc.c->ch_layout, AV_SAMPLE_FMT_FLTP, 44100, &ac->ch_layout,
                                ac->sample_fmt, ac->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0)
            return QStringLiteral("The sound could not be converted.");
        swrGuard.reset(swr);
        // The queue joins decoded blocks of varying length to the fixed frame length of the
        // encoder. The 4096 is a starting size, as writing to the queue enlarges it when needed.
        fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4096);
        fifoGuard.reset(fifo);
    }

    // The header describes the streams, so both have to be added and their encoders opened before
    // this.
    if (avformat_write_header(out, muxOpts) < 0)
        return QStringLiteral("The output header could not be written.");

    SwsContext *sws = nullptr;
    std::unique_ptr<SwsContext, void (*)(SwsContext *)> swsGuard(nullptr,
                                                                 [](SwsContext *p) { sws_freeContext(p); });
    AVFrame *yuv = av_frame_alloc();
    AVFrame *pcm = av_frame_alloc();
    AVPacket *pkt = av_packet_alloc();
    AVPacket *opkt = av_packet_alloc();
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> g1(yuv, [](AVFrame *p) { av_frame_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> g2(pcm, [](AVFrame *p) { av_frame_free(&p); });
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> g3(pkt, [](AVPacket *p) { av_packet_free(&p); });
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> g4(opkt, [](AVPacket *p) { av_packet_free(&p); });
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = size.width();
    yuv->height = size.height();
    if (av_frame_get_buffer(yuv, 0) < 0)
        return QStringLiteral("Out of memory.");
    int64_t samplesOut = 0;
    int64_t lastVideoPts = AV_NOPTS_VALUE;
    const double total = in->duration > 0 ? double(in->duration) / AV_TIME_BASE : 0;

    auto writeVideo = [&](AVFrame *f) -> bool {
        sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), size.width(),
                                   size.height(), AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        // sws_getCachedContext has already freed the old context if it made a new one, or returned
        // the same one. The guard must let go of its pointer first, or reset would free it a
        // second time.
        swsGuard.release();
        swsGuard.reset(sws);
        // The encoder may still hold the previous picture's buffer; this gives yuv a fresh one in
        // that case, so that scaling does not overwrite a picture waiting to be encoded.
        if (!sws || av_frame_make_writable(yuv) < 0)
            return false;
        sws_scale(sws, f->data, f->linesize, 0, f->height, yuv->data, yuv->linesize);
        int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        // Timestamps must keep rising for the encoder and the muxer. A missing or repeated one
        // becomes the last plus 1, so 0, 512, 512 turns into 0, 512, 513; a missing first one
        // becomes 0.
        if (pts == AV_NOPTS_VALUE || (lastVideoPts != AV_NOPTS_VALUE && pts <= lastVideoPts))
            pts = lastVideoPts == AV_NOPTS_VALUE ? 0 : lastVideoPts + 1;
        lastVideoPts = pts;
        yuv->pts = pts;
        // Progress follows the pictures only: 5 seconds into a 10 second movie gives 0.5, and the
        // cap keeps the last pictures from reporting 1 before the file is closed.
        if (total > 0)
            progress = std::min(0.99, av::streamSeconds(ivs, pts) / total);
        return encodeAndWrite(venc, yuv, out, opkt);
    };
    auto writeSoundFrames = [&](bool flush) -> bool {
        const int fs = aenc.c->frame_size > 0 ? aenc.c->frame_size : 1024;
        // Only full frames leave until the flush. With frames of 1024 and 2500 samples queued, two
        // frames go out and 452 samples wait; the flush sends them as a short last frame.
        while (av_audio_fifo_size(fifo) >= fs || (flush && av_audio_fifo_size(fifo) > 0)) {
            const int n = std::min(fs, av_audio_fifo_size(fifo));
            // Unref drops the buffer the encoder may still share and also clears the fields, so
            // they are all set again before a new buffer is requested.
            av_frame_unref(pcm);
            pcm->nb_samples = n;
            pcm->format = AV_SAMPLE_FMT_FLTP;
            pcm->sample_rate = 44100;
            av_channel_layout_copy(&pcm->ch_layout, &aenc.c->ch_layout);
            if (av_frame_get_buffer(pcm, 0) < 0)
                return false;
            av_audio_fifo_read(fifo, reinterpret_cast<void **>(pcm->data), n);
            pcm->pts = samplesOut;
            samplesOut += n;
            if (!encodeAndWrite(aenc, pcm, out, opkt))
                return false;
        }
        return true;
    };
    auto addSound = [&](AVFrame *f) -> bool {
        // This is an upper bound that includes samples the resampler still holds, so only the
        // count really converted goes into the queue.
        const int room = swr_get_out_samples(swr, f->nb_samples);
        if (room <= 0)
            return true;
        uint8_t **buf = nullptr;
        if (av_samples_alloc_array_and_samples(&buf, nullptr, 2, room, AV_SAMPLE_FMT_FLTP, 0) < 0)
            return false;
        const int got =
            swr_convert(swr, buf, room, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
        if (got > 0)
            av_audio_fifo_write(fifo, reinterpret_cast<void **>(buf), got);
        // The allocation made two blocks, the samples at buf[0] and the array of plane pointers,
        // and the samples must go first.
        av_freep(&buf[0]);
        av_freep(&buf);
        return got >= 0 && writeSoundFrames(false);
    };

    while (av_read_frame(in, pkt) >= 0) {
        if (cancelled)
            return QStringLiteral("cancelled");
        bool ok = true;
        if (pkt->stream_index == vi) {
            ok = vdec.send(pkt);
            // One packet can give no picture or several, so pictures are taken until there are
            // none.
            while (ok)
                if (AVFrame *f = vdec.receive())
                    ok = writeVideo(f);
                else
                    break;
        } else if (adec && pkt->stream_index == ai) {
            ok = adec->send(pkt);
            while (ok)
                if (AVFrame *f = adec->receive())
                    ok = addSound(f);
                else
                    break;
        }
        av_packet_unref(pkt);
        if (!ok)
            return QStringLiteral("The movie could not be re-encoded.");
    }
    // A null packet makes the decoder give up the pictures it held back. They still feed the
    // encoder, so the encoder is drained only afterwards.
    vdec.send(nullptr);
    while (AVFrame *f = vdec.receive())
        if (!writeVideo(f))
            return QStringLiteral("The movie could not be re-encoded.");
    if (!encodeAndWrite(venc, nullptr, out, opkt))
        return QStringLiteral("The picture encoder could not finish.");
    // A movie whose data is gone reads to its end at once: not a finished export.
    if (lastVideoPts == AV_NOPTS_VALUE)
        return QStringLiteral("The movie has no pictures to export.");
    if (adec) {
        adec->send(nullptr);
        while (AVFrame *f = adec->receive())
            if (!addSound(f))
                return QStringLiteral("The sound could not be re-encoded.");
        // The same order holds for sound: decoder, then the queue's remainder, then the encoder.
        if (!writeSoundFrames(true) || !encodeAndWrite(aenc, nullptr, out, opkt))
            return QStringLiteral("The sound encoder could not finish.");
    }
    // Catches a cancel that came while the decoders and encoders were being drained.
    if (cancelled)
        return QStringLiteral("cancelled");
    return QString();
}

// Copies the streams as they are.
QString remux(AVFormatContext *in, AVFormatContext *out, const std::atomic<bool> &cancelled,
              AVDictionary **muxOpts)
{
    // Maps each input stream to its output index; -1 marks streams that are neither pictures nor
    // sound, whose packets are skipped.
    std::vector<int> map(in->nb_streams, -1);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream *is = in->streams[i];
        if (is->codecpar->codec_type != AVMEDIA_TYPE_VIDEO && is->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream *os = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(os->codecpar, is->codecpar);
        // A tag from the source container may not be valid in MP4; zero lets the muxer pick its
        // own.
        os->codecpar->codec_tag = 0;
        os->time_base = is->time_base;
        size_t size = 0;
        if (const uint8_t *m = av_stream_get_side_data(is, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
            if (uint8_t *d = av_stream_new_side_data(os, AV_PKT_DATA_DISPLAYMATRIX, size))
                memcpy(d, m, size);
        }
        map[i] = os->index;
    }
    if (avformat_write_header(out, muxOpts) < 0)
        return QStringLiteral("The output header could not be written.");
    AVPacket *pkt = av_packet_alloc();
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> g(pkt, [](AVPacket *p) { av_packet_free(&p); });
    while (av_read_frame(in, pkt) >= 0) {
        if (cancelled)
            return QStringLiteral("cancelled");
        const int oi = map[pkt->stream_index];
        if (oi >= 0) {
            av_packet_rescale_ts(pkt, in->streams[pkt->stream_index]->time_base, out->streams[oi]->time_base);
            pkt->stream_index = oi;
            // The byte position in the source means nothing in the new file.
            pkt->pos = -1;
            av_interleaved_write_frame(out, pkt);
        }
        av_packet_unref(pkt);
    }
    return QString();
}

// Shrinks to fit and rounds down to even sides, which 4:2:0 pictures need, as their colour planes
// have half the width and height. 1920x1080 gives 960x540, 1080x1920 gives 303x540 and then
// 302x540, and 641x361 is only rounded, to 640x360.
QSize fitInside960x540(QSize natural)
{
    QSize s = natural;
    if (s.width() > 960 || s.height() > 540)
        s = natural.scaled(960, 540, Qt::KeepAspectRatio);
    return QSize(std::max(2, s.width() & ~1), std::max(2, s.height() & ~1));
}

} // namespace

// Only the 960x540 preset re-encodes; any other copies the streams unchanged.
ExportOutcome exportMovie(const QString &source, const QString &preset, const QString &output, bool network,
                          const std::atomic<bool> &cancelled, std::atomic<double> &progress)
{
    auto finish = [](int status, const QString &why) { return ExportOutcome{status, why}; };
    constexpr int Completed = 3, Failed = 4, Cancelled = 5;
    InputPtr in = openInput(source);
    if (!in)
        return finish(Failed, QStringLiteral("The source movie could not be read."));
    Output out;
    if (avformat_alloc_output_context2(&out.fmt, nullptr, "mp4", output.toUtf8().constData()) < 0)
        return finish(Failed, QStringLiteral("The output container could not be made."));
    // Written through the file protocol only, whatever the name looks like.
    const QByteArray url = "file:" + QFile::encodeName(output);
    if (avio_open(&out.fmt->pb, url.constData(), AVIO_FLAG_WRITE) < 0)
        return finish(Failed, QStringLiteral("The output file could not be opened."));
    AVDictionary *opts = nullptr;
    // Has the muxer move the index ahead of the media data when the trailer is written, the layout
    // that indexBeforeData looks for.
    if (network)
        av_dict_set(&opts, "movflags", "+faststart", 0);
    const QString why = preset == AssetExportPreset960x540
                            ? reencode(in.get(), out.fmt, &fitInside960x540, cancelled, progress, &opts)
                            : remux(in.get(), out.fmt, cancelled, &opts);
    // Writing the header takes out the options it used and leaves the rest, so the dictionary is
    // freed here whichever way the export went.
    av_dict_free(&opts);
    // The file is closed before it is removed, since some systems refuse to delete an open one.
    auto drop = [&] {
        avio_closep(&out.fmt->pb);
        QFile::remove(output);
    };
    // The second test catches a cancel set after the last packet, when the text is already empty.
    if (why == QLatin1String("cancelled") || (why.isEmpty() && cancelled)) {
        drop();
        return finish(Cancelled, QString());
    }
    if (!why.isEmpty()) {
        drop();
        return finish(Failed, why);
    }
    // The trailer completes the file with its index, without which the packets written so far
    // cannot be played.
    if (av_write_trailer(out.fmt) < 0) {
        drop();
        return finish(Failed, QStringLiteral("The output could not be closed."));
    }
    avio_closep(&out.fmt->pb);
    return finish(Completed, QString());
}

} // namespace platform::av::engine
