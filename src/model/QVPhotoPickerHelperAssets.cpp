// The library reads of QVPhotoPickerHelper.
#include "model/QVAlbumItem.h"
#include "model/QVPhotoItem.h"
#include "model/QVPhotoPickerHelper.h"
#include "platform/Dispatch.h"

#include <QBuffer>

using platform::Dispatch;
using platform::photos::AssetPtr;
using platform::photos::ImageManager;
using platform::photos::ImageRequestInfo;
using platform::photos::ImageRequestOptions;

namespace {

ImageManager &manager()
{
    return ImageManager::defaultManager();
}

// A one-shot answer: nothing for a cancel, an error or no picture.
bool deliverable(const QImage &image, const ImageRequestInfo &info)
{
    // A degraded picture passes here, unlike in usable(), so completion may run first with a
    // preview and again with a better picture if the manager sends both.
    return !info.cancelled && !info.error && !image.isNull();
}

// Whether an answer can end a read as a success. A degraded result does not count: with a picture
// present but degraded set this is false, and the caller goes on to its cloud or failure branch.
bool usable(bool hasResult, const ImageRequestInfo &info)
{
    return !info.cancelled && !info.error && hasResult && !info.degraded;
}

} // namespace

// Acts only on the request with this id. A read that has reached its cloud phase runs under a
// second id, so the id it first returned no longer reaches it; use the one given to
// startRequestIcloud.
void QVPhotoPickerHelper::cancelImageRequest(RequestID requestID)
{
    manager().cancelImageRequest(requestID);
}

// The item must not be null, as its asset and request size are read before the request is made.
// The handler holds a copy of the shared pointer, so the item stays alive while the request is
// pending. A cancel, an error or an empty picture ends in silence, so callers cannot count on
// completion running.
QVPhotoPickerHelper::RequestID
QVPhotoPickerHelper::getPhotoImage(const PhotoItemPtr &item,
                                   std::function<void(const QImage &, const PhotoItemPtr &)> completion)
{
    ImageRequestOptions o;
    o.resizeMode = platform::photos::ResizeModeFast;
    return manager().requestImage(item->asset(), item->requestSize(), platform::photos::ContentModeAspectFill,
                                  o, [item, completion](const QImage &img, const ImageRequestInfo &info) {
                                      if (!deliverable(img, info) || !completion)
                                          return;
                                      Dispatch::toMain([completion, img, item] { completion(img, item); });
                                  });
}

QVPhotoPickerHelper::RequestID QVPhotoPickerHelper::getPhotoOriginalImage(
    const PhotoItemPtr &item, std::function<void(const QImage &, const PhotoItemPtr &)> completion)
{
    ImageRequestOptions o;
    o.resizeMode = platform::photos::ResizeModeNone;
    // The request is marked synchronous, so the calling thread waits while the full picture is
    // produced; completion still goes through the main-thread dispatch.
    o.synchronous = true;
    return manager().requestImage(item->asset(), ImageManager::maximumSize(),
                                  platform::photos::ContentModeAspectFill, o,
                                  [item, completion](const QImage &img, const ImageRequestInfo &info) {
                                      if (!deliverable(img, info) || !completion)
                                          return;
                                      Dispatch::toMain([completion, img, item] { completion(img, item); });
                                  });
}

// Hands the request info on with the picture, so the caller can see whether it got a degraded
// preview.
QVPhotoPickerHelper::RequestID
QVPhotoPickerHelper::getPhotoForPHAsset(const AssetPtr &asset, const QSizeF &size,
                                        std::function<void(const QImage &, const Info &)> completion)
{
    ImageRequestOptions o;
    o.resizeMode = platform::photos::ResizeModeFast;
    return manager().requestImage(asset, size, platform::photos::ContentModeAspectFill, o,
                                  [completion](const QImage &img, const ImageRequestInfo &info) {
                                      if (!deliverable(img, info) || !completion)
                                          return;
                                      Dispatch::toMain([completion, img, info] { completion(img, info); });
                                  });
}

// The album goes back with the picture, so a caller that asks for several albums can tell which
// one an answer belongs to.
QVPhotoPickerHelper::RequestID
QVPhotoPickerHelper::getPhotoWithAlbum(const AlbumItemPtr &album, const QSizeF &size,
                                       std::function<void(const QImage &, const AlbumItemPtr &)> completion)
{
    ImageRequestOptions o;
    o.resizeMode = platform::photos::ResizeModeFast;
    return manager().requestImage(album->asset(), size, platform::photos::ContentModeAspectFill, o,
                                  [album, completion](const QImage &img, const ImageRequestInfo &info) {
                                      if (!deliverable(img, info) || !completion)
                                          return;
                                      Dispatch::toMain([completion, img, album] { completion(img, album); });
                                  });
}

