/*
 * Drives the complaint form through its own widgets and checks what the form holds, what the user
 * is told and what reaches the test server. A typical test pushes the form on the navigation
 * stack, fills in a reason and pictures, taps the apply button, then pumps events until a request
 * or a toast turns up. The form's picture list holds up to three pictures and, while there is
 * room, a placeholder item as the add tile, so list size and picture count are different things.
 * Keyboard, camera, outside apps, timeouts and photo library are process-wide, so what a test
 * changes there has to be put back. Two tests need no filled-in form: one calls the server
 * directly, another goes through the whole photo picker over a copied sample library.
 */
#include "OrderTestSupport.h"
#include "core/util/QVFileManagerHelper.h"
#include "devserver/lib/UploadServer.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "model/QVPhotoItem.h"
#include "orders/QVChargebackImageCell.h"
#include "orders/QVComplainController.h"
#include "orders/QVComplainFinishController.h"
#include "orders/QVComplainInputCell.h"
#include "photopicker/QVPhotoPickerAlbumListCell.h"
#include "photopicker/QVPhotoPickerAlbumListVC.h"
#include "photopicker/QVPhotoPickerBarView.h"
#include "photopicker/QVPhotoPickerConfig.h"
#include "photopicker/QVPhotoPickerManager.h"
#include "photopicker/QVPhotoPickerPicListVC.h"
#include "photopicker/QVPhotoPickerPreviewCell.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Clock.h"
#include "platform/photos/ImageManager.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "sdk/QVFileTransfer.h"
#include "sdk/ReqClient.h"
#include "support/TestEnvironment.h"
#include "ui/QVCustomNavigationView.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextEdit>

using namespace orders_test;

