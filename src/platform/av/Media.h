#pragma once

#include <QImage>
#include <QString>
#include <QTransform>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A media time as value / timescale seconds; a timescale of 0 is the invalid time.
struct MediaTime {
    int64_t value = 0;
    int32_t timescale = 0;
    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? double(value) / timescale : 0.0; }
    static MediaTime make(int64_t v, int32_t ts) { return MediaTime{v, ts}; }
    static MediaTime fromSeconds(double s, int32_t ts)
    {
        return MediaTime{int64_t(s * ts + (s >= 0 ? 0.5 : -0.5)), ts};
    }
};

enum class MediaType { Video, Audio };

inline QString mediaTypeName(MediaType t)
{
    return t == MediaType::Video ? QStringLiteral("vide") : QStringLiteral("soun");
}

// What a buffer carries: picture dimensions, or the sample rate and channels.
struct FormatDescription {
    MediaType mediaType = MediaType::Video;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
};
using FormatDescriptionRef = std::shared_ptr<const FormatDescription>;

// One camera frame (a 32-bit RGB picture) or one run of 16-bit mono/stereo samples.
struct SampleBuffer {
    MediaType mediaType = MediaType::Video;
    MediaTime presentationTime;
    MediaTime duration;
    FormatDescriptionRef format;
    QImage image;                 // video
    std::vector<int16_t> samples; // audio, interleaved
    QVariantMap attachments;      // e.g. {"{Exif}": {"BrightnessValue": 3.2}}
};
using SampleBufferRef = std::shared_ptr<const SampleBuffer>;

// A failure as a value: domain, code, description and failure reason.
struct MediaError {
    QString domain;
    int code = 0;
    QString description;
    QString failureReason;
};
using MediaErrorRef = std::shared_ptr<const MediaError>;

inline MediaErrorRef makeMediaError(const QString &domain, int code, const QString &description,
                                    const QString &reason = QString())
{
    return std::make_shared<MediaError>(MediaError{domain, code, description, reason});
}

// Exact affine transforms (a, b, c, d, tx, ty) as the movie's track matrix uses them.
namespace Transforms {
inline QTransform identity()
{
    return QTransform(1, 0, 0, 1, 0, 0);
}
inline QTransform rotateHalfPi()
{
    return QTransform(0, 1, -1, 0, 0, 0);
} // π/2
inline QTransform rotatePi()
{
    return QTransform(-1, 0, 0, -1, 0, 0);
} // π
inline QTransform rotateThreeHalfPi()
{
    return QTransform(0, -1, 1, 0, 0, 0);
} // 3π/2, also −π/2
inline QTransform mirror()
{
    return QTransform(-1, 0, 0, 1, 0, 0);
} // scale (−1, 1)
inline bool same(const QTransform &x, const QTransform &y)
{
    return x.m11() == y.m11() && x.m12() == y.m12() && x.m21() == y.m21() && x.m22() == y.m22() &&
           x.dx() == y.dx() && x.dy() == y.dy();
}
} // namespace Transforms

// Keys of writer settings, spelled as the platform spells them.
namespace MediaKeys {
inline const QString VideoCodec = QStringLiteral("AVVideoCodecKey");
inline const QString VideoCodecH264 = QStringLiteral("avc1");
inline const QString VideoWidth = QStringLiteral("AVVideoWidthKey");
inline const QString VideoHeight = QStringLiteral("AVVideoHeightKey");
inline const QString VideoScalingMode = QStringLiteral("AVVideoScalingModeKey");
inline const QString ScalingResizeAspectFill = QStringLiteral("AVVideoScalingModeResizeAspectFill");
inline const QString VideoCompressionProperties = QStringLiteral("AVVideoCompressionPropertiesKey");
inline const QString AverageBitRate = QStringLiteral("AverageBitRate");
inline const QString ExpectedSourceFrameRate = QStringLiteral("ExpectedFrameRate");
inline const QString MaxKeyFrameInterval = QStringLiteral("MaxKeyFrameInterval");
inline const QString ProfileLevel = QStringLiteral("ProfileLevel");
inline const QString ProfileH264BaselineAuto = QStringLiteral("H264_Baseline_AutoLevel");
inline const QString FormatID = QStringLiteral("AVFormatIDKey");
inline constexpr int FormatMPEG4AAC = 1633772320; // 'aac '
inline const QString SampleRate = QStringLiteral("AVSampleRateKey");
inline const QString NumberOfChannels = QStringLiteral("AVNumberOfChannelsKey");
inline const QString EncoderBitRate = QStringLiteral("AVEncoderBitRateKey");
inline const QString FileTypeMPEG4 = QStringLiteral("public.mpeg-4");
} // namespace MediaKeys

} // namespace platform
