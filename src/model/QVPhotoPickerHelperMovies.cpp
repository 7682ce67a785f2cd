// The live-photo, video and export reads of QVPhotoPickerHelper.
#include "model/QVPhotoItem.h"
#include "model/QVPhotoPickerHelper.h"
#include "platform/Dispatch.h"

using platform::Dispatch;
using platform::photos::AssetPtr;
using platform::photos::AVAssetPtr;
using platform::photos::ExportSessionPtr;
using platform::photos::ImageManager;
using platform::photos::ImageRequestInfo;
using platform::photos::LivePhotoPtr;
using platform::photos::MediaRequestOptions;
using RequestID = QVPhotoPickerHelper::RequestID;

namespace {

ImageManager &manager()
{
    return ImageManager::defaultManager();
}

// What must hold, beyond the in-cloud flag, before the download request.
enum class SecondTest { CleanFirst, None };

// Everything one two-phase read needs: how to issue a request, the options of each phase, the test
// between them and the callbacks, which may be empty. The public methods fill it and runPhases
// drives it; the request handlers share ownership, so it outlives the call that created it.
template <typename R> struct Phases {
    using Handler = std::function<void(const R &, const ImageRequestInfo &)>;
    using Issue = std::function<RequestID(const MediaRequestOptions &, Handler)>;
    // Hides which manager call is made, so runPhases works the same for live photos, videos and
    // export sessions. It must be set before runPhases, which calls it without a check.
    Issue issue;
    MediaRequestOptions first, second;
    SecondTest test = SecondTest::CleanFirst;
    std::function<void(RequestID)> start;                                // main thread
    std::function<void(double)> progress;                                // main thread
    std::function<void(const R &, const ImageRequestInfo &)> completion; // main thread
    std::function<void(const ImageRequestInfo &)> failed;                // main thread
};

// A degraded result is not a success: even with an object present it leads to the second request
// or to failed.
bool usable(bool hasResult, const ImageRequestInfo &info)
{
    return !info.cancelled && !info.error && hasResult && !info.degraded;
}

// The first request, and the download request when the first says "in cloud"; every
// report queued to the main thread, one block per event.
template <typename R> RequestID runPhases(const std::shared_ptr<Phases<R>> &ph)
{
    // Takes the options by value so that the handler goes into a copy. Stored in ph->first or
    // ph->second, a handler that holds ph would make ph own itself, and it would never be freed.
    auto withProgress = [ph](MediaRequestOptions o) {
        o.progressHandler = [ph](double p, const ImageRequestInfo &) {
            Dispatch::toMain([ph, p] {
                if (ph->progress)
                    ph->progress(p);
            });
        };
        return o;
    };
    // Serves as the success path of the first request and as the whole handler of the second. It
    // ignores inCloud, so a second answer that is still in the cloud ends in failed and no third
    // request follows.
    auto deliver = [ph](const R &result, const ImageRequestInfo &info) {
        if (usable(bool(result), info))
            Dispatch::toMain([ph, result, info] {
                if (ph->completion)
                    ph->completion(result, info);
            });
        else
            Dispatch::toMain([ph, info] {
                if (ph->failed)
                    ph->failed(info);
            });
    };
    return ph->issue(
        withProgress(ph->first), [ph, deliver, withProgress](const R &result, const ImageRequestInfo &info) {
            if (usable(bool(result), info)) {
                deliver(result, info);
                return;
            }
            // With inCloud and error both set, CleanFirst gives false and the read fails, while
            // None gives true and the second request goes out. None also lets the flag decide
            // after a cancel.
            const bool further = ph->test == SecondTest::None || (!info.cancelled && !info.error);
            if (info.inCloud && further) {
                const RequestID id2 = ph->issue(withProgress(ph->second), deliver);
                // The id is known only after issuing, so start is told afterwards. Cancelling the
                // second request takes this id, as the one runPhases returned belongs to the
                // first.
                Dispatch::toMain([ph, id2] {
                    if (ph->start)
                        ph->start(id2);
                });
                return;
            }
            Dispatch::toMain([ph, info] {
                if (ph->failed)
                    ph->failed(info);
            });
        });
}

MediaRequestOptions options(int deliveryMode, bool network)
{
    MediaRequestOptions o;
    o.deliveryMode = deliveryMode;
    o.networkAccessAllowed = network;
    return o;
}

// The item variants keep the item's cloud fields before calling back.
template <typename R>
RequestID runForItem(const PhotoItemPtr &item, const std::shared_ptr<Phases<R>> &ph,
                     std::function<void(const PhotoItemPtr &, RequestID)> start,
                     std::function<void(const PhotoItemPtr &, double)> progress,
                     std::function<void(const PhotoItemPtr &, const R &)> completion,
                     std::function<void(const PhotoItemPtr &, const ImageRequestInfo &)> failed)
{
    // These wrappers replace the callbacks in ph, so callers fill in only the issuer, the options
    // and the test. Each updates the item first and then calls back, and the item is updated even
    // when the callback is empty.
    ph->start = [item, start](RequestID id) {
        item->setICloudRequestID(id);
        if (start)
            start(item, id);
    };
    ph->progress = [item, progress](double p) {
        item->setICloudProgress(p);
        if (progress)
            progress(item, p);
    };
    ph->completion = [item, completion](const R &r, const ImageRequestInfo &) {
        item->setICloudDownloading(false);
        item->setIsICloud(false);
        if (completion)
            completion(item, r);
    };
    ph->failed = [item, failed](const ImageRequestInfo &info) {
        // A cancel leaves the downloading flag as it was; failed is still called.
        if (!info.cancelled)
            item->setICloudDownloading(false);
        if (failed)
            failed(item, info);
    };
    // Set before the first request, or it could overwrite the false from an answer that came
    // quickly.
    item->setICloudDownloading(true);
    const RequestID id = runPhases(ph);
    // Holds the first request's id until ph->start replaces it. With ids 7 and then 8, the item
    // ends with 8 while the caller was returned 7.
    item->setICloudRequestID(id);
    return id;
}

// Captures the asset and size by value, because the issuer may be called again for the second
// phase after the public method has returned.
Phases<LivePhotoPtr>::Issue liveIssue(const AssetPtr &asset, const QSizeF &size)
{
    return [asset, size](const MediaRequestOptions &o, Phases<LivePhotoPtr>::Handler h) {
        return manager().requestLivePhoto(asset, size, platform::photos::ContentModeAspectFill, o,
                                          std::move(h));
    };
}

Phases<AVAssetPtr>::Issue movieIssue(const AssetPtr &asset)
{
    return [asset](const MediaRequestOptions &o, Phases<AVAssetPtr>::Handler h) {
        return manager().requestAVAssetForVideo(asset, o, std::move(h));
    };
}

} // namespace

