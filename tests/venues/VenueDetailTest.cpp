// The venue detail page against the local server's venues 101–103.
#include "booking/grid/QVCourtSelectController.h"
#include "core/link/ReplyData.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CategoryTitleView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/PagedFlowView.h"
#include "support/MalformedData.h"
#include "tests/venues/VenueTestSupport.h"
#include "ui/ProgressHUD.h"
#include "ui/QVPlaceholderView.h"
#include "venues/detail/QVStadiumActivityTypeCell.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/detail/QVStadiumDetailTopCell.h"
#include "venues/detail/QVStadiumInfoController.h"
#include "venues/route/QVMapNavigateController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

using namespace vesmar::test;

namespace {

// The server method behind the page. The tests use it as the key for delays, scripted replies,
// handlers and request counts.
const QString kMethod = QStringLiteral("vm.basic.gymDetail");

// Opens detail pages on the navigation stack the base fixture provides and finds their parts.
// Replies come from the local server, so the tests wait with pumpUntil before looking at anything
// built from one.
class VenueDetailTest : public VenueScreenTest {
protected:
    // Sets the id, and the sport if one is given, before pushing, so the page has both when it
    // loads. An empty ballId leaves the page without a current sport.
    QVStadiumDetailController *open(const QString &id, const QString &ballId = QString())
    {
        auto *detail = new QVStadiumDetailController;
        detail->setStadiumId(id);
        if (!ballId.isEmpty()) {
            auto ball = std::make_shared<QVBaseBallItem>();
            ball->setBallId(ballId);
            detail->setCurrentBallItem(ball);
        }
        return push(detail);
    }
    // Asks for exactly one build, so a page that built itself twice fails here as surely as one
    // that never did.
    bool waitBuilt(QVStadiumDetailController *d)
    {
        return pumpUntil([d] { return d->buildCount() == 1 && d->detailHead(); });
    }
    // The failure view now on screen, or null. Callers fetch it again for each look and do not
    // keep the pointer, since a retry may hide or replace it.
    QVPlaceholderView *placeholder(QVStadiumDetailController *d)
    {
        for (auto *p : d->view()->findChildren<QVPlaceholderView *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    // The gallery page standing for that picture (a side page for index 2 at the start).
    QVStadiumDetailTopCell *galleryCell(QVStadiumDetailHead *head, int index)
    {
        // Only the carousel's visible pages are searched, so a picture scrolled out of reach gives
        // null.
        for (auto *c : head->topView()->visibleCells())
            if (head->topView()->indexOfCell(c) == index)
                return qobject_cast<QVStadiumDetailTopCell *>(c);
        return nullptr;
    }
};

TEST_F(VenueDetailTest, LoadsTheVenueAndBuildsHeaderBarAndList)
{
    // Turned off first, so the check after the build proves that the page itself turns it on.
    nav->setBackSwipeEnabled(false);
    // Held back, so a loaded machine's server cannot answer before the first look.
    server.setDelay(kMethod, 0.5);
    auto *detail = open(QStringLiteral("101"), QStringLiteral("1"));
    EXPECT_EQ(detail->title(), QStringLiteral("场馆介绍"));
    EXPECT_EQ(detail->view()->findChild<QVStadiumDetailHead *>(), nullptr) << "nothing before the reply";
    ASSERT_TRUE(waitBuilt(detail));
    // Ends the scripted delay, which was needed only for the look before the reply.
    server.clearScript(kMethod);
    EXPECT_EQ(server.lastRequest(kMethod)->param(QStringLiteral("gym_id")), QStringLiteral("101"));

    QVStadiumDetailHead *head = detail->detailHead();
    EXPECT_EQ(head->nameLabel()->text(), QStringLiteral("天鹅湖羽毛球馆"));
    EXPECT_EQ(head->infoLabel()->attributedText().string(), QStringLiteral("政务区 天鹅湖路 88 号"));
    EXPECT_FALSE(head->iconCountView()->isHidden());
    EXPECT_EQ(head->iconCountLabel()->text(), QStringLiteral(" 3"));
    EXPECT_EQ(head->topView()->numberOfPages(), 3);
    EXPECT_EQ(head->dateCollectionView()->numberOfItemsInSection(0), 2);
    EXPECT_EQ(detail->titles(), QStringList{QStringLiteral("门店信息")});
    EXPECT_EQ(detail->categoryView()->titleButton(0)->title(), QStringLiteral("门店信息"));
    EXPECT_TRUE(nav->isBackSwipeEnabled()) << "on once the page is built";

    // The layout the page measures out: carousel 6–200, buttons 250–294, strip 356–442.
    EXPECT_EQ(head->topView()->geometry(), QRect(0, 6, 375, 194));
    // Both buttons are 44 wide and placed from the right edge: 375 - 7 - 44 = 324 for the call
    // button, then a gap of 8 and another 44 to reach 272.
    EXPECT_EQ(head->callBtn()->geometry(), QRect(375 - 7 - 44, 250, 44, 44));
    EXPECT_EQ(head->navigationBtn()->geometry(), QRect(375 - 7 - 44 - 8 - 44, 250, 44, 44));
    EXPECT_EQ(head->dateCollectionView()->geometry(), QRect(0, 356, 375, 86));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. The
    // carousel ends at 6 + 194 = 200 and the badge stops 6 above that.
    EXPECT_EQ(head->iconCountView()->geometry().bottom() + 1, 200 - 6);
    // The section title is drawn whole, clear of the strip under it.
    platform::Label *section = head->sectionTitleLabel();
    EXPECT_EQ(section->text(), QStringLiteral("场馆预定"));
    // The height the text needs at the label's width must fit into the label, or the glyphs would
    // be cut off.
    EXPECT_LE(section->sizeThatFits(QSize(section->width(), 0)).height(), section->height());
    EXPECT_LE(section->geometry().bottom() + 1, head->dateCollectionView()->y());
    EXPECT_GE(section->y(), head->findChild<QWidget *>(QStringLiteral("separator"))->geometry().bottom() + 1);
    saveScreenshot(head, QStringLiteral("venue-detail-section-title"));

    // Pictures come over HTTP from the local server.
    QVStadiumDetailTopCell *first = galleryCell(head, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->iconView()->imageURL().toString().startsWith(server.httpBaseUrl()));
    ASSERT_TRUE(pumpUntil([first] { return first->iconView()->imageName().isEmpty(); }))
        << "the picture replaced its placeholder";

    auto *list = static_cast<QVStadiumInfoController *>(detail->pagingView()->list(0));
    ASSERT_NE(list, nullptr);
    // Compares pointers: the list works on the page's own item, not on a copy.
    EXPECT_EQ(list->stadiumItem(), detail->stadiumItem());
    EXPECT_EQ(list->listTableView()->numberOfRowsInSection(1), 3);
    saveScreenshot(&window, QStringLiteral("venue-detail-loaded"));

    // Scrolling the list first takes the header away, then pins the bar and scrolls the list.
    platform::ScrollView *table = list->listScrollView();
    table->setContentOffset(QPointF(0, 600));
    pumpEvents();
    EXPECT_TRUE(detail->pagingView()->isPinned());
    // The outer table stops at the header's height, even though 600 was asked of the inner list.
    EXPECT_EQ(detail->pagingView()->mainTableView()->contentOffset().y(), QVStadiumDetailHead::kHeight);
    // The bar's position is mapped into the page's coordinates, because its own y is relative to
    // its parent.
    EXPECT_EQ(detail->categoryView()->mapTo(detail->view(), QPoint(0, 0)).y(), 0) << "bar at the top";
    saveScreenshot(&window, QStringLiteral("venue-detail-pinned"));
}

TEST_F(VenueDetailTest, FailedLoadsShowTheMessageAndRetryBuildsOnce)
{
    server.setReplyCode(kMethod, 500, QStringLiteral("服务器开小差了"));
    auto *detail = open(QStringLiteral("101"));
    ASSERT_TRUE(pumpUntil([&] { return placeholder(detail) != nullptr; }));
    // Looks the label up on each call, as the placeholder may have changed after a retry. It
    // dereferences the placeholder, so one must be visible when it is called.
    auto title = [&] {
        return placeholder(detail)->findChild<platform::Label *>(QStringLiteral("titleLabel"))->text();
    };
    EXPECT_EQ(title(), QStringLiteral("服务器开小差了"));
    saveScreenshot(&window, QStringLiteral("venue-detail-failed"));

    // A different message from the first, so that the text shows which of the two failures is on
    // screen.
    server.setReplyCode(kMethod, 501, QStringLiteral("请稍后再试"));
    ASSERT_TRUE(tap(placeholder(detail)->findChild<QWidget *>(QStringLiteral("expandBtn"))));
    // The request count alone is not enough: the next wait reads the title, which needs a visible
    // placeholder.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMethod) == 2 && placeholder(detail); }));
    ASSERT_TRUE(pumpUntil([&] { return title() == QStringLiteral("请稍后再试"); }));

    server.clearScript(kMethod);
    ASSERT_TRUE(tap(placeholder(detail)->findChild<QWidget *>(QStringLiteral("expandBtn"))));
    ASSERT_TRUE(waitBuilt(detail));
    EXPECT_EQ(placeholder(detail), nullptr);
    // Two failures must leave nothing behind: one header, and three requests for the first load
    // and the two retries.
    EXPECT_EQ(detail->view()->findChildren<QVStadiumDetailHead *>().size(), 1);
    EXPECT_EQ(server.requestCount(kMethod), 3);
}

TEST_F(VenueDetailTest, ServerRefusesUnknownAndMissingIds)
{
    const struct {
        QString id; // null: no id at all
        QString message;
    } cases[] = {
        {QStringLiteral("999"), QStringLiteral("场馆不存在")},
        {QString(), QStringLiteral("请选择场馆")},
    };
    for (const auto &c : cases) {
        auto *detail = open(c.id);
        ASSERT_TRUE(pumpUntil([&] { return placeholder(detail) != nullptr; }));
        EXPECT_EQ(placeholder(detail)->findChild<platform::Label *>(QStringLiteral("titleLabel"))->text(),
                  c.message);
        // With a null id the parameter is left out of the request, not sent empty. isNull() is
        // what tells the two apart.
        EXPECT_EQ(server.lastRequest(kMethod)->params.contains(QStringLiteral("gym_id")), !c.id.isNull());
        nav->popViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueDetailTest, AReplyAfterClosingChangesNothing)
{
    // Long enough for the page to be closed while its reply is still on the way.
    server.setDelay(kMethod, 0.1);
    // A QPointer turns null when the page is destroyed, which the wait below relies on; a plain
    // pointer would be left dangling.
    QPointer<QVStadiumDetailController> detail = open(QStringLiteral("101"));
    // The request has to reach the server before the page closes, or there would be no late reply
    // to test.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kMethod) == 1; }));
    nav->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] {
        // Delivers pending deleteLater() calls explicitly, since pumping events by hand does not
        // by itself guarantee that they run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return detail.isNull();
    }));
    // A second page whose reply is due later: once it is built, the first reply has come too.
    server.setDelay(kMethod, 0.2);
    auto *second = open(QStringLiteral("103"));
    ASSERT_TRUE(waitBuilt(second));
    pumpEvents();
    // Searches the whole window, so a header built for the closed page would be counted as well.
    EXPECT_EQ(window.findChildren<QVStadiumDetailHead *>().size(), 1);
    EXPECT_EQ(second->stadiumItem()->stadiumId(), QStringLiteral("103"));
}

TEST_F(VenueDetailTest, BadgeAndDistanceLine)
{
    // Venue 103 has no pictures: the carousel has no pages, and the count badge is hidden instead
    // of showing zero.
    auto *noPictures = open(QStringLiteral("103"));
    ASSERT_TRUE(waitBuilt(noPictures));
    EXPECT_TRUE(noPictures->detailHead()->iconCountView()->isHidden());
    EXPECT_EQ(noPictures->detailHead()->topView()->numberOfPages(), 0);
    saveScreenshot(&window, QStringLiteral("venue-detail-nopictures"));

    // Distances are measured from single-precision venue coordinates.
    QVStadiumDetailHead head;
    auto item = noPictures->stadiumItem();
    // Converted through float like the page's own values. A float between 16 and 32 moves in steps
    // of about 0.000002 degrees, some 0.2 m, so using the full text here would shift the distance.
    const double venueLat = item->latitude().toFloat(), venueLon = item->longitude().toFloat();
    // Without a city name the distance is left out although coordinates are set. With one, it
    // follows on a second line, in whole metres at 850.5 and in kilometres with one decimal at
    // 1234.5; only the two-line text gets line spacing.
    const struct {
        QString city;
        double metres;
        QString text;
        double spacing;
    } cases[] = {
        {QString(), 850.5, QStringLiteral("庐阳区 寿春路 15 号"), 0},
        {QStringLiteral("合肥市"), 850.5, QStringLiteral("庐阳区 寿春路 15 号\n850m"), 5},
        {QStringLiteral("合肥市"), 1234.5, QStringLiteral("庐阳区 寿春路 15 号\n1.2km"), 5},
    };
    for (const auto &c : cases) {
        QVLocationManager::shared().setCityName(c.city);
        // Puts the user due north of the venue: distance over the earth's radius is the angle in
        // radians, then turned into degrees. 850.5 m comes to about 0.00765 degrees. The half
        // metre keeps small rounding errors from turning 850 into 849.
        QVLocationManager::shared().setLatitude(venueLat + c.metres / 6371008.8 * 180.0 / M_PI);
        QVLocationManager::shared().setLongitude(venueLon);
        // The header reads the shared location while reloading, so the location has to be set
        // first.
        head.reloadHead(item);
        EXPECT_EQ(head.infoLabel()->attributedText().string(), c.text);
        EXPECT_EQ(head.infoLabel()->attributedText().lineSpacing(), c.spacing);
    }
}

TEST_F(VenueDetailTest, GalleryTapOpensTheViewerOnThatPicture)
{
    auto *detail = open(QStringLiteral("101"));
    ASSERT_TRUE(waitBuilt(detail));
    // At the start the third picture is the wrapped-around page left of the first.
    QVStadiumDetailTopCell *third = galleryCell(detail->detailHead(), 2);
    ASSERT_NE(third, nullptr);
    // Only the right edge of that side page reaches into view, so the tap lands 5 pixels from it
    // and not in the middle.
    ASSERT_TRUE(tap(third->iconView(), QPoint(third->iconView()->width() - 5, 20)));
    pumpEvents();
    auto *viewer = qobject_cast<QVPhotoPreviewChooseController *>(nav->topViewController());
    ASSERT_NE(viewer, nullptr);
    // The index must be the picture's place in the gallery, 2, although its page is the leftmost
    // on screen. The title counts from one, hence "3/3".
    EXPECT_EQ(viewer->currentModelIndex(), 2);
    EXPECT_TRUE(viewer->disableDelete());
    EXPECT_EQ(viewer->deleteButton(), nullptr);
    EXPECT_EQ(viewer->title(), QStringLiteral("3/3"));
    ASSERT_EQ(viewer->modelArray().size(), 3);
    const QStringList gallery = detail->stadiumItem()->galleryList();
    // The viewer keeps the gallery's order, so entry i must hold the URL of picture i.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(viewer->modelArray()[i]->networkPhotoUrl(), QUrl(gallery[i]));
        EXPECT_EQ(viewer->modelArray()[i]->type(), 4u);
        EXPECT_EQ(viewer->modelArray()[i]->imageSize(), QSizeF(375, 375));
    }
}