namespace {

// The helpers keep no state of their own and take the page as an argument, so a test decides how
// long it uses the page pointer that open() gives it.
class ComplainTest : public OrderScreenTest {
protected:
    // The keyboard is a shared object and a test may end with it still up, as the keyboard test
    // does at 250, so it is hidden here or the next form would open above it.
    void TearDown() override
    {
        platform::Keyboard::shared().hide();
        OrderScreenTest::TearDown();
    }
    // The defaults give an order that accepts a complaint and type 1, which goes to kCourtMethod;
    // type 0 goes to kTeamMethod. Both values are set before the push, so the page has them when
    // it comes on screen.
    QVComplainController *open(const QString &orderId = QStringLiteral("200102"), uint type = 1)
    {
        auto *page = new QVComplainController;
        page->setOrderId(orderId);
        page->setComplainType(type);
        return push(page);
    }
    // The form has the reason in row 0 and the picture grid in row 1. The cell is looked up on
    // each call, so callers see the tiles as they are now; the result is null if the row holds
    // another kind of cell, and callers use it unchecked.
    QVChargebackImageCell *grid(QVComplainController *page)
    {
        return qobject_cast<QVChargebackImageCell *>(page->tableView()->cellForRow({0, 1}));
    }
    QVComplainInputCell *input(QVComplainController *page)
    {
        return qobject_cast<QVComplainInputCell *>(page->tableView()->cellForRow({0, 0}));
    }
    // A picture file the library picker would have saved; sizes differ by seed.
    std::shared_ptr<QVPhotoItem> libraryPhoto(int seed)
    {
        // Seed 1 gives 240 x 180 and hue 70, seed 2 gives 280 x 210 and hue 140, seed 3 gives 320
        // x 240 and hue 210. The upload test tells pictures apart by file size, so pictures used
        // together need different seeds.
        QImage image(200 + 40 * seed, 150 + 30 * seed, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((seed * 70) % 360, 200, 220));
        const QString path = QDir(QVFileManagerHelper::imageDirectoryPathOfCurrentUser())
                                 .filePath(QStringLiteral("library_%1.JPG").arg(seed));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(image.save(path, "JPEG", 80));
        auto item = std::make_shared<QVPhotoItem>();
        item->setFilename(QFileInfo(path).fileName());
        item->setFilepath(path);
        item->setImageSize(QSizeF(image.size()));
        return item;
    }
    // Counts the items that are not the add tile: one picture plus the tile is a list of 2 but
    // gives 1 here, and a full form gives 3 for a list of 3.
    int pictures(QVComplainController *page)
    {
        int n = 0;
        for (const auto &i : page->imageList())
            n += i->isDefalut() ? 0 : 1;
        return n;
    }
    // Compares with the page's own placeholder item, so a picture in last place gives false, as
    // does an empty list. At the cap of three the answer is false too.
    bool addTileLast(QVComplainController *page)
    {
        return !page->imageList().isEmpty() && page->imageList().last() == page->defalutItem();
    }
    // Types through the text edit, so the page learns of the text the way it does from a user. The
    // old text is cleared first: a second call replaces the reason and does not add to it.
    void typeReason(QVComplainController *page, const QString &text)
    {
        QTextEdit *edit = input(page)->textView()->textEdit();
        edit->setFocus(Qt::OtherFocusReason);
        edit->clear();
        edit->insertPlainText(text);
        pumpEvents();
    }
    // The last tile is the add tile only while fewer than three pictures are held; on a full form
    // this would tap the third picture. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void tapAddTile(QVComplainController *page)
    {
        auto tiles = grid(page)->tiles();
        ASSERT_FALSE(tiles.isEmpty());
        vesmar::test::tap(tiles.last());
        pumpEvents();
    }
    // Runs the sheet's action with that title.
    void chooseFromSheet(QVComplainController *page, const QString &title)
    {
        auto *sheet = presentedAlert(page);
        ASSERT_TRUE(sheet);
        for (int i = 0; i < sheet->actions().size(); ++i)
            if (sheet->actions()[i]->title() == title) {
                // The action is found by title, so its place in the sheet does not matter here.
                // Returning straight away keeps the loop off the sheet once its action has run,
                // and leaves FAIL for a title that was not found.
                sheet->tapAction(i);
                pumpEvents();
                return;
            }
        FAIL() << title.toStdString();
    }
    // Empty until a court complaint has reached the server, which makes it usable both as a wait
    // condition and as proof that nothing was sent. Team complaints go to another method and do
    // not show up here.
    std::optional<devserver::Request> complaint() const
    {
        return server.lastRequest(QVComplainController::kCourtMethod);
    }
    // Lets the success toast hide: the finish page replaces the form.
    void finishToast()
    {
        // The toast runs on the test clock, so moving it 2.5 seconds hides the toast without real
        // waiting. The toast must already be showing when this is called.
        platform::Clock::advance(2.5);
        pumpEvents();
    }
};

// One form goes through all stages, and each stage starts from the pictures the one before left:
// 0, then 1 from the camera, 3 with the library, 2 after a deletion, and 0 at the end.
TEST_F(ComplainTest, PicturesFromCameraLibraryAndPreviewKeepTheAddTileLastUpToThree)
{
    auto *page = open();
    EXPECT_EQ(page->title(), QStringLiteral("投诉"));
    ASSERT_EQ(page->imageList().size(), 1);
    EXPECT_TRUE(page->imageList().first()->isDefalut());
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("complaint-empty"));

