/*
 * Opens movies with FFmpeg and turns their packets into RGB pictures and 16-bit sound.
 * PictureReader ties the picture side together: openMovie supplies the input, StreamDecoder turns
 * packets into frames, PictureConverter makes images of them, and streamSeconds gives their times.
 * A seek decodes ahead to find the right picture and leaves the result in a queue, which next()
 * empties before it decodes more. The decoder works on an input it does not own, so the input has
 * to outlive it.
 */
#include "platform/av/engine/Decoding.h"

#include <QFile>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::av {

void InputCloser::operator()(AVFormatContext *c) const
{
    // The call clears only this local copy of the pointer; unique_ptr runs the deleter just for a
    // non-null context.
    avformat_close_input(&c);
}

InputPtr openMovie(const QString &path)
{
    // Naming the demuxer here skips format probing, so the content of the file cannot select
    // another one.
    const AVInputFormat *mov = av_find_input_format("mov");
    if (!mov || path.isEmpty())
        return nullptr;
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    AVFormatContext *ctx = nullptr;
    // The explicit "file:" keeps a name with a colon from naming another protocol.
    const QByteArray url = "file:" + QFile::encodeName(path);
    const int rc = avformat_open_input(&ctx, url.constData(), mov, &opts);
    // Opening leaves unused entries in the dictionary, so it is freed on success and failure
    // alike.
    av_dict_free(&opts);
    // A failed open has already freed the context, so there is nothing to close here.
    if (rc < 0)
        return nullptr;
    // The context is not yet held by an InputPtr, so this failure has to close it by hand.
    if (avformat_find_stream_info(ctx, nullptr) < 0) {
        avformat_close_input(&ctx);
        return nullptr;
    }
    return InputPtr(ctx);
}

QTransform displayTransform(const AVStream *st)
{
    size_t size = 0;
    const auto *m =
        reinterpret_cast<const int32_t *>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // Nine entries are needed before any is read; a missing or short matrix counts as identity.
    if (!m || size < sizeof(int32_t) * 9)
        return QTransform(1, 0, 0, 1, 0, 0);
    // The entries used are 16.16 fixed point, so 65536 becomes 1.0 and -65536 becomes -1.0. The
    // third column is left out because an affine QTransform has no use for it.
    auto fx = [](int32_t v) { return double(v) / 65536.0; };
    return QTransform(fx(m[0]), fx(m[1]), fx(m[3]), fx(m[4]), fx(m[6]), fx(m[7]));
}

double streamSeconds(const AVStream *st, int64_t ts)
{
    // A missing timestamp answers 0, the same as the first moment of the stream.
    if (ts == AV_NOPTS_VALUE)
        return 0;
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    return (ts - start) * av_q2d(st->time_base);
}

std::optional<double> nearestKeyFrame(const AVStream *st, double seconds, double lower, double upper)
{
    std::optional<double> best;
    const int n = avformat_index_get_entries_count(st);
    for (int i = 0; i < n; ++i) {
        const AVIndexEntry *e = avformat_index_get_entry(const_cast<AVStream *>(st), i);
        if (!e || !(e->flags & AVINDEX_KEYFRAME))
            continue;
        // The index holds decoding times; with B-frames a key frame shows at the same time.
        const double t = streamSeconds(st, e->timestamp);
        // The microsecond of slack keeps a key frame on the edge of the window from being lost to
        // rounding.
        if (t + 1e-6 < lower || t - 1e-6 > upper)
            continue;
        // For a wish of 5.0 within 4.0 to 7.0, key frames at 4.2 and 6.0 lie 0.8 and 1.0 away, so
        // 4.2 wins. On a tie the earlier index entry stays.
        if (!best || std::abs(t - seconds) < std::abs(*best - seconds))
            best = t;
    }
    return best;
}

// Each failure returns with m_codec still null, which makes isOpen() false and turns send(),
// receive() and flush() into harmless calls.
StreamDecoder::StreamDecoder(AVFormatContext *fmt, int stream) : m_fmt(fmt), m_stream(stream)
{
    if (!fmt || stream < 0 || stream >= int(fmt->nb_streams))
        return;
    const AVCodec *dec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    if (!dec)
        return;
    AVCodecContext *c = avcodec_alloc_context3(dec);
    if (!c)
        return;
    if (avcodec_parameters_to_context(c, fmt->streams[stream]->codecpar) < 0 ||
        avcodec_open2(c, dec, nullptr) < 0) {
        avcodec_free_context(&c);
        return;
    }
    m_codec = c;
    m_frame = av_frame_alloc();
}

StreamDecoder::~StreamDecoder()
{
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
}

bool StreamDecoder::send(const AVPacket *pkt)
{
    if (!m_codec)
        return false;
    const int rc = avcodec_send_packet(m_codec, pkt);
    // A decoder that is full or already drained does not count as failed. On EAGAIN the packet was
    // not taken, so callers should empty receive() before they send, as decodeOne() does.
    return rc >= 0 || rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

AVFrame *StreamDecoder::receive()
{
    if (!m_codec)
        return nullptr;
    av_frame_unref(m_frame);
    // Wanting more input, the end of the stream and a decoding error all come back as nullptr.
    return avcodec_receive_frame(m_codec, m_frame) == 0 ? m_frame : nullptr;
}

void StreamDecoder::flush()
{
    if (m_codec)
        avcodec_flush_buffers(m_codec);
}

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_sws);
}

QImage PictureConverter::toImage(const AVFrame *frame)
{
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return {};
    QImage img(frame->width, frame->height, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    // The scaler is reused while size and pixel format stay the same and is replaced when either
    // changes, so the returned pointer must be stored again.
    m_sws =
        sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                             frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws)
        return {};
    uint8_t *dst[1] = {img.bits()};
    int stride[1] = {int(img.bytesPerLine())};
    sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    return img;
}

