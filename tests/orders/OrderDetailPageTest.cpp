/*
 * Drives the court order detail page in a window against an in-process server and reads back its
 * cells, models and placeholder. The tests push the page through open() and reach a cell by its
 * section: 0 holds courts and codes, 1 the order information, 2 the venue. Where the first load is
 * meant to fail, the server's handler is replaced before the page opens and open() is told not to
 * wait for a table. The pull-down test replaces it only after a good load, so that old content is
 * there to be covered.
 */
#include "OrderTestSupport.h"
#include "core/link/ReplyData.h"
#include "orders/QVCourtOrderDetailController.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Clock.h"
#include "support/MalformedData.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailCourtItemCell.h"
#include "ui/list/QVCourtOrderDetailInfoCell.h"
#include "ui/list/QVCourtOrderDetailPicItemCell.h"
#include "ui/list/QVCourtOrderDetailStadiumCell.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"

using namespace orders_test;

namespace {

class OrderDetailPageTest : public OrderScreenTest {
protected:
    // The wait asks for the table and the order model together, because callers read cells
    // straight after. A timeout is recorded with EXPECT, as ASSERT cannot be used in a function
    // that returns a value, so the page comes back even then. Pass false when the first reply is
    // going to fail.
    QVCourtOrderDetailController *open(const QString &orderId, bool waitForTable = true)
    {
        auto *page = new QVCourtOrderDetailController;
        page->setOrderId(orderId);
        push(page);
        if (waitForTable)
            EXPECT_TRUE(pumpUntil([&] { return page->listTableView() && page->orderItem(); }));
        pumpEvents();
        return page;
    }
    // Looks only at row 0 of the section. The result is null when the cell has another class, so a
    // wrong cell type shows up as a failed check on the pointer. The table itself must already
    // exist.
    template <class Cell> Cell *cellAt(QVCourtOrderDetailController *page, int section)
    {
        return qobject_cast<Cell *>(page->listTableView()->cellForRow(platform::IndexPath{section, 0}));
    }
    // The text matters as much as the status: the page has to show this message on its
    // placeholder, not a general one.
    static devserver::Reply failing(const devserver::Request &)
    {
        return devserver::Reply::error(500, QStringLiteral("服务繁忙，请稍后"));
    }
};

TEST_F(OrderDetailPageTest, ShowsCourtsCodesInformationAndVenueFromTheServer)
{
    // This seeded order has two courts, two codes and three venue pictures, so the first and last
    // blocks take their tall form.
    auto *page = open(QStringLiteral("200101"));
    EXPECT_EQ(page->title(), QStringLiteral("约场地详情"));
    auto *table = page->listTableView();
    // Fatal, because the lines below index sections 0 to 2.
    ASSERT_EQ(table->numberOfSections(), 3);

    auto *court = cellAt<QVCourtOrderDetailCourtCell>(page, 0);
    ASSERT_TRUE(court);
    EXPECT_EQ(court->ballNameLabel()->text(), QStringLiteral("羽毛球"));
    EXPECT_EQ(court->courtNameLabel()->text(), QStringLiteral("3号场,4号场"));
    EXPECT_EQ(court->dataList(), QStringList({"83726154", "83726155"}));
    // The calendar date in the middle depends on the day of the run, so only the relative day word
    // and the hours are compared.
    EXPECT_TRUE(court->dateLabel()->attributedText().string().startsWith(QStringLiteral("明天 ")));
    EXPECT_TRUE(court->dateLabel()->attributedText().string().endsWith(QStringLiteral("19:00-21:00")));

    auto *info = cellAt<QVCourtOrderDetailInfoCell>(page, 1);
    ASSERT_TRUE(info);
    const QStringList lines = info->infoLabel()->attributedText().string().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("订单编号  VM")));
    // The expected time is built from the model's own ctime in local time, so the check holds in
    // whatever time zone and on whatever day the test runs.
    EXPECT_EQ(lines[1],
              QStringLiteral("订单时间  ") +
                  QDateTime::fromSecsSinceEpoch(page->orderItem()->ctime()).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(lines[2], QStringLiteral("订单金额  \uFFE5120.00"));

    auto *venue = cellAt<QVCourtOrderDetailStadiumCell>(page, 2);
    ASSERT_TRUE(venue);
    EXPECT_EQ(venue->nameLabel()->text(), QStringLiteral("天鹅湖羽毛球馆"));
    EXPECT_EQ(venue->dataList().size(), 3);
    EXPECT_FALSE(venue->callBtn()->isHidden());

    // Heights from the blocks' layouts, 9 pt grey gaps between them, 10 pt below.
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 259);
    // 212 includes the picture strip; the order without pictures below gets 112, so the strip
    // accounts for 100.
    EXPECT_EQ(table->rectForRow({2, 0}).height(), 212);
    EXPECT_EQ(table->rectForRow({1, 0}).top() - table->rectForRow({0, 0}).bottom(), 9);
    EXPECT_EQ(table->rectForRow({2, 0}).top() - table->rectForRow({1, 0}).bottom(), 9);
    // This block has no fixed height: it follows the label's text, with 84 around it.
    EXPECT_EQ(table->rectForRow({1, 0}).height(), info->infoLabel()->height() + 84);
    EXPECT_EQ(table->contentInset().bottom(), 10);
    // The venue's pictures come from the local server.
    pumpUntil([&] {
        // The cell may not exist yet on the first rounds; the cast then gives null and the wait
        // goes on. The result of the wait is not checked, so a picture that does not arrive
        // changes only the screenshot.
        auto *first = qobject_cast<QVCourtOrderDetailPicItemCell *>(
            venue->picCollectionView()->cellForItem(platform::IndexPath::forItem(0, 0)));
        return first && !first->iconView()->image().isNull();
    });
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("order-detail-codes"));

    // A code tile: the success toast and nothing else.
    const QRectF tile = court->codeCollectionView()->frameForItem(platform::IndexPath::forItem(1, 0));
    // The frame is in the collection view's own coordinates, so the tap goes to that view and not
    // to the cell or the page. Item 1 is the second code, 83726155.
    vesmar::test::tap(court->codeCollectionView(), tile.center().toPoint());
    EXPECT_EQ(hudText(page->view()), QStringLiteral("点击了二维码图片"));
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(OrderDetailPageTest, OrderWithoutCodesOrPicturesHasShortBlocks)
{
    auto *page = open(QStringLiteral("200103"));
    auto *table = page->listTableView();
    // 91 against 259 for the order with codes: hiding the code tiles takes away 168.
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 91);
    EXPECT_EQ(table->rectForRow({2, 0}).height(), 112);
    EXPECT_TRUE(cellAt<QVCourtOrderDetailCourtCell>(page, 0)->codeCollectionView()->isHidden());
    EXPECT_TRUE(cellAt<QVCourtOrderDetailStadiumCell>(page, 2)->picCollectionView()->isHidden());
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("order-detail-no-codes"));

    // No phone for this venue: the call shows the phone helper's toast instead.
    vesmar::test::tap(cellAt<QVCourtOrderDetailStadiumCell>(page, 2)->callBtn());
    // The toast may hang on the window or on the page, so the check fails only if both are without
    // text.
    EXPECT_FALSE(hudText(window.get()).isEmpty() && hudText(page->view()).isEmpty());
}

