// The venue list, its filters, the map with its markers, the venue card and its teams,
// against the local server's venue list (25 badminton venues in 合肥).
#include "booking/grid/QVCourtSelectController.h"
#include "core/account/QVAccountManager.h"
#include "core/link/ReplyData.h"
#include "core/link/RequestScope.h"
#include "home/QVHomePageController.h"
#include "home/QVHomePageSearchController.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/Button.h"
#include "sdk/QVRefreshAutoFooterHelper.h"
#include "support/MalformedData.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "tests/venues/VenueTestSupport.h"
#include "ui/ProgressHUD.h"
#include "ui/QVPlaceholderView.h"
#include "ui/list/QVStadiumListCell.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/list/QVHomePageStadiumController.h"
#include "venues/list/QVHomePageStadiumListHeadView.h"
#include "venues/list/QVHomePageStadiumTeamCell.h"
#include "venues/list/QVOrderLogisticsTableView.h"
#include "venues/list/QVStadiumAnnotationView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace vesmar::test;

namespace {

// The server's handlers, delays, reply codes and request records are looked up by these method
// names, so a test scripts and inspects the venue list and the team list separately.
const QString kList = QStringLiteral("vm.basic.gym");
const QString kTeams = QStringLiteral("vm.team.list");

// Helpers that drive a pushed venue page through its menu, map and table. They wait on conditions
// instead of fixed times, because replies arrive while events are pumped.
class VenueListTest : public VenueScreenTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, since the next statement already reads a fixture from
        // the server.
        VenueScreenTest::SetUp();
        QVAccountManager::setupHomePageData(
            server.fixture(QStringLiteral("vm.basic.getIndexData")).toObject());
    }
    // Stores the place in a shared manager, so it outlasts the page that uses it. The tests here
    // that pick a region call this before opening the page, as they expect the regions of 合肥, such
    // as 蜀山区 in row 3.
    static void knowHefei()
    {
        QVLocationManager::shared().cacheUserLocationInfo(QStringLiteral("安徽省"), QStringLiteral("合肥市"),
                                                          QStringLiteral("天鹅湖"), 31.8206, 117.2272);
    }
    // The sport is set before the page is pushed, because the first request already carries its
    // ball_id. Any id other than "1" gets the name 乒乓球, so tests with another id should not rely
    // on the name.
    QVHomePageStadiumController *open(const QString &ballId = QStringLiteral("1"))
    {
        auto *page = new QVHomePageStadiumController;
        auto ball = std::make_shared<QVBaseBallItem>();
        ball->setBallId(ballId);
        ball->setBallName(ballId == QLatin1String("1") ? QStringLiteral("羽毛球") : QStringLiteral("乒乓球"));
        page->setCurrentBallItem(ball);
        return push(page);
    }
    // Waits for exactly n venues and returns false if they don't come in time. If the list already
    // has n, it returns at once, so after a change that keeps the count, wait for the request's
    // parameters instead.
    bool loaded(QVHomePageStadiumController *p, size_t n)
    {
        return pumpUntil([&] { return p->dataList().size() == n; });
    }
    // Null when the table has no footer, which is a valid outcome for short first pages. Tests
    // that expect one check it or know that a full page came before.
    static QVRefreshAutoFooter *footer(QVHomePageStadiumController *p)
    {
        return QVRefreshAutoFooterHelper::footer(p->listTableView());
    }
    // A choice in the drop-down of a tab, as the user makes it.
    static void choose(QVHomePageStadiumController *p, long tab, int row)
    {
        pumpEvents();
        // A tap can also close the menu or leave another tab selected, so the state is checked
        // afterwards and the tab tapped a second time if its drop-down isn't the open one.
        p->menuView()->menuTappedWithIndex(tab);
        pumpEvents();
        if (!p->menuView()->isOpen() || p->menuView()->selectedTabIndex() != tab) {
            p->menuView()->menuTappedWithIndex(tab);
            pumpEvents();
        }
        // The rows of tab 2, the regions, are in the medium table; the other tabs use the left
        // one. Tab 3 switches the map and has no rows to choose, so it goes through showMap().
        platform::TableView *list =
            tab == 2 ? p->menuView()->mediumTableView() : p->menuView()->leftTableView();
        p->menuView()->didSelectRow(list, platform::IndexPath{0, row});
        pumpEvents();
    }
    // This is a toggle: called while the map is up, it goes back to the list. Several tests use
    // the second call for just that.
    static void showMap(QVHomePageStadiumController *p)
    {
        p->menuView()->menuTappedWithIndex(3);
        pumpEvents();
    }
    // Finds the marker by venue id among the map's present annotations, passing over those of
    // another type. Null when the venue isn't there. Call it after the list has loaded, as the
    // annotations follow the loaded venues.
    std::shared_ptr<MapAnnotation> marker(QVHomePageStadiumController *p, const QString &gymId)
    {
        for (const auto &a : p->mapView()->annotations())
            if (auto v = std::dynamic_pointer_cast<QVStadiumAnnotation>(a))
                if (v->stadiumItem()->stadiumId() == gymId)
                    return a;
        return nullptr;
    }
    bool cardShown(QVHomePageStadiumController *p)
    {
        return pumpUntil([p] { return !p->stadiumTeamTableView()->isHidden(); });
    }
    // A list of n plain venues, for replies of a given size.
    static devserver::Reply venues(int n)
    {
        // The ids count up from 900 and the longitudes step by 0.001, so no two venues share a
        // place. For n = 12 they run from 900 at 117.200 to 911 at 117.211. The reply ignores the
        // page and limit asked for.
        QJsonArray list;
        for (int i = 0; i < n; ++i)
            list.append(QJsonObject{{"gym_id", QString::number(900 + i)},
                                    {"gym_name", QStringLiteral("场馆%1").arg(i)},
                                    {"latitude", "31.82"},
                                    {"longitude", QString::number(117.20 + i * 0.001, 'f', 3)}});
        return devserver::Reply::ok(QJsonObject{{"list", list}});
    }
};

