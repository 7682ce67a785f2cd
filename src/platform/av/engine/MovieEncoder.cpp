/*
 * Writes an MP4 movie with H.264 video and mono AAC sound from sample buffers. Tracks are added
 * first, then begin() opens the file and writes the header that describes them. Pictures pass
 * through convertVideo(), which scales and times them, to encodeVideo(); sound goes directly to
 * encodeAudio(), and both feed encode(), which writes the packets. Converting and encoding may run
 * on different threads, so each has its own fields and a picture carries its duration along.
 * finish() flushes the encoders, writes the trailer and closes the file.
 */
#include "platform/av/MediaBackend.h"
#include "platform/av/engine/Engine.h"

#include <QRect>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform::av::engine {

namespace {

QString avErrorText(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return QString::fromUtf8(buf);
}

int settingInt(const QVariantMap &m, const QString &key, int fallback)
{
    bool ok = false;
    const int v = m.value(key).toInt(&ok);
    // A missing or non-numeric value gives the fallback, while a stored 0 is kept.
    return ok ? v : fallback;
}

// The display matrix of a track transform (a b 0 / c d 0 / tx ty 1), 16.16 and 2.30 fixed point.
void fillDisplayMatrix(int32_t m[9], const QTransform &t)
{
    // In 16.16 form 1.0 becomes 65536 and -0.5 becomes -32768.
    auto fx = [](double v) { return int32_t(std::lround(v * 65536.0)); };
    m[0] = fx(t.m11());
    m[1] = fx(t.m12());
    m[2] = 0;
    m[3] = fx(t.m21());
    m[4] = fx(t.m22());
    m[5] = 0;
    m[6] = fx(t.dx());
    m[7] = fx(t.dy());
    // This is 1.0 in 2.30 form, the format of the matrix's third column.
    m[8] = 1 << 30;
}

void check(int rc, const char *what, QString *failure)
{
    // Only the first failure is kept, so a later error caused by it cannot hide the reason.
    if (rc < 0 && failure->isEmpty())
        *failure = QString::fromLatin1(what) + avErrorText(rc);
}

} // namespace

class Encoder final : public MovieEncoder {
public:
    AVFormatContext *fmt = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    SwsContext *sws = nullptr;
    int swsSrcW = 0, swsSrcH = 0;
    QRect crop;
    AVFrame *audioFrame = nullptr;
    AVPacket *packet = nullptr;
    // The converting thread's:
    int64_t lastVideoPts = INT64_MIN;
    // In ticks of 1/600 second, 20 is one picture at 30 per second. A buffer without a valid
    // duration reuses the last known one.
    int64_t convertDuration = 20;
    // The encoding thread's:
    int64_t videoFrameDuration = 20;
    // Sound that does not yet fill an encoder frame waits here for the next buffer.
    std::vector<float> audioFifo;
    // The minimum value means that no sound has arrived and the audio clock is not yet set.
    int64_t audioNextPts = INT64_MIN;
    bool headerWritten = false;