TEST_F(OrderDetailPageTest, FinishedOrderShowsItsGreyStatus)
{
    auto *page = open(QStringLiteral("200102"));
    auto *court = cellAt<QVCourtOrderDetailCourtCell>(page, 0);
    EXPECT_FALSE(court->statusLabel()->isHidden());
    EXPECT_EQ(court->statusLabel()->text(), QStringLiteral("已完成"));
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("order-detail-finished"));
}

TEST_F(OrderDetailPageTest, AnotherUsersOrderFailsWithTheServersMessageAndRetryRecovers)
{
    // Must be in place before open(), since the page sends its request once it is pushed.
    server.setHandler(QVCourtOrderDetailController::kMethod, failing);
    auto *page = open(QStringLiteral("200101"), false);
    ASSERT_TRUE(pumpUntil([&] { return placeholder(page->view()) != nullptr; }));
    // A failed first load builds no table at all, which is why open() was told not to wait for
    // one.
    EXPECT_FALSE(page->listTableView());
    QVPlaceholderView *cover = placeholder(page->view());
    // The no-network type is used for a server error as well; only the title tells what went
    // wrong.
    EXPECT_EQ(cover->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(cover->titleLabel()->text(), QStringLiteral("服务繁忙，请稍后"));
    vesmar::test::saveScreenshot(window.get(), QStringLiteral("order-detail-failure"));

    // Gives the method back its normal answer before the retry is tapped; otherwise the retry
    // would fail in the same way.
    server.removeHandler(QVCourtOrderDetailController::kMethod);
    auto buttons = cover->findChildren<platform::Button *>();
    ASSERT_FALSE(buttons.isEmpty());
    vesmar::test::tap(buttons.front());
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    EXPECT_FALSE(placeholder(page->view()));

    // The server's own refusal for an order that is not the user's.
    const Answer a = call(QVCourtOrderDetailController::kMethod, {{"order_id", "200001"}});
    // Status 0 is success. Answer starts at 99, so a zero here can only have come from a reply.
    EXPECT_EQ(a.status, 0u);
    // Changes the session under the open page. The same kind of request is then refused, because
    // order 200101 belongs to the fixture user and not to 77.
    signIn(77);
    const Answer other = call(QVCourtOrderDetailController::kMethod, {{"order_id", "200101"}});
    EXPECT_NE(other.status, 0u);
    EXPECT_EQ(other.msg, QStringLiteral("订单不存在"));
}

TEST_F(OrderDetailPageTest, UnusableDataShowsTheFailureAndKeepsNothing)
{
    // The well-formed reply, with both of its parts. It is handed to spoiled() once for each part,
    // so damage in either one has to be noticed.
    const QJsonObject good{{"order_info", QJsonObject{{"order_id", "200101"}, {"gym_name", "馆"}}},
                           {"gym_info", QJsonObject{{"gym_id", "101"}, {"gym_name", "馆"}}}};
    const QList<vesmar::test::MalformedData> cases = vesmar::test::malformedRecords() +
                                                     vesmar::test::spoiled(good, "order_info") +
                                                     vesmar::test::spoiled(good, "gym_info");
    for (const auto &c : cases) {
        // Names the case in failure messages, which would otherwise all point to the same lines.
        SCOPED_TRACE(c.name.toStdString());
        const QJsonValue data = c.data;
        // The handler holds its own copy of the data, as it is called later, from the event loop.
        server.setHandler(QVCourtOrderDetailController::kMethod,
                          [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *page = open(QStringLiteral("200101"), false);
        ASSERT_TRUE(pumpUntil([&] { return placeholder(page->view()) != nullptr; }));
        EXPECT_EQ(placeholder(page->view())->titleLabel()->text(), ReplyData::kUnusableText);
        EXPECT_FALSE(page->listTableView());
        // Neither model may be kept, even where the other half of the reply was usable.
        EXPECT_FALSE(page->orderItem());
        EXPECT_FALSE(page->stadiumItem());
        // Returns to the root page, so the next case starts with a new page and no leftover
        // placeholder.
        nav->popViewController(false);
    }
}

TEST_F(OrderDetailPageTest, FailingPullDownCoversTheFilledTable)
{
    auto *page = open(QStringLiteral("200101"));
    // Replaced only after open() has seen a good reply, so the failure hits the refresh and not
    // the first load.
    server.setHandler(QVCourtOrderDetailController::kMethod, failing);
    page->listTableView()->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return placeholder(page->view()) != nullptr; }));
    // The refresh has to end on failure too, or the table would stay in its refreshing state under
    // the placeholder.
    EXPECT_FALSE(page->listTableView()->isRefreshing());
    // The models and the table of the earlier success stay under the placeholder.
    EXPECT_TRUE(page->orderItem());
    EXPECT_EQ(cellAt<QVCourtOrderDetailCourtCell>(page, 0)->dataList().size(), 2);
}

