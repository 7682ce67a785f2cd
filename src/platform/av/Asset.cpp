#include "platform/av/Asset.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {
struct InputCloser {
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;

InputPtr openInput(const QString &path)
{
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(ctx, nullptr) < 0) {
        avformat_close_input(&ctx);
        return nullptr;
    }
    return InputPtr(ctx);
}

QTransform transformOf(const AVStream *st)
{
    size_t size = 0;
    const auto *m =
        reinterpret_cast<const int32_t *>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!m || size < sizeof(int32_t) * 9)
        return Transforms::identity();
    auto fx = [](int32_t v) { return double(v) / 65536.0; };
    return QTransform(fx(m[0]), fx(m[1]), fx(m[3]), fx(m[4]), fx(m[6]), fx(m[7]));
}

// Top-level MP4 boxes in order, to tell where the index sits.
bool indexBeforeData(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    qint64 pos = 0;
    while (pos + 8 <= f.size()) {
        f.seek(pos);
        const QByteArray head = f.read(16);
        if (head.size() < 8)
            break;
        quint64 size =
            (quint8(head[0]) << 24) | (quint8(head[1]) << 16) | (quint8(head[2]) << 8) | quint8(head[3]);
        const QByteArray type = head.mid(4, 4);
        if (size == 1 && head.size() >= 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | quint8(head[i]);
        }
        if (type == "moov")
            return true;
        if (type == "mdat")
            return false;
        if (size < 8)
            break;
        pos += qint64(size);
    }
    return false;
}
} // namespace

Asset::Asset(const QString &path) : m_path(path)
{
    InputPtr in = openInput(path);
    if (!in)
        return;
    m_readable = true;
    m_indexFirst = indexBeforeData(path);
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
        t.seconds = st->duration > 0 ? st->duration * av_q2d(st->time_base) : 0;
        t.sampleRate = st->codecpar->sample_rate;
        m_tracks.append(t);
    }
    m_duration = MediaTime::fromSeconds(longest, 600);
}

QList<AssetTrack> Asset::tracksWithMediaType(MediaType t) const
{
    QList<AssetTrack> out;
    for (const auto &tr : m_tracks)
        if (tr.mediaType == t)
            out.append(tr);
    return out;
}

QImage AssetImageGenerator::copyCGImageAtTime(MediaTime time, MediaTime *actualTime,
                                              MediaErrorRef *error) const
{
    auto failWith = [&](const QString &why) {
        if (error)
            *error = makeMediaError(QStringLiteral("AVFoundationErrorDomain"), -11800,
                                    QStringLiteral("The operation could not be completed"), why);
        return QImage();
    };
    InputPtr in = openInput(m_path);
    if (!in)
        return failWith(QStringLiteral("The file could not be read."));
    const int vi = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi < 0)
        return failWith(QStringLiteral("The movie has no pictures."));
    AVStream *st = in->streams[vi];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext *c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c)
        return failWith(QStringLiteral("No decoder for the movie's pictures."));
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> cguard(
        c, [](AVCodecContext *p) { avcodec_free_context(&p); });
    avcodec_parameters_to_context(c, st->codecpar);
    if (avcodec_open2(c, codec, nullptr) < 0)
        return failWith(QStringLiteral("The decoder could not be opened."));
    const double want = time.seconds();
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    QImage out;
    double got = 0;
    auto take = [&]() {
        while (avcodec_receive_frame(c, frame) == 0) {
            const int64_t ts =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            double t = ts == AV_NOPTS_VALUE ? 0
                                            : (ts - (st->start_time != AV_NOPTS_VALUE ? st->start_time : 0)) *
                                                  av_q2d(st->time_base);
            if (t + 1e-6 < want) {
                av_frame_unref(frame);
                continue;
            }
            QImage img(frame->width, frame->height, QImage::Format_RGB32);
            SwsContext *sws =
                sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                               frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t *dst[1] = {img.bits()};
            int dstStride[1] = {int(img.bytesPerLine())};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            sws_freeContext(sws);
            av_frame_unref(frame);
            out = img;
            got = t;
            return true;
        }
        return false;
    };
    bool done = false;
    while (!done && av_read_frame(in.get(), pkt) >= 0) {
        if (pkt->stream_index == vi && avcodec_send_packet(c, pkt) >= 0)
            done = take();
        av_packet_unref(pkt);
    }
    if (!done) {
        avcodec_send_packet(c, nullptr);
        take();
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    if (out.isNull())
        return failWith(QStringLiteral("No picture at the requested time."));
    if (appliesPreferredTrackTransform) {
        const QTransform t = transformOf(st);
        if (!Transforms::same(t, Transforms::identity()))
            out = out.transformed(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0));
    }
    if (actualTime)
        *actualTime = MediaTime::fromSeconds(got, 600);
    return out;
}

