// The platform additions the picker needs: spring and key-frame animations on the test
// clock, the end of a cell's display, scrolling to an item, and the first-launch copy of
// the sample library.
#include "../../photopicker/PickerTestSupport.h"
#include "platform/Animations.h"
#include "platform/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/KeyframeAnimation.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

struct Grid : platform::CollectionViewDataSource, platform::CollectionViewDelegate {
    int count = 100;
    QList<int> ended;
    int numberOfItemsInSection(platform::CollectionView *, int) override { return count; }
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &) override
    {
        return cv->dequeueReusableCell("c");
    }
    void didEndDisplayingCell(platform::CollectionView *, platform::CollectionViewCell *,
                              const platform::IndexPath &ip) override
    {
        ended << ip.row;
    }
};

} // namespace

TEST(PlatformUiAdditionsTest, SpringAndKeyFramesFollowTheTestClock)
{
    platform::Animations::setEnabled(true);
    QObject context;
    QList<double> values;
    bool done = false;
    platform::Animator::animateSpring(
        0.7, 0.4, 0.4, &context, [&](double v) { values << v; }, [&] { done = true; });
    EXPECT_EQ(values, QList<double>{0.0});
    platform::Clock::advance(0.35);
    EXPECT_FALSE(done);
    platform::Clock::advance(0.4);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(values.last(), 1.0);
    EXPECT_GT(*std::max_element(values.begin(), values.end()), 1.0); // damping 0.4 overshoots

    auto *pulse = new platform::KeyframeAnimation({0.9, 1.1, 0.95, 1.05}, 1.0, true, -1, &context);
    double now = 0;
    bool finished = true;
    pulse->step = [&](double v) { now = v; };
    pulse->didStop = [&](bool f) { finished = f; };
    pulse->start();
    EXPECT_DOUBLE_EQ(now, 0.9);
    EXPECT_DOUBLE_EQ(pulse->valueAt(1.0 / 3), 1.1);
    EXPECT_DOUBLE_EQ(pulse->valueAt(1.0), 1.05);
    EXPECT_DOUBLE_EQ(pulse->valueAt(2.0 - 1.0 / 3), 1.1); // on the way back
    platform::Clock::advance(10.0);
    EXPECT_TRUE(pulse->isRunning()); // without end
    pulse->remove();
    EXPECT_FALSE(finished);
    platform::Animations::setEnabled(false);
    values.clear();
    platform::Animator::animateSpring(0.7, 0.4, 0.4, &context, [&](double v) { values << v; });
    EXPECT_EQ(values, QList<double>{1.0}); // switched off: at once
}

TEST(PlatformUiAdditionsTest, CellsThatLeaveAreReportedAndItemsScrollIntoPlace)
{
    platform::CollectionViewFlowLayout layout;
    layout.itemSize = QSizeF(100, 100);
    layout.minimumLineSpacing = 0;
    layout.minimumInteritemSpacing = 0;
    platform::CollectionView cv(layout);
    cv.resize(300, 400);
    cv.registerCell("c", [] { return new platform::CollectionViewCell("c"); });
    Grid grid;
    cv.setDataSource(&grid);
    cv.setDelegate(&grid);
    cv.show();
    cv.reloadData();
    grid.ended.clear(); // a reload ends the display of what showed before
    cv.setContentOffset(QPointF(0, 500));
    EXPECT_TRUE(grid.ended.contains(0)) << cv.contentOffset().y() << " " << cv.contentSize().height() << " "
                                        << grid.ended.size() << " " << cv.visibleCells().size();
    EXPECT_FALSE(grid.ended.contains(20));
    grid.ended.clear();
    cv.reloadItems({platform::IndexPath{0, 16}});
    EXPECT_EQ(grid.ended, QList<int>{16});
    using Pos = platform::CollectionView::ScrollPosition;
    cv.scrollToItem({0, 60}, Pos::CenteredVertically); // row 20: 2000..2100
    EXPECT_DOUBLE_EQ(cv.contentOffset().y(), 2050 - 200);
    cv.scrollToItem({0, 60}, Pos::Bottom);
    EXPECT_DOUBLE_EQ(cv.contentOffset().y(), 2100 - 400);
    cv.scrollToItem({0, 99}, Pos::Bottom);
    EXPECT_DOUBLE_EQ(cv.contentOffset().y(), cv.maximumContentOffset().y());
}

using picker_test::PhotosTest;

TEST_F(PhotosTest, TheSampleLibraryIsCopiedHomeAtFirstLaunchOnly)
{
    const QString home = platform::photos::PhotoLibrary::installAtFirstLaunch(picker_test::sampleLibrary());
    EXPECT_EQ(home, platform::Sandbox::home() + "/PhotoLibrary");
    EXPECT_TRUE(QFileInfo::exists(home + "/library.json"));
    const auto smart = platform::photos::PhotoLibrary::shared().fetchAssetCollections(2, 2);
    ASSERT_FALSE(smart.isEmpty());
    EXPECT_GE(smart[0]->assets.size(), 40); // pictures and clips
    QFile::remove(home + "/IMG_0001.JPG");
    platform::photos::PhotoLibrary::installAtFirstLaunch(picker_test::sampleLibrary());
    EXPECT_FALSE(QFileInfo::exists(home + "/IMG_0001.JPG")); // the user's library is left as it is
}

// At launch the copy runs off the main thread: a read waits for it and sees the library; a
// copy cut short by quitting leaves no library behind, so the next launch makes it whole.
TEST_F(PhotosTest, TheBackgroundCopyIsWaitedForAndAnInterruptedOneIsMadeAgain)
{
    using platform::photos::PhotoLibrary;
    const QString home = platform::Sandbox::home() + "/PhotoLibrary";
    QDir(home).removeRecursively();
    // A source of many files, quit while they are being copied.
    const QString many = platform::Sandbox::home() + "/ManyFiles";
    for (int i = 0; i < 3000; ++i)
        picker_test::put(many, QStringLiteral("f%1.txt").arg(i), "x");
    PhotoLibrary::installInBackground(many);
    QDeadlineTimer started(5000);
    while (!QFileInfo::exists(home + ".partial") && !QFileInfo::exists(home) && !started.hasExpired())
        QThread::usleep(50);
    PhotoLibrary::cancelInstall();
    PhotoLibrary::shared().fetchAssetCollections(2, 2); // waits for the copy to stop
    EXPECT_FALSE(QFileInfo::exists(home));              // no half library that would pass for the whole one
    PhotoLibrary::installInBackground(picker_test::sampleLibrary());
    const auto smart = PhotoLibrary::shared().fetchAssetCollections(2, 2);
    ASSERT_FALSE(smart.isEmpty());
    EXPECT_GE(smart[0]->assets.size(), 40);
    EXPECT_EQ(PhotoLibrary::shared().root(), home);
    EXPECT_FALSE(QFileInfo::exists(home + ".partial"));
    const int files = int(QDir(home).entryList(QDir::Files).size());
    EXPECT_EQ(files, int(QDir(picker_test::sampleLibrary()).entryList(QDir::Files).size()));
}
