/*
 * Drives a full-screen photo viewer inside a window and navigation stack, and checks its paging,
 * titles, fading bar, delete sheet and appearance on two screen profiles. The fixture builds the
 * window with a caller page, and push() configures a viewer and puts it on top. Steps mostly
 * follow one pattern: act, advance the platform clock past the animation, pump events, then read
 * the state. Items come from two helpers, one for network pictures and one for in-memory pictures
 * whose fill colour tells which item a page really shows.
 */
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"
#include "ui/QVCustomNavigationView.h"
#include "ui/UIViewControllerInterfaceOrientationsConfig.h"

#include <QPointer>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace vesmar::test;
using ItemPtr = std::shared_ptr<QVPhotoItem>;

namespace {

// With the default base the downloads fail locally; a test that needs another outcome passes its
// own server's base.
QList<ItemPtr> remotePhotos(int n, const QString &base = QStringLiteral("http://127.0.0.1:1"))
{
    QList<ItemPtr> out;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_shared<QVPhotoItem>();
        p->setNetworkPhotoUrl(QUrl(QStringLiteral("%1/p%2.png").arg(base).arg(i)));
        // A square as wide as the screen, so the fitted image is 375 x 375 on a 375-wide screen.
        p->setImageSize(QSizeF(platform::Screen::width(), platform::Screen::width()));
        p->setType(QVPhotoItem::kTypeNetwork);
        out << p;
    }
    return out;
}

QColor colourOf(int i)
{
    // Hues step by 80 degrees, giving 0, 80, 160 and 240 for the first four items. The first
    // repeat comes at index 9, where 720 wraps back to 0, so lists of up to nine pictures have
    // distinct colours.
    return QColor::fromHsv((i * 80) % 360, 180, 230);
}

// The pictures a form attached: type 0, no asset, the picture read from the file.
QList<ItemPtr> localPhotos(int n)
{
    QList<ItemPtr> out;
    for (int i = 0; i < n; ++i) {
        // The 4:3 shape gives a height that is easy to check: fitted to a width of 375 it is
        // 281.25, which shows as 281.
        QImage picture(600, 450, QImage::Format_RGB32);
        picture.fill(colourOf(i));
        auto p = std::make_shared<QVPhotoItem>();
        p->setFilename(QStringLiteral("p%1.JPG").arg(i));
        p->setImageSize(QSizeF(picture.size()));
        p->setPreviewPhoto(picture);
        out << p;
    }
    return out;
}

// The caller and nav pointers are raw and are replaced by open(), which a test may call again to
// start a case in a fresh window. Don't carry a viewer or page pointer across such a call.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override
    {
        // The window goes first, and the pump lets events left over from its destruction run
        // before the next test. The profile is reset here because the screenshot test changes it
        // and the other tests count on the notched sizes, such as a bar 88 high.
        window.reset();
        pumpEvents();
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
    }
    void open()
    {
        window = std::make_unique<platform::Window>();
        caller = new platform::ViewController;
        caller->setTitle(QStringLiteral("详情"));
        nav = new platform::NavigationController(caller);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        pumpEvents();
    }
    // Everything is set before the push because the viewer reads the delete flag only once. The
    // one second covers both the push animation and the fade of the viewer's bar, so a viewer
    // comes back with its bar at alpha 0. Tests that need a button in the bar call tapPage()
    // first.
    QVPhotoPreviewChooseController *push(const QList<ItemPtr> &items, int index, bool disableDelete)
    {
        auto *viewer = new QVPhotoPreviewChooseController;
        viewer->setModelArray(items);
        viewer->setCurrentModelIndex(index);
        viewer->setDisableDelete(disableDelete);
        nav->pushViewController(viewer, true);
        platform::Clock::advance(1.0);
        pumpEvents();
        return viewer;
    }
    // The page under the screen's centre.
    static QVPhotoPickerPreviewCell *shownPage(QVPhotoPreviewChooseController *viewer)
    {
        // Follows the current index, which already changes during a drag. The result can be null,
        // so tests that go on to use the page in detail assert it first.
        return viewer->pageAt(viewer->currentModelIndex());
    }
    static double step(QVPhotoPreviewChooseController *viewer)
    {
        // Pages lie one view width plus the gap apart, so page n starts at offset n * step.
        return viewer->view()->width() + QVPhotoPreviewChooseController::kPageGap;
    }
    // A single tap on the shown page, once the double-tap time has passed.
    static void tapPage(QVPhotoPreviewChooseController *viewer)
    {
        tap(shownPage(viewer)->scrollView(), QPoint(180, 300));
        // A single tap takes effect only once a second tap can no longer follow. Without this wait
        // the bar would not have toggled yet. Each call flips the bar, so the number of calls
        // matters.
        platform::Clock::advance(0.4);
        pumpEvents();
    }
    platform::AlertController *sheetOf(QVPhotoPreviewChooseController *viewer)
    {
        // Null both when nothing is presented and when the presented controller is not an alert,
        // so the result also serves as a check that the sheet is up.
        return qobject_cast<platform::AlertController *>(viewer->presentedViewController());
    }
    // Action 0 deletes and action 1 cancels, following the order of the sheet's actions. A failed
    // ASSERT here returns only from this helper, not from the calling test. After a confirmed
    // delete of the only picture the viewer may already be destroyed, so callers must check that
    // before touching it.
    void confirmDelete(QVPhotoPreviewChooseController *viewer, int action = 0)
    {
        ASSERT_TRUE(viewer->deleteButton());
        ASSERT_TRUE(tap(viewer->deleteButton()));
        platform::Clock::advance(0.5);
        pumpEvents();
        ASSERT_TRUE(sheetOf(viewer));
        sheetOf(viewer)->tapAction(action);
        // Lets the sheet close and, if the viewer leaves, its pop finish.
        platform::Clock::advance(0.5);
        pumpEvents();
    }

    std::unique_ptr<platform::Window> window;
    platform::ViewController *caller = nullptr;
    platform::NavigationController *nav = nullptr;
};