    // The sheet: its three actions in order.
    tapAddTile(page);
    auto *sheet = presentedAlert(page);
    ASSERT_TRUE(sheet);
    QStringList titles;
    for (const auto &a : sheet->actions())
        titles << a->title();
    EXPECT_EQ(titles, QStringList({"拍摄", "从手机相册选择", "取消"}));
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("complaint-source-sheet"));

    // Camera: a saved JPEG with a plain hashed name in the user's picture folder.
    sdk::OutsideApps::shared().scriptOutcome(sdk::ImagePickerController::kAppId,
                                             sdk::ImagePickerController::kOutcomeShoot);
    chooseFromSheet(page, QStringLiteral("拍摄"));
    // Waits for the picture and for the picker to close; the next step taps the form, which must
    // no longer be covered.
    ASSERT_TRUE(pumpUntil([&] { return pictures(page) == 1 && !page->presentedViewController(); }));
    const auto shot = page->imageList().first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{12}\\.JPG$")).match(shot->filename()).hasMatch())
        << shot->filename().toStdString();
    EXPECT_EQ(QFileInfo(shot->filepath()).absolutePath(),
              QFileInfo(QVFileManagerHelper::imageDirectoryPathOfCurrentUser()).absoluteFilePath());
    QImage saved(shot->filepath());
    EXPECT_EQ(saved.size(), QSize(1200, 900));
    EXPECT_TRUE(addTileLast(page));

    // Library: allows 3 - held, then the picked ones in order.
    tapAddTile(page);
    chooseFromSheet(page, QStringLiteral("从手机相册选择"));
    auto *pickerNav = qobject_cast<platform::NavigationController *>(page->presentedViewController());
    ASSERT_TRUE(pickerNav);
    auto *picker = qobject_cast<QVPhotoPickerPicListVC *>(pickerNav->topViewController());
    ASSERT_TRUE(picker);
    // The picker is told how many may still be added: the cap of 3 less the 1 picture held leaves
    // 2.
    EXPECT_EQ(picker->config()->maxNum(), 2);
    EXPECT_EQ(picker->config()->type(), 0u);
    EXPECT_EQ(picker->config()->btnTitle(), QStringLiteral("确定"));
    // Only the picker's settings matter here, so it is closed without a choice and its result is
    // handed to the form directly. Picking in the real picker has its own test further down.
    page->dismissViewController(false);
    pumpEvents();
    page->photoPickerFinishSelectPhotos({libraryPhoto(1), libraryPhoto(2)});
    pumpEvents();
    EXPECT_EQ(pictures(page), 3);
    EXPECT_EQ(page->imageList().size(), 3); // no add tile at the cap
    EXPECT_EQ(grid(page)->tiles().size(), 3);
    EXPECT_EQ(page->imageList()[1]->filename(), QStringLiteral("library_1.JPG"));
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("complaint-three-pictures"));

    // Preview from the second picture; deleting asks first, then the add tile is back last.
    vesmar::test::tap(grid(page)->tiles()[1]);
    pumpEvents();
    auto *preview = qobject_cast<QVPhotoPreviewChooseController *>(nav->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->modelArray().size(), 3);
    EXPECT_EQ(preview->currentModelIndex(), 1);
    EXPECT_FALSE(preview->modelArray()[1]->previewPhoto().isNull());
    ASSERT_TRUE(preview->deleteButton());
    // Action 0 of the question deletes and action 1 cancels. Deleting index 1 of three moves
    // library_2 from index 2 to index 1, and the viewer stays there, so its title reads 2/2.
    vesmar::test::tap(preview->deleteButton());
    pumpEvents();
    auto *ask = presentedAlert(preview);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->message(), QStringLiteral("要删除这张照片吗？"));
    EXPECT_EQ(ask->actions()[1]->title(), QStringLiteral("取消"));
    ask->tapAction(0);
    pumpEvents();
    EXPECT_EQ(pictures(page), 2);
    EXPECT_EQ(page->imageList()[1]->filename(), QStringLiteral("library_2.JPG"));
    EXPECT_TRUE(addTileLast(page));
    EXPECT_EQ(preview->title(), QStringLiteral("2/2"));

    // Deleting the rest: the viewer goes back by itself.
    for (int i = 0; i < 2; ++i) {
        // Each deletion asks again, so the alert is fetched anew in both rounds. The second one
        // empties the viewer, which then leaves the stack; the preview pointer is not used after
        // that.
        vesmar::test::tap(preview->deleteButton());
        pumpEvents();
        ASSERT_TRUE(presentedAlert(preview));
        presentedAlert(preview)->tapAction(0);
        pumpEvents();
    }
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->imageList().size(), 1);
}

TEST_F(ComplainTest, ReasonStopsAt2000CharactersWithAToast)
{
    auto *page = open();
    QTextEdit *edit = input(page)->textView()->textEdit();
    edit->setFocus(Qt::OtherFocusReason);
    // One below the limit, so no toast may show yet. The two characters inserted next would make
    // 2001; only the first fits, and the text ends at 2000 with the toast up.
    edit->insertPlainText(QString(1999, QChar(u'字')));
    pumpEvents();
    EXPECT_EQ(page->content().size(), 1999);
    EXPECT_TRUE(hudText(window.get()).isEmpty());
    edit->insertPlainText(QStringLiteral("多出"));
    pumpEvents();
    EXPECT_EQ(page->content().size(), 2000);
    EXPECT_EQ(input(page)->textView()->text().size(), 2000);
    EXPECT_EQ(hudText(window.get()), QStringLiteral("已达到最大输入长度"));
}

