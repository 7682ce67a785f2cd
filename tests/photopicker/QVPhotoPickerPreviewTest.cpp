/*
 * Drives the photo preview, both as a page cell built by hand and as the full pager, and checks
 * what is shown, selected and sent. Tests that go through the grid follow one path: write pictures
 * and their metadata, load the library, open the picker, tap rows in a chosen order, then move the
 * preview. Grid and preview share a manager that holds the selection, so a change made in one is
 * read back in the other. Time runs on a test clock, so a timer or transition needs an advance
 * followed by a pump of the event loop.
 */
#include "PickerHostSupport.h"
#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileManagerHelper.h"
#include "devserver/lib/DevServer.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "photopicker/QVPhotoPickerPreviewVC.h"
#include "photopicker/UIImageViewPhotoPicker.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ImageLoader.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

using picker_test::dated;
using picker_test::put;
using platform::IndexPath;
using ItemPtr = std::shared_ptr<QVPhotoItem>;

namespace {

// Adds picture writing, a photo-only configuration and pager movement to the shared picker host.
class PreviewTest : public picker_test::PickerHostTest {
protected:
    // Writes P1.JPG up to P<count>.JPG, passing the number both to the picture maker and to its
    // date. Metadata and files must be in place before load(), which is why that call comes last.
    void writePhotos(int count)
    {
        QJsonObject assets;
        for (int i = 1; i <= count; ++i) {
            put(root, QStringLiteral("P%1.JPG").arg(i), picker_test::jpeg(600, 450, i));
            assets.insert(QStringLiteral("P%1.JPG").arg(i), dated(i));
        }
        picker_test::writeMeta(root, QJsonObject{{"assets", assets}});
        load();
    }
    // Photos with no video quota and with editing off, which is why the preview's edit button is
    // expected to be disabled. The limit of nine leaves room for the three or four pictures the
    // tests use.
    std::shared_ptr<QVPhotoPickerConfig> config(qint64 maxNum = 9)
    {
        auto c = std::make_shared<QVPhotoPickerConfig>();
        c->setType(0);
        c->setMaxNum(maxNum);
        c->setVideoMaxNum(0);
        c->setPhotoCanEdit(false);
        c->setVideoCanEdit(false);
        c->setBtnTitle("确定");
        return c;
    }
    // A drag to a page offset, then the pager coming to rest.
    void scrollTo(double x, bool rest = true)
    {
        // Setting the offset alone is a drag in progress. The explicit end-of-deceleration call is
        // what tells the preview that the pager has come to rest, so rest = false lets a test look
        // at the state in between.
        auto *pv = preview();
        pv->collectionView()->setContentOffset(QPointF(x, 0));
        vesmar::test::pumpEvents();
        if (rest)
            pv->scrollViewDidEndDecelerating(pv->collectionView());
        settle();
    }
    // Pages lie one view width plus the gap apart. Multiplying by the bare width would drift by
    // one gap per page.
    double step() const { return preview()->view()->width() + QVPhotoPickerPreviewVC::kPageGap; }
};

} // namespace

// Covers the two pure calculations behind the preview: how large a picture is drawn at zoom 1 with
// its zoom limit, and which page a scroll offset belongs to.
TEST(PreviewFit, TallPicturesFitTheHeightWidePicturesTheWidth)
{
    // A 1000x4000 picture at width 375 would be 1500 high, more than 812, so the height decides:
    // 812 * 1000 / 4000 = 203 wide. Its zoom limit of 375 / 203 + 0.5 lets it grow a little past
    // the page width. A 4000x3000 picture needs just 281.25 at full width and gets the fixed limit
    // of 2.5.
    const QSizeF page(375, 812);
    const struct {
        QSizeF image;
        QSizeF fitted;
        double maxZoom;
    } cases[] = {
        {{1000, 4000}, {203, 812}, 375.0 / 203 + 0.5}, // taller than the page at its width
        {{4000, 3000}, {375, 281.25}, 2.5},            // wide
        {{375, 812}, {375, 812}, 2.5},                 // exactly the page
        {{0, 0}, {375, 812}, 2.5},                     // no size: the page itself, no division by zero
        {{100, 0}, {375, 812}, 2.5},
    };
    for (const auto &c : cases) {
        const auto fit = QVPhotoPickerPreviewCell::fitPicture(page, c.image);
        EXPECT_DOUBLE_EQ(fit.size.width(), c.fitted.width()) << c.image.width() << "x" << c.image.height();
        EXPECT_DOUBLE_EQ(fit.size.height(), c.fitted.height());
        EXPECT_DOUBLE_EQ(fit.maximumZoomScale, c.maxZoom);
    }
    // Bounces past either end keep the index on a page.
    EXPECT_EQ(QVPhotoPickerPreviewVC::pageIndexForOffset(-80, 375, 3), 0);
    // The page changes at half a step, and the step includes the gap. With the width alone the
    // turning point would be 187.5 and offset 196 would already count as page 1; here it lies
    // between 196 and 198.
    EXPECT_EQ(QVPhotoPickerPreviewVC::pageIndexForOffset(394, 375, 3), 1);
    EXPECT_EQ(QVPhotoPickerPreviewVC::pageIndexForOffset(196, 375, 3), 0);
    EXPECT_EQ(QVPhotoPickerPreviewVC::pageIndexForOffset(198, 375, 3), 1);
    EXPECT_EQ(QVPhotoPickerPreviewVC::pageIndexForOffset(5000, 375, 3), 2);
    // With no pages the result is still 0, so an index from here must not be used on an empty list
    // without checking it.
    EXPECT_EQ(QVPhotoPickerPreviewVC::pageIndexForOffset(100, 375, 0), 0);
}