TEST_F(ViewerTest, OpensOnTheGivenPageTitledPositionOfCountAndTitlesOnSettlingOnly)
{
    const struct {
        bool disableDelete;
        bool deleteOffered;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        // Each case gets its own window, so nothing from the previous viewer carries over.
        open();
        const auto items = remotePhotos(5);
        auto *viewer = push(items, 2, c.disableDelete);
        EXPECT_EQ(viewer->customNavigationView()->title(), QStringLiteral("3/5"));
        EXPECT_EQ(viewer->title(), QStringLiteral("3/5"));
        EXPECT_EQ(viewer->deleteButton() != nullptr, c.deleteOffered);
        EXPECT_EQ(viewer->customNavigationView()->rightBtn()->isHidden(), !c.deleteOffered);
        // Read once: a later change does nothing.
        viewer->setDisableDelete(!c.disableDelete);
        EXPECT_EQ(viewer->deleteButton() != nullptr, c.deleteOffered);
        EXPECT_EQ(viewer->customNavigationView()->rightBtn()->isHidden(), !c.deleteOffered);

        // The third page is on the screen at once, as a preview page of its item.
        platform::CollectionView *pages = viewer->collectionView();
        EXPECT_DOUBLE_EQ(pages->contentOffset().x(), 2 * step(viewer));
        QVPhotoPickerPreviewCell *third = shownPage(viewer);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->model(), items[2]);
        // Being at the window's origin shows that the page is really scrolled into place, not
        // merely created.
        EXPECT_EQ(third->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
        EXPECT_EQ(third->size(), viewer->view()->size());
        EXPECT_EQ(third->imageView()->size(), QSize(375, 375));

        // The index follows the drag, the title only the stop; bounces keep to the pages.
        const struct {
            double offset;
            int index;
            QString title;
        } drags[] = {
            {3 * step(viewer) + 150, 3, "4/5"},
            {-120, 0, "1/5"},
            {4 * step(viewer) + 200, 4, "5/5"},
        };
        for (const auto &d : drags) {
            // Taken before the move, so the check after it proves that the drag alone leaves the
            // title unchanged.
            const QString before = viewer->customNavigationView()->title();
            pages->setContentOffset(QPointF(d.offset, 0));
            pumpEvents();
            EXPECT_EQ(viewer->currentModelIndex(), d.index) << d.offset;
            EXPECT_EQ(viewer->customNavigationView()->title(), before);
            // Called by hand because setting the offset directly involves no real fling that could
            // come to rest.
            viewer->scrollViewDidEndDecelerating(pages);
            EXPECT_EQ(viewer->customNavigationView()->title(), d.title);
        }
    }
}

TEST_F(ViewerTest, TheBarFadesOnceShownATapBringsItBackAndBackReturns)
{
    auto *viewer = push(localPhotos(2), 0, false);
    // The platform bar is hidden while the viewer is on top and the back swipe is off.
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_TRUE(viewer->interactivePopDisabled());
    QVCustomNavigationView *bar = viewer->customNavigationView();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 375, 88));
    EXPECT_DOUBLE_EQ(bar->alpha(), 0); // faded out once the viewer appeared
    tapPage(viewer);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    tapPage(viewer);
    EXPECT_DOUBLE_EQ(bar->alpha(), 0);
    // The third tap leaves the bar visible, which the tap on the back button below relies on.
    tapPage(viewer);
    // A local picture shows its own picture, fitted to the width.
    EXPECT_EQ(shownPage(viewer)->shownImage().pixelColor(10, 10).rgb(), colourOf(0).rgb());
    EXPECT_EQ(shownPage(viewer)->imageView()->size(), QSize(375, 281));
    ASSERT_TRUE(tap(bar->backBtn()));
    // From here on only nav and caller are read, since the popped viewer and its bar may be gone.
    platform::Clock::advance(1.0);
    pumpEvents();
    EXPECT_EQ(nav->topViewController(), caller);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
}