// The ways of getting no picture run one after another on the same form: cancelled, no camera,
// then access denied and restricted.
TEST_F(ComplainTest, CameraCancelledUnavailableOrDeniedKeepsTheForm)
{
    auto *page = open();
    sdk::OutsideApps::shared().scriptOutcome(sdk::ImagePickerController::kAppId,
                                             sdk::ImagePickerController::kOutcomeCancel);
    page->showCameraCtl();
    ASSERT_TRUE(pumpUntil([&] { return !page->presentedViewController(); }));
    EXPECT_EQ(page->imageList().size(), 1);

    sdk::ImagePickerController::setCameraAvailable(false);
    page->showCameraCtl();
    pumpEvents();
    auto *alert = presentedAlert(page);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("相机不可用"));
    EXPECT_EQ(alert->actions().size(), 1);
    EXPECT_EQ(alert->actions()[0]->title(), QStringLiteral("确定"));
    alert->tapAction(0);
    pumpEvents();
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(nav->topViewController(), page);

    // The flag is static and was switched off above; a camera has to be present again for the
    // alerts below to be about permission and not about a missing camera.
    sdk::ImagePickerController::setCameraAvailable(true);
    for (auto status : {sdk::AVAuthorizationStatus::Denied, sdk::AVAuthorizationStatus::Restricted}) {
        sdk::CaptureDevice::setAuthorizationStatus(status);
        page->showCameraCtl();
        pumpEvents();
        alert = presentedAlert(page);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), QStringLiteral("相机被禁用"));
        EXPECT_TRUE(alert->message().startsWith(QStringLiteral("请在iPhone的\"设置-隐私-相机\"中允许")));
        // The list of opened links keeps growing over both rounds, so the count is taken just
        // before the tap and one more is expected after it.
        const auto opened = sdk::OutsideApps::shared().openedUrls().size();
        alert->tapAction(0);
        pumpEvents();
        // "确定" opens the settings page, also when no other screen has shown it before.
        ASSERT_EQ(sdk::OutsideApps::shared().openedUrls().size(), opened + 1);
        EXPECT_EQ(sdk::OutsideApps::shared().openedUrls().last(), QUrl("app-settings:"));
    }
    // Neither the missing camera nor the refused permission may have started a picker, so no
    // request to an outside app is left waiting.
    EXPECT_TRUE(sdk::OutsideApps::shared().pendingRequests().isEmpty());
}

TEST_F(ComplainTest, ApplyButtonFollowsTheKeyboard)
{
    auto *page = open();
    const int h = page->view()->height();
    // QRect's bottom() is the last row inside the rectangle, one less than y plus height, hence
    // the extra 1. With a page 600 high and a button at y 512, 44 high, bottom() is 555 and the
    // gap is 600 - 555 - 1 = 44.
    auto bottomGap = [&] { return h - page->applyBtn()->geometry().bottom() - 1; };
    EXPECT_EQ(bottomGap(), 44);
    EXPECT_EQ(page->applyBtn()->x(), 35);
    EXPECT_EQ(page->applyBtn()->height(), 44);
    platform::Keyboard::shared().show(300);
    pumpEvents();
    // The button keeps 10 above the keyboard: 300 + 10 here, and 250 + 10 = 260 at the end of the
    // test. Without a keyboard its gap is 44.
    EXPECT_EQ(bottomGap(), 310);
    // The table must shrink along with the button: it ends exactly where the button starts, so no
    // row is hidden behind it.
    EXPECT_EQ(page->tableView()->geometry().bottom() + 1, page->applyBtn()->y());
    platform::Keyboard::shared().hide();
    pumpEvents();
    EXPECT_EQ(bottomGap(), 44);

    // Behind another screen the page stops following; back on screen it follows again.
    push(new platform::ViewController);
    EXPECT_FALSE(page->isTrackingKeyboard());
    platform::Keyboard::shared().show(300);
    EXPECT_EQ(bottomGap(), 44);
    // Hidden before going back, so the form returns with no keyboard up and the next show() proves
    // that it is following again.
    platform::Keyboard::shared().hide();
    nav->popViewController(false);
    pumpEvents();
    EXPECT_TRUE(page->isTrackingKeyboard());
    platform::Keyboard::shared().show(250);
    EXPECT_EQ(bottomGap(), 260);
}