// Runs the cell's tap handling against the clock: two quick taps toggle the zoom, while one tap is
// reported after the time for a second has run out. Pinching and resetting are checked on the same
// cell.
TEST_F(PreviewTest, DoubleTapZoomsToTheSpotAndTheSingleTapWaitsForIt)
{
    QVPhotoPickerPreviewCell cell;
    cell.resize(375, 812);
    cell.show();
    auto item = std::make_shared<QVPhotoItem>();
    item->setType(QVPhotoItem::kTypeNetwork);
    item->setThumbPhoto(QImage(400, 300, QImage::Format_RGB32));
    // The item states the real picture size, which differs from that of the thumbnail. At
    // 4000x3000 the fitted size is 375x281.25.
    item->setImageSize(QSizeF(4000, 3000));
    cell.setModel(item);
    // Laying out by hand puts the picture in its place before its geometry is read below.
    cell.layoutSubviews();
    int taps = 0;
    cell.cellTapClick = [&] { ++taps; };
    // The view has whole-pixel geometry, so 281.25 becomes 281. The centre at 406 is half the page
    // height of 812.
    EXPECT_EQ(cell.imageView()->size(), QSize(375, 281));
    EXPECT_EQ(cell.imageView()->geometry().center().y(), 406);

    auto *sv = cell.scrollView();
    // At zoom 2.5 the spot's x of 100 moves to 250. Bringing that to the middle takes an offset of
    // 250 - 187.5 = 62.5, which lies inside the possible range of 0 to 937.5 - 375 = 562.5.
    const QPoint spot(100, 406);
    // The clock does not move between the two taps, so they count as one double tap.
    vesmar::test::tap(sv, spot);
    vesmar::test::tap(sv, spot);
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 2.5);
    // The content size keeps its fractions, 375 * 2.5 and 281.25 * 2.5, although the view at zoom
    // 1 was rounded.
    EXPECT_EQ(sv->contentSize(), QSizeF(937.5, 703.125));
    // A full second is well past the waiting time of a single tap, so one left pending by the
    // double tap would show up in the count now.
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(taps, 0); // a double tap is no single tap
    // The tapped spot stays near the middle of the page (as far as the content allows).
    EXPECT_NEAR(sv->contentOffset().x(), 100 * 2.5 - 375 / 2.0, 1);

    // On a zoomed picture the same gesture goes back to zoom 1 instead of zooming further.
    vesmar::test::tap(sv, spot);
    vesmar::test::tap(sv, spot);
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 1);
    EXPECT_EQ(cell.imageView()->geometry().center().y(), 406); // centred again

    // The two advances bracket the wait: nothing is reported at 0.3 s, and the tap has arrived by
    // 0.4 s. Changing the delay beyond these bounds breaks this check.
    vesmar::test::tap(sv, spot);
    platform::Clock::advance(0.3);
    vesmar::test::pumpEvents();
    EXPECT_EQ(taps, 0); // still waiting for a second tap
    platform::Clock::advance(0.1);
    vesmar::test::pumpEvents();
    EXPECT_EQ(taps, 1);

    // A pinch step and its limits.
    sv->pinch(1.5, QPointF(187, 406));
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 1.5);
    // A factor of 10 goes far past the limit, so the zoom stops at the 2.5 that the fit gave for
    // this wide picture.
    sv->pinch(10, QPointF(187, 406));
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 2.5);
    cell.resetScale();
    EXPECT_DOUBLE_EQ(sv->zoomScale(), 1);
}

// Items without an asset, an address or a picture must leave the cell idle: no request, no image
// and no player.
TEST_F(PreviewTest, AnItemWithNothingToShowAsksNothing)
{
    QVPhotoPickerPreviewCell cell;
    cell.resize(375, 812);
    // One cell takes the four items in turn, so state left over from one type would show up at the
    // next. A request ID of -1 means that no request is running.
    for (unsigned type : {0u, 1u, 2u, 3u}) {
        auto item = std::make_shared<QVPhotoItem>();
        item->setType(type);
        item->setSubType(type == 3 ? 1 : 0);
        cell.setModel(item);
        cell.requestHDImage();
        EXPECT_EQ(cell.requestID(), -1) << type;
        EXPECT_TRUE(cell.shownImage().isNull());
        EXPECT_EQ(cell.player(), nullptr);
    }
}

