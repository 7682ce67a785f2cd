#pragma once

#include "platform/photos/Asset.h"
#include "platform/photos/ImageManager.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QVPhotoItem;
class QVAlbumItem;

using PhotoItemPtr = std::shared_ptr<QVPhotoItem>;
using AlbumItemPtr = std::shared_ptr<QVAlbumItem>;

// The picker's file names, sizes and texts, and every read out of the photo library.
// Library reads return the request id of their first request and answer on the main
// thread; a holder cancels through ImageManager::cancelImageRequest.
class QVPhotoPickerHelper {
public:
    using Info = platform::photos::ImageRequestInfo;
    using RequestID = platform::photos::ImageRequestID;

    // Files, names and sizes.
    // Twelve hex digits hashed from the proposal's stem and the clock, then "." and the
    // proposal's last part. A null name hashes the time with "(null)".
    static QString createHashName(const QString &name);
    // Written atomically into the current user's picture (thumbnail) folder. The path is
    // empty when the file could not be written, so no caller hands on a file that is not
    // there.
    static QString saveImageData(const QByteArray &data, const QString &name);
    static QString saveSmallImageData(const QByteArray &data, const QString &name);
    static QString contentTypeForImageData(const QByteArray &data);
    static QSizeF calculateDisplaySize(const QSizeF &imageSize);
    static QSizeF calculateDisplaySize(const QImage &image)
    {
        return calculateDisplaySize(QSizeF(image.size()));
    }
    static QString getBytesFromDataLength(qint64 dataLength);
    static QString getVideoTimeFromDurationSecond(qint64 duration);
    static QString transFormAlbumTitle(const QString &title);

    // One-shot pictures (no network).
    static RequestID getPhotoImage(const PhotoItemPtr &item,
                                   std::function<void(const QImage &, const PhotoItemPtr &)> completion);
    static RequestID
    getPhotoOriginalImage(const PhotoItemPtr &item,
                          std::function<void(const QImage &, const PhotoItemPtr &)> completion);
    static RequestID getPhotoForPHAsset(const platform::photos::AssetPtr &asset, const QSizeF &size,
                                        std::function<void(const QImage &, const Info &)> completion);
    static RequestID getPhotoWithAlbum(const AlbumItemPtr &album, const QSizeF &size,
                                       std::function<void(const QImage &, const AlbumItemPtr &)> completion);

    // Reads with a cloud phase: when the original is only in the cloud, a second request
    // downloads it and is reported through `startRequestIcloud`.
    static RequestID getHighQualityFormatPhoto(const platform::photos::AssetPtr &asset, const QSizeF &size,
                                               std::function<void(RequestID)> startRequestIcloud,
                                               std::function<void(double)> progressHandler,
                                               std::function<void(const QImage &)> completion,
                                               std::function<void(const Info &)> failed);
    static RequestID getImageData(const platform::photos::AssetPtr &asset,
                                  std::function<void(RequestID)> startRequestIcloud,
                                  std::function<void(double)> progressHandler,
                                  std::function<void(const QByteArray &, int orientation)> completion,
                                  std::function<void(const Info &)> failed);
    // The item variant also keeps the item's cloud fields (downloading, progress, id).
    static RequestID getImageDataWithModel(
        const PhotoItemPtr &item, std::function<void(const PhotoItemPtr &, RequestID)> startRequestIcloud,
        std::function<void(const PhotoItemPtr &, double)> progressHandler,
        std::function<void(const PhotoItemPtr &, const QByteArray &, int orientation)> completion,
        std::function<void(const PhotoItemPtr &, const Info &)> failed);

    // Live photos and videos, with the same cloud phase. The live-photo asset variant's
    // failure carries nothing.
    static RequestID getLivePhotoForAsset(
        const platform::photos::AssetPtr &asset, const QSizeF &size,
        std::function<void(RequestID)> startRequestICloud, std::function<void(double)> progressHandler,
        std::function<void(const platform::photos::LivePhotoPtr &)> completion, std::function<void()> failed);
    static RequestID getLivePhotoWithModel(
        const PhotoItemPtr &item, const QSizeF &size,
        std::function<void(const PhotoItemPtr &, RequestID)> startRequestICloud,
        std::function<void(const PhotoItemPtr &, double)> progressHandler,
        std::function<void(const PhotoItemPtr &, const platform::photos::LivePhotoPtr &)> completion,
        std::function<void(const PhotoItemPtr &, const Info &)> failed);
    static RequestID
    getAVAssetWithPHAsset(const platform::photos::AssetPtr &asset,
                          std::function<void(RequestID)> startRequestIcloud,
                          std::function<void(double)> progressHandler,
                          std::function<void(const platform::photos::AVAssetPtr &)> completion,
                          std::function<void(const Info &)> failed);
    static RequestID getAVAssetWithModel(
        const PhotoItemPtr &item, std::function<void(const PhotoItemPtr &, RequestID)> startRequestIcloud,
        std::function<void(const PhotoItemPtr &, double)> progressHandler,
        std::function<void(const PhotoItemPtr &, const platform::photos::AVAssetPtr &)> completion,
        std::function<void(const PhotoItemPtr &, const Info &)> failed);
    static RequestID getExportSessionWithPHAsset(
        const platform::photos::AssetPtr &asset, int deliveryMode, const QString &presetName,
        std::function<void(RequestID)> startRequestIcloud, std::function<void(double)> progressHandler,
        std::function<void(const platform::photos::ExportSessionPtr &, const Info &)> completion,
        std::function<void(const Info &)> failed);

    // The total size of the items' data as a byte text, on the main thread; never called
    // back for an empty list.
    static void calculatePhotosBytes(const QList<PhotoItemPtr> &items,
                                     std::function<void(const QString &)> completion);

    static void cancelImageRequest(RequestID requestID);
};
