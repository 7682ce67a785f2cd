/*
 * Puts the photo picker on screen as an app would and lets a test drive it. SetUp signs a user in
 * and shows a window whose root is the host; open presents a new grid from that host, which is
 * also the grid's delegate and so receives the result. The tap and preview helpers work on the
 * grid and navigation controller of the latest open, so open has to come first. Timed work waits
 * for the test clock, which the helpers advance before pumping events.
 */
#pragma once

#include "PickerTestSupport.h"
#include "core/util/QVCurrentUser.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "platform/UserDefaults.h"

#include <memory>

namespace picker_test {

// Plays the host screen: presents the picker and keeps what it hands back.
class PickerHost : public platform::ViewController, public QVPhotoPickerPicListVCDelegate {
public:
    void photoPickerFinishSelectPhotos(const QList<std::shared_ptr<QVPhotoItem>> &items) override
    {
        // The list is copied but its items stay shared with the picker, so a test can compare them
        // by identity.
        received = items;
        // The count tells an empty result from no call at all.
        ++calls;
    }
    QList<std::shared_ptr<QVPhotoItem>> received;
    int calls = 0;
};

// A library asset's metadata dated the given day of January 2026.
inline QJsonObject dated(int day, QJsonObject extra = {})
{
    // Day 3 becomes 2026-01-03; a date already in extra is replaced.
    extra.insert("date", QStringLiteral("2026-01-%1T08:00:00+08:00").arg(day, 2, 10, QChar('0')));
    return extra;
}

// A signed-in user's window with the host screen, the picker presented from it in its own
// navigation controller, and the ways the tests drive it.
class PickerHostTest : public PhotosTest {
protected:
    void SetUp() override
    {
        PhotosTest::SetUp();
        QVCurrentUser::setUid(1001);
        window = std::make_unique<platform::Window>();
        host = new PickerHost;
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        vesmar::test::pumpEvents();
    }
    void TearDown() override
    {
        // The window goes before the user and the library do.
        window.reset();
        QVCurrentUser::setUid(0);
        // The setting outlives the picker, so it is removed to keep one test from changing the
        // next.
        platform::UserDefaults::standard().removeObjectForKey(KXUserDefaultsKeyOfPhotoPickerOrigianl);
        PhotosTest::TearDown();
    }
    QVPhotoPickerPicListVC *open(const std::shared_ptr<QVPhotoPickerConfig> &config, bool waitForList = true)
    {
        // Pass waitForList as false where the list stays empty, as with refused access, or the
        // wait fails the test.
        grid = new QVPhotoPickerPicListVC;
        grid->setConfig(config);
        grid->setDelegate(host);
        nav = new platform::NavigationController(grid);
        // The app's navigation controller is presented full screen.
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
        host->presentViewController(nav, true);
        platform::Clock::advance(0.5);
        vesmar::test::pumpEvents();
        if (waitForList) {
            EXPECT_TRUE(vesmar::test::pumpUntil([&] { return !grid->allArray().isEmpty(); }));
        }
        settle();
        return grid;
    }
    int rowOf(const QString &filename)
    {
        const auto all = grid->allArray();
        // Items without an asset, such as camera pictures, are passed over; an unknown name gives
        // -1.
        for (int i = 0; i < all.size(); ++i)
            if (all[i]->asset() && all[i]->asset()->filename == filename)
                return i;
        return -1;
    }
    void tapRow(int row)
    {
        grid->didSelectItem(grid->photoListView(), platform::IndexPath{0, row});
        vesmar::test::pumpEvents();
    }
    QVPhotoPickerPreviewVC *preview() const
    {
        return qobject_cast<QVPhotoPickerPreviewVC *>(nav->topViewController());
    }
    void openPreview()
    {
        grid->bottomBarView()->didClickPreViewBtn();
        platform::Clock::advance(0.5);
        vesmar::test::pumpEvents();
        settle();
    }
    QString shot(const QString &name, bool letAnimationsEnd = true)
    {
        // Pass false to keep the clock still, for instance to picture a download half way.
        if (letAnimationsEnd)
            platform::Clock::advance(1.0);
        settle();
        return vesmar::test::saveScreenshot(window.get(), name);
    }
    std::unique_ptr<platform::Window> window;
    PickerHost *host = nullptr;
    QVPhotoPickerPicListVC *grid = nullptr;
    platform::NavigationController *nav = nullptr;
};

} // namespace picker_test