// An address with a scheme that is not fetched must end in the error state, without losing the
// placeholder already on the page.
TEST_F(PreviewTest, ARefusedRemotePictureShowsTheErrorMark)
{
    QVPhotoPickerPreviewCell cell;
    cell.resize(375, 812);
    cell.show();
    auto item = std::make_shared<QVPhotoItem>();
    item->setType(QVPhotoItem::kTypeNetwork);
    item->setThumbPhoto(QImage(40, 40, QImage::Format_RGB32));
    item->setNetworkPhotoUrl(QUrl("file:///etc/hosts")); // only http and https are fetched
    cell.setModel(item);
    // The refusal is waited for through the event loop instead of being expected as soon as
    // setModel returns.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return cell.progressView()->isErrorShown(); }));
    EXPECT_TRUE(cell.progressView()->isVisible());
    EXPECT_EQ(cell.shownImage().size(), QSize(40, 40));   // the placeholder stays
    EXPECT_DOUBLE_EQ(cell.progressView()->progress(), 0); // no size known: the ring is empty
}

// Walks through a whole preview session on three selected photos: paging, deselecting and
// reselecting, hiding the bars, the original switch and the way back. The grid must then show the
// same selection and numbers that the preview left behind.
TEST_F(PreviewTest, ThePreviewRenumbersTheSelectionAndTheGridFollows)
{
    writePhotos(4);
    open(config());
    // The tap order, not the file order, gives the numbers and the page order: P3 is 1, P1 is 2
    // and P4 is 3. P2 stays unselected and must not appear.
    for (const char *n : {"P3.JPG", "P1.JPG", "P4.JPG"})
        tapRow(rowOf(n));
    openPreview();
    auto *pv = preview();
    ASSERT_TRUE(pv);
    EXPECT_EQ(pv->navigationItem()->title(), "1/3");
    EXPECT_EQ(pv->selectIndexLabel()->text(), "1");
    EXPECT_TRUE(pv->selectIndexLabel()->isVisible());
    EXPECT_EQ(pv->bottomView()->countLabel()->text(), "3");
    EXPECT_TRUE(pv->bottomView()->preViewBtn()->isHidden());
    EXPECT_FALSE(pv->bottomView()->editBtn()->isEnabled());
    ASSERT_TRUE(pv->pageAt(0));
    EXPECT_EQ(pv->pageAt(0)->model()->asset()->filename, "P3.JPG");
    // The page is as wide as the view. The gap lies between pages and is not part of them.
    EXPECT_EQ(pv->pageAt(0)->geometry().width(), pv->view()->width());
    shot("picker-preview-photo");

    // Dragging alone leaves the title; it changes when the pager rests.
    scrollTo(step() * 0.7, false);
    // The current index follows the offset at once, and 0.7 of a step is past the half, so it is
    // already 1. Code that runs during a drag can therefore see an index that the title does not
    // match yet.
    EXPECT_EQ(pv->currentModelIndex(), 1);
    EXPECT_EQ(pv->navigationItem()->title(), "1/3");
    scrollTo(step());
    EXPECT_EQ(pv->navigationItem()->title(), "2/3");
    EXPECT_EQ(pv->currentModel()->asset()->filename, "P1.JPG");
    EXPECT_EQ(pv->selectIndexLabel()->text(), "2");

    // Takes P1 out of the selection while its page is on screen. P4 moves up from 3 to 2, and the
    // pager keeps its three pages so that the user can take the picture back.
    pv->navRightBtnClick(); // deselect the second
    EXPECT_TRUE(pv->selectIndexLabel()->isHidden());
    EXPECT_EQ(pv->bottomView()->countLabel()->text(), "2");
    const auto third = pv->modelArray()[2];
    EXPECT_EQ(third->selectIndexStr(), "2");
    EXPECT_EQ(pv->modelArray().size(), 3); // the page stays
    shot("picker-preview-deselected");
    // A picture selected again goes to the end of the order instead of its old place: P1 returns
    // as 3, and P4 keeps 2.
    pv->navRightBtnClick(); // and again
    EXPECT_EQ(pv->selectIndexLabel()->text(), "3");
    EXPECT_EQ(pv->bottomView()->countLabel()->text(), "3");
    // Deselects P1 once more, so that P3 and P4 are what the grid has to show at the end.
    pv->navRightBtnClick();

    // Bounce past the end stays on the last page.
    scrollTo(step() * 2 + 120);
    // The title counts pages and the badge counts selected pictures, so the third page reads 3/3
    // with number 2.
    EXPECT_EQ(pv->navigationItem()->title(), "3/3");
    EXPECT_EQ(pv->selectIndexLabel()->text(), "2");

    // Taps on a page hide and show the bars.
    pv->setSubviewAlphaAnimate(false);
    // Hiding takes effect without the clock moving. Both the preview's bottom bar and the
    // navigation bar go, and the bottom bar also stops taking touches.
    EXPECT_DOUBLE_EQ(pv->bottomView()->alpha(), 0);
    EXPECT_FALSE(pv->bottomView()->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(nav->navigationBar()->alpha(), 0);
    shot("picker-preview-bars-hidden");
    // Showing is given 0.2 s on the clock before the bar is expected to be opaque and usable
    // again.
    pv->setSubviewAlphaAnimate(true);
    platform::Clock::advance(0.2);
    vesmar::test::pumpEvents();
    EXPECT_DOUBLE_EQ(pv->bottomView()->alpha(), 1);
    EXPECT_TRUE(pv->bottomView()->isUserInteractionEnabled());

    // "原图" goes to the manager, the grid stores it.
    pv->bottomView()->originalBtnClick();
    // One click has to reach three places: the manager's flag, the stored user default, and the
    // button of the grid lying under the preview.
    EXPECT_TRUE(grid->manager()->isOriginal());
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(KXUserDefaultsKeyOfPhotoPickerOrigianl));
    EXPECT_TRUE(grid->bottomBarView()->originalBtn()->isSelected());

    // Going back is a transition, so the clock has to move before the grid is the top controller
    // again.
    pv->navLeftClick();
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    EXPECT_EQ(nav->topViewController(), grid);
    EXPECT_EQ(grid->bottomBarView()->countLabel()->text(), "2");
    // Joins name and number into one string, so a wrong order and a wrong number both fail the
    // same comparison.
    QStringList order;
    for (const auto &i : grid->manager()->selectedArray())
        order << i->asset()->filename + "#" + i->selectIndexStr();
    EXPECT_EQ(order, (QStringList{"P3.JPG#1", "P4.JPG#2"}));
}