TEST_F(VenueListTest, PagesOfTwentyThenFiveWithTheFooterAndMarkers)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    const auto first = server.lastRequest(kList);
    EXPECT_EQ(first->param("page"), "1");
    EXPECT_EQ(first->param("limit"), "20");
    EXPECT_EQ(first->param("sort"), "0");
    EXPECT_EQ(first->param("search_list_tag"), "1");
    EXPECT_EQ(first->param("ball_id"), "1");
    // The parameter holds the page to ask for next: a full first page of 20 moves it from 1 to 2
    // before any more is loaded.
    EXPECT_EQ(page->mParamers().value("page"), "2");
    ASSERT_NE(footer(page), nullptr);
    EXPECT_EQ(footer(page)->state(), QVRefreshAutoFooter::State::Idle);
    EXPECT_EQ(page->mapView()->annotations().size(), 20);
    auto markerViews = [page] { return page->mapView()->findChildren<QVStadiumAnnotationView *>().size(); };
    // The 20 annotations exist as data while the map is hidden, but their views are made when the
    // map is shown. The count of 25 at the end of the test is the other half of this rule.
    EXPECT_EQ(markerViews(), 0) << "no marker views for the hidden map";

    footer(page)->beginRefreshing();
    ASSERT_TRUE(loaded(page, 25));
    EXPECT_EQ(server.lastRequest(kList)->param("page"), "2");
    // The second page brings 5 venues, fewer than the limit of 20, which marks the end of the
    // list.
    EXPECT_EQ(footer(page)->state(), QVRefreshAutoFooter::State::NoMoreData);
    EXPECT_EQ(page->listTableView()->numberOfRowsInSection(0), 25);
    EXPECT_EQ(page->mapView()->annotations().size(), 25) << "markers for the whole list";
    saveScreenshot(&window, QStringLiteral("venue-list-loaded"));
    showMap(page);
    EXPECT_EQ(markerViews(), 25);
}

TEST_F(VenueListTest, ShortFirstPagesShowNoFooterOrTheNoMoreFooter)
{
    // Expected footer for a first page below the limit of 20: none for 0 or 8 venues, the "no
    // more" footer for 12. The cases leave open where between 8 and 12 the change comes.
    struct Case {
        int count;
        bool footer;
    };
    for (const Case c : {Case{8, false}, Case{12, true}, Case{0, false}}) {
        SCOPED_TRACE(c.count);
        // The count is copied into the handler, because the server keeps the handler beyond this
        // statement and may call it at any time while events are pumped.
        server.setHandler(kList, [n = c.count](const devserver::Request &) { return venues(n); });
        auto *page = open();
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) > 0 && page->listTableView(); }));
        // An empty list has size 0 even before the reply, so its size proves nothing. For that
        // case the wait is for some child widget in the table as well.
        ASSERT_TRUE(pumpUntil([&] {
            return page->dataList().size() == size_t(c.count) &&
                   (c.count > 0 || !page->listTableView()->findChildren<QWidget *>().isEmpty());
        }));
        pumpEvents();
        EXPECT_EQ(footer(page) != nullptr, c.footer);
        if (c.footer)
            EXPECT_EQ(footer(page)->state(), QVRefreshAutoFooter::State::NoMoreData);
        // A short page doesn't advance the parameter, so it still says 1 although that page has
        // been loaded.
        EXPECT_EQ(page->mParamers().value("page"), "1");
        if (c.count == 0)
            saveScreenshot(&window, QStringLiteral("venue-list-empty"));
        nav->popToRootViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueListTest, AFailedLoadMoreAsksForTheSamePageAgain)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    server.setReplyCode(kList, 3, QStringLiteral("网络异常"));
    footer(page)->beginRefreshing();
    // A failure leaves the list at 20, so its size can't show that the reply has come. The end of
    // the footer's refreshing does.
    ASSERT_TRUE(pumpUntil([&] { return !footer(page)->isRefreshing(); }));
    EXPECT_EQ(page->dataList().size(), 20u);
    // The page number moves on only with a successful reply. Had it advanced before the failure,
    // the next attempt would ask for page 3 and the five venues of page 2 would be skipped.
    EXPECT_EQ(page->mParamers().value("page"), "2");
    server.clearScript(kList);
    footer(page)->beginRefreshing();
    ASSERT_TRUE(loaded(page, 25));
    EXPECT_EQ(server.lastRequest(kList)->param("page"), "2");
}

