/*
 * Answers requests for pictures, file data, live photos and movies of library assets, playing out
 * scripted downloads for those that are only in the cloud. A request is entered in a table, does
 * its heavy work on a small thread pool and returns its answer through the main thread, where the
 * final answer takes it off the table. Synchronous picture requests skip the pool and answer
 * before returning. The table, cache, scripts and set of downloaded assets share one mutex, which
 * is not held while decoding or while a handler runs.
 */
#include "platform/photos/ImageManager.h"

#include "platform/Dispatch.h"
#include "platform/ImageLimits.h"
#include "platform/Locked.h"
#include "platform/Timer.h"
#include "platform/photos/MediaFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <cmath>

namespace platform::photos {

// The closures of a request share this object, so it outlives its entry in the table. The two
// flags are atomic because pool threads, the main thread and cancelling callers may touch them.
struct ImageManager::Request {
    ImageRequestID id = 0;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // The answer without a result: for a cancel, a failure or "in cloud". Main thread.
    std::function<void(const ImageRequestInfo &)> answerEmpty;
    std::function<void(double)> progress; // main thread
    QPointer<Timer> download;
};

namespace {

constexpr qint64 kDefaultCacheLimit = 24 * 1024 * 1024;

QString utiOf(const QString &format)
{
    if (format == QLatin1String("PNG"))
        return QStringLiteral("public.png");
    if (format == QLatin1String("GIF"))
        return QStringLiteral("com.compuserve.gif");
    if (format == QLatin1String("HEIC"))
        return QStringLiteral("public.heic");
    if (format == QLatin1String("TIFF"))
        return QStringLiteral("public.tiff");
    return QStringLiteral("public.jpeg");
}

// An asset without a file (built by a test) shows a flat square of its own colour.
QImage syntheticImage(const Asset &a, QSize size)
{
    // An empty size asks for the asset's own dimensions, raised to at least one pixel a side.
    if (size.isEmpty())
        size = QSize(std::max(1, a.pixelWidth), std::max(1, a.pixelHeight));
    // Each side is capped on its own, so 4000x1000 becomes 2048x1000.
    QImage img(size.boundedTo(QSize(2048, 2048)), QImage::Format_RGB32);
    // The hue depends only on the identifier, so an asset keeps its colour at whatever size it is
    // drawn.
    const uint h = qHash(a.localIdentifier);
    img.fill(QColor::fromHsv(int(h % 360), 90, 200));
    return img;
}

QSize fitSize(QSize full, const QSizeF &target, int contentMode)
{
    if (full.isEmpty() || target.width() <= 0 || target.height() <= 0)
        return full;
    // For a 4000x2000 picture and a 500x500 target the ratios are 0.125 and 0.25. Fitting takes
    // the smaller and gives 500x250; filling takes the larger and gives 1000x500, with the excess
    // left uncropped. The cap of 1.0 prevents enlarging, and rounding up keeps a thin side from
    // vanishing.
    const double sx = target.width() / full.width(), sy = target.height() / full.height();
    const double s =
        std::min(1.0, contentMode == ContentModeAspectFill ? std::max(sx, sy) : std::min(sx, sy));
    return QSize(std::max(1, int(std::ceil(full.width() * s))),
                 std::max(1, int(std::ceil(full.height() * s))));
}

// The content mode is part of the key because the same target gives different sizes when filling
// and fitting. Fractions are cut off, so widths 120.0 and 120.5 share an entry.
QString cacheKey(const Asset &asset, const QSizeF &target, int contentMode)
{
    return QStringLiteral("%1@%2x%3/%4")
        .arg(asset.localIdentifier)
        .arg(int(target.width()))
        .arg(int(target.height()))
        .arg(contentMode);
}

// The quick degraded picture's size: a quarter of the asked one, at least 8 a side.
QSizeF quarterOf(const QSizeF &target)
{
    return QSizeF(std::max(8.0, target.width() / 4), std::max(8.0, target.height() / 4));
}

} // namespace

ImageManager &ImageManager::defaultManager()
{
    static ImageManager *m = new ImageManager; // lives for the process
    return *m;
}

ImageManager::ImageManager() : m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(3);
    m_cache.setMaxCost(kDefaultCacheLimit);
}

ImageManager::~ImageManager() = default;