RequestID QVPhotoPickerHelper::getLivePhotoForAsset(const AssetPtr &asset, const QSizeF &size,
                                                    std::function<void(RequestID)> startRequestICloud,
                                                    std::function<void(double)> progressHandler,
                                                    std::function<void(const LivePhotoPtr &)> completion,
                                                    std::function<void()> failed)
{
    auto ph = std::make_shared<Phases<LivePhotoPtr>>();
    ph->issue = liveIssue(asset, size);
    ph->first = options(platform::photos::DeliveryModeHighQualityFormat, true);
    // The second request repeats the first with the same options. The default CleanFirst test
    // applies, so it is made only if the first answer had no error and no cancel.
    ph->second = ph->first;
    ph->start = std::move(startRequestICloud);
    ph->progress = std::move(progressHandler);
    ph->completion = [completion](const LivePhotoPtr &live, const Info &) {
        if (completion)
            completion(live);
    };
    // Drops the info, so a caller cannot tell a cancel from an error here.
    ph->failed = [failed](const Info &) {
        if (failed)
            failed();
    };
    return runPhases(ph);
}

RequestID QVPhotoPickerHelper::getLivePhotoWithModel(
    const PhotoItemPtr &item, const QSizeF &size,
    std::function<void(const PhotoItemPtr &, RequestID)> startRequestICloud,
    std::function<void(const PhotoItemPtr &, double)> progressHandler,
    std::function<void(const PhotoItemPtr &, const LivePhotoPtr &)> completion,
    std::function<void(const PhotoItemPtr &, const Info &)> failed)
{
    auto ph = std::make_shared<Phases<LivePhotoPtr>>();
    ph->issue = liveIssue(item->asset(), size);
    // The first request never downloads, so a live photo only in the cloud always reaches
    // the second.
    ph->first = options(platform::photos::DeliveryModeHighQualityFormat, false);
    // Only this phase may use the network, so start is reported just when a download has been
    // asked for.
    ph->second = options(platform::photos::DeliveryModeHighQualityFormat, true);
    return runForItem<LivePhotoPtr>(item, ph, std::move(startRequestICloud), std::move(progressHandler),
                                    std::move(completion), std::move(failed));
}