// Finishing from the preview must hand the pictures to the host just as finishing from the grid
// would, once and in selection order.
TEST_F(PreviewTest, DoneFromThePreviewFinishesThePick)
{
    writePhotos(3);
    open(config());
    // P2 is tapped before P1, so a result sorted by name or date would put the wrong picture
    // first.
    tapRow(rowOf("P2.JPG"));
    tapRow(rowOf("P1.JPG"));
    openPreview();
    preview()->bottomView()->didClickDoneBtn();
    // Picture work runs on a pool and its results come back through the event loop. Waiting for
    // the pool inside the condition, which is tried again between pumps, serves both sides.
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        platform::photos::ImageManager::defaultManager().waitForPool();
        return host->calls == 1;
    }));
    ASSERT_EQ(host->received.size(), 2);
    EXPECT_EQ(host->received[0]->asset()->filename, "P2.JPG");
    EXPECT_TRUE(QFileInfo::exists(host->received[1]->filepath()));
}

// Opens the preview without a grid, on a manager filled by hand, and checks the callback of that
// mode together with the files that were written. The two source sizes fall under different
// compression limits.
TEST_F(PreviewTest, DirectModeSavesInSelectionOrderWithTheSizeLimits)
{
    put(root, "A.JPG", picker_test::jpegOfSize(102400, 1));
    put(root, "B.JPG", picker_test::jpegOfSize(200000, 2));
    picker_test::writeMeta(root,
                           QJsonObject{{"assets", QJsonObject{{"A.JPG", dated(1)}, {"B.JPG", dated(2)}}}});
    load();
    auto manager = std::make_shared<QVPhotoPickerManager>();
    manager->setConfiguration(config());
    QList<ItemPtr> items;
    const auto collections = platform::photos::PhotoLibrary::shared().fetchAssetCollections(2, 2);
    for (const auto &asset : collections[0]->assets) {
        auto item = QVPhotoItem::photoModelWithPHAsset(asset);
        items.prepend(item);
    }
    ASSERT_EQ(items.size(), 2);
    // Sorting by name, downwards, fixes the order whatever the library returned. B is then first,
    // so the result can be told apart from one in name order.
    std::sort(items.begin(), items.end(), [](const ItemPtr &a, const ItemPtr &b) {
        return a->asset()->filename > b->asset()->filename; // B first, then A
    });
    // Manager and pager must hold the same item objects, because the manager's selection is what
    // gets sent while the pager's list is what gets shown.
    for (const auto &i : items)
        manager->selectedListAddPhotoModel(i);
    // A controller beneath the preview gives it something to return to; the last check needs it.
    auto *below = new platform::ViewController;
    auto *stack = new platform::NavigationController(below);
    host->presentViewController(stack, false);
    auto *pv = new QVPhotoPickerPreviewVC;
    // Manager, items and mode are set before the push, so that the preview has them when it
    // appears.
    pv->setManager(manager);
    pv->setModelArray(items);
    pv->setIsTopPhotoPreview(true);
    // The block refers to these locals, so they have to stay alive as long as the preview can call
    // it.
    QList<ItemPtr> got;
    int calls = 0;
    pv->didTopPhotoPreviewSendPhotoBlock = [&](const QList<ItemPtr> &r) {
        got = r;
        ++calls;
    };
    stack->pushViewController(pv, false);
    platform::Clock::advance(0.5);
    settle();
    // This mode has no select button in the bar, so the user cannot change the selection here.
    EXPECT_EQ(pv->navigationItem()->rightBarButtonItem(), nullptr);
    pv->bottomView()->didClickDoneBtn();
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        platform::photos::ImageManager::defaultManager().waitForPool();
        return calls == 1;
    }));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0]->asset()->filename, "B.JPG");
    EXPECT_EQ(got[1]->asset()->filename, "A.JPG");
    // A small copy has the same file name as its large picture and differs by folder alone, so the
    // two checks below build its path from the item's name.
    const QString small = QVFileManagerHelper::thumbnailDirectoryPathWithUid(1001) + "/";
    EXPECT_LE(got[1]->filesize(), 80 * 1024); // 102,400 bytes: 80 KB, no small copy
    EXPECT_FALSE(QFileInfo::exists(small + got[1]->filename()));
    // The limits in bytes are 81,920 for A and 153,600 for B. Both sources lie above their limit,
    // so passing means that they really were compressed.
    EXPECT_LE(got[0]->filesize(), 150 * 1024); // 200,000 bytes: 150 KB and a small copy
    EXPECT_TRUE(QFileInfo::exists(small + got[0]->filename()));
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    // The preview also has to leave the stack by itself after sending.
    EXPECT_EQ(stack->topViewController(), below);
}