TEST_F(VenueListTest, AFailedFirstPageOffersARetry)
{
    server.setReplyCode(kList, 3, QStringLiteral("网络不给力"));
    auto *page = open();
    // The retry button in the table is the sign that the failure has arrived, as the list is empty
    // both before and after it.
    ASSERT_TRUE(pumpUntil([&] { return findByName<platform::Button>(page->listTableView(), "expandBtn"); }));
    saveScreenshot(&window, QStringLiteral("venue-list-failed"));
    // The scripted failure is removed before the tap, so the retry gets the server's normal answer
    // and must again ask for page 1.
    server.clearScript(kList);
    ASSERT_TRUE(tap(findByName<platform::Button>(page->listTableView(), "expandBtn")));
    ASSERT_TRUE(loaded(page, 20));
    EXPECT_EQ(server.lastRequest(kList)->param("page"), "1");
}

TEST_F(VenueListTest, UnusableDataShowsTheFailureAndKeepsNoVenue)
{
    const QJsonObject venue{{"gym_id", "901"}, {"gym_name", "场馆"}};
    // The malformed variants break the "list" value as a whole. The two added cases put a bad
    // entry beside a usable venue 901: the reply must be refused entirely, so not even 901 may
    // reach the list or the map.
    QList<MalformedData> cases = malformed(QJsonObject{{"list", QJsonArray{venue}}}, "list");
    cases.append({"a list with a null entry", QJsonObject{{"list", QJsonArray{venue, QJsonValue()}}}});
    cases.append({"a list with a text entry", QJsonObject{{"list", QJsonArray{venue, "901"}}}});
    for (const MalformedData &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QJsonValue data = c.data;
        server.setHandler(kList, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *page = open();
        ASSERT_TRUE(
            pumpUntil([&] { return findByName<platform::Button>(page->listTableView(), "expandBtn"); }));
        QVPlaceholderView *shown = nullptr;
        // The table may hold more than one placeholder, so the one that isn't hidden within the
        // page is picked. isVisibleTo() answers this without depending on whether the page itself
        // is on screen.
        for (auto *p : page->listTableView()->findChildren<QVPlaceholderView *>())
            if (p->isVisibleTo(page->view()))
                shown = p;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->titleLabel()->text(), ReplyData::kUnusableText);
        EXPECT_TRUE(page->dataList().empty());
        EXPECT_TRUE(page->mapView()->annotations().isEmpty());
        nav->popViewController(false);
    }
}

TEST_F(VenueListTest, VenuesOutsideTheEarthAreNotOnTheMap)
{
    knowHefei();
    QJsonArray list;
    // One real place, then values beyond the range of latitude or longitude: a huge latitude, a
    // huge negative longitude, 91 just past the pole at 90, and text for "not a number".
    const char *places[][2] = {
        {"31.82", "117.20"}, {"1e30", "117"}, {"31", "-7e11"}, {"91", "0"}, {"nan", "0"}};
    int id = 900;
    for (const auto &p : places)
        list.append(QJsonObject{{"gym_id", QString::number(id++)},
                                {"gym_name", "场馆"},
                                {"latitude", p[0]},
                                {"longitude", p[1]}});
    server.setHandler(kList, [list](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{{"list", list}});
    });
    auto *page = open();
    // All five venues stay in the list, and each has an annotation and a view below. What keeps
    // the last four off the map is that their views are hidden.
    ASSERT_TRUE(loaded(page, 5));
    showMap(page);
    pumpEvents();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto a = marker(page, QString::number(900 + i));
        ASSERT_TRUE(a);
        MapAnnotationView *v = page->mapView()->viewForAnnotation(a.get());
        ASSERT_TRUE(v);
        EXPECT_EQ(v->isHidden(), i > 0);
    }
    // The centre shows that the bad places had no part in choosing the map's region either;
    // averaging in a latitude of 1e30 would carry it far away from 31.82.
    EXPECT_NEAR(page->mapView()->centerCoordinate().latitude, 31.82, 0.01) << "the real venue is shown";
}

TEST_F(VenueListTest, FiltersCombineAndResetThePage)
{
    knowHefei();
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    const auto &regions = page->dataItem()->regionList();
    ASSERT_GT(regions.size(), 3u);
    EXPECT_EQ(regions.front()->name(), "不限");
    EXPECT_EQ(regions.at(3)->code(), "70103"); // 蜀山区

    choose(page, 0, 3); // 低价优先
    // The list has 20 venues before and after sorting, so the wait is for the request's sort
    // value. Row 3 of the tab sends "3".
    ASSERT_TRUE(pumpUntil([&] { return server.lastRequest(kList)->param("sort") == "3"; }));
    EXPECT_EQ(page->currentSortItem()->sortTitle(), "低价优先");
    choose(page, 2, 3); // 蜀山区
    ASSERT_TRUE(pumpUntil([&] { return server.lastRequest(kList)->param("area_id") == "70103"; }));
    ASSERT_TRUE(loaded(page, 4));
    auto last = server.lastRequest(kList);
    EXPECT_EQ(last->param("sort"), "3") << "the sort stays";
    EXPECT_EQ(last->param("page"), "1");
    EXPECT_EQ(page->dataList().front()->ballPriceForBallId("1").toDouble(), 20.0) << "cheapest first";
    EXPECT_EQ(page->currentAreaId(), "70103");

    choose(page, 2, 0); // 不限
    // The list grows from 4 back to a full page, so here the size is enough to tell that the new
    // reply has come.
    ASSERT_TRUE(pumpUntil([&] { return page->dataList().size() >= 20; }));
    last = server.lastRequest(kList);
    // Choosing 不限 takes the key out of the request instead of sending it empty, while
    // currentAreaId() reports an empty string. The sort and the sport must survive the removal.
    EXPECT_FALSE(last->params.contains("area_id"));
    EXPECT_EQ(page->currentAreaId(), "");
    EXPECT_EQ(last->param("sort"), "3");
    EXPECT_EQ(last->param("ball_id"), "1");
    saveScreenshot(&window, QStringLiteral("venue-list-filtered"));
}

