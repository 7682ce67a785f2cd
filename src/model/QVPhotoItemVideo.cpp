// The item of a recorded video.
#include "model/QVPhotoItem.h"
#include "model/QVPhotoPickerHelper.h"
#include "platform/av/Asset.h"

// The recording is reached through videoURL alone; filename, filepath and filesize keep their
// defaults. A URL that is no local file leaves the still null and the image size 0 x 0, so
// imageSize() looks at the thumbnail again on each read until one is set.
std::shared_ptr<QVPhotoItem> QVPhotoItem::photoModelWithVideoURL(const QUrl &url, double videoTime)
{
    auto item = std::make_shared<QVPhotoItem>();
    item->setType(kTypeCameraVideo);
    item->setSubType(1);
    item->setVideoURL(url);
    QImage still;
    if (url.isLocalFile()) {
        platform::AssetImageGenerator generator(url.toLocalFile());
        generator.appliesPreferredTrackTransform = true;
        // The nearest key frame to 0.1 s is enough for a still, and far cheaper.
        generator.requestedTimeToleranceBefore = platform::MediaTime();
        generator.requestedTimeToleranceAfter = platform::MediaTime();
        platform::MediaTime actual;
        platform::MediaErrorRef error;
        still = generator.copyCGImageAtTime(platform::MediaTime::make(1, 10), &actual, &error);
    }
    const double d = videoTime > 0 ? videoTime : 1.0;
    // Duration and text are both set here because videoTime() would otherwise fall back to "00:00"
    // without an asset. The cast drops fractions: 65.9 shows as "1:05".
    item->setVideoDuration(d);
    item->setVideoTime(QVPhotoPickerHelper::getVideoTimeFromDurationSecond(qint64(d)));
    item->setThumbPhoto(still);
    item->setPreviewPhoto(still);
    item->setImageSize(QSizeF(still.size()));
    return item;
}