// Plays a movie from a file address, without a library asset, through its whole life in the pager:
// start, loop, pause and removal. The bars follow the playing state, hidden while it runs and
// shown while it is paused.
TEST_F(PreviewTest, AVideoLoopsATapPausesItAndShowsTheBarsLeavingRewinds)
{
    const QString movie = picker_test::sampleLibrary() + "/VID_12s.MP4";
    ASSERT_TRUE(QFileInfo::exists(movie));
    auto item = std::make_shared<QVPhotoItem>();
    item->setType(QVPhotoItem::kTypeCameraVideo);
    item->setSubType(1);
    item->setThumbPhoto(QImage(320, 180, QImage::Format_RGB32));
    item->setVideoURL(QUrl::fromLocalFile(movie));
    auto manager = std::make_shared<QVPhotoPickerManager>();
    manager->setConfiguration(config());
    // The item is put into the selection as well as into the pager's list, as it would be after a
    // pick in the grid.
    manager->selectedListAddPhotoModel(item);
    auto *stack = new platform::NavigationController(new platform::ViewController);
    stack->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    host->presentViewController(stack, false);
    auto *pv = new QVPhotoPickerPreviewVC;
    pv->setManager(manager);
    pv->setModelArray({item});
    stack->pushViewController(pv, false);
    platform::Clock::advance(0.5);
    settle();
    QVPhotoPickerPreviewCell *cell = pv->pageAt(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->player()); // the page that appeared asked for its content
    EXPECT_TRUE(cell->videoPlayBtn()->isVisible());
    EXPECT_TRUE(cell->playerLayer()->isVisible());

    cell->didPlayBtnClick(); // play: the bars hide
    EXPECT_DOUBLE_EQ(cell->player()->rate(), 1);
    platform::Clock::advance(0.2);
    vesmar::test::pumpEvents();
    EXPECT_DOUBLE_EQ(pv->bottomView()->alpha(), 0);
    EXPECT_FALSE(pv->bottomView()->isUserInteractionEnabled());
    // Past the end it starts over.
    for (int i = 0; i < 140; ++i) {
        // 140 steps of 0.1 s make 14 s. With a movie of 12 s that is about 2 s into the second
        // round, below the 3 checked afterwards. Small steps with a pump in between let the end
        // notice and the seek back to the start run.
        platform::Clock::advance(0.1);
        vesmar::test::pumpEvents();
    }
    EXPECT_LT(cell->player()->currentTime().seconds(), 3);
    EXPECT_DOUBLE_EQ(cell->player()->rate(), 1);
    EXPECT_TRUE(cell->videoPlayBtn()->isSelected());

    cell->didPlayBtnClick(); // pause: the bars come back
    platform::Clock::advance(0.2);
    vesmar::test::pumpEvents();
    EXPECT_DOUBLE_EQ(cell->player()->rate(), 0);
    EXPECT_DOUBLE_EQ(pv->bottomView()->alpha(), 1);
    vesmar::test::saveScreenshot(window.get(), "picker-preview-video-paused");

    cell->cancelRequest(); // the page leaves: player gone, button reset
    // The player goes away with the request, so a pointer to it must not be kept across
    // cancelRequest().
    EXPECT_EQ(cell->player(), nullptr);
    EXPECT_FALSE(cell->videoPlayBtn()->isSelected());
    EXPECT_TRUE(cell->videoPlayBtn()->isHidden());
}