TEST_F(VenueListTest, LocationKeysOnlyWhenThePlaceIsKnownAtLoad)
{
    // The unknown place has to come first: knowHefei() fills a shared manager and nothing in this
    // loop empties it again.
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known);
        if (known)
            knowHefei();
        auto *page = open();
        ASSERT_TRUE(loaded(page, 20));
        const auto r = server.lastRequest(kList);
        // The four keys go together: all sent or none. A request with coordinates but no city, or
        // the reverse, fails here.
        for (const char *key : {"longitude", "latitude", "province_id", "city_id"})
            EXPECT_EQ(r->params.contains(key), known) << key;
        if (known) {
            EXPECT_EQ(r->param("city_id"), "701");
            // The province is also put into the parameters kept for team requests, so those follow
            // the known place like the venue list does.
            EXPECT_EQ(page->mTeamListParamer().value("province_id"), "7");
        }
        nav->popToRootViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueListTest, AReplyToARequestBeforeTheLastFilterChangeIsDropped)
{
    knowHefei();
    // The delay is 0.3 seconds and the check at the end watches for 700 milliseconds, over twice
    // as long, so the late reply has time to arrive and do harm if it isn't dropped.
    server.setDelay(kList, 0.3); // the first page is slow
    auto *page = open();
    // The first request must have reached the server before the script is cleared; otherwise it
    // could be answered without the delay and there would be no late reply to test.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 1; }));
    server.clearScript(kList);
    choose(page, 2, 3); // 蜀山区, answered at once
    ASSERT_TRUE(loaded(page, 4));
    // The slow unfiltered page comes later and must not replace the filtered list.
    EXPECT_FALSE(pumpUntil([&] { return page->dataList().size() != 4; }, 700));
    // A full page of 20 taken from the late reply would have moved this to 2. The four filtered
    // venues are a short page and leave it at 1.
    EXPECT_EQ(page->mParamers().value("page"), "1");
}

TEST_F(VenueListTest, MarkersSelectAVenueAndItsTeamsUnderTheCard)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    showMap(page);
    EXPECT_FALSE(page->mapView()->isHidden());
    auto a = marker(page, "101");
    ASSERT_TRUE(a);
    page->mapView()->selectAnnotation(a, true);
    // The highlight is set within the selection call, before events are pumped, while the card is
    // waited for because it needs the team request.
    EXPECT_TRUE(static_cast<QVStadiumAnnotation *>(a.get())->stadiumItem()->selected());
    ASSERT_TRUE(cardShown(page));
    EXPECT_EQ(page->stadiumTeamDataList().size(), 4u); // with the organiser seed team 5101
    EXPECT_EQ(page->stadiumListHeadView()->nameLabel()->text(), "天鹅湖羽毛球馆");
    const auto req = server.lastRequest(kTeams);
    EXPECT_EQ(req->param("gym_id"), "101");
    EXPECT_EQ(req->param("ball_id"), "1");
    EXPECT_EQ(req->param("limit"), "20");
    // With no date chosen the key is absent from the request, not sent as an empty value.
    EXPECT_FALSE(req->params.contains("date"));
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-map-card"));

    // No teams at 102: the "暂无组队" footer.
    page->mapView()->selectAnnotation(marker(page, "102"), true);
    // The list still holds the four teams of 101 at this point, so its becoming empty shows that
    // the change to 102 has taken effect.
    ASSERT_TRUE(pumpUntil([&] { return page->stadiumTeamDataList().empty(); }));
    auto *foot = page->stadiumTeamTableView()->tableFooterView();
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->objectName(), "noTeamFootView");
    EXPECT_EQ(foot->height(), 240);
    // The test still holds the first marker, so its venue can be asked after the selection has
    // moved. At most one of the two may be highlighted.
    EXPECT_FALSE(static_cast<QVStadiumAnnotation *>(a.get())->stadiumItem()->selected())
        << "A lost its highlight";
    saveScreenshot(&window, QStringLiteral("venue-map-noteams"));

    // Leaving the map hides the card; coming back shows none until a marker is tapped.
    showMap(page);
    EXPECT_TRUE(page->mapView()->isHidden());
    EXPECT_TRUE(page->stadiumTeamTableView()->isHidden());
    // Leaving the map clears the selection as well as hiding the card. If it were kept, returning
    // to the map could bring the old card back without a tap.
    EXPECT_EQ(page->currentSelectAnnotation(), nullptr);
    showMap(page);
    EXPECT_TRUE(page->stadiumTeamTableView()->isHidden());
}