AssetExportSession::AssetExportSession(const QString &sourcePath, const QString &presetName)
    : m_source(sourcePath), m_preset(presetName)
{
}

void AssetExportSession::exportAsynchronously(std::function<void()> completion)
{
    m_status = Status::Exporting;
    std::thread([this, completion] {
        auto finish = [&](Status s, const QString &why) {
            if (s == Status::Failed)
                m_error = makeMediaError(QStringLiteral("AVFoundationErrorDomain"), -11800,
                                         QStringLiteral("The operation could not be completed"), why);
            m_status = s;
            if (completion)
                completion();
        };
        if (outputFileType != MediaKeys::FileTypeMPEG4 || outputPath.isEmpty() ||
            QFileInfo::exists(outputPath))
            return finish(Status::Failed, QStringLiteral("The output file cannot be written."));
        InputPtr in = openInput(m_source);
        if (!in)
            return finish(Status::Failed, QStringLiteral("The source movie could not be read."));
        AVFormatContext *out = nullptr;
        if (avformat_alloc_output_context2(&out, nullptr, "mp4", outputPath.toUtf8().constData()) < 0)
            return finish(Status::Failed, QStringLiteral("The output container could not be made."));
        std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> oguard(out, [](AVFormatContext *p) {
            if (p->pb)
                avio_closep(&p->pb);
            avformat_free_context(p);
        });
        std::vector<int> map(in->nb_streams, -1);
        for (unsigned i = 0; i < in->nb_streams; ++i) {
            AVStream *is = in->streams[i];
            if (is->codecpar->codec_type != AVMEDIA_TYPE_VIDEO &&
                is->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
                continue;
            AVStream *os = avformat_new_stream(out, nullptr);
            avcodec_parameters_copy(os->codecpar, is->codecpar);
            os->codecpar->codec_tag = 0;
            os->time_base = is->time_base;
            size_t size = 0;
            if (const uint8_t *m = av_stream_get_side_data(is, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
                if (uint8_t *d = av_stream_new_side_data(os, AV_PKT_DATA_DISPLAYMATRIX, size))
                    memcpy(d, m, size);
            }
            map[i] = os->index;
        }
        if (avio_open(&out->pb, outputPath.toUtf8().constData(), AVIO_FLAG_WRITE) < 0)
            return finish(Status::Failed, QStringLiteral("The output file could not be opened."));
        AVDictionary *opts = nullptr;
        if (shouldOptimizeForNetworkUse)
            av_dict_set(&opts, "movflags", "+faststart", 0);
        const int rc = avformat_write_header(out, &opts);
        av_dict_free(&opts);
        if (rc < 0)
            return finish(Status::Failed, QStringLiteral("The output header could not be written."));
        AVPacket *pkt = av_packet_alloc();
        while (av_read_frame(in.get(), pkt) >= 0) {
            const int oi = map[pkt->stream_index];
            if (oi >= 0) {
                av_packet_rescale_ts(pkt, in->streams[pkt->stream_index]->time_base,
                                     out->streams[oi]->time_base);
                pkt->stream_index = oi;
                pkt->pos = -1;
                av_interleaved_write_frame(out, pkt);
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        if (av_write_trailer(out) < 0)
            return finish(Status::Failed, QStringLiteral("The output could not be closed."));
        avio_closep(&out->pb);
        finish(Status::Completed, QString());
    }).detach();
}

} // namespace platform