TEST_F(VenueDetailTest, SportTileOpensTheBookingGridWithThatSport)
{
    // Opened with sport 2 so that tapping the tile of sport 1 shows which of them reaches the
    // grid.
    auto *detail = open(QStringLiteral("102"), QStringLiteral("2"));
    ASSERT_TRUE(waitBuilt(detail));
    platform::CollectionView *strip = detail->detailHead()->dateCollectionView();
    EXPECT_EQ(strip->numberOfItemsInSection(0), 7);
    EXPECT_EQ(strip->visibleCells().size(), 5) << "five tiles across, the rest scroll sideways";
    // A tile is 375 / 5 = 75 wide, and seven of them make 525.
    EXPECT_EQ(strip->contentSize().width(), 375.0 / 5 * 7);
    saveScreenshot(&window, QStringLiteral("venue-detail-sports"));
    // The last tile starts at 6 * 75 = 450, outside the 375 shown, so its cell is looked for after
    // scrolling to the end.
    strip->setContentOffset(strip->maximumContentOffset());
    EXPECT_NE(strip->cellForItem(platform::IndexPath{0, 6}), nullptr);
    // Scrolled back so that the first tile is on screen for the tap.
    strip->setContentOffset(QPointF(0, 0));
    auto *tile = static_cast<QVStadiumActivityTypeCell *>(strip->cellForItem(platform::IndexPath{0, 0}));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->nameLabel()->text(), QStringLiteral("羽毛球"));
    ASSERT_TRUE(tap(tile->nameLabel()));
    pumpEvents();
    auto *grid = qobject_cast<QVCourtSelectController *>(nav->topViewController());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->stadiumItem(), detail->stadiumItem());
    ASSERT_TRUE(grid->currentBallItem());
    EXPECT_EQ(grid->currentBallItem()->ballId(), QStringLiteral("1")) << "the tapped sport, not the opener's";
    // The grid loads the venue's courts for that sport from the local server.
    const QString gridMethod = QStringLiteral("vm.placePart.getPlacePartList");
    // The grid loads on its own after opening, so its request is examined once the courts have
    // arrived.
    ASSERT_TRUE(pumpUntil([&] { return !grid->placeList().empty(); }));
    EXPECT_EQ(server.lastRequest(gridMethod)->param(QStringLiteral("gym_id")), QStringLiteral("102"));
    EXPECT_EQ(server.lastRequest(gridMethod)->param(QStringLiteral("ball_id")), QStringLiteral("1"));
    EXPECT_EQ(grid->placeList().size(), 12u);
}