// New markers while the card is up: every marker, its whole view, lies inside the map and
// above the card, none under the card or half off the screen.
TEST_F(VenueListTest, MarkersFitAboveTheCardThatStaysUp)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    showMap(page);
    page->mapView()->selectAnnotation(marker(page, "101"), true);
    ASSERT_TRUE(cardShown(page));
    // Nine venues close enough for one view, spread over its height and width.
    server.setHandler(kList, [](const devserver::Request &) {
        QJsonArray list;
        // Lays the nine venues out as a grid of three by three: i % 3 picks the latitude and i / 3
        // the longitude. For i = 5 that gives 31.80 + 2 × 0.02 = 31.840 and 117.20 + 1 × 0.03 =
        // 117.230.
        for (int i = 0; i < 9; ++i)
            list.append(QJsonObject{{"gym_id", QString::number(900 + i)},
                                    {"gym_name", QStringLiteral("场馆%1").arg(i)},
                                    {"latitude", QString::number(31.80 + (i % 3) * 0.02, 'f', 3)},
                                    {"longitude", QString::number(117.20 + (i / 3) * 0.03, 'f', 3)}});
        return devserver::Reply::ok(QJsonObject{{"list", list}});
    });
    // Changing the sort sends a new request, which brings the nine venues in while the card of 101
    // is still up.
    choose(page, 0, 1);
    ASSERT_TRUE(loaded(page, 9));
    pumpEvents();
    ASSERT_FALSE(page->stadiumTeamTableView()->isHidden()) << "the card stays";
    // Turns the top of the card's head view into the map's own coordinates: its position in the
    // page less the map's offset there. With the head at 500 and the map starting at 100, markers
    // have the heights from 0 to 400.
    const int cardTop =
        page->stadiumListHeadView()->mapTo(page->view(), QPoint(0, 0)).y() - page->mapView()->y();
    const QRect visible(0, 0, page->mapView()->width(), cardTop);
    // Guards the check below: a card covering nearly the whole map, or a layout not yet done,
    // would leave no sensible area for markers.
    ASSERT_GT(visible.height(), 100);
    const auto markers = page->mapView()->annotations();
    ASSERT_EQ(markers.size(), 9);
    for (const auto &a : markers) {
        const MapAnnotationView *v = page->mapView()->viewForAnnotation(a.get());
        ASSERT_NE(v, nullptr);
        // The whole rectangle of the view must fit, not just the point it marks, so a marker whose
        // edge touches the card or leaves the map fails.
        EXPECT_TRUE(visible.contains(v->geometry()))
            << a->title().toStdString() << " at " << v->x() << "," << v->y() << " card top " << cardTop;
    }
    saveScreenshot(&window, QStringLiteral("venue-map-markers-above-card"));
}

TEST_F(VenueListTest, ASecondMarkerBeforeTheFirstsTeamsCancelsThem)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    showMap(page);
    server.setDelay(kTeams, 0.3);
    page->mapView()->selectAnnotation(marker(page, "101"), true);
    // As with the venue list, the delayed request must be at the server before the script is
    // cleared. The request for 102 is then answered at once and overtakes it.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kTeams) == 1; }));
    server.clearScript(kTeams);
    page->mapView()->selectAnnotation(marker(page, "102"), true);
    ASSERT_TRUE(cardShown(page));
    EXPECT_EQ(page->stadiumListHeadView()->nameLabel()->text(), "奥体中心综合馆");
    // Venue 102 has no teams, so a single team appearing in the following 700 milliseconds could
    // come only from the cancelled request for 101.
    EXPECT_TRUE(page->stadiumTeamDataList().empty());
    // 101's three teams never come.
    EXPECT_FALSE(pumpUntil([&] { return !page->stadiumTeamDataList().empty(); }, 700));
}

TEST_F(VenueListTest, DeselectingOrLeavingTheMapCancelsTheTeamRequest)
{
    // Runs the same wait twice: once with the marker deselected while the map stays up, once with
    // the page switched back to its list.
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        auto *page = open();
        ASSERT_TRUE(loaded(page, 20));
        showMap(page);
        server.setDelay(kTeams, 0.3);
        auto a = marker(page, "101");
        page->mapView()->selectAnnotation(a, true);
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kTeams) >= 1; }));
        if (leave)
            showMap(page); // back to the list
        else
            page->mapView()->deselectAnnotation(a.get(), true);
        // An id of 0 means that no team request is pending. It is checked before the delayed reply
        // is due, so the 0 comes from the cancelling and not from a finished request.
        EXPECT_EQ(page->teamListReqId(), 0);
        // The late reply brings no card back over the list.
        EXPECT_FALSE(pumpUntil([&] { return !page->stadiumTeamTableView()->isHidden(); }, 700));
        // The delay is taken away and the page popped, so the next round starts with a new page
        // and sets up its own slow request.
        server.clearScript(kTeams);
        nav->popToRootViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueListTest, AFailedTeamListShowsTheCardWithAToast)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    showMap(page);
    server.setReplyCode(kTeams, 3, QStringLiteral("失败"));
    page->mapView()->selectAnnotation(marker(page, "101"), true);
    // A failure still brings up the card for the venue, with the same footer as a venue without
    // teams; the toast is what tells the two apart.
    ASSERT_TRUE(cardShown(page));
    EXPECT_EQ(page->stadiumTeamTableView()->tableFooterView()->objectName(), "noTeamFootView");
    bool toast = false;
    for (auto *hud : page->view()->findChildren<ProgressHUD *>())
        toast = toast || hud->labelText() == "获取组队信息失败";
    EXPECT_TRUE(toast);
    EXPECT_TRUE(page->stadiumTeamDataList().empty());
}