SoundConverter::~SoundConverter()
{
    swr_free(&m_swr);
}

bool SoundConverter::convert(const AVFrame *frame, std::vector<int16_t> *out)
{
    if (!frame || frame->nb_samples <= 0)
        return true;
    // The resampler is built for one input format; a change of rate, sample format or channel
    // count in mid-stream needs a new one.
    if (!m_swr || frame->sample_rate != m_inRate || frame->format != m_inFormat ||
        frame->ch_layout.nb_channels != m_inChannels) {
        swr_free(&m_swr);
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, m_channels);
        if (swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_S16, m_rate,
                                const_cast<AVChannelLayout *>(&frame->ch_layout),
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0) {
            // Leaves m_swr null, so the next frame tries the setup again.
            swr_free(&m_swr);
            return false;
        }
        m_inRate = frame->sample_rate;
        m_inFormat = frame->format;
        m_inChannels = frame->ch_layout.nb_channels;
    }
    // This is an upper bound that includes samples held back by the resampler. With room for 1056
    // and 1024 delivered in stereo, the vector grows by 2112 values and is then cut back to 2048
    // new ones.
    const int room = swr_get_out_samples(m_swr, frame->nb_samples);
    if (room <= 0)
        return true;
    const size_t at = out->size();
    out->resize(at + size_t(room) * m_channels);
    uint8_t *dst[1] = {reinterpret_cast<uint8_t *>(out->data() + at)};
    const int got =
        swr_convert(m_swr, dst, room, const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
    out->resize(at + size_t(std::max(0, got)) * m_channels);
    return got >= 0;
}

PictureReader::PictureReader(const QString &path) : m_in(openMovie(path))
{
    if (!m_in)
        return;
    const int vi = av_find_best_stream(m_in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (vi < 0)
        return;
    auto dec = std::make_unique<StreamDecoder>(m_in.get(), vi);
    if (!dec->isOpen())
        return;
    // Set last, so isOpen() is true only when the input, a video stream and its decoder are all
    // there.
    m_decoder = std::move(dec);
    m_pkt = av_packet_alloc();
}

PictureReader::~PictureReader()
{
    av_packet_free(&m_pkt);
}

const AVStream *PictureReader::videoStream() const
{
    return m_decoder ? m_in->streams[m_decoder->stream()] : nullptr;
}

std::optional<DecodedFrame> PictureReader::decodeOne()
{
    if (!m_decoder)
        return std::nullopt;
    const AVStream *st = videoStream();
    while (true) {
        // Frames are taken out before another packet goes in, since one packet may yield none or
        // several.
        if (AVFrame *f = m_decoder->receive()) {
            const int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
            DecodedFrame out{m_converter.toImage(f), streamSeconds(st, ts)};
            if (!out.image.isNull())
                return out;
            continue;
        }
        if (m_drained)
            return std::nullopt;
        // A read error is handled like the end of the file: the null packet makes the decoder
        // release the frames it still holds, and m_drained ends the loop once they are out.
        if (av_read_frame(m_in.get(), m_pkt) < 0) {
            m_drained = true;
            m_decoder->send(nullptr);
            continue;
        }
        if (m_pkt->stream_index == m_decoder->stream())
            m_decoder->send(m_pkt);
        av_packet_unref(m_pkt);
    }
}

std::optional<DecodedFrame> PictureReader::next()
{
    if (!m_pending.empty()) {
        DecodedFrame f = std::move(m_pending.front());
        m_pending.pop_front();
        return f;
    }
    return decodeOne();
}

bool PictureReader::seek(double seconds, double toleranceBefore, double toleranceAfter)
{
    if (!m_decoder)
        return false;
    const AVStream *st = videoStream();
    m_pending.clear();
    const double lower = seconds - std::max(0.0, toleranceBefore);
    const double upper = seconds + std::max(0.0, toleranceAfter);
    // Without a tolerance the index is not consulted and the search is exact; negative tolerances
    // count as zero.
    const std::optional<double> key = (toleranceBefore > 0 || toleranceAfter > 0)
                                          ? nearestKeyFrame(st, seconds, lower, upper)
                                          : std::nullopt;
    const double from = key ? *key : seconds;
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // At a time base of 1/600, 1.5 seconds becomes tick 900. The small addition keeps a quotient
    // such as 899.9999999 from being floored to 899.
    const int64_t ts = start + int64_t(std::floor(from / av_q2d(st->time_base) + 1e-6));
    // Frames from the old position must go, and a drained decoder accepts packets again only after
    // a flush.
    m_decoder->flush();
    m_drained = false;
    if (av_seek_frame(m_in.get(), m_decoder->stream(), ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(m_in.get(), m_decoder->stream(), start, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // A key frame inside the tolerances is the answer; otherwise the picture that covers the
    // time: the last one at or before it (the first picture when the time is before it).
    const double target = key ? *key : seconds;
    std::optional<DecodedFrame> prev;
    // In an exact search for 1.0 among pictures at 0.96, 1.0 and 1.04, only 1.04 proves that 1.0
    // was the last match. Both are queued, so next() gives 1.0 and then 1.04 with nothing lost.
    while (auto f = decodeOne()) {
        if (f->seconds <= target + 1e-6) {
            prev = std::move(f);
            if (key)
                break;
            continue;
        }
        if (prev)
            m_pending.push_back(std::move(*prev));
        m_pending.push_back(std::move(*f));
        return true;
    }
    // The file ended before a later picture came, so the last one decoded is the answer.
    if (prev)
        m_pending.push_back(std::move(*prev));
    return !m_pending.empty();
}

} // namespace platform::av