// Runs in up to two requests. A usable first picture completes the read; an in-cloud answer that
// was not cancelled starts the second request, whose answer ends the read. With inCloud and error
// both set the second request is still made, whereas getImageDataWithModel fails there.
QVPhotoPickerHelper::RequestID QVPhotoPickerHelper::getHighQualityFormatPhoto(
    const AssetPtr &asset, const QSizeF &size, std::function<void(RequestID)> startRequestIcloud,
    std::function<void(double)> progressHandler, std::function<void(const QImage &)> completion,
    std::function<void(const Info &)> failed)
{
    // Builds fresh options for each request but with the same progressHandler, so the reported
    // value can fall back when the second request starts.
    auto options = [progressHandler] {
        ImageRequestOptions o;
        o.deliveryMode = platform::photos::DeliveryModeHighQualityFormat;
        o.resizeMode = platform::photos::ResizeModeFast;
        o.networkAccessAllowed = true;
        o.progressHandler = [progressHandler](double p, const Info &) {
            if (progressHandler)
                Dispatch::toMain([progressHandler, p] { progressHandler(p); });
        };
        return o;
    };
    // Does not look at inCloud, so an asset still in the cloud after the second request is
    // reported as failed and no third request is made.
    auto second = [=](const QImage &img, const Info &info) {
        if (usable(!img.isNull(), info)) {
            if (completion)
                Dispatch::toMain([completion, img] { completion(img); });
        } else if (failed) {
            Dispatch::toMain([failed, info] { failed(info); });
        }
    };
    return manager().requestImage(
        asset, size, platform::photos::ContentModeAspectFill, options(),
        [=](const QImage &img, const Info &info) {
            if (usable(!img.isNull(), info)) {
                if (completion)
                    Dispatch::toMain([completion, img] { completion(img); });
            } else if (info.inCloud && !info.cancelled) {
                // The id exists only once the request has been issued, so the report follows it.
                // Without a startRequestIcloud the second request still runs, but its id is not
                // reported.
                const RequestID id = manager().requestImage(
                    asset, size, platform::photos::ContentModeAspectFill, options(), second);
                if (startRequestIcloud)
                    Dispatch::toMain([startRequestIcloud, id] { startRequestIcloud(id); });
            } else if (failed) {
                Dispatch::toMain([failed, info] { failed(info); });
            }
        });
}

// Takes the same two-phase path as getHighQualityFormatPhoto, but for the encoded bytes and their
// orientation; empty data counts as no result.
QVPhotoPickerHelper::RequestID
QVPhotoPickerHelper::getImageData(const AssetPtr &asset, std::function<void(RequestID)> startRequestIcloud,
                                  std::function<void(double)> progressHandler,
                                  std::function<void(const QByteArray &, int)> completion,
                                  std::function<void(const Info &)> failed)
{
    auto options = [progressHandler](bool first) {
        ImageRequestOptions o;
        o.deliveryMode = platform::photos::DeliveryModeHighQualityFormat;
        o.resizeMode = platform::photos::ResizeModeFast;
        o.networkAccessAllowed = true;
        o.synchronous = false;
        o.version = 0;
        Q_UNUSED(first);
        o.progressHandler = [progressHandler](double p, const Info &) {
            if (progressHandler)
                Dispatch::toMain([progressHandler, p] { progressHandler(p); });
        };
        return o;
    };
    auto second = [=](const QByteArray &data, const QString &, int orientation, const Info &info) {
        if (usable(!data.isEmpty(), info)) {
            if (completion)
                Dispatch::toMain([completion, data, orientation] { completion(data, orientation); });
        } else if (failed) {
            Dispatch::toMain([failed, info] { failed(info); });
        }
    };
    return manager().requestImageData(
        asset, options(true),
        [=](const QByteArray &data, const QString &, int orientation, const Info &info) {
            if (usable(!data.isEmpty(), info)) {
                if (completion)
                    Dispatch::toMain([completion, data, orientation] { completion(data, orientation); });
            } else if (info.inCloud && !info.cancelled) {
                const RequestID id = manager().requestImageData(asset, options(false), second);
                if (startRequestIcloud)
                    Dispatch::toMain([startRequestIcloud, id] { startRequestIcloud(id); });
            } else if (failed) {
                Dispatch::toMain([failed, info] { failed(info); });
            }
        });
}

