#pragma once

// Shared libavformat/libavcodec plumbing of the player, the image generator and the export
// session, and the photo library's video probes. Internal to the platform layer.

#include <QImage>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;
struct SwrContext;
}

namespace platform::av {

struct InputCloser {
    void operator()(AVFormatContext *c) const;
};
using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;

// Movies are read through FFmpeg's file protocol and its mov/mp4 demuxer only, whatever
// the file's name claims.
InputPtr openMovie(const QString &path);

// The stream's display matrix as a transform (identity when it has none).
QTransform displayTransform(const AVStream *st);

// Seconds of a stream timestamp, counted from the stream's start.
double streamSeconds(const AVStream *st, int64_t ts);

// The key frame nearest to `seconds` within [lower, upper], from the demuxer's index.
std::optional<double> nearestKeyFrame(const AVStream *st, double seconds, double lower, double upper);

// One picture out of a decoder, as 32-bit RGB.
struct DecodedFrame {
    QImage image;
    double seconds = 0;
};

// Decodes one stream of an open input. Not thread-safe: one owner at a time.
class StreamDecoder {
public:
    StreamDecoder(AVFormatContext *fmt, int stream);
    ~StreamDecoder();
    bool isOpen() const { return m_codec != nullptr; }
    AVCodecContext *context() const { return m_codec; }
    int stream() const { return m_stream; }
    // Feeds a packet of this stream (nullptr drains). False on a decoder failure.
    bool send(const AVPacket *pkt);
    // The next decoded frame, or nullptr when the decoder wants more input. The frame is
    // valid until the next call.
    AVFrame *receive();
    void flush();

private:
    AVFormatContext *m_fmt;
    int m_stream;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
};

// Converts decoded pictures to RGB32 at their own size (cached scaler).
class PictureConverter {
public:
    ~PictureConverter();
    QImage toImage(const AVFrame *frame);

private:
    SwsContext *m_sws = nullptr;
};

// Converts decoded sound to interleaved signed 16-bit at a fixed rate and channel count.
class SoundConverter {
public:
    SoundConverter(int rate, int channels) : m_rate(rate), m_channels(channels) {}
    ~SoundConverter();
    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Appends the frame's samples; false when the converter cannot be set up.
    bool convert(const AVFrame *frame, std::vector<int16_t> *out);

private:
    int m_rate;
    int m_channels;
    SwrContext *m_swr = nullptr;
    int m_inRate = 0, m_inFormat = -1, m_inChannels = 0;
};

// Decodes a movie's pictures from a time: the picture covering it (exact), or the nearest
// key frame when the tolerances allow one.
class PictureReader {
public:
    explicit PictureReader(const QString &path);
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;
    bool isOpen() const { return bool(m_decoder); }
    AVFormatContext *input() const { return m_in.get(); }
    const AVStream *videoStream() const;
    // Positions the reader; the next `next()` answers the chosen picture.
    bool seek(double seconds, double toleranceBefore, double toleranceAfter);
    // The next picture in order, or nullopt at the end.
    std::optional<DecodedFrame> next();

private:
    std::optional<DecodedFrame> decodeOne();
    InputPtr m_in;
    std::unique_ptr<StreamDecoder> m_decoder;
    PictureConverter m_converter;
    AVPacket *m_pkt = nullptr;
    bool m_drained = false;
    std::deque<DecodedFrame> m_pending;
};

} // namespace platform::av