TEST_F(VenueDetailTest, PhoneGoesThroughTheLoginGate)
{
    // Signed out (uid 0), the tap shows the login page and dials nothing. Signed in, only the
    // digits are kept: " 0551 /../-6555 8888&x=1 " becomes 0551655588881, with the 1 from "x=1" at
    // its end. A number without digits gives the toast.
    const struct {
        QString venue;
        int uid;
        bool loginShown;
        QString opened; // the URL the phone got, empty: none
        bool toast;
    } cases[] = {
        {QStringLiteral("101"), 0, true, QString(), false},
        {QStringLiteral("101"), 1234, false, QStringLiteral("telprompt://055165558888"), false},
        {QStringLiteral("hostile"), 1234, false, QStringLiteral("telprompt://0551655588881"), false},
        {QStringLiteral("letters"), 1234, false, QString(), true},
        {QStringLiteral("103"), 1234, false, QString(), true},
    };
    // Venues whose numbers carry more than a dial pad can send.
    server.setHandler(kMethod, [this](const devserver::Request &r) {
        const QString id = r.param(QStringLiteral("gym_id"));
        QJsonObject venue =
            server.fixture(QStringLiteral("venues")).toObject().value(QStringLiteral("101")).toObject();
        // The two made-up ids get venue 101's record with another telephone value; other ids get
        // their own record unchanged.
        if (id == QLatin1String("hostile"))
            venue.insert(QStringLiteral("telephone"), QStringLiteral(" 0551 /../-6555 8888&x=1 "));
        else if (id == QLatin1String("letters"))
            venue.insert(QStringLiteral("telephone"), QStringLiteral("无"));
        else
            venue = server.fixture(QStringLiteral("venues")).toObject().value(id).toObject();
        return devserver::Reply::ok(venue);
    });
    for (const auto &c : cases) {
        // Clears the opened URLs of the round before, so that the last one below belongs to this
        // tap.
        sdk::OutsideApps::shared().reset();
        sdk::OutsideApps::shared().setPlayer({}, {});
        // Set before the page opens and the button is tapped, since the tap decides between login
        // and dialling.
        setSignedInUid(c.uid);
        auto *detail = open(c.venue);
        ASSERT_TRUE(waitBuilt(detail));
        ASSERT_TRUE(tap(detail->detailHead()->callBtn()));
        pumpEvents();
        const bool presented = nav->presentedViewController() != nullptr;
        EXPECT_EQ(presented, c.loginShown) << c.venue.toStdString() << " uid " << c.uid;
        const QList<QUrl> urls = sdk::OutsideApps::shared().openedUrls();
        EXPECT_EQ(urls.isEmpty() ? QString() : urls.last().toString(), c.opened);
        // There may be no HUD, or a hidden one, so both are tested before its text counts as a
        // toast.
        auto *hud = window.findChild<ProgressHUD *>();
        const bool toast = hud && hud->isVisible() &&
                           hud->label()->text() == QStringLiteral("电话号码异常，请重新登录后重试");
        EXPECT_EQ(toast, c.toast);
        // The login page has to go before the detail page under it is popped for the next case.
        if (presented) {
            nav->dismissViewController(false);
            pumpEvents();
        }
        nav->popViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueDetailTest, MapButtonOpensTheRoutePageForTheVenue)
{
    auto *detail = open(QStringLiteral("101"));
    ASSERT_TRUE(waitBuilt(detail));
    ASSERT_TRUE(tap(detail->detailHead()->navigationBtn()));
    pumpEvents();
    auto *route = qobject_cast<QVMapNavigateController *>(nav->topViewController());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->mapTitle(), QStringLiteral("天鹅湖羽毛球馆"));
    EXPECT_EQ(route->address(), QStringLiteral("政务区 天鹅湖路 88 号"));
    // The page keeps coordinates in single precision, and the comparison is exact. Passing the
    // text through float gives the same rounded value, which a direct conversion to double would
    // not.
    EXPECT_EQ(route->destinationCoordinate().latitude, double(QStringLiteral("31.816300").toFloat()));
    EXPECT_EQ(route->destinationCoordinate().longitude, double(QStringLiteral("117.233500").toFloat()));
}