// Checks that animation waits for the pager to rest, which spares the work for pages that are
// merely passed, and that leaving brings back a still picture.
TEST_F(PreviewTest, AGifAnimatesOnlyOnceItsPageSettles)
{
    picker_test::copySample(root, "IMG_0202.GIF", "G.GIF");
    put(root, "P1.JPG", picker_test::jpeg(600, 450, 1));
    picker_test::writeMeta(root,
                           QJsonObject{{"assets", QJsonObject{{"P1.JPG", dated(1)}, {"G.GIF", dated(2)}}}});
    load();
    open(config());
    // The photo is tapped first, so the GIF becomes page 1 and has to be dragged to.
    tapRow(rowOf("P1.JPG"));
    tapRow(rowOf("G.GIF"));
    openPreview();
    auto *pv = preview();
    ASSERT_TRUE(pv);
    scrollTo(step() * 0.8, false); // dragged onto the GIF's page
    QVPhotoPickerPreviewCell *gif = pv->pageAt(1);
    ASSERT_TRUE(gif);
    EXPECT_FALSE(gif->isGifAnimating());
    // The end of the movement is sent by hand here, because scrollTo() with rest would leave no
    // moment to look at the GIF before it settles.
    pv->scrollViewDidEndDecelerating(pv->collectionView());
    ASSERT_TRUE(vesmar::test::pumpUntil([&] {
        platform::photos::ImageManager::defaultManager().waitForPool();
        return gif->isGifAnimating();
    }));
    gif->cancelRequest(); // leaving shows the still first frame
    EXPECT_FALSE(gif->isGifAnimating());
    EXPECT_FALSE(gif->shownImage().isNull());
    EXPECT_EQ(gif->shownImage(), gif->gifFirstFrame());
}

// Serves the picture from the loader's disk cache, so no server has to answer. The page starts
// with the shape of the placeholder and must change to that of the real picture.
TEST_F(PreviewTest, ALoadedRemotePictureHidesTheRingAndIsFittedToItsRealSize)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:9/preview-tall.png"));
    QImage tall(400, 1600, QImage::Format_RGB32);
    tall.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    tall.save(&buf, "PNG");
    auto &loader = platform::ImageLoader::shared();
    // The loader itself names the cache file for the address, so the entry is found under the same
    // key later. The folder may not exist yet.
    ASSERT_TRUE(platform::Sandbox::ensureDir(loader.diskCachePath()));
    ASSERT_TRUE(platform::Sandbox::writeFile(loader.diskCacheFile(url), png));
    // With the memory cache empty the loader has to read the file from disk.
    loader.clearMemory();

    QVPhotoPickerPreviewCell cell;
    cell.resize(375, 812);
    cell.show();
    auto item = std::make_shared<QVPhotoItem>();
    item->setType(QVPhotoItem::kTypeNetwork);
    item->setThumbPhoto(QImage(40, 40, QImage::Format_RGB32)); // a square placeholder
    item->setNetworkPhotoUrl(url);
    cell.setModel(item);
    // The item states no size, so the square placeholder decides: 40x40 fills the width as
    // 375x375.
    EXPECT_EQ(cell.imageView()->size(), QSize(375, 375));
    ASSERT_TRUE(vesmar::test::pumpUntil([&] { return item->downloadComplete(); }));
    EXPECT_TRUE(cell.progressView()->isHidden());
    EXPECT_FALSE(cell.progressView()->isErrorShown());
    EXPECT_EQ(cell.shownImage().size(), QSize(400, 1600));
    // At width 375 the real picture would be 1500 high, so it is fitted to the height: 812 * 400 /
    // 1600 = 203.
    EXPECT_EQ(cell.imageView()->size(), QSize(203, 812)); // fitted to the height now
    EXPECT_DOUBLE_EQ(cell.scrollView()->maximumZoomScale(), 375.0 / 203 + 0.5);
    loader.clearMemory();
}

