/*
 * Answers questions about movie files through the media backend: a file is probed once and its
 * tracks kept, single pictures are fetched on request, and an export runs on a detached thread.
 * The session and that thread share status, progress, error and the cancel flag through one State,
 * so the session may be destroyed while the export still runs. An export starts only from Waiting,
 * and the status does not return there afterwards.
 */
#include "platform/av/Asset.h"

#include "platform/av/MediaBackend.h"

#include <QFileInfo>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

Asset::Asset(const QString &path) : m_path(path)
{
    const av::AssetProbe p = av::backend().probeAsset(path);
    m_readable = p.readable;
    m_indexFirst = p.indexFirst;
    m_duration = p.readable ? p.duration : MediaTime();
    m_tracks = p.tracks;
}

QList<AssetTrack> Asset::tracksWithMediaType(MediaType t) const
{
    QList<AssetTrack> out;
    for (const auto &tr : m_tracks)
        if (tr.mediaType == t)
            out.append(tr);
    return out;
}

QSizeF Asset::naturalSize() const
{
    const auto v = tracksWithMediaType(MediaType::Video);
    return v.isEmpty() ? QSizeF() : v.first().naturalSize;
}

QTransform Asset::preferredTransform() const
{
    const auto v = tracksWithMediaType(MediaType::Video);
    return v.isEmpty() ? Transforms::identity() : v.first().preferredTransform;
}

QImage AssetImageGenerator::copyCGImageAtTime(MediaTime time, MediaTime *actualTime,
                                              MediaErrorRef *error) const
{
    // An invalid tolerance becomes 1e9 seconds, in effect no limit; a negative one is raised to 0.
    auto tolerance = [](MediaTime t) { return t.isValid() ? std::max(0.0, t.seconds()) : 1e9; };
    const av::PictureAnswer a = av::backend().picture(
        m_path, {time.seconds(), tolerance(requestedTimeToleranceBefore),
                 tolerance(requestedTimeToleranceAfter), appliesPreferredTrackTransform, maximumSize});
    if (!a.failure.isEmpty()) {
        if (error)
            *error = makeMediaError(QStringLiteral("AVFoundationErrorDomain"), -11800,
                                    QStringLiteral("The operation could not be completed"), a.failure);
        return QImage();
    }
    if (actualTime)
        *actualTime = MediaTime::fromSeconds(a.seconds, 600);
    return a.image;
}

// Lives until both the session and the export's thread have let go of it. The atomics are read
// without a lock; error is read and set under the mutex.
struct AssetExportSession::State {
    std::atomic<Status> status{Status::Unknown};
    std::atomic<bool> cancelled{false};
    std::atomic<double> progress{0};
    mutable std::mutex mutex;
    MediaErrorRef error;
};

AssetExportSession::AssetExportSession(const QString &sourcePath, const QString &presetName)
    : m_source(sourcePath), m_preset(presetName), m_state(std::make_shared<State>())
{
    m_state->status = Status::Waiting;
}

AssetExportSession::~AssetExportSession()
{
    // The export's thread keeps the state; it stops at its next packet.
    m_state->cancelled = true;
}

AssetExportSession::Status AssetExportSession::status() const
{
    return m_state->status.load();
}

MediaErrorRef AssetExportSession::error() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

double AssetExportSession::progress() const
{
    return m_state->progress.load();
}

void AssetExportSession::cancelExport()
{
    m_state->cancelled = true;
}

QSize AssetExportSession::renderSize(const QString &presetName, QSize natural)
{
    if (natural.isEmpty())
        return {};
    // An upright 1080 x 1920 movie is bound by its height: 540 * 1080 / 1920 gives 303 in whole
    // numbers, and the even rounding makes it 302 x 540. A 640 x 360 movie stays as it is.
    QSize s = natural;
    if (presetName == AssetExportPreset960x540 && (s.width() > 960 || s.height() > 540))
        s = natural.scaled(960, 540, Qt::KeepAspectRatio);
    // 4:2:0 pictures need even sides.
    return QSize(std::max(2, s.width() & ~1), std::max(2, s.height() & ~1));
}

void AssetExportSession::exportAsynchronously(std::function<void()> completion)
{
    std::shared_ptr<State> state = m_state;
    // A later call changes nothing and runs its completion right here, on the calling thread.
    if (state->status != Status::Waiting) {
        if (completion)
            completion();
        return;
    }
    state->status = Status::Exporting;
    // The thread gets copies of the settings and its own hold on the state, because the session
    // may be gone before it ends.
    const QString source = m_source, preset = m_preset, output = outputPath, type = outputFileType;
    const bool network = shouldOptimizeForNetworkUse;
    std::thread([state, completion, source, preset, output, type, network] {
        // The order matters: error and progress are stored before the status, so whoever sees
        // Failed or Completed finds them in place, and the completion comes last.
        auto finish = [&](Status s, const QString &why) {
            if (s == Status::Failed) {
                std::lock_guard lock(state->mutex);
                state->error = makeMediaError(QStringLiteral("AVFoundationErrorDomain"), -11800,
                                              QStringLiteral("The operation could not be completed"), why);
            }
            if (s == Status::Completed)
                state->progress = 1;
            state->status = s;
            if (completion)
                completion();
        };
        if (type != MediaKeys::FileTypeMPEG4 || output.isEmpty() || QFileInfo::exists(output))
            return finish(Status::Failed, QStringLiteral("The output file cannot be written."));
        if (preset != AssetExportPresetHighestQuality && preset != AssetExportPreset960x540)
            return finish(Status::Failed, QStringLiteral("The preset is not supported."));
        const av::ExportOutcome o =
            av::backend().exportMovie(source, preset, output, network, state->cancelled, state->progress);
        // The backend's status is cast by number, so its values must agree with those of Status.
        finish(Status(o.status), o.failure);
    }).detach();
}

} // namespace platform
