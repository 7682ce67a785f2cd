#include "photopicker/PickedPictures.h"

#include "core/util/QVImageHelper.h"
#include "media/paint/KXPaintMainController.h"
#include "model/QVPhotoItem.h"
#include "model/QVPhotoPickerHelper.h"
#include "platform/ImageLimits.h"
#include "platform/photos/MediaFiles.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace pickedpictures {

QImage imageFromData(const QByteArray &data)
{
    if (QVPhotoPickerHelper::contentTypeForImageData(data) == QLatin1String("HEIC"))
        return platform::photos::decodeHeif(data);
    return platform::ImageLimits::decode(data);
}

Saved savePicture(const std::shared_ptr<QVPhotoItem> &item, const QByteArray &data, int index, bool original)
{
    const QImage image = imageFromData(data);
    if (image.isNull())
        return Saved::Unreadable; // unreadable, or declares more than can be used
    const qint64 length = data.size();
    QByteArray small;
    if (length > 153600)
        small = QVImageHelper::qv_compressImage(image, 150);
    QByteArray main;
    if (original) {
        main = QVPhotoPickerHelper::contentTypeForImageData(data) == QLatin1String("HEIC")
                   ? QVImageHelper::jpegData(image, 0.83)
                   : data;
    } else {
        const int limit = length > 153600 ? 150 : int(double(length / 1024) * 0.8);
        main = QVImageHelper::qv_compressImage(image, limit);
    }
    const QString type = QVPhotoPickerHelper::contentTypeForImageData(main);
    const QString name = QVPhotoPickerHelper::createHashName(QStringLiteral("%1.%2").arg(index).arg(type));
    const QString path = main.isEmpty() ? QString() : QVPhotoPickerHelper::saveImageData(main, name);
    if (path.isEmpty())
        return Saved::NotWritten; // nothing on disk: left out rather than handed on
    if (!small.isEmpty())
        QVPhotoPickerHelper::saveSmallImageData(small, name);
    item->setFilename(name);
    item->setFilesize(main.size());
    item->setFilepath(path);
    return Saved::Yes;
}

void editPicture(platform::ViewController *from, const std::shared_ptr<QVPhotoItem> &item,
                 std::function<void(const QImage &)> painted)
{
    QPointer<platform::ViewController> self(from);
    QVPhotoPickerHelper::getPhotoOriginalImage(
        item, [self, painted](const QImage &image, const std::shared_ptr<QVPhotoItem> &) {
            if (!self || image.isNull())
                return;
            platform::NavigationController *nav = self->navigationController();
            if (!nav)
                return;
            auto *editor = new KXPaintMainController;
            editor->setEditImage(image);
            nav->pushViewController(editor, true);
            editor->didClickSendPaintedImageBlock = [self, painted](const QImage &picture) {
                if (self)
                    painted(picture);
            };
        });
}

} // namespace pickedpictures