// The menu's refusal of a wrong price range is told on the list (warning kind 0 only).
TEST_F(VenueListTest, AWrongPriceRangeIsTold)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    // Joins title and detail text, so the check holds whichever of the two carries the message.
    // Hidden HUDs are skipped, since they may remain as children of the view.
    auto toasts = [&] {
        QStringList out;
        for (auto *hud : page->view()->findChildren<ProgressHUD *>())
            if (hud->isVisible())
                out << hud->labelText() + hud->detailsLabelText();
        return out;
    };
    // The silent kind goes first. After kind 0 a toast is on screen, and an empty result could no
    // longer be expected.
    page->wangType(page->menuView(), 1);
    EXPECT_TRUE(toasts().isEmpty());
    page->wangType(page->menuView(), 0);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("请输入正确的价格区间！")});
}

TEST_F(VenueListTest, AtMostTwentyTeamsAndATouchAboveTheCardReachesTheMap)
{
    auto *page = open(QStringLiteral("3"));
    ASSERT_TRUE(pumpUntil([&] { return !page->dataList().empty(); }));
    showMap(page);
    page->mapView()->selectAnnotation(marker(page, "103"), true);
    ASSERT_TRUE(cardShown(page));
    // Venue 103 has 22 teams for sport 3, as the server test further down shows with a limit of
    // 100. The card's request stops at 20 and loads no second page.
    EXPECT_EQ(page->stadiumTeamDataList().size(), 20u);
    EXPECT_EQ(page->stadiumTeamTableView()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(page->mParamers().value("page"), "1") << "the venue list's paging is untouched";
    auto *table = page->stadiumTeamTableView();
    // The table reaches higher than the card it shows. A point in its empty upper part yields
    // null, so the touch passes to the map behind; a point near the bottom belongs to the table.
    EXPECT_EQ(table->hitTest(QPoint(50, 20)), nullptr);
    EXPECT_EQ(table->hitTest(QPoint(50, table->height() - 20)), table);
    // A tap on the bare map above the card deselects the venue there.
    QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, QPoint(5, 60));
    pumpEvents();
    EXPECT_EQ(page->currentSelectAnnotation(), nullptr);
    EXPECT_TRUE(table->isHidden());
}

TEST_F(VenueListTest, TheCardOpensTheDetailAndTheBookingGrid)
{
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    showMap(page);
    page->mapView()->selectAnnotation(marker(page, "101"), true);
    ASSERT_TRUE(cardShown(page));
    // The card has two targets: its button opens the booking grid, and the rest of the head view,
    // here at (60, 60), opens the venue's details. The grid is popped first so that the second tap
    // meets the card again.
    ASSERT_TRUE(tap(page->stadiumListHeadView()->teamMakeBtn()));
    pumpEvents();
    auto *grid = qobject_cast<QVCourtSelectController *>(nav->topViewController());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->stadiumItem()->stadiumId(), "101");
    nav->popViewController(false);
    pumpEvents();
    ASSERT_TRUE(tap(page->stadiumListHeadView(), QPoint(60, 60)));
    pumpEvents();
    auto *detail = qobject_cast<QVStadiumDetailController *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->stadiumId(), "101");
}

TEST_F(VenueListTest, JoiningLoggedOutPresentsTheLoginAndPushesNothing)
{
    // Uid 0 stands for nobody signed in. It is set before the page opens, so the whole visit runs
    // signed out.
    setSignedInUid(0);
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    showMap(page);
    page->mapView()->selectAnnotation(marker(page, "101"), true);
    ASSERT_TRUE(cardShown(page));
    pumpEvents();
    auto *cell = page->stadiumTeamTableView()->findChild<QVHomePageStadiumTeamCell *>();
    ASSERT_NE(cell, nullptr);
    // The depth of the stack is noted before the tap, because the login must be presented over it
    // and not pushed: the count stays and presentedViewController() is set.
    const auto depth = nav->viewControllers().size();
    ASSERT_TRUE(tap(cell->joinBtn()));
    pumpEvents();
    EXPECT_EQ(nav->viewControllers().size(), depth);
    EXPECT_NE(nav->presentedViewController(), nullptr) << "the login";
    // Details need no account: the same row, still signed out, pushes the team's page.
    ASSERT_TRUE(tap(cell->detailBtn()));
    pumpEvents();
    EXPECT_NE(qobject_cast<QVTeamMakeDetailController *>(nav->topViewController()), nullptr);
}