TEST_F(ViewerTest, DeletingAsksFirstReportsTheIndexAndKeepsTheRightPage)
{
    // The reported index is the position in the list before the removal. Deleting index 1 of 4
    // reports 1, keeps the index at 1 and shows old item 2, titled "2/3". Deleting index 3 of 4
    // has no successor, so the index drops to 2 and the title is "3/3". A start index of 7 in a
    // list of 3 is brought down to 2 first, which is then what gets reported.
    const struct {
        int count;
        int index;
        int reported;
        bool callback;
        bool popped;
        int indexAfter;
        QString title;
        int shownItem; // the item of the page shown after, in the first list
    } cases[] = {
        {1, 0, 0, true, true, 0, "1/1", 0},   // the only picture: reported and back
        {4, 3, 3, true, false, 2, "3/3", 2},  // the last: the one before it
        {4, 1, 1, true, false, 1, "2/3", 2},  // the second: the third takes its place
        {4, 1, 1, false, false, 1, "2/3", 2}, // no callback set: removed all the same
        {3, 7, 2, true, false, 1, "2/2", 1},  // a start past the end opens on the last page
    };
    for (const auto &c : cases) {
        open();
        const auto items = localPhotos(c.count);
        auto *viewer = push(items, c.index, false);
        // Captured by reference and local to one case, so the callback must not run after that
        // case has ended.
        QList<qint32> reported;
        if (c.callback)
            viewer->setDidPreviewChooseCtlDeleteBlock([&](qint32 i) { reported << i; });
        // Brings back the bar that faded after the push, because the delete button sits in it.
        tapPage(viewer);

        // A popped viewer goes with its pop: look at it only while it is there.
        QPointer<QVPhotoPreviewChooseController> alive(viewer);
        // "取消" only closes the sheet.
        confirmDelete(viewer, 1);
        ASSERT_TRUE(alive) << "a cancelled delete keeps the viewer";
        EXPECT_FALSE(viewer->presentedViewController());
        EXPECT_EQ(viewer->modelArray().size(), c.count);
        EXPECT_TRUE(reported.isEmpty());

        confirmDelete(viewer);
        EXPECT_EQ(reported, c.callback ? QList<qint32>{c.reported} : QList<qint32>{});
        EXPECT_EQ(nav->topViewController() == caller, c.popped) << c.count << "/" << c.index;
        // After the only picture's delete the viewer may or may not still exist, so both outcomes
        // are accepted, but a surviving one must still hold its item.
        if (c.popped) {
            if (alive) {
                EXPECT_EQ(alive->modelArray().size(), 1); // left as it was
            }
            continue;
        }
        ASSERT_TRUE(alive) << "only the last picture's delete closes the viewer";
        EXPECT_EQ(viewer->modelArray().size(), c.count - 1);
        // The local list still holds the original items, so removal is checked by identity and old
        // positions stay usable after the viewer's list has shrunk.
        EXPECT_FALSE(viewer->modelArray().contains(items[c.reported]));
        EXPECT_EQ(viewer->currentModelIndex(), c.indexAfter);
        EXPECT_EQ(viewer->customNavigationView()->title(), c.title);
        QVPhotoPickerPreviewCell *page = shownPage(viewer);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->model(), items[c.shownItem]);
        EXPECT_EQ(page->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
        // The model check alone would pass with a stale image; the colour proves that the page
        // also draws the right picture.
        EXPECT_EQ(page->shownImage().pixelColor(10, 10).rgb(), colourOf(c.shownItem).rgb());
    }
}