// Runs a real download twice, once for a picture that exists and once for a missing one, and
// follows the ring, the item's byte counts and the final fit.
TEST_F(PreviewTest, ARemotePictureFromTheLocalServerFillsTheRingFailsWithTheMarkOrIsRefitted)
{
    // The server's picture folder: a tall picture of noise (it does not compress, so it
    // usually arrives in several pieces); nothing under the other name.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage noise(600, 1600, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so the same file, on each run.
    QRandomGenerator random(27);
    for (int y = 0; y < noise.height(); ++y) {
        // RGB32 keeps a pixel in 32 bits, so a line can be written as quint32 values. The top byte
        // is set to 0xff, as the format expects.
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    ASSERT_TRUE(noise.save(folder.filePath("tall.png"), "PNG"));
    // The size on disk is the reference for the byte counts reported later, both received and
    // expected.
    const qint64 bytes = QFileInfo(folder.filePath("tall.png")).size();
    devserver::Options options = devserver::Options::forTests();
    options.httpRoot = folder.path();
    devserver::DevServer server(options);
    ASSERT_TRUE(server.start());
    auto &loader = platform::ImageLoader::shared();
    // Both caches are emptied, since a cached copy would be shown without the download reports
    // this test is about.
    loader.clearMemory();
    loader.clearDisk();

    QImage placeholder(40, 40, QImage::Format_RGB32);
    placeholder.fill(Qt::gray);
    const struct {
        QString name;
        bool loads;
    } cases[] = {{"tall.png", true}, {"missing.png", false}};
    for (const auto &c : cases) {
        QVPhotoPickerPreviewCell cell;
        cell.resize(375, 812);
        cell.show();
        auto item = std::make_shared<QVPhotoItem>();
        item->setType(QVPhotoItem::kTypeNetwork);
        item->setThumbPhoto(placeholder);
        // Claims a square to begin with. After a successful load it must be replaced by 600x1600.
        item->setImageSize(QSizeF(375, 375));
        const QUrl url(server.httpBaseUrl() + "/" + c.name);
        item->setNetworkPhotoUrl(url);
        cell.setModel(item);
        EXPECT_TRUE(cell.progressView()->isVisible()) << c.name.toStdString();
        EXPECT_DOUBLE_EQ(cell.progressView()->progress(), 0);
        // Beside the page, one more listener of the same download: at every report the ring
        // already shows received / expected and the item keeps both numbers.
        QList<QPair<qint64, qint64>> reports;
        bool ringFollowed = true;
        // Order matters: setModel has registered the cell's own listener already, so the ring is
        // up to date when this one is told. Registered the other way round, it would compare with
        // the numbers of the report before.
        loader.load(url, &cell,
                    [&](qint64 received, qint64 expected) {
                        reports.append({received, expected});
                        ringFollowed &= item->receivedSize() == received &&
                                        item->expectedSize() == expected &&
                                        cell.progressView()->progress() ==
                                            UIImageViewPhotoPicker::progressFraction(received, expected);
                    },
                    {});
        // downloadComplete means finished, not successful: the missing picture sets it too.
        // Success has to be read from the error mark or the pictures.
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return item->downloadComplete(); }, 20000));
        vesmar::test::pumpEvents();
        EXPECT_TRUE(ringFollowed);
        if (!c.loads) {
            EXPECT_TRUE(cell.progressView()->isVisible());
            EXPECT_TRUE(cell.progressView()->isErrorShown());
            EXPECT_EQ(cell.shownImage(), placeholder);
            EXPECT_EQ(item->thumbPhoto(), placeholder); // the item keeps its pictures
            EXPECT_TRUE(item->previewPhoto().isNull());
            EXPECT_EQ(cell.imageView()->size(), QSize(375, 375));
            continue;
        }
        ASSERT_FALSE(reports.isEmpty());
        // Received bytes may stand still between two reports but must not go back.
        for (int i = 1; i < reports.size(); ++i)
            EXPECT_GE(reports[i].first, reports[i - 1].first);
        EXPECT_EQ(reports.last(), qMakePair(bytes, bytes));
        EXPECT_EQ(item->receivedSize(), bytes);
        EXPECT_EQ(item->expectedSize(), bytes);
        EXPECT_TRUE(cell.progressView()->isHidden());
        EXPECT_FALSE(cell.progressView()->isErrorShown());
        EXPECT_EQ(item->imageSize(), QSizeF(600, 1600));
        EXPECT_EQ(item->thumbPhoto().size(), QSize(600, 1600));
        EXPECT_EQ(item->previewPhoto().size(), QSize(600, 1600));
        EXPECT_EQ(cell.shownImage().size(), QSize(600, 1600));
        // Taller than the page at its width: fitted to the height now.
        EXPECT_EQ(cell.imageView()->size(), QSize(305, 812));
        // The exact fitted width is 600 * 812 / 1600 = 304.5. The view rounds it to 305, but the
        // zoom limit uses the unrounded value, about 1.73.
        EXPECT_DOUBLE_EQ(cell.scrollView()->maximumZoomScale(), 375.0 / (600.0 * 812 / 1600) + 0.5);
    }
    loader.clearMemory();
    loader.clearDisk();
}

