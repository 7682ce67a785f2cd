#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <functional>
#include <memory>

class QObject;
class QVPhotoItem;
namespace platform {
class ViewController;
}

// What the grid and the preview share when a chosen picture leaves the picker: its file
// in the user's picture folder, and the paint editor over it.
namespace pickedpictures {

// The picture in data, HEIC included; null when it is unreadable or too large to use.
QImage imageFromData(const QByteArray &data);

enum class Saved { Yes, Unreadable, NotWritten };
// Writes the picture of the item numbered index: as it came when original (HEIC as JPEG),
// else compressed, with a small copy beside a large one; on success the item gets the
// file's name, size and path.
Saved savePicture(const std::shared_ptr<QVPhotoItem> &item, const QByteArray &data, int index, bool original);

using ItemPtr = std::shared_ptr<QVPhotoItem>;
// Writes a video item's file; done gets the item, or null when nothing was written.
using VideoExport =
    std::function<void(const ItemPtr &item, int index, std::function<void(const ItemPtr &)> done)>;

// Gives each selected item its file: one it has is kept, a picture is saved (savePicture),
// a video goes through exportVideo when there is one; an item with neither file nor asset
// drops out, as does one that fails. Once all are through, on the main thread and while
// context lives, the window's HUD goes (an unreadable picture is said in its place) and
// done gets the items that have their file, in selection order.
void saveAll(QObject *context, const QList<ItemPtr> &selection, bool original, VideoExport exportVideo,
             std::function<void(const QList<ItemPtr> &)> done);

// Pushes the paint editor over the item's original picture onto from's stack; painted
// gets the picture the user sends, while from is still there.
void editPicture(platform::ViewController *from, const std::shared_ptr<QVPhotoItem> &item,
                 std::function<void(const QImage &)> painted);

} // namespace pickedpictures