TEST_F(ViewerTest, TheDeleteSheetAsksWithoutATitleAndKeepsItsOwnStyle)
{
    auto *viewer = push(localPhotos(2), 0, false);
    tapPage(viewer);
    ASSERT_TRUE(tap(viewer->deleteButton()));
    // No clock step is needed here: the sheet is presented already, and its properties can be read
    // before its animation ends.
    pumpEvents();
    auto *sheet = sheetOf(viewer);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->title().isEmpty());
    EXPECT_EQ(sheet->message(), QStringLiteral("要删除这张照片吗？"));
    EXPECT_EQ(sheet->preferredStyle(), platform::AlertController::Style::ActionSheet);
    EXPECT_FALSE(InterfaceOrientationsConfig::qv_automaticallySetModalPresentationStyle(sheet));
    // Asserted because the next lines index the list. The order matters beyond this test, since
    // confirmDelete() picks its action by position.
    ASSERT_EQ(sheet->actions().size(), 2);
    EXPECT_EQ(sheet->actions()[0]->title(), QStringLiteral("删除"));
    EXPECT_EQ(sheet->actions()[0]->style(), platform::AlertAction::Style::Destructive);
    EXPECT_EQ(sheet->actions()[1]->title(), QStringLiteral("取消"));
    EXPECT_EQ(sheet->actions()[1]->style(), platform::AlertAction::Style::Cancel);
    // The button's name carries the action's index, so this is the button for the second action.
    auto *cancel = findByName<platform::Button>(sheet->view(), QStringLiteral("alertAction1"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->titleColor(), sheet->actions()[1]->titleTextColor()); // grey, not the sheet's blue
    EXPECT_NE(cancel->titleColor(), QColor(0x00, 0x7A, 0xFF));
    // "取消" closes the sheet and leaves the bar as it was.
    sheet->tapAction(1);
    platform::Clock::advance(0.5);
    pumpEvents();
    EXPECT_FALSE(viewer->presentedViewController());
    EXPECT_DOUBLE_EQ(viewer->customNavigationView()->alpha(), 1);
    EXPECT_EQ(viewer->modelArray().size(), 2);
}

TEST_F(ViewerTest, ScreenshotsOfRemoteLoadingFailedAndLocalWithTheDeleteSheet)
{
    // Accepts and never answers: the picture stays loading.
    QTcpServer silent;
    // Without a port argument the system picks a free one, which is why the base is built from
    // serverPort() afterwards.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentBase = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    for (auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        // Must come before the items and the window are made: remotePhotos() reads the screen
        // width for its image sizes, and the bar's height differs between profiles.
        platform::Screen::setProfile(profile);
        const bool notched = profile == platform::Screen::Profile::Notched;
        const QString suffix = notched ? QString() : QStringLiteral("-classic");

        open();
        auto loading = remotePhotos(3, silentBase);
        QImage thumb(120, 120, QImage::Format_RGB32);
        thumb.fill(QColor(70, 90, 110));
        // Item 1 is the page opened below. Its thumbnail and byte counts are set before the push,
        // so 45 of 100 received must show at once as 0.45, with no data coming from the server.
        loading[1]->setThumbPhoto(thumb);
        // Partly loaded when it was shown before.
        loading[1]->setReceivedSize(45);
        loading[1]->setExpectedSize(100);
        auto *viewer = push(loading, 1, true);
        EXPECT_EQ(viewer->customNavigationView()->height(), notched ? 88 : 64);
        tapPage(viewer);
        QVPhotoPickerPreviewCell *page = shownPage(viewer);
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->progressView()->isVisible());
        EXPECT_DOUBLE_EQ(page->progressView()->progress(), 0.45);
        EXPECT_FALSE(page->progressView()->isErrorShown());
        saveScreenshot(window.get(), QStringLiteral("viewer-remote-loading") + suffix);

        open();
        auto failing = remotePhotos(2); // nothing listens there
        failing[0]->setThumbPhoto(thumb);
        viewer = push(failing, 0, true);
        page = shownPage(viewer);
        // The failure comes from a real connection attempt through the event loop, not from the
        // test clock, so it has to be waited for.
        ASSERT_TRUE(pumpUntil([&] { return page->progressView()->isErrorShown(); }));
        tapPage(viewer);
        // Complete here means that the download has ended; it is also true after a failure, and
        // the error display tells the two apart.
        EXPECT_TRUE(failing[0]->downloadComplete());
        EXPECT_TRUE(page->progressView()->isVisible());
        EXPECT_EQ(page->shownImage().size(), QSize(120, 120)); // the placeholder stays
        saveScreenshot(window.get(), QStringLiteral("viewer-remote-failed") + suffix);

        open();
        viewer = push(localPhotos(3), 1, false);
        tapPage(viewer);
        ASSERT_TRUE(tap(viewer->deleteButton()));
        // Gives the sheet time to finish appearing, so the screenshot shows it at rest and not
        // part-way in.
        platform::Clock::advance(0.5);
        pumpEvents();
        ASSERT_TRUE(sheetOf(viewer));
        saveScreenshot(window.get(), QStringLiteral("viewer-local-delete-sheet") + suffix);
    }
}

} // namespace