TEST_F(VenueDetailTest, AVenueWithoutItsFieldsBuildsAnEmptyPageWithoutADestination)
{
    server.setHandler(kMethod, [](const devserver::Request &) {
        // The id is the only field, which is enough for the page to count as loaded; each missing
        // text shows as empty.
        return devserver::Reply::ok(QJsonObject{{"gym_id", "101"}});
    });
    auto *detail = open(QStringLiteral("101"));
    ASSERT_TRUE(waitBuilt(detail));
    ASSERT_NE(detail->stadiumItem(), nullptr);
    EXPECT_TRUE(detail->detailHead()->nameLabel()->text().isEmpty());
    EXPECT_TRUE(detail->detailHead()->iconCountView()->isHidden());
    // The button still opens the route page, but absent coordinates read as 0, so that page comes
    // up without its panel.
    ASSERT_TRUE(tap(detail->detailHead()->navigationBtn()));
    pumpEvents();
    auto *route = qobject_cast<QVMapNavigateController *>(nav->topViewController());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->panelView(), nullptr) << "(0, 0) is no destination";
}

TEST_F(VenueDetailTest, UnusableDataShowsTheFailureAndBuildsNothing)
{
    for (const MalformedData &c : malformedRecords()) {
        SCOPED_TRACE(c.name.toStdString());
        // The handler captures this copy by value, so it does not depend on the loop's reference
        // when the request comes in.
        const QJsonValue data = c.data;
        server.setHandler(kMethod, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *detail = open(QStringLiteral("101"));
        ASSERT_TRUE(pumpUntil([&] { return placeholder(detail) != nullptr; }));
        // The user sees one fixed text whatever is wrong with the data, and the item stays null so
        // that nothing can be built from it.
        EXPECT_EQ(placeholder(detail)->findChild<platform::Label *>(QStringLiteral("titleLabel"))->text(),
                  ReplyData::kUnusableText);
        EXPECT_EQ(detail->stadiumItem(), nullptr);
        EXPECT_EQ(detail->buildCount(), 0);
        EXPECT_TRUE(detail->view()->findChildren<QVStadiumDetailHead *>().isEmpty());
        nav->popViewController(false);
    }
    // From here the server answers with its own record again, which shows that the failures left
    // no lasting state behind.
    server.removeHandler(kMethod);
    auto *detail = open(QStringLiteral("101"));
    ASSERT_TRUE(waitBuilt(detail)) << "the real venue still builds";
}

} // namespace

