/*
 * Checks the undo store of the paint editor, which writes each snapshot to a numbered PNG on its
 * own queue and steps through them by index. An index of -1 stands for the bare canvas, and the
 * total marks how far redo can reach. All tests go through one shared store, and the exact index
 * checks count from an empty one. Writes are queued, so a test that reads a file directly must
 * drain the queue first, while an undo has to wait by itself.
 */
#include "media/paint/KXPaintImageManager.h"
#include "platform/Dispatch.h"
#include "platform/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// One flat opaque colour, which PNG keeps exactly, so the tests can compare colours without a
// tolerance.
QImage snapshot(const QColor &c, int side = 4)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// A null image gives an invalid QColor, which equals none of the real colours, so a missing
// picture fails the comparison.
QColor colorOf(const QImage &img)
{
    return img.isNull() ? QColor() : img.pixelColor(0, 0);
}

// Reads the file past the store, its index and its queue, so pending writes must be finished
// before the call.
QColor fileColor(int64_t index)
{
    return colorOf(QImage(KXPaintImageManager::filePathForIndex(index)));
}

KXPaintImageManager &store()
{
    return KXPaintImageManager::sharedImageManger();
}

TEST(PaintImageManager, FreshStoreHasNothingToStepTo)
{
    KXPaintImageManager &s = store();
    EXPECT_EQ(&s, &KXPaintImageManager::sharedImageManger());
    EXPECT_FALSE(s.canUndo());
    EXPECT_FALSE(s.canRedo());
    // Stepping with nothing stored must also leave the index at -1, which is checked after both
    // calls.
    EXPECT_TRUE(s.imageForUndo().isNull());
    EXPECT_TRUE(s.imageForRedo().isNull());
    EXPECT_EQ(s.imageIndex(), -1);
    EXPECT_EQ(s.totalOfImages(), 0u);
    EXPECT_EQ(s.imageIOQueue()->label(), QStringLiteral("com.mq.imageIOQueue"));
    EXPECT_TRUE(QDir(KXPaintImageManager::cacheFolder()).exists());
    EXPECT_TRUE(KXPaintImageManager::cacheFolder().startsWith(platform::Sandbox::caches()));
}

TEST(PaintImageManager, ThreeStrokesUndoneAndANewOneOverwritesTheSecondFile)
{
    KXPaintImageManager &s = store();
    s.addImage(snapshot(Qt::red));
    s.addImage(snapshot(Qt::green));
    s.addImage(snapshot(Qt::blue));
    EXPECT_EQ(s.imageIndex(), 2);
    EXPECT_EQ(s.totalOfImages(), 3u);
    EXPECT_FALSE(s.canRedo());

    EXPECT_EQ(colorOf(s.imageForUndo()), QColor(Qt::green));
    EXPECT_EQ(s.imageIndex(), 1);
    EXPECT_EQ(colorOf(s.imageForUndo()), QColor(Qt::red));
    // At index 0 one more undo is possible: it leads to the bare canvas, index -1.
    EXPECT_TRUE(s.canUndo());
    EXPECT_TRUE(s.imageForUndo().isNull()); // the bare canvas
    EXPECT_EQ(s.imageIndex(), -1);
    EXPECT_FALSE(s.canUndo());
    EXPECT_TRUE(s.canRedo());
    EXPECT_EQ(colorOf(s.imageForRedo()), QColor(Qt::red));
    EXPECT_EQ(s.imageIndex(), 0);

    // Added at index 0 of three, so it takes index 1 and the total drops from 3 to 2, which cuts
    // off redo.
    s.addImage(snapshot(Qt::yellow));
    EXPECT_EQ(s.imageIndex(), 1);
    EXPECT_EQ(s.totalOfImages(), 2u);
    EXPECT_FALSE(s.canRedo());
    // An empty synchronous block returns only after the writes queued before it, so the files can
    // be read.
    s.imageIOQueue()->sync([] {});
    EXPECT_EQ(fileColor(1), QColor(Qt::yellow));
    EXPECT_EQ(fileColor(2), QColor(Qt::blue)); // still on disk, out of reach
}

TEST(PaintImageManager, ReadWaitsForTheWritesQueuedBeforeIt)
{
    KXPaintImageManager &s = store();
    // Hold the queue so both writes are still pending when the undo is asked for.
    std::atomic<bool> release{false};
    // This block spins until release is set, so release must be set before the undo, which waits
    // for the same queue.
    s.imageIOQueue()->async([&release] {
        while (!release.load())
            std::this_thread::yield();
    });
    // Big enough that encoding takes a while.
    QImage big(900, 900, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < big.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(big.scanLine(y));
        // Random pixels hardly compress, and the forced alpha keeps them opaque.
        for (int x = 0; x < big.width(); ++x)
            line[x] = QRandomGenerator::global()->generate() | 0xff000000u;
    }
    big.setPixelColor(0, 0, Qt::magenta);
    s.addImage(big);
    s.addImage(snapshot(Qt::cyan));
    release = true;
    EXPECT_EQ(colorOf(s.imageForUndo()), QColor(Qt::magenta));
}

TEST(PaintImageManager, RemoveAllImagesEmptiesTheFolder)
{
    KXPaintImageManager &s = store();
    s.addImage(snapshot(Qt::red));
    s.addImage(snapshot(Qt::green));
    // Leaves a redo possible, so that canRedo() being false afterwards is due to the removal.
    s.imageForUndo();
    s.removeAllImages();
    EXPECT_EQ(s.imageIndex(), -1);
    EXPECT_EQ(s.totalOfImages(), 0u);
    EXPECT_FALSE(s.canRedo());
    const QDir folder(KXPaintImageManager::cacheFolder());
    EXPECT_TRUE(folder.exists());
    EXPECT_TRUE(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(PaintImageManager, AFailedWriteNeverBringsBackAPictureOfAnEarlierRun)
{
    // A home whose snapshot folder still holds a file of an earlier run.
    QTemporaryDir earlier;
    const QString folder = earlier.path() + QStringLiteral("/Library/Caches/KXImageCaches");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(snapshot(Qt::red).save(folder + QStringLiteral("/0.png")));
    // Must come before store() is called, as the old file is expected to be gone once the store
    // has been obtained.
    platform::Sandbox::setHome(earlier.path());

    KXPaintImageManager &s = store();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/0.png")));
    // The failed picture still takes index 0 and green takes index 1, so the undo looks for 0.png,
    // the very name the old red file had.
    s.addImage(QImage()); // cannot be written
    s.addImage(snapshot(Qt::green));
    EXPECT_TRUE(s.imageForUndo().isNull()); // no strokes shown, not the old red picture
}

} // namespace
