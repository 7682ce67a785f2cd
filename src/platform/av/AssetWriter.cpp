#include "platform/av/AssetWriter.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {
std::atomic<int> g_totalQueued{0};

const QString kErrorDomain = QStringLiteral("AVFoundationErrorDomain");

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
    return ok ? v : fallback;
}

// The display matrix of a track transform (a b 0 / c d 0 / tx ty 1), 16.16 and 2.30 fixed point.
void fillDisplayMatrix(int32_t m[9], const QTransform &t)
{
    auto fx = [](double v) { return int32_t(std::lround(v * 65536.0)); };
    m[0] = fx(t.m11());
    m[1] = fx(t.m12());
    m[2] = 0;
    m[3] = fx(t.m21());
    m[4] = fx(t.m22());
    m[5] = 0;
    m[6] = fx(t.dx());
    m[7] = fx(t.dy());
    m[8] = 1 << 30;
}
} // namespace

struct AssetWriter::Impl {
    AVFormatContext *fmt = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    AVStream *videoStream = nullptr;
    AVStream *audioStream = nullptr;
    AssetWriterInput *videoInput = nullptr;
    AssetWriterInput *audioInput = nullptr;
    SwsContext *sws = nullptr;
    int swsSrcW = 0, swsSrcH = 0;
    QRect crop;
    AVFrame *frame = nullptr;
    AVFrame *audioFrame = nullptr;
    AVPacket *packet = nullptr;
    int64_t lastVideoPts = INT64_MIN;
    int64_t videoFrameDuration = 20;
    std::vector<float> audioFifo;
    int64_t audioNextPts = INT64_MIN;
    bool headerWritten = false;

    ~Impl()
    {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (fmt) {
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
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return 0;
            if (rc < 0)
                return rc;
            if (ctx == video && packet->duration == 0)
                packet->duration = videoFrameDuration;
            av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
            packet->stream_index = st->index;
            rc = av_interleaved_write_frame(fmt, packet);
            av_packet_unref(packet);
            if (rc < 0)
                return rc;
        }
    }
};

// ---- input

AssetWriterInput::AssetWriterInput(MediaType type, const QVariantMap &outputSettings,
                                   FormatDescriptionRef hint)
    : m_type(type), m_settings(outputSettings), m_hint(std::move(hint))
{
}

bool AssetWriterInput::isReadyForMoreMediaData() const
{
    if (!m_writer || m_writer->status() != AssetWriter::Status::Writing)
        return false;
    return m_queued.load() < (m_type == MediaType::Video ? kVideoQueueLimit : kAudioQueueLimit);
}

bool AssetWriterInput::appendSampleBuffer(const SampleBufferRef &buffer)
{
    if (!m_writer || !buffer)
        return false;
    return m_writer->enqueue(this, buffer);
}

// ---- writer

AssetWriter::AssetWriter(const QString &path) : m_path(path), m_impl(std::make_unique<Impl>()) {}

std::shared_ptr<AssetWriter> AssetWriter::make(const QString &path, const QString &fileType,
                                               MediaErrorRef *error)
{
    auto refuse = [&](int code, const QString &why) -> std::shared_ptr<AssetWriter> {
        if (error)
            *error = makeMediaError(kErrorDomain, code, QStringLiteral("Cannot Save"), why);
        return nullptr;
    };
    if (fileType != MediaKeys::FileTypeMPEG4)
        return refuse(-11822, QStringLiteral("The file type is not supported."));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.absoluteDir().exists())
        return refuse(-11800, QStringLiteral("The folder of the movie does not exist."));
    if (info.exists())
        return refuse(-11823, QStringLiteral("A file already exists at the movie's path."));
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR); // the encoders' banners are not the console's business
        return true;
    }();
    Q_UNUSED(quiet);
    std::shared_ptr<AssetWriter> w(new AssetWriter(path));
    if (avformat_alloc_output_context2(&w->m_impl->fmt, nullptr, "mp4", path.toUtf8().constData()) < 0)
        return refuse(-11800, QStringLiteral("The movie container could not be made."));
    return w;
}