TEST_F(VenueListTest, FromAHomeSportToTheBookingGridThroughFilterMarkerAndCard)
{
    knowHefei();
    auto *home = push(new QVHomePageController);
    ASSERT_TRUE(pumpUntil([&] { return !findAllVisibleByName(home->view(), "homeSportCell").isEmpty(); }));
    ASSERT_TRUE(tap(findAllVisibleByName(home->view(), "homeSportCell").first()));
    pumpEvents();
    auto *page = qobject_cast<QVHomePageStadiumController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    // The first sport cell on the home page must be 羽毛球, because the counts of 20 and 4 venues
    // below hold for that sport.
    EXPECT_EQ(page->currentBallItem()->ballName(), "羽毛球");
    ASSERT_TRUE(loaded(page, 20));
    choose(page, 2, 3); // 蜀山区
    ASSERT_TRUE(loaded(page, 4));
    showMap(page);
    EXPECT_EQ(page->mapView()->annotations().size(), 4);
    auto a = marker(page, "101");
    ASSERT_TRUE(a);
    auto *markerView = page->mapView()->viewForAnnotation(a.get());
    ASSERT_NE(markerView, nullptr);
    // Taps the marker's view as a user would, where the other tests select the annotation
    // directly. This also covers the way from a touch to the selection.
    ASSERT_TRUE(tap(markerView));
    ASSERT_TRUE(cardShown(page));
    // The region chosen for the venue list goes into the team request too, so the card's teams are
    // filtered by the same area.
    EXPECT_EQ(server.lastRequest(kTeams)->param("area_id"), "70103");
    EXPECT_EQ(page->stadiumTeamDataList().size(), 4u); // with the organiser seed team 5101
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-map-filtered"));
    ASSERT_TRUE(tap(page->stadiumListHeadView()->teamMakeBtn()));
    pumpEvents();
    auto *grid = qobject_cast<QVCourtSelectController *>(nav->topViewController());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->stadiumItem()->stadiumId(), "101");
    // The sport tapped on the home page has to come through list, map and card unchanged, as the
    // grid is opened for both a venue and a sport.
    EXPECT_EQ(grid->currentBallItem()->ballId(), "1");
}

TEST_F(VenueListTest, TheSearchGetsTheAreaAndSearchesByName)
{
    knowHefei();
    auto *page = open();
    ASSERT_TRUE(loaded(page, 20));
    choose(page, 2, 3); // 蜀山区
    ASSERT_TRUE(loaded(page, 4));
    ASSERT_TRUE(tap(findByName<platform::Button>(page->navView(), "searchBtn")));
    pumpEvents();
    auto *search = qobject_cast<QVHomePageSearchController *>(nav->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->currentAreaId(), "70103");
    search->searchWithKey(QStringLiteral("羽毛球"));
    ASSERT_TRUE(pumpUntil([&] { return !search->dataList().empty(); }));
    const auto r = server.lastRequest(kList);
    EXPECT_EQ(r->param("gym_name"), "羽毛球");
    // The search uses the same server method as the venue list but sends 0 where the list sends 1.
    // The region handed over from the page stays in force beside the name.
    EXPECT_EQ(r->param("search_list_tag"), "0");
    EXPECT_EQ(r->param("area_id"), "70103");
    for (const auto &v : search->dataList())
        EXPECT_TRUE(v->stadiumName().contains("羽毛球"));
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-search-results"));
    // With a picking block a tap hands the venue back and pops.
    std::shared_ptr<QVMapStadiumItem> picked;
    // The block writes into a local variable by reference, so it must not run after the test ends.
    // Here the row is picked, and the search popped, before that.
    search->setSelectStadiumBlock([&](const std::shared_ptr<QVMapStadiumItem> &v) { picked = v; });
    search->didSelectRow(search->tableView(), platform::IndexPath{0, 0});
    pumpEvents();
    ASSERT_TRUE(picked);
    EXPECT_EQ(nav->topViewController(), page);
}

// The team form opens the search before a sport is chosen: a row then shows where the
// venue's prices start, never ¥0起 (天鹅湖: 羽毛球 40, 乒乓球 25).
TEST_F(VenueListTest, ASearchWithoutASportShowsWhereTheVenuesPricesStart)
{
    struct Case {
        const char *ballId; // "": no sport
        QString price;
    } cases[] = {{"", "¥25起"}, {"1", "¥40起"}, {"3", "¥25起"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ballId);
        auto *search = new QVHomePageSearchController;
        // For the empty id the sport is never set at all. The row then takes the lowest price of
        // the venue, 25 out of 40 and 25; with a sport it takes that sport's price.
        if (*c.ballId) {
            auto ball = std::make_shared<QVBaseBallItem>();
            ball->setBallId(QString::fromLatin1(c.ballId));
            search->setCurrentBallItem(ball);
        }
        push(search);
        search->searchWithKey(QStringLiteral("天鹅湖"));
        ASSERT_TRUE(pumpUntil([&] { return !search->dataList().empty(); }));
        pumpEvents();
        auto *row = qobject_cast<QVStadiumListCell *>(search->tableView()->cellForRow({0, 0}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nameLabel()->text(), "天鹅湖羽毛球馆");
        EXPECT_EQ(row->priceLabel()->attributedText().string(), c.price);
        if (!*c.ballId)
            saveScreenshot(&window, QStringLiteral("venue-search-any-sport"));
        nav->popViewController(false);
        pumpEvents();
    }
}

TEST_F(VenueListTest, TheServerMethodsCheckTheirParametersAndFilter)
{
    struct Case {
        QString method;
        Params params;
        int code;
        int count; // venues or teams when code is 0
    };
    // Calls the server directly, without a page, so a wrong count here points to the server's data
    // or filter and not to the screens. Page 0, a limit of 500, a sort that is no number and a
    // date written as 03/02 are refused with 400, while a limit of 100 is accepted.
    const Case cases[] = {
        {kList, {{"ball_id", "1"}, {"page", "0"}}, 400, 0},
        {kList, {{"ball_id", "1"}, {"limit", "500"}}, 400, 0},
        {kList, {{"ball_id", "1"}, {"sort", "x"}}, 400, 0},
        {kList, {{"ball_id", "1"}, {"gym_name", "天鹅湖"}}, 0, 1},
        {kList, {{"ball_id", "2"}, {"limit", "100"}}, 0, 1},
        {kList, {{"ball_id", "1"}, {"limit", "100"}, {"area_id", "70109"}}, 0, 3},
        {kTeams, {{"gym_id", "101"}, {"ball_id", "1"}}, 0, 4}, // with the organiser seed team 5101
        {kTeams, {{"gym_id", "102"}, {"ball_id", "1"}}, 0, 0},
        {kTeams, {{"gym_id", "103"}, {"ball_id", "3"}, {"limit", "100"}}, 0, 22},
        {kTeams, {{"gym_id", "101"}, {"date", "03/02"}}, 400, 0},
    };
    RequestScope scope;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.method + " " + c.params.keys().join(",")).toStdString());
        // Stays empty until the reply comes, so a reply with code 0 and no teams can be told from
        // no reply yet.
        std::optional<std::pair<int, int>> got;
        scope.send(c.method, c.params, [&](uint, int code, const QString &, const QJsonValue &data) {
            // Data without a "list" counts as 0 entries, which is harmless for refused requests
            // because their count isn't compared.
            got = {code, int(data.toObject().value("list").toArray().size())};
        });
        ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->first, c.code);
        if (c.code == 0)
            EXPECT_EQ(got->second, c.count);
    }
}