// Follows the two phases of getImageData and writes each change to the item just before the
// matching callback, in the same main-thread block, so the callback sees the item up to date. The
// item must not be null.
QVPhotoPickerHelper::RequestID QVPhotoPickerHelper::getImageDataWithModel(
    const PhotoItemPtr &item, std::function<void(const PhotoItemPtr &, RequestID)> startRequestIcloud,
    std::function<void(const PhotoItemPtr &, double)> progressHandler,
    std::function<void(const PhotoItemPtr &, const QByteArray &, int)> completion,
    std::function<void(const PhotoItemPtr &, const Info &)> failed)
{
    auto options = [item, progressHandler](bool first) {
        ImageRequestOptions o;
        o.deliveryMode = platform::photos::DeliveryModeHighQualityFormat;
        o.resizeMode = first ? platform::photos::ResizeModeNone : platform::photos::ResizeModeFast;
        o.version = 0;
        o.networkAccessAllowed = true;
        o.synchronous = false;
        o.progressHandler = [item, progressHandler](double p, const Info &) {
            Dispatch::toMain([item, progressHandler, p] {
                // Stored even when no progressHandler was given, so the item itself can be asked
                // for its progress.
                item->setICloudProgress(p);
                if (progressHandler)
                    progressHandler(item, p);
            });
        };
        return o;
    };
    // Both phases end here on success, so the item drops its cloud flag whether the data came at
    // once or after the second request.
    auto succeed = [item, completion](const QByteArray &data, int orientation) {
        Dispatch::toMain([item, completion, data, orientation] {
            item->setICloudDownloading(false);
            item->setIsICloud(false);
            if (completion)
                completion(item, data, orientation);
        });
    };
    auto fail = [item, failed](const Info &info) {
        Dispatch::toMain([item, failed, info] {
            // After a cancel the downloading flag keeps its value; other failures clear it. The
            // failed callback runs in both cases.
            if (!info.cancelled)
                item->setICloudDownloading(false);
            if (failed)
                failed(item, info);
        });
    };
    auto second = [=](const QByteArray &data, const QString &, int orientation, const Info &info) {
        if (usable(!data.isEmpty(), info))
            succeed(data, orientation);
        else
            fail(info);
    };
    // Set before the request is issued; set after it, the flag could overwrite the false written
    // by an answer that came quickly.
    item->setICloudDownloading(true);
    const RequestID id = manager().requestImageData(
        item->asset(), options(true),
        [=](const QByteArray &data, const QString &, int orientation, const Info &info) {
            if (usable(!data.isEmpty(), info)) {
                succeed(data, orientation);
            } else if (info.inCloud && !info.cancelled && !info.error) {
                // Reached only without an error, so an answer with inCloud and error both set goes
                // to fail() instead. If the first request had id 7 and this one gets 8, the item
                // holds 8 once the queued block has run, while the caller was returned 7.
                const RequestID id2 = manager().requestImageData(item->asset(), options(false), second);
                Dispatch::toMain([item, startRequestIcloud, id2] {
                    item->setICloudRequestID(id2);
                    if (startRequestIcloud)
                        startRequestIcloud(item, id2);
                });
            } else {
                fail(info);
            }
        });
    item->setICloudRequestID(id);
    return id;
}

// Adds up the sizes of the items and formats the sum once. Sizes of 1000, 2000 and 500 take done
// to 1, 2 and 3; at 3 it equals total and the text for 3500 bytes is sent.
void QVPhotoPickerHelper::calculatePhotosBytes(const QList<PhotoItemPtr> &items,
                                               std::function<void(const QString &)> completion)
{
    if (items.isEmpty())
        return;
    // Counted on the main thread only, so the completion runs once, after the last item.
    struct Tally {
        qint64 bytes = 0;
        int done = 0;
        int total = 0;
    };
    auto tally = std::make_shared<Tally>();
    // Fixed before the loop, because a network item calls add() at once. If total grew along with
    // the loop, a first network item would match at 1 of 1 and complete too early.
    tally->total = int(items.size());
    // Must run exactly once per item. An answer with empty data adds 0 bytes but still counts as
    // done, so it does not hold back the result of the others.
    auto add = [tally, completion](qint64 n) {
        tally->bytes += n;
        if (++tally->done == tally->total && completion) {
            const QString text = getBytesFromDataLength(tally->bytes);
            Dispatch::toMain([completion, text] { completion(text); });
        }
    };
    for (const PhotoItemPtr &item : items) {
        // A network item counts with the size of its thumbnail, encoded on the spot as PNG or, if
        // that fails, as JPEG at quality 100. This is not the size of the remote file.
        if (item->type() == QVPhotoItem::kTypeNetwork) {
            QByteArray data;
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            if (!item->thumbPhoto().save(&buf, "PNG")) {
                buf.seek(0);
                item->thumbPhoto().save(&buf, "JPEG", 100);
            }
            add(data.size());
        } else {
            manager().requestImageData(
                item->asset(), ImageRequestOptions{},
                [add](const QByteArray &data, const QString &, int, const Info &) { add(data.size()); });
        }
    }
}