// Uses no state of a manager, so pool threads and synchronous callers can run it side by side. A
// null image means failure.
QImage ImageManager::decode(const Asset &asset, const QSizeF &target, int contentMode)
{
    QImage img;
    if (asset.path.isEmpty()) {
        const QSize full(std::max(1, asset.pixelWidth), std::max(1, asset.pixelHeight));
        return syntheticImage(asset, fitSize(full, target, contentMode));
    }
    if (asset.mediaType == MediaTypeVideo) {
        img = videoFirstFrame(asset.path);
    } else if (asset.format == QLatin1String("HEIC")) {
        img = decodeHeif(asset.path);
    } else {
        QImageReader reader(asset.path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        // A refused picture comes back null without reaching read().
        if (!ImageLimits::admit(reader))
            return {};
        const QSize full = reader.size();
        const QSize want = fitSize(full, target, contentMode);
        // If the reader cannot tell the size, fitSize hands the invalid size back and the picture
        // is read unscaled.
        if (want.isValid() && want != full)
            reader.setScaledSize(want); // scaled while decoding, never the full picture
        return reader.read();
    }
    if (img.isNull())
        return img;
    // Videos and HEIC files are decoded in full first and scaled afterwards.
    const QSize want = fitSize(img.size(), target, contentMode);
    return want == img.size() ? img : img.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// An empty array means that the file could not be read or was empty; requestImageData turns it
// into an error.
QByteArray ImageManager::originalData(const Asset &asset, QString *uti)
{
    if (uti)
        *uti = utiOf(asset.format);
    if (asset.path.isEmpty()) {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        syntheticImage(asset, {}).save(&buf, "JPEG", 90);
        if (uti)
            *uti = utiOf(QStringLiteral("JPEG"));
        return out;
    }
    QFile f(asset.path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QImage ImageManager::cachedOrDecode(const Asset &asset, const QSizeF &target, int contentMode)
{
    // Only bounded targets up to 600 a side are kept. A zero width, which asks for the full
    // picture, is never cached.
    const bool cacheable = target.width() > 0 && target.width() <= 600 && target.height() <= 600;
    const QString key = cacheKey(asset, target, contentMode);
    if (cacheable) {
        std::lock_guard lock(m_mutex);
        if (QImage *hit = m_cache.object(key))
            return *hit;
    }
    // Decoding runs without the lock, so two requests for the same key may both decode; the later
    // insert then replaces the earlier entry.
    QImage img = decode(asset, target, contentMode);
    if (cacheable && !img.isNull()) {
        std::lock_guard lock(m_mutex);
        // The cache owns the new QImage and weighs it by its bytes. A 600x600 picture with 4 bytes
        // a pixel costs 1440000, so 17 of them fit the default limit. Older entries are evicted to
        // make room, and a picture above the whole limit is not kept.
        m_cache.insert(key, new QImage(img), std::max<qint64>(1, img.sizeInBytes()));
        const qint64 now = m_cache.totalCost();
        if (now > m_peakCacheBytes)
            m_peakCacheBytes = now;
    }
    return img;
}

std::shared_ptr<ImageManager::Request> ImageManager::makeRequest()
{
    auto req = std::make_shared<Request>();
    req->id = m_nextId++;
    std::lock_guard lock(m_mutex);
    m_requests.insert(req->id, req);
    return req;
}

// Removes only the table entry; closures that still hold the request keep it alive.
void ImageManager::finish(ImageRequestID id)
{
    std::lock_guard lock(m_mutex);
    m_requests.remove(id);
}

void ImageManager::postEmpty(const std::shared_ptr<Request> &req, const ImageRequestInfo &info)
{
    // Sent as a final delivery, so an empty answer also ends the request.
    post(
        req,
        [answer = req->answerEmpty, info] {
            if (answer)
                answer(info);
        },
        true);
}

void ImageManager::post(const std::shared_ptr<Request> &req, std::function<void()> deliver, bool final)
{
    Dispatch::toMain(this, [this, req, deliver = std::move(deliver), final] {
        // Tested on delivery rather than on posting, so a cancel that comes while the answer is
        // queued still suppresses it.
        if (req->cancelled || req->finished)
            return;
        if (final) {
            // Marked and removed before the handler runs. A handler that cancels its own request
            // then has no effect, and pendingRequestCount no longer counts it.
            req->finished = true;
            finish(req->id);
        }
        deliver();
    });
}

void ImageManager::startDownload(const std::shared_ptr<Request> &req, const AssetPtr &asset,
                                 std::function<void()> then)
{
    // The timer and the download field belong to the main thread, whichever thread made the
    // request.
    Dispatch::onMain([this, req, asset, then = std::move(then)] {
        if (req->cancelled)
            return;
        DownloadScript script;
        {
            std::lock_guard lock(m_mutex);
            // The script is chosen when the download starts, so later changes do not affect one
            // under way.
            script = m_scripts.value(asset->localIdentifier, m_defaultScript);
        }
        ++m_downloadsStarted;
        auto *timer = new Timer(this);
        req->download = timer;
        auto step = std::make_shared<int>(0);
        const int steps = std::max(1, script.steps);
        timer->start(script.stepSeconds, true, [this, req, asset, script, steps, step, timer, then] {
            if (req->cancelled) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            ++*step;
            // With 4 steps and success, progress reports 0.25, 0.5, 0.75 and 1.0. A failing or
            // stalling download stops reporting at 0.75.
            const bool last = *step >= steps;
            if (!last || script.outcome == DownloadScript::Succeed) {
                if (req->progress)
                    req->progress(double(*step) / steps);
            }
            if (!last || script.outcome == DownloadScript::Stall)
                return; // a stalled download ends only by a cancel
            timer->stop();
            timer->deleteLater();
            if (script.outcome == DownloadScript::Succeed) {
                std::lock_guard lock(m_mutex);
                m_downloaded.insert(asset->localIdentifier);
            }
            // Runs after a failure as well; downloadThen tells the outcomes apart by whether the
            // asset was added to m_downloaded.
            then();
        });
    });
}

ImageRequestID ImageManager::requestImage(const AssetPtr &asset, const QSizeF &targetSize, int contentMode,
                                          const ImageRequestOptions &options, ImageHandler handler)
{
    auto req = makeRequest();
    const ImageRequestID id = req->id;
    req->answerEmpty = [handler](const ImageRequestInfo &info) {
        if (handler)
            handler({}, info);
    };
    if (!asset) {
        ImageRequestInfo info;
        info.error = true;
        // The synchronous caller gets the error before this method returns, others through the
        // main thread.
        if (options.synchronous) {
            finish(id);
            req->answerEmpty(info);
        } else {
            postEmpty(req, info);
        }
        return id;
    }
    const bool local = !asset->cloudPlaceholder || isDownloaded(asset->localIdentifier);
    if (options.synchronous) {
        // Taken off the table before the work starts, so a synchronous request cannot be
        // cancelled. The handler runs on the calling thread. Neither the cache nor a download is
        // used: a cloud asset that was not downloaded gives a null picture marked inCloud.
        finish(id);
        ImageRequestInfo info;
        QImage img;
        if (local)
            img = decode(*asset, targetSize, contentMode);
        else
            info.inCloud = true;
        if (handler)
            handler(img, info);
        return id;
    }
    const bool opportunistic = options.deliveryMode == DeliveryModeOpportunistic;
    // A picture to the handler; the final one ends the request.
    auto postImage = [this, req, handler](const QImage &img, const ImageRequestInfo &info, bool final) {
        post(
            req,
            [handler, img, info] {
                if (handler)
                    handler(img, info);
            },
            final);
    };
    // Captured by value throughout, because the pool task runs after requestImage has returned.
    auto decodeAndPost = [this, req, asset, targetSize, contentMode, postImage](bool degradedFirst) {
        m_pool->start([this, req, asset, targetSize, contentMode, postImage, degradedFirst] {
            if (req->cancelled)
                return;
            if (degradedFirst) {
                // A target of 800x600 is preceded by a 200x150 picture; a request for the full
                // size gets one fitted to 128x128. The quick picture does not enter the cache.
                const QSizeF small = targetSize.width() > 0 ? quarterOf(targetSize) : QSizeF(128, 128);
                postImage(decode(*asset, small, contentMode), ImageRequestInfo{.degraded = true}, false);
            }
            const QImage img = cachedOrDecode(*asset, targetSize, contentMode);
            postImage(img, ImageRequestInfo{.error = img.isNull()}, true);
        });
    };
    if (local) {
        bool cached = false;
        {
            std::lock_guard lock(m_mutex);
            // Only a hint for skipping the quick picture. The entry may be evicted before the pool
            // task looks, and cachedOrDecode then decodes again.
            cached = m_cache.contains(cacheKey(*asset, targetSize, contentMode));
        }
        // Small thumbnails come straight from a reduced decode; only large pictures are worth
        // a quick degraded answer first.
        const bool large = targetSize.width() <= 0 || targetSize.width() > 400 || targetSize.height() > 400;
        // An opportunistic request for 300x300 gets one answer, and one for 800x600 gets two.
        decodeAndPost(opportunistic && !cached && large);
        return id;
    }
    if (!options.networkAccessAllowed) {
        // The cloud keeps only a small picture on the device.
        m_pool->start([this, req, asset, targetSize, contentMode, postImage, opportunistic] {
            if (req->cancelled)
                return;
            if (opportunistic)
                postImage(decode(*asset, quarterOf(targetSize), contentMode),
                          ImageRequestInfo{.degraded = true, .inCloud = true}, false);
            // The request ends with an empty answer marked inCloud, even when a degraded picture
            // went out before it.
            postEmpty(req, ImageRequestInfo{.inCloud = true});
        });
        return id;
    }
    // After a download the final picture comes alone, without a degraded one.
    downloadThen(req, asset, options.progressHandler, [decodeAndPost] { decodeAndPost(false); });
    return id;
}

ImageRequestID ImageManager::requestImageData(const AssetPtr &asset, const ImageRequestOptions &options,
                                              DataHandler handler)
{
    return requestMedia(
        asset,
        MediaRequestOptions{options.deliveryMode, options.networkAccessAllowed, options.progressHandler},
        [handler](const Asset &a) -> std::function<void()> {
            // Reading the file happens on the pool; the returned closure only hands the bytes over
            // on the main thread.
            QString uti;
            const QByteArray data = originalData(a, &uti);
            return [handler, data, uti] {
                if (handler)
                    handler(data, uti, 0, ImageRequestInfo{.error = data.isEmpty()});
            };
        },
        [handler](const ImageRequestInfo &info) {
            if (handler)
                handler({}, {}, 0, info);
        });
}

// work runs on a pool thread and returns the function that delivers its result on the main thread.
// fail receives each outcome that never reaches work: no asset, in the cloud, a failed download or
// a cancel.
ImageRequestID ImageManager::requestMedia(const AssetPtr &asset, const MediaRequestOptions &options,
                                          std::function<std::function<void()>(const Asset &)> work,
                                          std::function<void(const ImageRequestInfo &)> fail)
{
    auto req = makeRequest();
    const ImageRequestID id = req->id;
    req->answerEmpty = fail;
    auto failWith = [this, req](const ImageRequestInfo &info) { postEmpty(req, info); };
    if (!asset) {
        ImageRequestInfo info;
        info.error = true;
        failWith(info);
        return id;
    }
    auto run = [this, req, asset, work] {
        m_pool->start([this, req, asset, work] {
            if (req->cancelled)
                return;
            // work is evaluated here, before post is entered, so its cost stays off the main
            // thread. If the request is cancelled meanwhile, the result is dropped.
            post(req, work(*asset), true);
        });
    };
    if (!asset->cloudPlaceholder || isDownloaded(asset->localIdentifier)) {
        run();
        return id;
    }
    if (!options.networkAccessAllowed) {
        ImageRequestInfo info;
        info.inCloud = true;
        failWith(info);
        return id;
    }
    downloadThen(req, asset, options.progressHandler, run);
    return id;
}

void ImageManager::downloadThen(const std::shared_ptr<Request> &req, const AssetPtr &asset,
                                const ProgressHandler &progress, std::function<void()> run)
{
    // Set before the download starts, because the timer reads it on its steps.
    if (progress)
        req->progress = [progress](double p) { progress(p, ImageRequestInfo{}); };
    startDownload(req, asset, [this, req, asset, run = std::move(run)] {
        if (isDownloaded(asset->localIdentifier))
            run();
        else
            postEmpty(req, ImageRequestInfo{.error = true});
    });
}

// Made has to be a pointer-like type: null stands for failure and is turned into an error answer.
template <class Made>
ImageRequestID ImageManager::requestMade(const AssetPtr &asset, const MediaRequestOptions &options,
                                         std::function<void(const Made &, const ImageRequestInfo &)> handler,
                                         std::function<Made(const Asset &)> make)
{
    // Also used by requestMedia for its own failures, so the handler sees a null result in every
    // unsuccessful case.
    auto fail = [handler](const ImageRequestInfo &info) {
        if (handler)
            handler(nullptr, info);
    };
    return requestMedia(
        asset, options,
        [handler, fail, make = std::move(make)](const Asset &a) -> std::function<void()> {
            Made made = make(a);
            if (!made)
                return [fail] { fail(ImageRequestInfo{.error = true}); };
            return [handler, made] {
                if (handler)
                    handler(made, ImageRequestInfo{});
            };
        },
        fail);
}

ImageRequestID
ImageManager::requestLivePhoto(const AssetPtr &asset, const QSizeF &targetSize, int contentMode,
                               const MediaRequestOptions &options,
                               std::function<void(const LivePhotoPtr &, const ImageRequestInfo &)> handler)
{
    return requestMade<LivePhotoPtr>(asset, options, std::move(handler),
                                     [targetSize, contentMode](const Asset &a) -> LivePhotoPtr {
                                         // The live flag alone is not enough; the paired movie
                                         // must be named and present on disk.
                                         if (!(a.mediaSubtypes & MediaSubtypePhotoLive) ||
                                             a.livePairPath.isEmpty() || !QFile::exists(a.livePairPath))
                                             return nullptr;
                                         auto live = std::make_shared<LivePhoto>();
                                         live->still = decode(a, targetSize, contentMode);
                                         live->moviePath = a.livePairPath;
                                         // The size is that of the original, while the still may
                                         // be reduced to the target.
                                         live->size = QSize(a.pixelWidth, a.pixelHeight);
                                         if (live->still.isNull())
                                             return nullptr;
                                         return live;
                                     });
}

ImageRequestID ImageManager::requestAVAssetForVideo(
    const AssetPtr &asset, const MediaRequestOptions &options,
    std::function<void(const AVAssetPtr &, const ImageRequestInfo &)> handler)
{
    return requestMade<AVAssetPtr>(asset, options, std::move(handler), [](const Asset &a) -> AVAssetPtr {
        if (a.mediaType != MediaTypeVideo || a.path.isEmpty())
            return nullptr;
        // Qualified because plain Asset is the library item in this namespace. Readability is
        // checked here, on the pool thread.
        auto movie = std::make_shared<platform::Asset>(a.path);
        if (!movie->isReadable())
            return nullptr;
        return movie;
    });
}

ImageRequestID ImageManager::requestExportSessionForVideo(
    const AssetPtr &asset, const MediaRequestOptions &options, const QString &presetName,
    std::function<void(const ExportSessionPtr &, const ImageRequestInfo &)> handler)
{
    return requestMade<ExportSessionPtr>(
        asset, options, std::move(handler), [presetName](const Asset &a) -> ExportSessionPtr {
            // A temporary movie object only tests the file; the session is then given the path.
            if (a.mediaType != MediaTypeVideo || a.path.isEmpty() || !platform::Asset(a.path).isReadable())
                return nullptr;
            return std::make_shared<platform::AssetExportSession>(a.path, presetName);
        });
}

void ImageManager::cancelImageRequest(ImageRequestID requestID)
{
    std::shared_ptr<Request> req;
    {
        std::lock_guard lock(m_mutex);
        // Taking the entry out makes a second cancel, or one with an unknown id, do nothing. The
        // exchange lets only one caller go on to send the answer.
        req = m_requests.take(requestID);
    }
    if (!req || req->finished || req->cancelled.exchange(true))
        return;
    // The timer has to be stopped on the main thread, where it was made.
    Dispatch::onMain([req] {
        if (req->download) {
            req->download->stop();
            req->download->deleteLater();
        }
    });
    auto answer = req->answerEmpty;
    if (answer)
        Dispatch::toMain(this, [answer] {
            ImageRequestInfo info;
            info.cancelled = true;
            answer(info);
        });
}

void ImageManager::scriptDownload(const QString &localIdentifier, const DownloadScript &script)
{
    std::lock_guard lock(m_mutex);
    m_scripts.insert(localIdentifier, script);
}

void ImageManager::setDefaultDownload(const DownloadScript &script)
{
    lockedSet(m_mutex, m_defaultScript, script);
}

bool ImageManager::isDownloaded(const QString &localIdentifier) const
{
    std::lock_guard lock(m_mutex);
    return m_downloaded.contains(localIdentifier);
}

int ImageManager::pendingRequestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

qint64 ImageManager::cacheBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_cache.totalCost();
}

void ImageManager::setCacheLimit(qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    m_cache.setMaxCost(bytes);
}

void ImageManager::waitForPool()
{
    m_pool->waitForDone();
}

void ImageManager::reset()
{
    m_pool->waitForDone();
    std::lock_guard lock(m_mutex);
    for (auto &r : m_requests)
        r->cancelled = true;
    m_requests.clear();
    m_scripts.clear();
    m_defaultScript = DownloadScript{};
    m_downloaded.clear();
    m_cache.clear();
    m_cache.setMaxCost(kDefaultCacheLimit);
    m_peakCacheBytes = 0;
    m_downloadsStarted = 0;
}

} // namespace platform::photos
