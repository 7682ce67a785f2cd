/*
 * Gives picked items their files and opens the paint editor on one. saveAll starts the work for
 * the whole selection, collects each result in the slot of its index and reports once through a
 * shared counter. Pictures pass through savePicture, which decodes, re-encodes where needed,
 * writes the file and only then updates the item. editPicture is separate: it loads the original
 * picture and pushes the editor.
 */
#include "photopicker/PickedPictures.h"

#include "core/util/QVImageHelper.h"
#include "media/paint/KXPaintMainController.h"
#include "model/QVPhotoItem.h"
#include "model/QVPhotoPickerHelper.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "platform/Dispatch.h"
#include "platform/ImageLimits.h"
#include "platform/photos/MediaFiles.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/UIViewQVHUD.h"

#include <QPointer>

namespace pickedpictures {

// HEIC, recognised from the bytes and not from a file name, has its own decoder; other formats go
// through the size-limited one.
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
    // Above 153600 bytes (150 × 1024) a small copy is prepared as well; at exactly that size none
    // is.
    if (length > 153600)
        small = QVImageHelper::qv_compressImage(image, 150);
    QByteArray main;
    if (original) {
        main = QVPhotoPickerHelper::contentTypeForImageData(data) == QLatin1String("HEIC")
                   ? QVImageHelper::jpegData(image, 0.83)
                   : data;
    } else {
        // A large picture gets the fixed limit 150, a smaller one 80% of its size in whole units
        // of 1024 bytes. 102400 bytes give 100 and so a limit of 80; 153600 bytes give 120.
        const int limit = length > 153600 ? 150 : int(double(length / 1024) * 0.8);
        main = QVImageHelper::qv_compressImage(image, limit);
    }
    // Taken from the bytes to be written, not from the source, because a HEIC or compressed
    // picture may have changed format and the name must carry the new one.
    const QString type = QVPhotoPickerHelper::contentTypeForImageData(main);
    const QString name = QVPhotoPickerHelper::createHashName(QStringLiteral("%1.%2").arg(index).arg(type));
    const QString path = main.isEmpty() ? QString() : QVPhotoPickerHelper::saveImageData(main, name);
    if (path.isEmpty())
        return Saved::NotWritten; // nothing on disk: left out rather than handed on
    // Written after the main file and under the same name, so a failed main file leaves no small
    // copy behind.
    if (!small.isEmpty())
        QVPhotoPickerHelper::saveSmallImageData(small, name);
    // The item changes only after the main file was written, so a failed one keeps an empty
    // filepath and a later saveAll tries it again. The size is that of the written bytes.
    item->setFilename(name);
    item->setFilesize(main.size());
    item->setFilepath(path);
    return Saved::Yes;
}

void saveAll(QObject *context, const QList<ItemPtr> &selection, bool original, VideoExport exportVideo,
             std::function<void(const QList<ItemPtr> &)> done)
{
    // One slot per item, so the result keeps the selection order whatever order the items
    // finish in; a failed item leaves its slot empty. The run holds one count of its own
    // until every item has started, so it ends once even when all finish at once.
    struct Run {
        QList<ItemPtr> outcome;
        int pending = 0;
        bool refused = false;
    };
    auto run = std::make_shared<Run>();
    run->outcome.resize(selection.size());
    // Three items start at 4: each takes one off when it ends, and the final leave() below takes
    // the last.
    run->pending = int(selection.size()) + 1;
    QPointer<QObject> guard(context);
    // Each path of an item must call this exactly once. A missing call would keep the HUD up and
    // done uncalled; an extra one could end the run while items are still being written.
    auto leave = [guard, run, done = std::move(done)] {
        if (--run->pending > 0 || !guard)
            return;
        platform::Dispatch::toMain(guard.data(), [run, done] {
            // The HUD goes first, since the error text is shown on the same window.
            QVHUD::qv_hideHUD(platform::Window::keyWindow());
            if (run->refused)
                QVHUD::qv_showError(platform::Window::keyWindow(), QVPhotoPickerUnreadablePictureText, 2.0);
            QList<ItemPtr> result;
            for (const ItemPtr &item : run->outcome)
                if (item)
                    result.append(item);
            done(result);
        });
    };
    for (int i = 0; i < selection.size(); ++i) {
        const ItemPtr item = selection[i];
        if (!item->filepath().isEmpty()) {
            run->outcome[i] = item;
            leave();
            continue;
        }
        if (!item->asset()) {
            leave();
            continue;
        }
        // Without an exportVideo a video falls through and is saved like a picture from its image
        // data.
        if (exportVideo && item->type() == QVPhotoItem::kTypeVideo) {
            exportVideo(item, i, [run, i, leave](const ItemPtr &exported) {
                run->outcome[i] = exported;
                leave();
            });
            continue;
        }
        QVPhotoPickerHelper::getImageDataWithModel(
            item, nullptr, nullptr,
            [run, i, original, leave](const ItemPtr &it, const QByteArray &data, int) {
                const Saved saved = savePicture(it, data, i, original);
                if (saved == Saved::Yes)
                    run->outcome[i] = it;
                // Only unreadable pictures raise the message; a file that couldn't be written
                // drops out without one.
                run->refused = run->refused || saved == Saved::Unreadable;
                leave();
            },
            [leave](const ItemPtr &, const platform::photos::ImageRequestInfo &) { leave(); });
    }
    // Gives back the run's own count. For an empty selection this is the only call, and done gets
    // an empty list.
    leave();
}

// Loads the picture first, then pushes the editor. Nothing happens if the picture is null, or if
// from has gone or is in no navigation stack by then.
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
            // Checked again here because from may go away while the user is painting.
            editor->didClickSendPaintedImageBlock = [self, painted](const QImage &picture) {
                if (self)
                    painted(picture);
            };
        });
}

} // namespace pickedpictures
