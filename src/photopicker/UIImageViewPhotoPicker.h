#pragma once

#include "model/QVPhotoItem.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace platform {
class ImageView;
}

// UIImageView(PhotoPicker): loads a remote item's picture into an image view and keeps
// the download's sizes, its end and the picture on the item.
namespace UIImageViewPhotoPicker {

using ItemPtr = std::shared_ptr<QVPhotoItem>;
// The item and received / expected, 0 while the size is unknown.
using Progress = std::function<void(const ItemPtr &item, double fraction)>;
// The picture (null on failure), the error (empty on success) and the item.
using Completed = std::function<void(const QImage &image, const QString &error, const ItemPtr &item)>;

// The fraction a ring shows for these sizes: 0 without a known size, never above 1.
double progressFraction(qint64 received, qint64 expected);

// Loads networkPhotoUrl over thumbPhoto. Both callbacks run on the main thread and not at
// all once the image view is gone or loads something else.
void pk_setImageWithPhoto(platform::ImageView *imageView, const ItemPtr &item, Progress progress,
                          Completed completed);

} // namespace UIImageViewPhotoPicker