AssetWriter::~AssetWriter()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
        g_totalQueued -= int(m_jobs.size());
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool AssetWriter::canApplyOutputSettings(const QVariantMap &settings, MediaType type) const
{
    if (type == MediaType::Video) {
        const int w = settingInt(settings, MediaKeys::VideoWidth, 0);
        const int h = settingInt(settings, MediaKeys::VideoHeight, 0);
        return settings.value(MediaKeys::VideoCodec).toString() == MediaKeys::VideoCodecH264 && w > 0 &&
               h > 0 && w % 2 == 0 && h % 2 == 0 && w <= 4096 && h <= 4096;
    }
    return settingInt(settings, MediaKeys::FormatID, 0) == MediaKeys::FormatMPEG4AAC;
}

bool AssetWriter::canAddInput(const AssetWriterInputRef &input) const
{
    if (!input || m_status.load() != Status::Unknown || input->m_writer)
        return false;
    for (const auto &i : m_inputs)
        if (i->mediaType() == input->mediaType())
            return false;
    return canApplyOutputSettings(input->outputSettings(), input->mediaType());
}

void AssetWriter::addInput(const AssetWriterInputRef &input)
{
    if (!canAddInput(input))
        return;
    input->m_writer = this;
    m_inputs.push_back(input);
}

MediaErrorRef AssetWriter::error() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_error;
}

void AssetWriter::fail(const QString &why)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_error)
        m_error =
            makeMediaError(kErrorDomain, -11800, QStringLiteral("The operation could not be completed"), why);
    m_status = Status::Failed;
}

bool AssetWriter::startWriting()
{
    if (m_status.load() != Status::Unknown)
        return false;
    Impl &d = *m_impl;
    for (const auto &input : m_inputs) {
        const QVariantMap s = input->outputSettings();
        if (input->mediaType() == MediaType::Video) {
            const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
            if (!codec) {
                fail(QStringLiteral("No H.264 encoder."));
                return false;
            }
            const QVariantMap props = s.value(MediaKeys::VideoCompressionProperties).toMap();
            AVCodecContext *c = avcodec_alloc_context3(codec);
            c->width = settingInt(s, MediaKeys::VideoWidth, 0);
            c->height = settingInt(s, MediaKeys::VideoHeight, 0);
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, 600};
            c->framerate = AVRational{settingInt(props, MediaKeys::ExpectedSourceFrameRate, 30), 1};
            c->gop_size = settingInt(props, MediaKeys::MaxKeyFrameInterval, 30);
            c->bit_rate = settingInt(props, MediaKeys::AverageBitRate, c->width * c->height * 4);
            c->max_b_frames = 0;
            c->thread_count = 4;
            if (d.fmt->oformat->flags & AVFMT_GLOBALHEADER)
                c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            av_opt_set(c->priv_data, "profile", "baseline", 0);
            av_opt_set(c->priv_data, "preset", "veryfast", 0);
            av_opt_set(c->priv_data, "tune", "zerolatency", 0);
            int rc = avcodec_open2(c, codec, nullptr);
            if (rc < 0) {
                avcodec_free_context(&c);
                fail(QStringLiteral("The H.264 encoder refused its settings: ") + avErrorText(rc));
                return false;
            }
            d.video = c;
            d.videoInput = input.get();
            d.videoStream = avformat_new_stream(d.fmt, nullptr);
            avcodec_parameters_from_context(d.videoStream->codecpar, c);
            d.videoStream->time_base = c->time_base;
            if (!Transforms::same(input->transform, Transforms::identity())) {
                auto *m = reinterpret_cast<int32_t *>(
                    av_stream_new_side_data(d.videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
                if (m)
                    fillDisplayMatrix(m, input->transform);
            }
            d.frame = av_frame_alloc();
            d.frame->format = c->pix_fmt;
            d.frame->width = c->width;
            d.frame->height = c->height;
            av_frame_get_buffer(d.frame, 0);
        } else {
            const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
            AVCodecContext *c = codec ? avcodec_alloc_context3(codec) : nullptr;
            if (!c) {
                fail(QStringLiteral("No AAC encoder."));
                return false;
            }
            c->sample_rate = settingInt(s, MediaKeys::SampleRate, 48000);
            av_channel_layout_default(&c->ch_layout, 1);
            c->sample_fmt = AV_SAMPLE_FMT_FLTP;
            c->bit_rate = settingInt(s, MediaKeys::EncoderBitRate, 64000);
            c->time_base = AVRational{1, c->sample_rate};
            if (d.fmt->oformat->flags & AVFMT_GLOBALHEADER)
                c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            int rc = avcodec_open2(c, codec, nullptr);
            if (rc < 0) {
                avcodec_free_context(&c);
                fail(QStringLiteral("The AAC encoder refused its settings: ") + avErrorText(rc));
                return false;
            }
            d.audio = c;
            d.audioInput = input.get();
            d.audioStream = avformat_new_stream(d.fmt, nullptr);
            avcodec_parameters_from_context(d.audioStream->codecpar, c);
            d.audioStream->time_base = c->time_base;
            d.audioFrame = av_frame_alloc();
            d.audioFrame->format = c->sample_fmt;
            d.audioFrame->nb_samples = c->frame_size;
            av_channel_layout_copy(&d.audioFrame->ch_layout, &c->ch_layout);
            av_frame_get_buffer(d.audioFrame, 0);
        }
    }
    d.packet = av_packet_alloc();
    int rc = avio_open(&d.fmt->pb, m_path.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        fail(QStringLiteral("The movie file could not be opened: ") + avErrorText(rc));
        return false;
    }
    AVDictionary *opts = nullptr;
    if (shouldOptimizeForNetworkUse)
        av_dict_set(&opts, "movflags", "+faststart", 0);
    rc = avformat_write_header(d.fmt, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
        fail(QStringLiteral("The movie header could not be written: ") + avErrorText(rc));
        return false;
    }
    d.headerWritten = true;
    m_status = Status::Writing;
    m_thread = std::thread([this] { run(); });
    return true;
}

void AssetWriter::startSessionAtSourceTime(MediaTime t)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_sessionStart = t;
}

