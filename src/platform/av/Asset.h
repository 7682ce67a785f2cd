#pragma once

#include "platform/av/Media.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// One track of a movie file as probed with libavformat.
struct AssetTrack {
    MediaType mediaType = MediaType::Video;
    QSizeF naturalSize;
    QTransform preferredTransform = Transforms::identity();
    QString codec;   // "h264", "aac"
    int profile = 0; // libavcodec's profile number
    int64_t frameCount = 0;
    double seconds = 0;
    int sampleRate = 0;
    int channels = 0;
    int trackID = 0;
    int32_t naturalTimeScale = 0; // the track's own time scale (its media header's)
    double nominalFrameRate = 0;
    MediaTime timeRangeDuration; // in the track's time scale
};

// A movie file: its duration and tracks, read once when made.
class Asset {
public:
    explicit Asset(const QString &path);
    bool isReadable() const { return m_readable; }
    QString path() const { return m_path; }
    MediaTime duration() const { return m_duration; } // timescale 600; invalid when unreadable
    QList<AssetTrack> tracks() const { return m_tracks; }
    QList<AssetTrack> tracksWithMediaType(MediaType t) const;
    // The first picture track's size and display matrix (empty and identity without one).
    QSizeF naturalSize() const;
    QTransform preferredTransform() const;
    // True when the movie's index (moov) comes before its data (mdat).
    bool hasIndexFirst() const { return m_indexFirst; }

private:
    QString m_path;
    bool m_readable = false;
    bool m_indexFirst = false;
    MediaTime m_duration;
    QList<AssetTrack> m_tracks;
};

// Decodes one picture of a movie at a time, turned by the track's transform when asked.
// Zero tolerances answer the picture showing at the time; wider ones the nearest key frame
// inside them (much cheaper), falling back to the exact picture when none is inside.
class AssetImageGenerator {
public:
    explicit AssetImageGenerator(const QString &path) : m_path(path) {}
    bool appliesPreferredTrackTransform = false;
    // An invalid tolerance means no limit.
    MediaTime requestedTimeToleranceBefore = MediaTime::make(0, 1);
    MediaTime requestedTimeToleranceAfter = MediaTime::make(0, 1);
    // Fits the answer inside this size (pixels) when set.
    QSizeF maximumSize;
    QImage copyCGImageAtTime(MediaTime time, MediaTime *actualTime, MediaErrorRef *error) const;

private:
    QString m_path;
};

inline const QString AssetExportPresetHighestQuality = QStringLiteral("AVAssetExportPresetHighestQuality");
inline const QString AssetExportPreset960x540 = QStringLiteral("AVAssetExportPreset960x540");

// Exports a movie to a new MPEG-4 file on a thread of its own. The highest-quality preset
// keeps the streams as they are; 960x540 re-encodes (H.264 at high quality and AAC) fitted
// inside 960 x 540, never enlarged; network use moves the index to the front. The
// completion runs on the export's thread once, whatever the outcome; a cancelled or failed
// export leaves no file behind.
class AssetExportSession {
public:
    enum class Status { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };
    AssetExportSession(const QString &sourcePath, const QString &presetName);
    ~AssetExportSession();
    QString outputPath;
    QString outputFileType = MediaKeys::FileTypeMPEG4;
    bool shouldOptimizeForNetworkUse = false;
    QString presetName() const { return m_preset; }
    QString sourcePath() const { return m_source; }
    void exportAsynchronously(std::function<void()> completion);
    void cancelExport();
    Status status() const;
    MediaErrorRef error() const;
    double progress() const; // 0 to 1
    // The picture size a preset gives a movie of `natural` pixels (even sides).
    static QSize renderSize(const QString &presetName, QSize natural);

private:
    struct State;
    QString m_source;
    QString m_preset;
    std::shared_ptr<State> m_state;
};

} // namespace platform