namespace {

TEST_F(VenueDetailTest, GalleryPicturesLoadOverHttpOnly)
{
    // A file URL made from this source's own path, to stand beside a normal HTTP picture in the
    // same gallery.
    const QString local = QStringLiteral("file://") + QStringLiteral(__FILE__);
    server.setHandler(kMethod, [this, local](const devserver::Request &) {
        QJsonObject venue =
            server.fixture(QStringLiteral("venues")).toObject().value(QStringLiteral("101")).toObject();
        // insert() replaces the fixture's gallery; the rest of the record stays, so the page
        // builds as usual.
        venue.insert(QStringLiteral("gallery"),
                     QJsonArray{server.httpBaseUrl() + QStringLiteral("/images/venue_101_1.svg"), local});
        return devserver::Reply::ok(venue);
    });
    auto *detail = open(QStringLiteral("101"));
    ASSERT_TRUE(waitBuilt(detail));
    QVStadiumDetailTopCell *remote = galleryCell(detail->detailHead(), 0);
    QVStadiumDetailTopCell *file = galleryCell(detail->detailHead(), 1);
    ASSERT_TRUE(remote && file);
    // Waiting for the HTTP picture gives the other one the same time to load, so its placeholder
    // below is not merely an early look.
    ASSERT_TRUE(pumpUntil([remote] { return remote->iconView()->imageName().isEmpty(); }));
    pumpEvents();
    EXPECT_EQ(file->iconView()->imageName(), QStringLiteral("icon_common_stadium_avatar"))
        << "a file URL is not read";
}

} // namespace