bool AssetWriter::enqueue(AssetWriterInput *input, const SampleBufferRef &buffer)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_status.load() != Status::Writing || m_stop)
            return false;
        const int limit = input->mediaType() == MediaType::Video ? AssetWriterInput::kVideoQueueLimit
                                                                 : AssetWriterInput::kAudioQueueLimit;
        if (input->m_queued.load() >= limit) {
            ++m_dropped;
            return false;
        }
        ++input->m_queued;
        ++g_totalQueued;
        m_jobs.push_back(Job{input, buffer, {}});
    }
    m_wake.notify_one();
    return true;
}

void AssetWriter::finishWriting(std::function<void()> completion)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_status.load() != Status::Writing || m_stop) {
            // Nothing to finish: answer at once, on a thread of our own as the platform does.
            std::thread([completion] {
                if (completion)
                    completion();
            }).detach();
            return;
        }
        m_jobs.push_back(Job{nullptr, nullptr, completion ? completion : [] {}});
    }
    m_wake.notify_one();
}

void AssetWriter::cancelWriting()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_status.load() == Status::Completed || m_status.load() == Status::Failed)
            return;
        m_stop = true;
        g_totalQueued -= int(m_jobs.size());
        for (auto &j : m_jobs)
            if (j.input)
                --j.input->m_queued;
        m_jobs.clear();
        m_status = Status::Cancelled;
    }
    m_wake.notify_all();
}

