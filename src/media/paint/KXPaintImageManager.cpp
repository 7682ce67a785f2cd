/*
 * Keeps a numbered picture for each stroke and steps an index through them for undo and redo.
 * Index and total change at once on the caller's side, while the slower PNG encoding is left to
 * the queue. Index -1 is the bare canvas, which has no file, and the total marks where redo must
 * stop.
 */
#include "media/paint/KXPaintImageManager.h"

#include "platform/Dispatch.h"
#include "platform/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

void emptyFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    platform::Sandbox::ensureDir(folder);
}

void writePng(const QImage &image, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written PNG under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return;
    }
    if (file.commit())
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    return reader.read(); // null when missing or unreadable
}

} // namespace

KXPaintImageManager &KXPaintImageManager::sharedImageManger()
{
    static KXPaintImageManager *store = [] {
        // Never deleted, so the pointer held by the home-change handler stays valid for the life
        // of the process.
        auto *s = new KXPaintImageManager;
        // A new sandbox (another user's home, a test's fresh one) starts a fresh history.
        platform::Sandbox::onHomeChanged([s] { s->reset(); });
        return s;
    }();
    return *store;
}

KXPaintImageManager::KXPaintImageManager()
    : m_imageIOQueue(platform::DispatchQueue::serial(QStringLiteral("com.mq.imageIOQueue")))
{
    // Emptied, not only created: a history starts empty, and an undo after a failed write
    // must not find a picture of an earlier run.
    const QString folder = cacheFolder();
    m_imageIOQueue->sync([folder] { emptyFolder(folder); });
}

void KXPaintImageManager::reset()
{
    m_imageIndex = -1;
    m_totalOfImages = 0;
    const QString folder = cacheFolder();
    m_imageIOQueue->sync([folder] { emptyFolder(folder); });
}

QString KXPaintImageManager::cacheFolder()
{
    return platform::Sandbox::caches() + QStringLiteral("/KXImageCaches");
}

QString KXPaintImageManager::filePathForIndex(int64_t index)
{
    return cacheFolder() + QStringLiteral("/%1.png").arg(index);
}

void KXPaintImageManager::addImage(const QImage &image)
{
    // After three strokes (index 2, total 3) and two undos (index 0), a new stroke takes position
    // 1 and the total becomes 2. It overwrites 1.png; 2.png may stay on disk, but canRedo no
    // longer reaches it.
    const int64_t position = m_imageIndex + 1;
    m_imageIndex = position;
    m_totalOfImages = uint64_t(position + 1);
    const QString path = filePathForIndex(position);
    m_imageIOQueue->async([image, path] { writePng(image, path); });
}

bool KXPaintImageManager::canUndo() const
{
    return m_imageIndex >= 0;
}

QImage KXPaintImageManager::imageForUndo()
{
    if (!canUndo())
        return {};
    const int64_t old = m_imageIndex;
    m_imageIndex = old - 1;
    // Undoing the first stroke leads to -1, where there is nothing to read.
    if (old == 0)
        return {};
    const QString path = filePathForIndex(old - 1);
    QImage out;
    m_imageIOQueue->sync([&out, path] { out = readPng(path); });
    return out;
}

bool KXPaintImageManager::canRedo() const
{
    // The addition comes before the cast: -1 must become 0, not a huge unsigned number. With a
    // total of 3, index -1 gives 0 < 3 and index 2 gives 3 < 3, the end of redo.
    return uint64_t(m_imageIndex + 1) < m_totalOfImages;
}

QImage KXPaintImageManager::imageForRedo()
{
    if (!canRedo())
        return {};
    m_imageIndex += 1;
    const QString path = filePathForIndex(m_imageIndex);
    QImage out;
    m_imageIOQueue->sync([&out, path] { out = readPng(path); });
    return out;
}

void KXPaintImageManager::removeAllImages()
{
    m_imageIndex = -1;
    m_totalOfImages = 0;
    const QString folder = cacheFolder();
    m_imageIOQueue->sync([folder] { emptyFolder(folder); });
}