TEST_F(ComplainTest, WithoutPicturesNothingIsUploadedAndTheFinishPageReplacesTheForm)
{
    auto *page = open();
    EXPECT_FALSE(page->applyBtn()->isEnabled());
    typeReason(page, QStringLiteral("   "));
    EXPECT_TRUE(page->applyBtn()->isEnabled()); // spaces count
    typeReason(page, QStringLiteral("场地灯光太暗，无法正常打球"));
    // Counted before the tap, since the check below is that sending the form adds no upload.
    const int uploads = int(server.uploads().stored().size());
    vesmar::test::tap(page->applyBtn());
    ASSERT_TRUE(pumpUntil([&] { return complaint().has_value(); }));
    EXPECT_EQ(complaint()->param("order_id"), QStringLiteral("200102"));
    EXPECT_EQ(complaint()->param("described"), QStringLiteral("场地灯光太暗，无法正常打球"));
    // With no pictures the parameter is left out altogether and not sent as an empty value.
    EXPECT_FALSE(complaint()->params.contains(QStringLiteral("described_pic")));
    EXPECT_EQ(int(server.uploads().stored().size()), uploads);
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == QStringLiteral("投诉成功"); }));
    finishToast();
    auto *finish = qobject_cast<QVComplainFinishController *>(nav->topViewController());
    ASSERT_TRUE(finish);
    // The root and the finish page: the form itself is gone from the stack, so going back cannot
    // return to a complaint that was already sent.
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(finish->displayText(), QVComplainFinishController::kDefaultText);
    pumpEvents();
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("complaint-finish"));

    // The order is closed to complaints now.
    const Answer again =
        call(QVComplainController::kCourtMethod, {{"order_id", "200102"}, {"described", "再次"}});
    EXPECT_NE(again.status, 0u);

    vesmar::test::tapByName(finish->view(), QStringLiteral("doneBtn"));
    pumpEvents();
    EXPECT_EQ(nav->topViewController(), root);
}

// The seeds are out of order on purpose, 3, 1, 2, so a list sorted by name or by size would not
// match the grid.
TEST_F(ComplainTest, ThreePicturesGoUpInOneTaskAndReachTheServerInGridOrder)
{
    auto *page = open();
    page->photoPickerFinishSelectPhotos({libraryPhoto(3), libraryPhoto(1), libraryPhoto(2)});
    typeReason(page, QStringLiteral("对方未到场"));
    vesmar::test::tap(page->applyBtn());
    ASSERT_TRUE(pumpUntil([&] { return complaint().has_value(); }, 15000));
    const QStringList urls = complaint()->param("described_pic").split(QLatin1Char(','));
    ASSERT_EQ(urls.size(), 3);
    // Each URL is the upload of the picture at that place in the grid.
    const auto stored = server.uploads().stored();
    for (int i = 0; i < 3; ++i) {
        // Stays -1 when no stored upload has this URL, which can never equal a file size, so an
        // unknown URL fails the check below.
        qint64 size = -1;
        for (const auto &s : stored)
            if (s.url == urls[i])
                size = s.size;
        EXPECT_EQ(size, QFileInfo(page->imageList()[i]->filepath()).size()) << i;
    }
    QSet<QString> guids;
    for (const auto &s : stored)
        guids.insert(s.guid);
    // The uploads of one task share a guid, so three files with a single guid means they went up
    // together and not as three tasks.
    EXPECT_EQ(guids.size(), 1);
}

TEST_F(ComplainTest, FailedUploadSendsNothingAndKeepsEverything)
{
    auto *page = open();
    // Both files exist when the form takes them; the second is then removed from disk while its
    // item stays in the list, so the failure comes at upload time.
    page->photoPickerFinishSelectPhotos({libraryPhoto(1), libraryPhoto(2)});
    typeReason(page, QStringLiteral("对方未到场"));
    // A file gone before the upload: the task fails.
    QFile::remove(page->imageList()[1]->filepath());
    vesmar::test::tap(page->applyBtn());
    ASSERT_TRUE(
        pumpUntil([&] { return hudText(page->view()) == QStringLiteral("上传失败，请稍后重试"); }, 15000));
    pumpEvents();
    EXPECT_FALSE(complaint().has_value());
    // The count comes from the form's list and not from the disk, so it is still 2 although one of
    // the files is gone.
    EXPECT_EQ(pictures(page), 2);
    EXPECT_EQ(page->content(), QStringLiteral("对方未到场"));
    EXPECT_EQ(nav->topViewController(), page);
}