TEST_F(OrderDetailPageTest, VenueRowOpensVenueDetailWithoutASportAndPicturesOpenTheStrip)
{
    auto *page = open(QStringLiteral("200101"));
    auto *venue = cellAt<QVCourtOrderDetailStadiumCell>(page, 2);
    // A picture: the viewer on the whole strip, from the tapped one, no deletion.
    auto *strip = venue->picCollectionView();
    // Item 1 is the second of three pictures, so the viewer should start at index 1 and, counting
    // from one, show "2/3".
    vesmar::test::tap(strip, strip->frameForItem(platform::IndexPath::forItem(1, 0)).center().toPoint());
    pumpEvents();
    auto *viewer = qobject_cast<QVPhotoPreviewChooseController *>(nav->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->modelArray().size(), 3);
    EXPECT_EQ(viewer->currentModelIndex(), 1);
    EXPECT_TRUE(viewer->disableDelete());
    EXPECT_FALSE(viewer->deleteButton());
    EXPECT_EQ(viewer->title(), QStringLiteral("2/3"));
    // The viewer has to be gone before the row is tapped, since the next check looks at the top of
    // the stack.
    nav->popViewController(false);
    pumpEvents();

    // The row outside its buttons and pictures.
    vesmar::test::tap(venue, QPoint(200, 15));
    pumpEvents();
    auto *detail = qobject_cast<QVStadiumDetailController *>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->stadiumId(), QStringLiteral("101"));
    // Only the venue id is passed on, so the detail page opens with no sport chosen.
    EXPECT_FALSE(detail->currentBallItem());
}

} // namespace
