#pragma once

// The media stack (FFmpeg, Qt Multimedia, ZXing, libheif) lives in a module of its own,
// loaded the first time a camera, player, scanner or picker needs it, so that the app
// starts with only the libraries its first screen uses. These are the module's faces;
// every type here is complete in this header so that both sides agree on it.

#include "platform/av/Asset.h"
#include "platform/av/Media.h"
#include "platform/av/MetadataOutput.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform::av {

// A movie file as probed.
struct AssetProbe {
    bool readable = false;
    bool indexFirst = false;
    MediaTime duration; // timescale 600
    QList<AssetTrack> tracks;
};

// One picture of a movie: at `seconds`, within the tolerances (negative: none).
struct PictureRequest {
    double seconds = 0;
    double toleranceBefore = 0;
    double toleranceAfter = 0;
    bool applyTransform = false;
    QSizeF maximumSize;
};
struct PictureAnswer {
    QImage image;
    double seconds = 0;
    QString failure; // empty on success
};

// An export's outcome: 3 completed, 4 failed, 5 cancelled (AssetExportSession::Status).
struct ExportOutcome {
    int status = 4;
    QString failure;
};

// A picture cropped and scaled for the movie's encoder.
struct EncoderPicture {
    virtual ~EncoderPicture() = default;
};

// The movie writer's encoding (one writer's, used from one thread at a time). Failures
// answer the reason; an empty text is success.
class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    virtual QString addVideo(const QVariantMap &settings, const QTransform &transform) = 0;
    virtual QString addAudio(const QVariantMap &settings) = 0;
    virtual QString begin(const QString &path, bool faststart) = 0;
    // convertVideo runs on a thread of its own, in order, ahead of the encoding thread;
    // nullptr for a picture not in the movie (before the session or not later than the last).
    virtual std::shared_ptr<EncoderPicture> convertVideo(const SampleBuffer &buffer,
                                                         MediaTime sessionStart) = 0;
    virtual void encodeVideo(const EncoderPicture &picture, QString *failure) = 0;
    virtual void encodeAudio(const SampleBuffer &buffer, MediaTime sessionStart, QString *failure) = 0;
    // Flushes the encoders and writes the index (not after a failure); closes the file.
    virtual QString finish(bool failed) = 0;
    virtual void close() = 0;
};

// The player's decoding: a thread of its own keeps a few pictures and sounds ahead; what it
// shares with the main thread is under `mutex`.
class PlayerFeed {
public:
    struct Frame {
        QImage image;
        double seconds = 0;
    };
    struct Sound {
        std::vector<int16_t> samples;
        double seconds = 0;
    };
    struct SeekRequest {
        quint64 generation = 0;
        double seconds = 0, before = 0, after = 0;
    };
    virtual ~PlayerFeed() = default;
    // `news` runs on the feed's thread when something new is queued (once until taken).
    virtual void start(std::function<void()> news) = 0;
    virtual void requestSeek(const SeekRequest &request) = 0;
    // Main thread: clears the "news posted" mark before reading.
    virtual void newsTaken() = 0;

    bool ok = false;
    double duration = 0;
    double frameInterval = 1.0 / 30;
    QTransform transform;

    std::mutex mutex;
    std::condition_variable cv;
    // Guarded by mutex:
    std::deque<Frame> frames;
    std::deque<Sound> sounds;
    bool eof = false;
    quint64 generation = 0;                             // of the frames queued
    std::optional<std::pair<quint64, double>> seekDone; // generation, time shown
};

// The machine's audio output, 16-bit interleaved. Main thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void write(const int16_t *samples, size_t count) = 0;
    virtual void setRunning(bool running) = 0;
};

struct VideoInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
    double duration = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // False for the stand-in used when the module cannot be loaded.
    virtual bool isLoaded() const = 0;

    virtual AssetProbe probeAsset(const QString &path) = 0;
    virtual PictureAnswer picture(const QString &path, const PictureRequest &request) = 0;
    // Runs on the caller's thread; stops early when `cancelled` is set.
    virtual ExportOutcome exportMovie(const QString &source, const QString &preset, const QString &output,
                                      bool network, const std::atomic<bool> &cancelled,
                                      std::atomic<double> &progress) = 0;
    // nullptr when the container cannot be made.
    virtual std::unique_ptr<MovieEncoder> movieEncoder(const QString &path) = 0;
    // A feed whose `ok` is false when the movie cannot be played.
    virtual std::shared_ptr<PlayerFeed> playerFeed(const QString &path) = 0;
    // nullptr when the machine has no audio output.
    virtual std::unique_ptr<SoundOutput> soundOutput(int rate, int channels) = 0;

    virtual QList<MetadataObjectRef> decodeLuminance(const uchar *data, int width, int height, int stride,
                                                     const QStringList &types) = 0;
    // A bar code of the type drawn black on white, or a null image.
    virtual QImage barcode(const QString &type, const QString &text, int width, int height) = 0;

    virtual VideoInfo probeVideo(const QString &path) = 0;
    virtual QImage videoFirstFrame(const QString &path) = 0;
    virtual QSize heifSize(const QString &path) = 0;
    virtual QImage decodeHeif(const QString &path) = 0;
    virtual QImage decodeHeif(const QByteArray &data) = 0;
};

// The module's backend, loaded on first use (any thread); a stand-in that reads and
// writes nothing when the module is missing.
Backend &backend();
// Whether the module is in the process yet (nothing has needed it before).
bool backendLoaded();
// Where the module is looked for: beside the program, then in ../lib/vesmar.
QStringList backendCandidates();

} // namespace platform::av

// The module's one exported function.
extern "C" {
using VesmarMediaBackendEntry = platform::av::Backend *(*)();
}
#define VESMAR_MEDIA_BACKEND_ENTRY "vesmarMediaBackend"