// The server goes away in the middle of the pictures' upload: the user is told, and the
// form keeps its text and pictures for another try.
TEST_F(ComplainTest, AServerCutDuringTheUploadIsToldAndKeepsTheForm)
{
    // With one-second limits the lost connection is noticed well within the wait below. Both
    // settings are static, so they are set back to 0 at the end of the test.
    QVFileTransfer::setTimeoutSeconds(1);
    ReqClient::setTimeoutSeconds(1);
    auto *page = open();
    page->photoPickerFinishSelectPhotos({libraryPhoto(1), libraryPhoto(2)});
    typeReason(page, QStringLiteral("对方未到场"));
    server.uploads().setStallAfterChunks(0); // the first file comes in, unanswered
    vesmar::test::tap(page->applyBtn());
    // The server may only be stopped once an upload is open; stopped earlier, the test would cover
    // a server that was never reached and not a cut in the middle.
    ASSERT_TRUE(pumpUntil([&] { return server.uploads().openUploads() > 0; }, 15000));
    server.stop();
    // Keeps each toast text as it changes, so a failed wait prints what the user was told instead.
    // Repeats in a row are kept once: A, A, B, A becomes A | B | A.
    QStringList seen;
    const bool told = pumpUntil(
        [&] {
            const QString t = hudText(page->view());
            if (!t.isEmpty() && (seen.isEmpty() || seen.last() != t))
                seen << t;
            return t == QStringLiteral("上传失败，请稍后重试");
        },
        15000);
    EXPECT_TRUE(told) << seen.join(" | ").toStdString();
    EXPECT_EQ(pictures(page), 2);
    EXPECT_EQ(page->content(), QStringLiteral("对方未到场"));
    EXPECT_EQ(nav->topViewController(), page);
    QVFileTransfer::setTimeoutSeconds(0);
    ReqClient::setTimeoutSeconds(0);
}

TEST_F(ComplainTest, FailedRequestShowsTheServersMessageAndKeepsTheForm)
{
    // This order refuses complaints, so the request does reach the server, and the toast must
    // carry the server's own words.
    auto *page = open(QStringLiteral("200101")); // not finished yet
    typeReason(page, QStringLiteral("场地有问题"));
    vesmar::test::tap(page->applyBtn());
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == QStringLiteral("该订单不能投诉"); }));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->content(), QStringLiteral("场地有问题"));
}

TEST_F(ComplainTest, TeamComplaintSendsTheTeamIdToTheTeamMethod)
{
    // Written straight into the server's records, so the fixture user counts as a member of team
    // 5009. The team method refuses a team the user did not join, as the server test below shows
    // with 5001.
    devserver::TeamOrder joined;
    joined.tmId = QStringLiteral("700900");
    joined.uid = kFixtureUid;
    joined.teamId = QStringLiteral("5009");
    joined.paid = true;
    devserver::saveTeamOrder(server, joined);
    auto *page = open(QStringLiteral("5009"), 0);
    typeReason(page, QStringLiteral("领队迟到"));
    vesmar::test::tap(page->applyBtn());
    ASSERT_TRUE(pumpUntil([&] { return server.lastRequest(QVComplainController::kTeamMethod).has_value(); }));
    // The team id travels in order_id, the same parameter the court method uses; the team order's
    // own number, 700900, is not what is sent.
    EXPECT_EQ(server.lastRequest(QVComplainController::kTeamMethod)->param("order_id"),
              QStringLiteral("5009"));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == QStringLiteral("投诉成功"); }));
}

TEST_F(ComplainTest, ServerChecksOwnerGateLengthAndPictures)
{
    const QString longText(2001, QChar(u'字'));
    // None of these may close order 200102, since several of them use it and the accepted
    // complaint after the loop needs it open. The four pictures are not valid addresses either,
    // yet the answer is about their number, so the count is checked first.
    const struct {
        const char *name;
        Params params;
        QString msg;
    } refused[] = {
        {"another user's order", {{"order_id", "999999"}, {"described", "x"}}, QStringLiteral("订单不存在")},
        {"not finished", {{"order_id", "200101"}, {"described", "x"}}, QStringLiteral("该订单不能投诉")},
        {"empty reason", {{"order_id", "200102"}, {"described", ""}}, QStringLiteral("请输入投诉原因")},
        {"too long",
         {{"order_id", "200102"}, {"described", longText}},
         QStringLiteral("投诉原因不能超过2000字")},
        {"four pictures",
         {{"order_id", "200102"}, {"described", "x"}, {"described_pic", "a,b,c,d"}},
         QStringLiteral("最多上传3张图片")},
        {"a foreign picture",
         {{"order_id", "200102"}, {"described", "x"}, {"described_pic", "http://example.com/a.jpg"}},
         QStringLiteral("图片地址无效")},
    };
    for (const auto &c : refused) {
        const Answer a = call(QVComplainController::kCourtMethod, c.params);
        EXPECT_EQ(a.code, 400) << c.name;
        EXPECT_EQ(a.msg, c.msg) << c.name;
    }
    // Exactly the limit is accepted, while the 2001 characters above were refused. This call comes
    // last among the court complaints because it closes the order.
    const QString exactly(2000, QChar(u'字'));
    const Answer ok =
        call(QVComplainController::kCourtMethod, {{"order_id", "200102"}, {"described", exactly}});
    EXPECT_EQ(ok.status, 0u);
    EXPECT_TRUE(ok.msg.isEmpty());
    // The default of -1 stands for a missing field, so 0 proves that the server really sent
    // is_evaluate. The order's detail is asked for next to show that the change was stored and not
    // only answered.
    EXPECT_EQ(ok.data.toObject().value("is_evaluate").toInt(-1), 0);
    const Answer detail = call(QStringLiteral("vm.place.getUserOrderInfo"), {{"order_id", "200102"}});
    EXPECT_EQ(detail.data.toObject().value("order_info").toObject().value("is_evaluate").toInt(-1), 0);
    // A team the user did not join.
    const Answer team = call(QVComplainController::kTeamMethod, {{"order_id", "5001"}, {"described", "x"}});
    EXPECT_EQ(team.msg, QStringLiteral("订单不存在"));
}