RequestID QVPhotoPickerHelper::getAVAssetWithPHAsset(const AssetPtr &asset,
                                                     std::function<void(RequestID)> startRequestIcloud,
                                                     std::function<void(double)> progressHandler,
                                                     std::function<void(const AVAssetPtr &)> completion,
                                                     std::function<void(const Info &)> failed)
{
    auto ph = std::make_shared<Phases<AVAssetPtr>>();
    ph->issue = movieIssue(asset);
    ph->first = options(platform::photos::VideoDeliveryModeFastFormat, true);
    ph->second = options(platform::photos::VideoDeliveryModeMediumQualityFormat, true);
    // The in-cloud flag alone decides here, so an error in the first answer does not stop the
    // second request; getAVAssetWithModel fails in that case.
    ph->test = SecondTest::None;
    ph->start = std::move(startRequestIcloud);
    ph->progress = std::move(progressHandler);
    ph->completion = [completion](const AVAssetPtr &movie, const Info &) {
        if (completion)
            completion(movie);
    };
    ph->failed = std::move(failed);
    return runPhases(ph);
}

RequestID QVPhotoPickerHelper::getAVAssetWithModel(
    const PhotoItemPtr &item, std::function<void(const PhotoItemPtr &, RequestID)> startRequestIcloud,
    std::function<void(const PhotoItemPtr &, double)> progressHandler,
    std::function<void(const PhotoItemPtr &, const AVAssetPtr &)> completion,
    std::function<void(const PhotoItemPtr &, const Info &)> failed)
{
    auto ph = std::make_shared<Phases<AVAssetPtr>>();
    ph->issue = movieIssue(item->asset());
    ph->first = options(platform::photos::VideoDeliveryModeFastFormat, true);
    ph->second = options(platform::photos::VideoDeliveryModeMediumQualityFormat, true);
    // An in-cloud answer that carries an error or a cancel ends in failed, so this variant can
    // give up where getAVAssetWithPHAsset would ask again.
    ph->test = SecondTest::CleanFirst;
    return runForItem<AVAssetPtr>(item, ph, std::move(startRequestIcloud), std::move(progressHandler),
                                  std::move(completion), std::move(failed));
}

RequestID QVPhotoPickerHelper::getExportSessionWithPHAsset(
    const AssetPtr &asset, int deliveryMode, const QString &presetName,
    std::function<void(RequestID)> startRequestIcloud, std::function<void(double)> progressHandler,
    std::function<void(const ExportSessionPtr &, const Info &)> completion,
    std::function<void(const Info &)> failed)
{
    auto ph = std::make_shared<Phases<ExportSessionPtr>>();
    // Captures the preset name by value, so the second request asks for the same export as the
    // first.
    ph->issue = [asset, presetName](const MediaRequestOptions &o, Phases<ExportSessionPtr>::Handler h) {
        return manager().requestExportSessionForVideo(asset, o, presetName, std::move(h));
    };
    ph->first = options(deliveryMode, true);
    ph->second = ph->first;
    ph->test = SecondTest::None;
    ph->start = std::move(startRequestIcloud);
    ph->progress = std::move(progressHandler);
    // Needs no wrapper, since this read passes the info on along with the session. An empty
    // function is fine: runPhases tests it before calling.
    ph->completion = std::move(completion);
    ph->failed = std::move(failed);
    return runPhases(ph);
}