    ~Encoder() override
    {
        sws_freeContext(sws);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (fmt) {
            // The file has to be closed before its context is freed. After close() the pointer is
            // null and this is skipped.
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }

    // Sends one frame (or nullptr to flush) and writes every packet that comes out.
    int encode(AVCodecContext *ctx, AVStream *st, AVFrame *f)
    {
        int rc = avcodec_send_frame(ctx, f);
        if (rc < 0)
            return rc;
        while (true) {
            rc = avcodec_receive_packet(ctx, packet);
            // The encoder wants more input or, after a flush, has given everything; neither is an
            // error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return 0;
            if (rc < 0)
                return rc;
            // The duration is in encoder ticks, so it has to be filled in before the rescaling
            // below.
            if (ctx == video && packet->duration == 0)
                packet->duration = videoFrameDuration;
            // Writing the header may change the stream's time base. With a stream base of 1/12000,
            // a duration of 20 ticks at 1/600 becomes 400.
            av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
            packet->stream_index = st->index;
            rc = av_interleaved_write_frame(fmt, packet);
            av_packet_unref(packet);
            if (rc < 0)
                return rc;
        }
    }

    // Opens the configured encoder and gives it a stream of the movie: the failure's text,
    // or empty. A refused encoder is freed.
    QString openTrack(AVCodecContext *c, const AVCodec *codec, const char *name, AVCodecContext *&track,
                      AVStream *&stream)
    {
        // MP4 keeps the codec's setup data in the file header rather than in the packets. The flag
        // only works if set before the encoder is opened.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int rc = avcodec_open2(c, codec, nullptr);
        if (rc < 0) {
            avcodec_free_context(&c);
            return QStringLiteral("The %1 encoder refused its settings: ").arg(QLatin1String(name)) +
                   avErrorText(rc);
        }
        // The track pointer is set only after a successful open, so a refused encoder leaves it
        // null and finish() passes over it.
        track = c;
        stream = avformat_new_stream(fmt, nullptr);
        // Copied after opening, because that is when the encoder fills in its setup data.
        avcodec_parameters_from_context(stream->codecpar, c);
        stream->time_base = c->time_base;
        return QString();
    }

    QString addVideo(const QVariantMap &s, const QTransform &transform) override
    {
        const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
        if (!codec) {
            return QStringLiteral("No H.264 encoder.");
        }
        const QVariantMap props = s.value(MediaKeys::VideoCompressionProperties).toMap();
        AVCodecContext *c = avcodec_alloc_context3(codec);
        c->width = settingInt(s, MediaKeys::VideoWidth, 0);
        c->height = settingInt(s, MediaKeys::VideoHeight, 0);
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // Ticks of 1/600 second hold common rates exactly: a picture lasts 25 ticks at 24 per
        // second, 24 at 25 and 20 at 30.
        c->time_base = AVRational{1, 600};
        c->framerate = AVRational{settingInt(props, MediaKeys::ExpectedSourceFrameRate, 30), 1};
        c->gop_size = settingInt(props, MediaKeys::MaxKeyFrameInterval, 30);
        // The default is four bits per pixel each second, so 1280 by 720 gives 3,686,400 bits per
        // second.
        c->bit_rate = settingInt(props, MediaKeys::AverageBitRate, c->width * c->height * 4);
        // Without B-frames, packets leave the encoder in the order in which the pictures are
        // shown.
        c->max_b_frames = 0;
        c->thread_count = 4;
        av_opt_set(c->priv_data, "profile", "baseline", 0);
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        if (QString why = openTrack(c, codec, "H.264", video, videoStream); !why.isEmpty())
            return why;
        if (!Transforms::same(transform, Transforms::identity())) {
            // The stream owns this memory. The matrix has to be in place before begin() writes the
            // header.
            auto *m = reinterpret_cast<int32_t *>(
                av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
            if (m)
                fillDisplayMatrix(m, transform);
        }
        return QString();
    }

    QString addAudio(const QVariantMap &s) override
    {
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        AVCodecContext *c = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!c) {
            return QStringLiteral("No AAC encoder.");
        }
        c->sample_rate = settingInt(s, MediaKeys::SampleRate, 48000);
        av_channel_layout_default(&c->ch_layout, 1);
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->bit_rate = settingInt(s, MediaKeys::EncoderBitRate, 64000);
        // One tick is one sample, which lets encodeAudio() advance its clock by plain sample
        // counts.
        c->time_base = AVRational{1, c->sample_rate};
        if (QString why = openTrack(c, codec, "AAC", audio, audioStream); !why.isEmpty())
            return why;
        audioFrame = av_frame_alloc();
        audioFrame->format = c->sample_fmt;
        // The encoder sets its frame size when it opens, so this frame can only be prepared after
        // openTrack().
        audioFrame->nb_samples = c->frame_size;
        av_channel_layout_copy(&audioFrame->ch_layout, &c->ch_layout);
        av_frame_get_buffer(audioFrame, 0);
        return QString();
    }

    QString begin(const QString &path, bool faststart) override
    {
        // encode() receives into this packet, so nothing may be encoded before begin().
        packet = av_packet_alloc();
        int rc = avio_open(&fmt->pb, path.toUtf8().constData(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            return QStringLiteral("The movie file could not be opened: ") + avErrorText(rc);
        }
        AVDictionary *opts = nullptr;
        // Moves the movie's index to the front of the file when the trailer is written, so
        // playback can start before the whole file has been loaded.
        if (faststart)
            av_dict_set(&opts, "movflags", "+faststart", 0);
        rc = avformat_write_header(fmt, &opts);
        av_dict_free(&opts);
        if (rc < 0) {
            return QStringLiteral("The movie header could not be written: ") + avErrorText(rc);
        }
        headerWritten = true;
        return QString();
    }

    // Carries a scaled frame and its duration from the converting thread to the encoding thread,
    // and frees the frame with the last reference.
    struct Converted : EncoderPicture {
        AVFrame *frame = av_frame_alloc();
        int64_t duration = 20;
        ~Converted() override { av_frame_free(&frame); }
    };

    std::shared_ptr<EncoderPicture> convertVideo(const SampleBuffer &buffer, MediaTime start) override
    {
        const SampleBuffer *b = &buffer;
        // The start is first brought to the buffer's timescale. A picture at 90/30 with a start of
        // 1200/600 gives 90 - 60 = 30, which is 600 ticks, or one second into the movie.
        const int64_t pts =
            av_rescale_q(b->presentationTime.value -
                             av_rescale(start.value, b->presentationTime.timescale, start.timescale),
                         AVRational{1, b->presentationTime.timescale}, video->time_base);
        if (b->duration.isValid())
            convertDuration = std::max<int64_t>(
                1, av_rescale_q(b->duration.value, AVRational{1, b->duration.timescale}, video->time_base));
        // Pictures before the start are dropped, and so are those that do not advance by at least
        // one tick, because the encoder needs rising times.
        if (pts < 0 || pts <= lastVideoPts)
            return nullptr;
        // Both accepted formats use four bytes per pixel in the same layout, which the crop offset
        // and the scaler below depend on.
        QImage img = b->image.format() == QImage::Format_RGB32 || b->image.format() == QImage::Format_ARGB32
                         ? b->image
                         : b->image.convertToFormat(QImage::Format_RGB32);
        if (!sws || swsSrcW != img.width() || swsSrcH != img.height()) {
            // Aspect fill: crop the source to the output's shape, centred.
            const double outAspect = double(video->width) / video->height;
            // A 1920 by 1080 source for a square output keeps 1080 columns, starting at x = 420.
            // Clearing the lowest bit keeps the cropped side even.
            int cw = img.width(), ch = img.height();
            if (double(cw) / ch > outAspect)
                cw = std::max(2, int(std::lround(ch * outAspect)) & ~1);
            else
                ch = std::max(2, int(std::lround(cw / outAspect)) & ~1);
            crop = QRect((img.width() - cw) / 2, (img.height() - ch) / 2, cw, ch);
            sws_freeContext(sws);
            sws = sws_getContext(cw, ch, AV_PIX_FMT_RGB32, video->width, video->height, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
            swsSrcW = img.width();
            swsSrcH = img.height();
        }
        auto out = std::make_shared<Converted>();
        out->frame->format = video->pix_fmt;
        out->frame->width = video->width;
        out->frame->height = video->height;
        if (!sws || av_frame_get_buffer(out->frame, 0) < 0)
            return nullptr;
        // Points at the crop's top left pixel; the stride stays that of the full image, so each
        // row still steps correctly.
        const uint8_t *src[1] = {img.constBits() + crop.y() * img.bytesPerLine() + crop.x() * 4};
        const int srcStride[1] = {int(img.bytesPerLine())};
        sws_scale(sws, src, srcStride, 0, crop.height(), out->frame->data, out->frame->linesize);
        out->frame->pts = pts;
        out->duration = convertDuration;
        // Recorded only on success, so a picture that could not be converted does not block
        // another with the same time.
        lastVideoPts = pts;
        return out;
    }

    void encodeVideo(const EncoderPicture &picture, QString *failure) override
    {
        // The cast is unchecked, so only pictures made by convertVideo() may be passed in.
        const auto &p = static_cast<const Converted &>(picture);
        videoFrameDuration = p.duration;
        check(encode(video, videoStream, p.frame), "Video encoding failed: ", failure);
    }

    void encodeAudio(const SampleBuffer &buffer, MediaTime start, QString *failure) override
    {
        const SampleBuffer *b = &buffer;
        const int rate = audio->sample_rate;
        // Counted in samples from the session's start. At 48000 Hz, sound that begins 10 ms early
        // gives -480, so 480 samples are skipped and the clock starts at 0.
        int64_t first = av_rescale(b->presentationTime.value, rate, b->presentationTime.timescale) -
                        av_rescale(start.value, rate, start.timescale);
        size_t skip = 0;
        if (audioNextPts == INT64_MIN) {
            // The movie's audio begins with the session: samples before it are cut.
            if (first < 0)
                skip = size_t(std::min<int64_t>(-first, int64_t(b->samples.size())));
            audioNextPts = std::max<int64_t>(0, first);
        }
        const int channels = b->format ? std::max(1, b->format->channels) : 1;
        // Only the first channel goes into the mono track: stereo input reads values 0, 2, 4 and
        // so on. The division maps -32768 to -1.0.
        for (size_t i = skip * channels; i + channels <= b->samples.size(); i += channels)
            audioFifo.push_back(b->samples[i] / 32768.0f);
        const size_t fs = size_t(audio->frame_size);
        while (audioFifo.size() >= fs && failure->isEmpty()) {
            // The encoder may still hold a reference to the previous contents, so the shared
            // buffer must be made private before it is overwritten.
            av_frame_make_writable(audioFrame);
            std::copy(audioFifo.begin(), audioFifo.begin() + fs,
                      reinterpret_cast<float *>(audioFrame->data[0]));
            audioFifo.erase(audioFifo.begin(), audioFifo.begin() + fs);
            audioFrame->pts = audioNextPts;
            audioNextPts += int64_t(fs);
            check(encode(audio, audioStream, audioFrame), "Audio encoding failed: ", failure);
        }
    }

    QString finish(bool failed) override
    {
        QString failure;
        // Delayed packets have to come out before the trailer closes the movie. Each step runs
        // only if the earlier ones succeeded, but the file is closed either way.
        if (!failed && video)
            check(encode(video, videoStream, nullptr), "Video flush failed: ", &failure);
        if (failure.isEmpty() && !failed && audio)
            check(encode(audio, audioStream, nullptr), "Audio flush failed: ", &failure);
        if (failure.isEmpty() && !failed)
            check(av_write_trailer(fmt), "The movie could not be closed: ", &failure);
        close();
        return failure;
    }

    void close() override
    {
        // Closing clears the pointer, so repeated calls do no harm.
        if (fmt && fmt->pb)
            avio_closep(&fmt->pb);
    }
};

std::unique_ptr<MovieEncoder> movieEncoder(const QString &path)
{
    // A static initialiser runs once, however many encoders are made. The log level applies to
    // FFmpeg in the whole process.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR); // the encoders' banners are not the console's business
        return true;
    }();
    Q_UNUSED(quiet);
    auto e = std::make_unique<Encoder>();
    // The container is MP4 whatever the path's extension; the file itself is not opened until
    // begin().
    if (avformat_alloc_output_context2(&e->fmt, nullptr, "mp4", path.toUtf8().constData()) < 0)
        return nullptr;
    return e;
}

} // namespace platform::av::engine