// The sample library in the sandbox, for one test; the picker's shared state goes with it.
class SampleLibrary {
public:
    // The order matters: the files are copied first, then the image manager forgets what it held
    // and access is granted, and only then is the library pointed at the new folder.
    SampleLibrary()
    {
        const QString from = QStringLiteral(VESMAR_PHOTO_LIBRARY_DIR);
        root = vesmar::test::sandboxHome() + QStringLiteral("/PhotoLibrary");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Swaps the source folder for the sandbox one and keeps the rest of the path: with
            // from = /src, the file /src/a/1.png goes to root + /a/1.png.
            const QString to = root + file.mid(from.size());
            // QFile::copy does not create folders, so the target's folder has to exist before the
            // copy.
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(file, to);
        }
        platform::photos::ImageManager::defaultManager().reset();
        platform::photos::PhotoLibrary::setAuthorizationStatus(
            platform::photos::AuthorizationStatusAuthorized);
        platform::photos::PhotoLibrary::shared().setRoot(root);
    }
    ~SampleLibrary()
    {
        // Events already posted run first, while the library still has its content; after that the
        // shared manager and library are emptied for the next test.
        pumpEvents();
        platform::photos::ImageManager::defaultManager().reset();
        platform::photos::PhotoLibrary::shared().clear();
    }
    // Work done in the pool posts events, and handling those can start more work in the pool, so a
    // single wait is not enough; the two are alternated four times.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            platform::photos::ImageManager::defaultManager().waitForPool();
            pumpEvents();
        }
    }
    QString root;
};