TEST(VenueCardTest, PriceAreaAndDistanceTexts)
{
    // The location manager is shared with the tests above, some of which set 合肥. Without clearing
    // the city name, whether the distance is shown would depend on which tests ran before.
    QVLocationManager::shared().setCityName(QString());
    struct Case {
        QString price;
        QString ball;
        QString area;
        QString shownPrice;
        QString info;
    };
    // Trailing zeros are dropped but needed decimals stay: 40.00 becomes 40 and 25.55 is kept. An
    // empty area also leaves out the " | " before it. Sport 9 isn't offered by the venue, so its
    // price reads 0.
    const Case cases[] = {
        {"40.00", "1", "政务区", "40", "周一至周日 09:00-22:00 | 政务区"},
        {"25.5", "1", "", "25.5", "周一至周日 09:00-22:00"},
        {"25.55", "1", "庐阳区", "25.55", "周一至周日 09:00-22:00 | 庐阳区"},
        {"40.00", "9", "", "0", "周一至周日 09:00-22:00"},
    };
    // One card takes all the cases in turn, so each reload must replace what the last one left:
    // the second case fails if 政务区 from the first is still in the text.
    QVHomePageStadiumListHeadView card;
    card.resize(375, 121);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        auto venue = QVMapStadiumItem::jsonMapper().fromJson(
            QJsonObject{{"gym_id", "1"},
                        {"gym_name", "馆"},
                        {"area", c.area},
                        {"business_time_str", "周一至周日 09:00-22:00"},
                        {"ball", QJsonArray{QJsonObject{{"ball_id", "1"}, {"place_price", c.price}}}}});
        card.reloadHeadView(venue, c.ball);
        EXPECT_EQ(card.priceLabel()->attributedText().string(), "¥" + c.shownPrice + "起");
        EXPECT_EQ(card.infoLabel()->attributedText().string(), c.info);
        EXPECT_TRUE(card.distanceLabel()->isHidden()) << "no known city";
        EXPECT_EQ(card.height(), 121);
    }
}

TEST(VenueCardTest, TeamRowTexts)
{
    struct Case {
        QJsonObject team;
        QString fee, num, level, leader;
    };
    const QJsonObject leader{{"nickname", "张教练"}, {"is_leader", 1}};
    // The first team is open to both sexes, so both prices are shown. The second is for men, and
    // its price of 0 reads as 免费; with no level and no members given, the row falls back to 无要求
    // and 无.
    const Case cases[] = {
        {QJsonObject{{"sex", 0},
                     {"price_boy", "30"},
                     {"price_girl", "20"},
                     {"number", 3},
                     {"max_number", 8},
                     {"level_name", "初级"},
                     {"members", QJsonArray{leader}}},
         "费用 男¥30/人;女¥20/人", "已报名 3/8", "段位：初级及以上", "张教练"},
        {QJsonObject{{"sex", 1}, {"price_boy", "0"}, {"number", 0}, {"max_number", 6}}, "费用 限男 免费",
         "已报名 0/6", "段位：无要求", "无"},
    };
    QVHomePageStadiumTeamCell cell;
    cell.resize(375, 182);
    for (const Case &c : cases) {
        cell.configList(QVTeamDetailItem::jsonMapper().fromJson(c.team));
        EXPECT_EQ(cell.priceLabel()->attributedText().string(), c.fee);
        EXPECT_EQ(cell.numLabel()->attributedText().string(), c.num);
        EXPECT_EQ(cell.levelLabel()->text(), c.level);
        EXPECT_NE(cell.infoView()->findChild<platform::Label *>(), nullptr);
        // The leader's name is looked for among the labels of the info view by its text. As the
        // cell is reused, the second case also needs 张教练 to have given way to 无.
        bool found = false;
        for (auto *l : cell.infoView()->findChildren<platform::Label *>())
            found = found || l->text() == c.leader;
        EXPECT_TRUE(found) << c.leader.toStdString();
    }
}

} // namespace
