#pragma once

#include "platform/av/Media.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>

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
};

// A movie file: its duration and tracks, read once when made.
class Asset {
public:
    explicit Asset(const QString &path);
    bool isReadable() const { return m_readable; }
    QString path() const { return m_path; }
    MediaTime duration() const { return m_duration; } // timescale 600; invalid when unreadable
    QList<AssetTrack> tracksWithMediaType(MediaType t) const;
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
class AssetImageGenerator {
public:
    explicit AssetImageGenerator(const QString &path) : m_path(path) {}
    bool appliesPreferredTrackTransform = false;
    MediaTime requestedTimeToleranceBefore = MediaTime::make(0, 1);
    MediaTime requestedTimeToleranceAfter = MediaTime::make(0, 1);
    // The first picture at or after the time (zero tolerance), or a null image and an error.
    QImage copyCGImageAtTime(MediaTime time, MediaTime *actualTime, MediaErrorRef *error) const;

private:
    QString m_path;
};

inline const QString AssetExportPresetHighestQuality = QStringLiteral("AVAssetExportPresetHighestQuality");

// Exports a movie to a new MPEG-4 file on a thread of its own. The highest-quality preset
// keeps the streams as they are; network use moves the index to the front.
class AssetExportSession {
public:
    enum class Status { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };
    AssetExportSession(const QString &sourcePath, const QString &presetName);
    QString outputPath;
    QString outputFileType = MediaKeys::FileTypeMPEG4;
    bool shouldOptimizeForNetworkUse = false;
    void exportAsynchronously(std::function<void()> completion);
    Status status() const { return m_status.load(); }
    MediaErrorRef error() const { return m_error; }

private:
    QString m_source;
    QString m_preset;
    std::atomic<Status> m_status{Status::Unknown};
    MediaErrorRef m_error;
};

} // namespace platform