// Smooth scaling to a single pixel gives roughly the average colour, which lets a source and its
// smaller JPEG copy be compared although their sizes differ.
QColor meanColour(const QImage &image)
{
    return image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

TEST_F(ComplainTest, ThreePhotosPickedFromAnAlbumAreSavedInTheUsersFoldersAndTheFormHoldsThem)
{
    // Made before the picker is opened, so the picker finds the sample photos and granted access
    // when it first reads the library.
    SampleLibrary library;
    auto *page = open();
    tapAddTile(page);
    chooseFromSheet(page, QStringLiteral("从手机相册选择"));
    auto *pickerNav = qobject_cast<platform::NavigationController *>(page->presentedViewController());
    ASSERT_TRUE(pickerNav);
    auto *picker = qobject_cast<QVPhotoPickerPicListVC *>(pickerNav->topViewController());
    ASSERT_TRUE(picker);
    platform::Clock::advance(0.5);
    // Photos and albums arrive later than the page itself; the album list is only useful once the
    // picker knows more than one album.
    ASSERT_TRUE(
        pumpUntil([&] { return !picker->allArray().isEmpty() && picker->manager()->albums().size() > 1; }));
    library.settle();

    // The album list, then the screenshots album.
    picker->navRightClick();
    platform::Clock::advance(1.0);
    library.settle();
    auto *albums = qobject_cast<QVPhotoPickerAlbumListVC *>(pickerNav->topViewController());
    ASSERT_TRUE(albums);
    // The row is found by its label, name and photo count, so the order of the albums does not
    // matter; -1 is left when there is no such album.
    int row = -1;
    for (int i = 0; i < albums->tableView()->numberOfRowsInSection(0); ++i) {
        auto *cell = qobject_cast<QVPhotoPickerAlbumListCell *>(albums->tableView()->cellForRow({0, i}));
        if (cell && cell->titleLabel()->text() == QStringLiteral("屏幕快照(3)"))
            row = i;
    }
    ASSERT_GE(row, 0);
    albums->didSelectRow(albums->tableView(), {0, row});
    platform::Clock::advance(1.0);
    library.settle();
    // Choosing an album goes back to the same picker page with new content and does not open a
    // second one, so the picker pointer stays in use below.
    ASSERT_EQ(pickerNav->topViewController(), picker);
    EXPECT_EQ(picker->navigationItem()->title(), QStringLiteral("屏幕快照"));
    const auto shown = picker->allArray();
    ASSERT_EQ(shown.size(), 3);

    // Picked in an order of their own, then done.
    const int order[] = {2, 0, 1};
    QList<QImage> sources;
    for (int i : order) {
        picker->didSelectItem(picker->photoListView(), platform::IndexPath{0, i});
        pumpEvents();
        sources << QImage(shown[i]->asset()->path);
    }
    EXPECT_EQ(picker->manager()->selectedCount(), 3);
    ASSERT_TRUE(vesmar::test::tap(picker->bottomBarView()->doneBtn()));
    // The pictures are saved in the pool and handed over through events, so each round of the wait
    // first lets the pool finish.
    ASSERT_TRUE(pumpUntil([&] {
        platform::photos::ImageManager::defaultManager().waitForPool();
        return pictures(page) == 3;
    }));
    platform::Clock::advance(1.0);
    pumpEvents();
    EXPECT_FALSE(page->presentedViewController()); // the picker closed

    // Three pictures in the user's picture folder, each with its small copy (the sources are
    // over 153,600 bytes), in the order they were picked; the form is at its cap.
    const QString images = QVFileManagerHelper::imageDirectoryPathWithUid(int(kFixtureUid));
    const QString small = QVFileManagerHelper::thumbnailDirectoryPathWithUid(int(kFixtureUid));
    EXPECT_EQ(QDir(images).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(QDir(small).entryList(QDir::Files).size(), 3);
    ASSERT_EQ(page->imageList().size(), 3);
    EXPECT_FALSE(addTileLast(page));
    EXPECT_EQ(grid(page)->tiles().size(), 3);
    for (int k = 0; k < 3; ++k) {
        const auto &held = page->imageList()[k];
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[0-9a-f]{12}\\.JPEG$")).match(held->filename()).hasMatch())
            << held->filename().toStdString();
        EXPECT_EQ(held->filepath(), images + "/" + held->filename());
        EXPECT_TRUE(QFileInfo::exists(small + "/" + held->filename()));
        // 150 x 1024 is the 153,600 bytes named above: a larger source is stored in reduced form
        // and must fit within that limit.
        EXPECT_LE(QFileInfo(held->filepath()).size(), 150 * 1024);
        EXPECT_EQ(held->imageSize(), QSizeF(375, 812));
        const QImage saved(held->filepath());
        ASSERT_EQ(saved.size(), QSize(375, 812));
        const QColor want = meanColour(sources[k]), got = meanColour(saved);
        // Scaling and JPEG compression shift colours a little, hence a tolerance of 8 per channel.
        // Comparing at the same k ties each saved file to its place in the picking order.
        EXPECT_NEAR(got.red(), want.red(), 8) << k;
        EXPECT_NEAR(got.green(), want.green(), 8) << k;
        EXPECT_NEAR(got.blue(), want.blue(), 8) << k;
    }

    // The viewer shows a held picture from its file.
    vesmar::test::tap(grid(page)->tiles()[1]);
    platform::Clock::advance(1.0);
    pumpEvents();
    auto *viewer = qobject_cast<QVPhotoPreviewChooseController *>(nav->topViewController());
    ASSERT_TRUE(viewer);
    // The title counts from 1 while tiles and pages count from 0, so the tile at index 1 opens as
    // 2/3 and its cell is pageAt(1).
    EXPECT_EQ(viewer->customNavigationView()->title(), QStringLiteral("2/3"));
    QVPhotoPickerPreviewCell *pageCell = viewer->pageAt(1);
    ASSERT_TRUE(pageCell);
    EXPECT_EQ(pageCell->shownImage().size(), QSize(375, 812));
}

} // namespace