void AssetWriter::run()
{
    Impl &d = *m_impl;
    bool failed = false;
    auto check = [&](int rc, const char *what) {
        if (rc < 0 && !failed) {
            failed = true;
            fail(QString::fromLatin1(what) + avErrorText(rc));
        }
    };
    while (true) {
        Job job;
        MediaTime start;
        {
            std::unique_lock<std::mutex> g(m_lock);
            m_wake.wait(g, [&] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            start = m_sessionStart;
        }
        if (job.input) {
            const SampleBufferRef b = job.buffer;
            if (!failed && start.isValid() && b->mediaType == MediaType::Video && job.input == d.videoInput &&
                !b->image.isNull()) {
                const int64_t pts =
                    av_rescale_q(b->presentationTime.value -
                                     av_rescale(start.value, b->presentationTime.timescale, start.timescale),
                                 AVRational{1, b->presentationTime.timescale}, d.video->time_base);
                if (b->duration.isValid())
                    d.videoFrameDuration = std::max<int64_t>(
                        1, av_rescale_q(b->duration.value, AVRational{1, b->duration.timescale},
                                        d.video->time_base));
                if (pts >= 0 && pts > d.lastVideoPts) {
                    QImage img = b->image.format() == QImage::Format_RGB32 ||
                                         b->image.format() == QImage::Format_ARGB32
                                     ? b->image
                                     : b->image.convertToFormat(QImage::Format_RGB32);
                    if (!d.sws || d.swsSrcW != img.width() || d.swsSrcH != img.height()) {
                        // Aspect fill: crop the source to the output's shape, centred.
                        const double outAspect = double(d.video->width) / d.video->height;
                        int cw = img.width(), ch = img.height();
                        if (double(cw) / ch > outAspect)
                            cw = std::max(2, int(std::lround(ch * outAspect)) & ~1);
                        else
                            ch = std::max(2, int(std::lround(cw / outAspect)) & ~1);
                        d.crop = QRect((img.width() - cw) / 2, (img.height() - ch) / 2, cw, ch);
                        sws_freeContext(d.sws);
                        d.sws = sws_getContext(cw, ch, AV_PIX_FMT_RGB32, d.video->width, d.video->height,
                                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
                        d.swsSrcW = img.width();
                        d.swsSrcH = img.height();
                    }
                    av_frame_make_writable(d.frame);
                    const uint8_t *src[1] = {img.constBits() + d.crop.y() * img.bytesPerLine() +
                                             d.crop.x() * 4};
                    const int srcStride[1] = {int(img.bytesPerLine())};
                    sws_scale(d.sws, src, srcStride, 0, d.crop.height(), d.frame->data, d.frame->linesize);
                    d.frame->pts = pts;
                    d.lastVideoPts = pts;
                    check(d.encode(d.video, d.videoStream, d.frame), "Video encoding failed: ");
                    ++m_videoFrames;
                }
            } else if (!failed && start.isValid() && b->mediaType == MediaType::Audio &&
                       job.input == d.audioInput) {
                const int rate = d.audio->sample_rate;
                int64_t first = av_rescale(b->presentationTime.value, rate, b->presentationTime.timescale) -
                                av_rescale(start.value, rate, start.timescale);
                size_t skip = 0;
                if (d.audioNextPts == INT64_MIN) {
                    // The movie's audio begins with the session: samples before it are cut.
                    if (first < 0)
                        skip = size_t(std::min<int64_t>(-first, int64_t(b->samples.size())));
                    d.audioNextPts = std::max<int64_t>(0, first);
                }
                const int channels = b->format ? std::max(1, b->format->channels) : 1;
                for (size_t i = skip * channels; i + channels <= b->samples.size(); i += channels)
                    d.audioFifo.push_back(b->samples[i] / 32768.0f);
                const size_t fs = size_t(d.audio->frame_size);
                while (d.audioFifo.size() >= fs && !failed) {
                    av_frame_make_writable(d.audioFrame);
                    std::copy(d.audioFifo.begin(), d.audioFifo.begin() + fs,
                              reinterpret_cast<float *>(d.audioFrame->data[0]));
                    d.audioFifo.erase(d.audioFifo.begin(), d.audioFifo.begin() + fs);
                    d.audioFrame->pts = d.audioNextPts;
                    d.audioNextPts += int64_t(fs);
                    check(d.encode(d.audio, d.audioStream, d.audioFrame), "Audio encoding failed: ");
                }
            }
            --job.input->m_queued;
            --g_totalQueued;
            continue;
        }
        // Finish: flush the encoders and close the file.
        if (!failed && d.video)
            check(d.encode(d.video, d.videoStream, nullptr), "Video flush failed: ");
        if (!failed && d.audio)
            check(d.encode(d.audio, d.audioStream, nullptr), "Audio flush failed: ");
        if (!failed)
            check(av_write_trailer(d.fmt), "The movie could not be closed: ");
        if (d.fmt->pb)
            avio_closep(&d.fmt->pb);
        if (!failed)
            m_status = Status::Completed;
        if (job.finish)
            job.finish();
        return;
    }
    if (d.fmt->pb)
        avio_closep(&d.fmt->pb);
}

int AssetWriter::totalQueued()
{
    return g_totalQueued.load();
}

bool AssetWriter::waitUntilAllDrained(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (g_totalQueued.load() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(200);
    }
    return true;
}

} // namespace platform