// Two rules: an expected size of zero or less gives 0, which also avoids the division, and the
// result is capped at 1, so 1200 of 1000 bytes is 1 and not 1.2.
TEST(RemotePictureProgress, TheFractionOfReceivedAndExpectedBytes)
{
    const struct {
        qint64 received, expected;
        double fraction;
    } cases[] = {
        {0, 0, 0},                                           // nothing known yet: the ring stays empty
        {500, 0, 0},                                         // no size from the server
        {500, -1, 0},                                        // unknown
        {250, 1000, 0.25}, {1000, 1000, 1}, {1200, 1000, 1}, // never past full
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(UIImageViewPhotoPicker::progressFraction(c.received, c.expected), c.fraction)
            << c.received << "/" << c.expected;
}

// Sends a cloud photo and a local one through the same cell. The ring and the completion call
// belong to the first alone, while both must end with a picture and without the cloud mark.
TEST_F(PreviewTest, ACloudPhotoShowsTheRingUntilItsOriginalArrivesAndTellsOnce)
{
    put(root, "C.JPG", picker_test::jpeg(600, 450, 9));
    put(root, "L.JPG", picker_test::jpeg(600, 450, 3));
    picker_test::writeMeta(root, QJsonObject{{"assets", QJsonObject{{"C.JPG", QJsonObject{{"cloud", true}}},
                                                                    {"L.JPG", dated(1)}}}});
    load();
    QVPhotoPickerPreviewCell cell;
    cell.resize(375, 812);
    cell.setBackgroundColor(Qt::black); // the preview's page colour
    cell.show();
    const auto collections = platform::photos::PhotoLibrary::shared().fetchAssetCollections(2, 2);
    for (const auto &a : collections[0]->assets) {
        auto item = QVPhotoItem::photoModelWithPHAsset(a);
        const bool cloud = a->filename == "C.JPG";
        item->setIsICloud(cloud);
        int told = 0;
        bool ringSeen = false;
        // The callback is replaced in each round because it refers to that round's counter.
        cell.cellDownloadICloudAssetComplete = [&](QVPhotoPickerPreviewCell *) { ++told; };
        cell.setModel(item);
        settle();
        cell.requestHDImage();
        // The ring is looked at before the clock moves, so it is caught while the original is
        // still on its way. Forty rounds of 0.1 s bound the wait at 4 s.
        for (int i = 0; i < 40 && !item->iCloudProgress() && told == 0; ++i) {
            settle(1);
            if (cloud && !ringSeen && cell.progressView()->isVisible())
                vesmar::test::saveScreenshot(&cell, "picker-preview-cloud-ring");
            ringSeen = ringSeen || cell.progressView()->isVisible();
            platform::Clock::advance(0.1);
        }
        settle();
        // Compared with the cloud flag in both directions: a ring on the local photo is as wrong
        // as a missing one on the cloud photo.
        EXPECT_EQ(ringSeen, cloud) << a->filename.toStdString();
        EXPECT_TRUE(cell.progressView()->isHidden());
        EXPECT_EQ(told, cloud ? 1 : 0);
        EXPECT_FALSE(item->isICloud());
        EXPECT_FALSE(cell.shownImage().isNull());
    }
}

// Builds items straight from a movie file and checks the length rule: a positive length is kept,
// while 0 and -3 become 1. The text drops the fraction, so 2.6 reads 00:02.
TEST_F(PreviewTest, ARecordedVideoGetsItsStillAndDuration)
{
    const QUrl url = QUrl::fromLocalFile(picker_test::sampleLibrary() + "/VID_2s.MP4");
    const struct {
        double given;
        double duration;
        const char *text;
    } cases[] = {{2.6, 2.6, "00:02"}, {0, 1, "00:01"}, {-3, 1, "00:01"}};
    for (const auto &c : cases) {
        auto item = QVPhotoItem::photoModelWithVideoURL(url, c.given);
        EXPECT_EQ(item->type(), QVPhotoItem::kTypeCameraVideo);
        EXPECT_EQ(item->subType(), 1u);
        EXPECT_DOUBLE_EQ(item->videoDuration(), c.duration);
        EXPECT_EQ(item->videoTime(), c.text);
        ASSERT_FALSE(item->thumbPhoto().isNull());
        // One still serves as both thumbnail and preview, and the item's size is taken from it.
        EXPECT_EQ(item->previewPhoto(), item->thumbPhoto());
        EXPECT_EQ(item->imageSize(), QSizeF(item->thumbPhoto().size()));
    }
    // A file that is not a movie gives an item without a still, and no crash.
    auto broken = QVPhotoItem::photoModelWithVideoURL(QUrl::fromLocalFile("/nonexistent.mp4"), 3);
    // An item comes back even when the file cannot be read, so callers have to look at the picture
    // and not at the pointer.
    EXPECT_TRUE(broken->thumbPhoto().isNull());
}
