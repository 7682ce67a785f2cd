#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
#include <memory>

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

// Pushes the paint editor over the item's original picture onto from's stack; painted
// gets the picture the user sends, while from is still there.
void editPicture(platform::ViewController *from, const std::shared_ptr<QVPhotoItem> &item,
                 std::function<void(const QImage &)> painted);

} // namespace pickedpictures
