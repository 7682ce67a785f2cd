/*
 * Starts an image view's download of an item's picture and writes sizes, pictures and end state to
 * the item before the caller's callbacks run, so they see it up to date. Both lambdas share
 * ownership of the item, which keeps it alive while the load holds them.
 */
#include "photopicker/UIImageViewPhotoPicker.h"

#include "platform/ui/ImageView.h"

#include <QPixmap>
#include <algorithm>

namespace UIImageViewPhotoPicker {

double progressFraction(qint64 received, qint64 expected)
{
    // Guards the division: an expected size of 0 or -1 gives 0. Below, 150 received of 100 is
    // capped at 1.
    if (expected <= 0 || received <= 0)
        return 0;
    return std::min(1.0, double(received) / double(expected));
}

void pk_setImageWithPhoto(platform::ImageView *imageView, const ItemPtr &item, Progress progress,
                          Completed completed)
{
    if (!imageView || !item)
        return;
    imageView->setImageWithURL(
        item->networkPhotoUrl(), QPixmap::fromImage(item->thumbPhoto()),
        [item, progress](qint64 received, qint64 expected) {
            item->setReceivedSize(received);
            item->setExpectedSize(expected);
            if (progress)
                progress(item, progressFraction(received, expected));
        },
        [item, completed](const QImage &image, const QString &error) {
            // An error marks the download complete but leaves size and pictures alone. A null
            // image without an error changes nothing on the item, yet completed still runs.
            if (!error.isEmpty()) {
                item->setDownloadComplete(true);
            } else if (!image.isNull()) {
                item->setImageSize(QSizeF(image.size()));
                item->setThumbPhoto(image);
                item->setPreviewPhoto(image);
                item->setDownloadComplete(true);
            }
            if (completed)
                completed(image, error, item);
        });
}

} // namespace UIImageViewPhotoPicker
