#pragma once

#include "platform/av/Asset.h"
#include "platform/photos/Asset.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThreadPool;

namespace platform {
class Timer;
}

namespace platform::photos {

using ImageRequestID = qint32;

// The four flags of a result's information dictionary.
struct ImageRequestInfo {
    bool cancelled = false;
    bool error = false;
    bool degraded = false;
    bool inCloud = false;
};

enum ImageRequestDeliveryMode {
    DeliveryModeOpportunistic = 0,
    DeliveryModeHighQualityFormat = 1,
    DeliveryModeFastFormat = 2,
};
enum ImageRequestResizeMode { ResizeModeNone = 0, ResizeModeFast = 1, ResizeModeExact = 2 };
enum ImageContentMode { ContentModeAspectFit = 0, ContentModeAspectFill = 1 };

struct ImageRequestOptions {
    int deliveryMode = DeliveryModeOpportunistic;
    int resizeMode = ResizeModeFast;
    int version = 0;
    bool networkAccessAllowed = false;
    bool synchronous = false;
    // Download progress of a cloud original, 0 to 1, on the main thread.
    std::function<void(double progress, const ImageRequestInfo &info)> progressHandler;
};

enum VideoRequestDeliveryMode {
    VideoDeliveryModeAutomatic = 0,
    VideoDeliveryModeHighQualityFormat = 1,
    VideoDeliveryModeMediumQualityFormat = 2,
    VideoDeliveryModeFastFormat = 3,
};

// Options of live-photo and video requests (no resizing, no versions).
struct MediaRequestOptions {
    int deliveryMode = 0;
    bool networkAccessAllowed = false;
    std::function<void(double progress, const ImageRequestInfo &info)> progressHandler;
};

// A live photo: its still picture and the paired clip beside it.
struct LivePhoto {
    QImage still;
    QString moviePath;
    QSize size; // pixels of the still
};
using LivePhotoPtr = std::shared_ptr<const LivePhoto>;
using AVAssetPtr = std::shared_ptr<const platform::Asset>;
using ExportSessionPtr = std::shared_ptr<platform::AssetExportSession>;

// How the cloud answers the download of one asset's original (tests script it).
struct DownloadScript {
    enum Outcome { Succeed, Fail, Stall };
    int steps = 4;
    double stepSeconds = 0.25;
    Outcome outcome = Succeed;
};

// Pictures and data out of the photo library. Decoding runs on a small pool; every
// result reaches its handler on the main thread, except that a synchronous request
// answers on the calling thread before it returns. Opportunistic requests answer a
// degraded picture first unless the final one is at hand. A cancelled request answers
// once more, marked cancelled, and then never again.
//
// Cloud placeholders: without network access the answer is "in cloud"; with it the
// original downloads on platform::Timer as scripted, reporting progress, and succeeds,
// fails or stalls. The asset stays a placeholder; later reads are local.
class ImageManager : public QObject {
    Q_OBJECT
public:
    static ImageManager &defaultManager();
    static QSizeF maximumSize() { return QSizeF(-1, -1); }

    using ImageHandler = std::function<void(const QImage &image, const ImageRequestInfo &info)>;
    using DataHandler = std::function<void(const QByteArray &data, const QString &dataUTI, int orientation,
                                           const ImageRequestInfo &info)>;

    // targetSize in pixels; maximumSize() for the full picture.
    ImageRequestID requestImage(const AssetPtr &asset, const QSizeF &targetSize, int contentMode,
                                const ImageRequestOptions &options, ImageHandler handler);
    ImageRequestID requestImageData(const AssetPtr &asset, const ImageRequestOptions &options,
                                    DataHandler handler);
    void cancelImageRequest(ImageRequestID requestID);

    // The still at the size and the paired clip; an error for an asset without a pair.
    ImageRequestID
    requestLivePhoto(const AssetPtr &asset, const QSizeF &targetSize, int contentMode,
                     const MediaRequestOptions &options,
                     std::function<void(const LivePhotoPtr &, const ImageRequestInfo &)> handler);
    // The video's movie, probed; an error for an unreadable or missing file.
    ImageRequestID
    requestAVAssetForVideo(const AssetPtr &asset, const MediaRequestOptions &options,
                           std::function<void(const AVAssetPtr &, const ImageRequestInfo &)> handler);
    // An export session over the video's movie with the preset, not started.
    ImageRequestID requestExportSessionForVideo(
        const AssetPtr &asset, const MediaRequestOptions &options, const QString &presetName,
        std::function<void(const ExportSessionPtr &, const ImageRequestInfo &)> handler);

    void scriptDownload(const QString &localIdentifier, const DownloadScript &script);
    void setDefaultDownload(const DownloadScript &script);
    bool isDownloaded(const QString &localIdentifier) const;
    int downloadsStarted() const { return m_downloadsStarted; }
    int pendingRequestCount() const;
    // Decoded thumbnails kept for later requests, capped in bytes.
    qint64 cacheBytes() const;
    qint64 peakCacheBytes() const { return m_peakCacheBytes; }
    void setCacheLimit(qint64 bytes);
    // Tests and benchmarks: blocks until the pool is idle.
    void waitForPool();
    // Tests: forget downloads, scripts and pending requests.
    void reset();

    // The decoded picture of an asset at a size (no cloud rules); null when unreadable.
    static QImage decode(const Asset &asset, const QSizeF &targetSize, int contentMode);
    static QByteArray originalData(const Asset &asset, QString *uti);

private:
    ImageManager();
    ~ImageManager() override;
    struct Request;
    std::shared_ptr<Request> makeRequest();
    void post(const std::shared_ptr<Request> &req, std::function<void()> deliver, bool final);
    // The request's answer without a result (a failure, "in cloud"), as its last.
    void postEmpty(const std::shared_ptr<Request> &req, const ImageRequestInfo &info);
    void startDownload(const std::shared_ptr<Request> &req, const AssetPtr &asset,
                       std::function<void()> then);
    void finish(ImageRequestID id);
    using ProgressHandler = std::function<void(double progress, const ImageRequestInfo &info)>;
    // Fetches the cloud original, then runs `run`; a failed download answers an error.
    void downloadThen(const std::shared_ptr<Request> &req, const AssetPtr &asset,
                      const ProgressHandler &progress, std::function<void()> run);
    // The cloud rules of the data, movie and live-photo reads: `work` runs on the pool and returns
    // the delivery; `fail` answers errors, cancels and "in cloud".
    ImageRequestID requestMedia(const AssetPtr &asset, const MediaRequestOptions &options,
                                std::function<std::function<void()>(const Asset &)> work,
                                std::function<void(const ImageRequestInfo &)> fail);
    // requestMedia for a result that `make` builds on the pool; null answers an error.
    template <class Made>
    ImageRequestID requestMade(const AssetPtr &asset, const MediaRequestOptions &options,
                               std::function<void(const Made &, const ImageRequestInfo &)> handler,
                               std::function<Made(const Asset &)> make);
    QImage cachedOrDecode(const Asset &asset, const QSizeF &target, int contentMode);

    QThreadPool *m_pool;
    mutable std::mutex m_mutex; // "com.vesmar.photos.imagemanager"
    QHash<ImageRequestID, std::shared_ptr<Request>> m_requests;
    QHash<QString, DownloadScript> m_scripts;
    DownloadScript m_defaultScript;
    QSet<QString> m_downloaded;
    QCache<QString, QImage> m_cache;
    std::atomic<qint64> m_peakCacheBytes{0};
    std::atomic<ImageRequestID> m_nextId{1};
    int m_downloadsStarted = 0;
};

} // namespace platform::photos
