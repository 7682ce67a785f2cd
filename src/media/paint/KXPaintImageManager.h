#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

namespace platform {
class DispatchQueue;
}

// The paint canvas's history: one PNG snapshot per finished stroke in Library/Caches/
// KXImageCaches ("0.png", "1.png", ...) and a cursor that undo moves back and redo
// forward. Writes go to the store's serial queue; reads and the clearing run on the same
// queue and wait, so they always see what was queued before them. One store for the
// process, used from the main thread.
class KXPaintImageManager {
public:
    static KXPaintImageManager &sharedImageManger();

    // A new snapshot after the current position; the redo history is dropped.
    void addImage(const QImage &image);
    bool canUndo() const;
    // One step back; the picture there, or a null image for the bare canvas.
    QImage imageForUndo();
    bool canRedo() const;
    QImage imageForRedo();
    void removeAllImages();

    int64_t imageIndex() const { return m_imageIndex; }
    void setImageIndex(int64_t index) { m_imageIndex = index; }
    uint64_t totalOfImages() const { return m_totalOfImages; }
    void setTotalOfImages(uint64_t total) { m_totalOfImages = total; }
    std::shared_ptr<platform::DispatchQueue> imageIOQueue() const { return m_imageIOQueue; }
    void setImageIOQueue(std::shared_ptr<platform::DispatchQueue> queue)
    {
        m_imageIOQueue = std::move(queue);
    }

    // The folder of the current sandbox and the file of one position in it.
    static QString cacheFolder();
    static QString filePathForIndex(int64_t index);

    KXPaintImageManager(const KXPaintImageManager &) = delete;
    KXPaintImageManager &operator=(const KXPaintImageManager &) = delete;

private:
    KXPaintImageManager();
    // Back to a fresh store over an empty folder of the current sandbox.
    void reset();

    int64_t m_imageIndex = -1;
    uint64_t m_totalOfImages = 0;
    std::shared_ptr<platform::DispatchQueue> m_imageIOQueue;
};
