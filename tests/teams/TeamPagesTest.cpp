// The teams tab and the team detail page end to end against the in-process server, and
// the server's team list, detail and share card.
#include "booking/PayTestSupport.h"
#include "core/account/QVNotificationNames.h"
#include "core/link/ReplyData.h"
#include "core/services/QVLocationManager.h"
#include "core/services/QVShareManager.h"
#include "core/util/QVDateHelper.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "model/QVHomePageItem.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ImageLoader.h"
#include "support/MalformedData.h"
#include "teams/join/QVTeamMakeController.h"
#include "teams/join/QVTeamMakeDetailCell.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "teams/join/QVTeamMakeDetailTextCell.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "teams/join/QVTeamMakeListCell.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/join/QVTeamMakeMenuView.h"
#include "ui/QVCommonDateView.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"
#include "venues/route/QVMapNavigateController.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <atomic>

using booking_test::hudText;
using booking_test::tapInWindow;
using vesmar::test::pumpEvents;
using vesmar::test::pumpUntil;
using vesmar::test::tap;

namespace {

const QString kList = QStringLiteral("vm.team.list");
const QString kDetail = QStringLiteral("vm.team.detail");
const QString kShare = QStringLiteral("vm.team.share");
const QString kIndex = QStringLiteral("vm.basic.getIndexData");
constexpr qint64 kUser = 10001;

// Ids run upwards from first, and the entry at ownAt takes the id own instead. teamsWithIds(6000,
// 20, 3, "5001") gives 6000, 6001, 6002, 5001, 6004 and so on to 6019. The default of -1 matches
// no index, so the list then has no such entry.
QJsonArray teamsWithIds(int first, int count, int ownAt = -1, const QString &own = QString())
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"team_id", i == ownAt ? own : QString::number(first + i)},
                                {"team_name", QStringLiteral("队%1").arg(i)},
                                {"ball_name", "羽毛球"},
                                {"gym_name", "天鹅湖羽毛球馆"}});
    return list;
}

// Any toast showing anywhere under the widget.
QString anyHud(QWidget *root)
{
    // Searches all descendants, because a toast may hang on a view other than the page's own,
    // where hudText(page->view()) would not see it. Hidden toasts and those without text are
    // passed over; an empty string means none was found.
    for (auto *hud : root->findChildren<ProgressHUD *>())
        if (hud->isVisible()) {
            const QString t = hud->labelText() + hud->detailsLabelText();
            if (!t.isEmpty())
                return t;
        }
    return QString();
}

} // namespace

// Fixture for the tab, the detail page and the server calls. Each test begins with an open window,
// no known city, no days and no sports, and adds what it needs through knowHomeData(), signIn() or
// the location manager.
class TeamPagesTest : public booking_test::PayFlowTest {
protected:
    void SetUp() override
    {
        PayFlowTest::SetUp();
        QVShareManager::sharedManager();
        // WeChat's answers to a share go to the share bridge.
        platform::Application::shared().setOpenUrlOptionsHandler(
            [](const QUrl &url, const platform::Application::OpenUrlOptions &options) {
                return QVShareManager::shareManagerHandleOpenURL(url, options.sourceApplication);
            });
        platform::Application::shared().setUniversalLinkHandler(
            [](const QUrl &url) { return QVShareManager::sharedManager().handleOpenUniversalLink(url); });
        // These managers are singletons and keep their values from one test to the next. Without a
        // city, list requests carry no longitude, and without days the teams tab has to fetch the
        // home data itself; several tests count on both.
        QVLocationManager::shared().setCityName(QString());
        QVAccountManager::sharedAccountManager().setAllDateList({});
        QVAccountManager::sharedAccountManager().setAllBallList({});
        openWindow();
    }
    void TearDown() override
    {
        // The handler sits in a singleton and would outlive the page that set it, so it is dropped
        // before the base class tears the rest down.
        QVShareManager::sharedManager().setShareCompletionHandler(nullptr);
        QVLocationManager::shared().setCityName(QString());
        PayFlowTest::TearDown();
    }
    // Pushes a detail page and returns once the team is there, a more-teams request has reached
    // the server and the loading toast is gone. It does not wait for the rows of that list, so
    // callers that need moreList() wait for it themselves. The date has three meanings: nullopt
    // asks for today, "" for no particular day, and a text for that day.
    QVTeamMakeDetailController *openDetail(const QString &teamId, std::optional<QString> date = std::nullopt)
    {
        // Counted before the push, since pages opened earlier in the same test have already sent
        // list requests.
        const int lists = server.requestCount(kList);
        auto *page = new QVTeamMakeDetailController;
        page->setTeamId(teamId);
        page->setReqDate(date);
        nav->pushViewController(page, false);
        EXPECT_TRUE(pumpUntil([&] { return page->detailItem() && server.requestCount(kList) > lists; }));
        EXPECT_TRUE(pumpUntil([&] { return page->menuView() && !hudText(page->view()).contains("加载"); }));
        pumpEvents();
        return page;
    }
    // The home data known, as after the home page's load.
    void knowHomeData()
    {
        const auto a = call(kIndex, {{"date", "2026-03-02"}});
        auto home = QVHomePageItem::jsonMapper().fromJson(a.data);
        QVAccountManager::setupHomePageData(a.data.toObject());
        QVAccountManager::setupAllDateList(home->dateList());
    }
};

// ---- Detail page -----------------------------------------------------------------------

TEST_F(TeamPagesTest, MoreTeamsAreBadmintonOfTheGivenDayAndNeverTheShownTeam)
{
    struct Case {
        std::optional<QString> reqDate;
        QString sent;
    };
    // The test clock stands on 2026-03-02, which is what an unset date turns into. An empty date
    // is a value of its own and is sent as it is.
    for (const Case &c : {Case{std::nullopt, "2026-03-02"}, Case{QString(""), ""},
                          Case{QString("2026-03-04"), "2026-03-04"}}) {
        SCOPED_TRACE(c.sent.toStdString());
        auto *page = openDetail("5301", c.reqDate); // a table-tennis team
        // The title and ball_id "1" below stay with badminton although the team shown plays table
        // tennis: the list does not follow the team's sport.
        EXPECT_EQ(page->title(), "羽毛球组队");
        const auto req = server.lastRequest(kList);
        ASSERT_TRUE(req);
        EXPECT_EQ(req->param("ball_id"), "1");
        EXPECT_EQ(req->param("date"), c.sent);
        EXPECT_EQ(req->param("limit"), "20");
        // The key is absent altogether, not sent empty, as SetUp left no city.
        EXPECT_FALSE(req->params.contains("longitude"));
        nav->popViewController(false);
    }
    auto *page = openDetail("5001", QString("2026-03-04"));
    ASSERT_TRUE(pumpUntil([&] { return !page->moreList().empty(); }));
    for (const auto &t : page->moreList()) {
        EXPECT_NE(t->teamId(), "5001");
        EXPECT_EQ(t->ballId(), "1");
    }
    // The team itself is one section and the other teams are the second, which exists only while
    // moreList has entries.
    EXPECT_EQ(page->listTableView()->numberOfSections(), 2);
    const QUrl picture(page->detailItem()->stadiumUrl());
    // The picture loads on its own after the page; waiting for the cache puts it into the
    // screenshot.
    ASSERT_TRUE(pumpUntil([&] { return !platform::ImageLoader::shared().cachedImage(picture).isNull(); }))
        << picture.toString().toStdString();
    pumpEvents();
    shot("team-detail-joinable");
    page->listTableView()->scrollToRow(platform::IndexPath{1, 0}, platform::TableView::ScrollPosition::Top);
    shot("team-detail-moreteams");
}

TEST_F(TeamPagesTest, TheOwnTeamLeavesAFullPageWhichStillAdvancesAndAnEmptyListHidesItsSection)
{
    // Page 1 is full with 20 teams, one of them the team on screen; later pages are empty.
    server.setHandler(kList, [](const devserver::Request &r) {
        const bool first = r.param("page") == "1";
        return devserver::Reply::ok(
            QJsonObject{{"list", first ? teamsWithIds(6000, 20, 3, "5001") : QJsonArray()}});
    });
    auto *page = openDetail("5001");
    // The short screen asks for page 2 at once; its empty reply leaves "page" there.
    ASSERT_TRUE(pumpUntil([&] { return server.lastRequest(kList)->param("page") == "2"; }))
        << server.requestCount(kList) << " [" << server.lastRequest(kList)->param("page").toStdString()
        << "] " << page->moreList().size();
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView()->hasNoMoreData(); }));
    // 20 received less the own team leaves 19. Whether a page was full has to be judged by the 20
    // received: judged by the 19 kept, it would count as short and page 2 would never be asked
    // for.
    EXPECT_EQ(page->moreList().size(), 19u);
    EXPECT_EQ(page->moreParamer().value("page"), "2");
    EXPECT_TRUE(page->footerInstalled());
    EXPECT_EQ(page->listTableView()->numberOfSections(), 2);

    // Now the own team is the only one, so the reply is not empty but nothing is left to show.
    server.setHandler(kList, [](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{{"list", teamsWithIds(6000, 1, 0, "5001")}});
    });
    // Loading the detail again also starts the more-teams list over from page 1.
    page->reqForDetail();
    // All three conditions are needed: the request for page 1 is seen before its reply has emptied
    // the list and removed the footer.
    ASSERT_TRUE(pumpUntil([&] {
        return server.lastRequest(kList)->param("page") == "1" && page->moreList().empty() &&
               !page->footerInstalled();
    }));
    pumpEvents();
    EXPECT_EQ(page->listTableView()->numberOfSections(), 1);
    EXPECT_EQ(page->listTableView()->headerViewForSection(1), nullptr);
}

TEST_F(TeamPagesTest, ACountdownEndReloadsTheTeamAndTheMoreTeamsAndDropsTheOlderReplies)
{
    // Measured on the platform clock, which the test moves by hand, so no real five seconds pass.
    // The handler holds the value, so a reload gets the same deadline and not a new one.
    const qint64 deadline = qint64(platform::Clock::now()) + 5;
    server.setHandler(kDetail, [deadline](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{{"team_id", "5001"},
                                                {"team_name", "周三晚羽毛球畅打"},
                                                {"status", 1},
                                                {"can_join", 1},
                                                {"deadline", deadline}});
    });
    auto *page = openDetail("5001");
    ASSERT_TRUE(page->menuView()->countView()->hourCountView()->isCounting());
    EXPECT_EQ(server.requestCount(kDetail), 1);
    // Holds the second list reply back long enough for the countdown to end while it is still on
    // its way.
    server.setDelay(kList, 0.3);
    page->reqForDetail();
    // The first list request came from opening the page and the second from reqForDetail(); the
    // clock may move only when the second is out.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 2; }));
    platform::Clock::advance(5);
    // The end of the countdown sends a third request of each kind.
    ASSERT_TRUE(
        pumpUntil([&] { return server.requestCount(kDetail) == 3 && server.requestCount(kList) == 3; }));
    EXPECT_EQ(server.lastRequest(kList)->param("page"), "1");
    // One reply is dropped, that of the second list request, which the third has overtaken.
    ASSERT_TRUE(pumpUntil([&] { return page->droppedReplies() == 1; }));
}

TEST_F(TeamPagesTest, ANewerDetailLoadDropsTheOlderOneWhoseReplyComesLast)
{
    // The number in the team name tells which request a reply answers. The handler shares
    // ownership of the counter, so it stays valid for as long as the handler is installed.
    auto names = std::make_shared<std::atomic_int>(0);
    server.setHandler(kDetail, [names](const devserver::Request &) {
        const int n = ++*names;
        return devserver::Reply::ok(
            QJsonObject{{"team_id", "5001"}, {"team_name", QStringLiteral("第%1次").arg(n)}, {"status", 1}});
    });
    auto *page = openDetail("5001");
    ASSERT_EQ(page->detailItem()->teamName(), "第1次");
    // The older load's reply is held back so that it arrives after the newer one's.
    server.setDelay(kDetail, 0.8);
    page->reqForDetail();
    // The second request must have reached the server before the delay is taken off again, or it
    // would not be held back.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kDetail) == 2; }));
    server.setDelay(kDetail, 0);
    page->reqForDetail();
    ASSERT_TRUE(pumpUntil([&] { return page->detailItem()->teamName() == "第3次"; }));
    // Past the held reply's time: the page still shows the newest.
    QElapsedTimer waited;
    waited.start();
    // 1100 ms is well past the 800 ms hold, so the old reply has had time to come in. The result
    // is ignored because this is only a wait that keeps events running.
    pumpUntil([&] { return waited.elapsed() > 1100; });
    EXPECT_EQ(page->detailItem()->teamName(), "第3次");
}

TEST_F(TeamPagesTest, JoinAndShareNeedALoginAndOnlyTheBarPassesThePayKinds)
{
    auto *page = openDetail("5001", QString(""));
    ASSERT_TRUE(pumpUntil([&] { return !page->moreList().empty(); }));
    // A join without a login must leave the stack as deep as it was and present the login instead
    // of pushing the join page.
    const auto depth = nav->viewControllers().size();
    ASSERT_TRUE(tap(page->menuView()->joinBtn()));
    pumpEvents();
    EXPECT_EQ(nav->viewControllers().size(), depth);
    ASSERT_NE(nav->presentedViewController(), nullptr) << "the login";
    nav->dismissViewController(false);
    // The dismissal has to be finished first, otherwise the login from the join button could pass
    // for the one the share button should bring up.
    ASSERT_TRUE(pumpUntil([&] { return !nav->presentedViewController(); }));
    ASSERT_TRUE(tap(page->menuView()->shareBtn()));
    pumpEvents();
    EXPECT_NE(nav->presentedViewController(), nullptr);
    // The login is asked for before anything is fetched, so the server has seen no share request.
    EXPECT_EQ(server.requestCount(kShare), 0);
    nav->dismissViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return !nav->presentedViewController(); }));

    signIn(kUser);
    ASSERT_EQ(page->payTypeList().size(), 2u) << "the open kinds of pay_cfg";
    ASSERT_TRUE(tap(page->menuView()->joinBtn()));
    auto *join = top<QVTeamMakeJoinController>();
    ASSERT_NE(join, nullptr);
    // Compares pointers: the join page works on the very item the detail page holds.
    EXPECT_EQ(join->detailItem(), page->detailItem());
    EXPECT_EQ(join->payTypeList().size(), 2u);
    nav->popViewController(false);
    // Calls what a card in the more-teams list leads to, for a team other than the one shown.
    page->joinTeam(page->moreList().front());
    join = top<QVTeamMakeJoinController>();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->detailItem(), page->moreList().front());
    EXPECT_TRUE(join->payTypeList().empty()) << "a card's join lets the join page fetch them";
    nav->popViewController(false);
    // Signed in, a page on no stack has nowhere to push the join page and leaves it.
    QVTeamMakeDetailController loose;
    const auto before = nav->viewControllers().size();
    loose.joinTeam(page->moreList().front());
    EXPECT_EQ(nav->viewControllers().size(), before);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    // Nor does its bar's join.
    QVTeamMakeDetailController bar;
    bar.setTeamId(QStringLiteral("5001"));
    // A page that is not on a stack has nobody to size and show its view, and the bar's button can
    // be tapped only once it is visible.
    bar.view()->resize(375, 812);
    bar.view()->show();
    ASSERT_TRUE(pumpUntil([&] { return bar.detailItem() && bar.menuView() && bar.menuView()->isVisible(); }));
    ASSERT_TRUE(tap(bar.menuView()->joinBtn()));
    pumpEvents();
    EXPECT_EQ(nav->viewControllers().size(), before);
}

TEST_F(TeamPagesTest, ShareOutcomesEndInTheirToasts)
{
    signIn(kUser);
    auto *page = openDetail("5001");
    struct Case {
        QString outcome; // WeChat's answer; "" not installed
        QString toast;
    };
    for (const Case &c : {Case{"0", "分享成功"}, Case{"-2", "用户已取消"}, Case{"", "未安装微信"}}) {
        SCOPED_TRACE(c.toast.toStdString());
        // The app counts as installed in the first two cases only; the empty outcome removes it,
        // and there is then no answer to script.
        sdk::OutsideApps::shared().setInstalled("wechat", !c.outcome.isEmpty());
        if (!c.outcome.isEmpty())
            sdk::OutsideApps::shared().scriptOutcome("wechat", c.outcome);
        // The share content is fetched in each case, even without the app installed: the count has
        // to rise by one before the toast is looked for.
        const int shares = server.requestCount(kShare);
        ASSERT_TRUE(tap(page->menuView()->shareBtn()));
        // Read straight after the tap, before any waiting could let the reply replace the text.
        EXPECT_EQ(hudText(page->view()), "获取分享内容");
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kShare) == shares + 1; }));
        // Looks through the whole window, as the outcome may be shown outside the page's view. The
        // output after it tells on failure how far the share got.
        ASSERT_TRUE(pumpUntil([&] { return anyHud(window.get()) == c.toast; }))
            << anyHud(window.get()).toStdString() << " / " << hudText(page->view()).toStdString() << " sent "
            << sdk::WeChatApi::sentMessages().size() << " launched "
            << sdk::OutsideApps::shared().launchedRequests().size();
    }
    // The last case left the app uninstalled; it is put back so that the server's refusal is the
    // only reason left for the failure.
    sdk::OutsideApps::shared().setInstalled("wechat", true);
    server.setReplyCode(kShare, 400, "组队不存在");
    ASSERT_TRUE(tap(page->menuView()->shareBtn()));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "组队不存在"; }));
}

TEST_F(TeamPagesTest, ATeamWithoutADescriptionShowsAnEmptyOne)
{
    // The server sends no describe key at all for this team, so the label must turn an absent
    // value into an empty text.
    auto *page = openDetail("5602");
    auto *text = page->listTableView()->findChild<QVTeamMakeDetailTextCell *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->contentLabel()->text(), "");
}

TEST_F(TeamPagesTest, MainBlockTapsOpenPicturesMembersAndTheRoute)
{
    auto *page = openDetail("5001");
    auto *cell = page->listTableView()->findChild<QVTeamMakeDetailCell *>();
    ASSERT_NE(cell, nullptr);
    // Called directly instead of by a tap, since the point is which page opens and with what.
    cell->clickStadiumPicView();
    auto *viewer = top<QVPhotoPreviewChooseController>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->currentModelIndex(), 0);
    EXPECT_EQ(viewer->modelArray().size(), 1);
    nav->popViewController(false);
    // The strip as a finger presses it: on its avatars.
    tapInWindow(cell->memberView());
    auto *members = top<QVTeamMakeMemberController>();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->dataList().size(), 3u);
    nav->popViewController(false);
    cell->clickNavigationBtn();
    auto *route = top<QVMapNavigateController>();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->mapTitle(), "天鹅湖羽毛球馆");
    // The coordinates go through float, so the expected value does too. Near 31.8 neighbouring
    // floats are about 0.000002 apart, far more than EXPECT_DOUBLE_EQ allows, and a plain 31.8163
    // would not match.
    EXPECT_DOUBLE_EQ(route->destinationCoordinate().latitude, double(31.816300f));
    EXPECT_DOUBLE_EQ(route->destinationCoordinate().longitude, double(117.233500f));
}

TEST_F(TeamPagesTest, DetailStatesOnScreen)
{
    signIn(kUser);
    // The user's own sign-up in 5603, an open team.
    devserver::addTeamMember(server, "5603", {kUser, 1, 0, false, "800001"});
    struct Case {
        QString id;
        std::optional<QString> date;
        QString shot;
    };
    for (const Case &c :
         {Case{"5202", QString(""), "team-detail-full"}, Case{"5603", QString(""), "team-detail-joined"},
          Case{"5601", std::nullopt, "team-detail-booked"},
          Case{"5002", QString("2026-03-20"), "team-detail-nomore"}}) {
        auto *page = openDetail(c.id, c.date);
        // An unset date is expected on the wire as the clock's day, an empty one as empty. This
        // makes sure that the last list request belongs to this page and not to the one before.
        ASSERT_TRUE(pumpUntil(
            [&] { return server.lastRequest(kList)->param("date") == c.date.value_or("2026-03-02"); }));
        pumpEvents();
        if (c.id == "5603") {
            EXPECT_EQ(page->menuView()->joinBtn()->title(), "已加入");
            EXPECT_FALSE(page->menuView()->joinBtn()->isEnabled());
        }
        if (c.id == "5202")
            EXPECT_EQ(page->menuView()->fullBtn()->title(), "组队已满");
        // No other team is offered on that day, so only the section of the team itself remains.
        if (c.id == "5002")
            EXPECT_EQ(page->listTableView()->numberOfSections(), 1);
        shot(c.shot);
        nav->popViewController(false);
    }
}

// ---- Teams tab -------------------------------------------------------------------------

TEST_F(TeamPagesTest, AnEmptyDayListFetchesTheHomeDataFirst)
{
    // SetUp emptied the day list, so the tab cannot build its date strip yet and fetches the home
    // data before it asks for teams.
    auto *tab = new QVTeamMakeController;
    nav->pushViewController(tab, false);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 1; }));
    EXPECT_EQ(server.requestCount(kIndex), 1);
    EXPECT_EQ(server.lastRequest(kIndex)->param("date"), "2026-03-02");
    EXPECT_FALSE(QVAccountManager::allDateList().empty());
    ASSERT_EQ(tab->dateList().size(), 8u) << "the all-days item and seven days";
    EXPECT_TRUE(tab->dateList().front()->isAll());
    EXPECT_EQ(tab->currentDateItem(), tab->dateList().front());
    const auto req = server.lastRequest(kList);
    // The item for all days is current at first and sends an empty date.
    EXPECT_EQ(req->param("date"), "");
    EXPECT_EQ(req->param("ball_id"), "1");
    EXPECT_EQ(req->param("page"), "1");
    EXPECT_EQ(req->param("limit"), "20");
    ASSERT_TRUE(pumpUntil([&] { return tab->dataList().size() == 20; }));
    // The value is the page to ask for next: a full page of 20 moved it from 1 to 2.
    EXPECT_EQ(tab->mParamers().value("page"), "2");
    EXPECT_TRUE(tab->footerInstalled());
    pumpEvents();
    shot("teams-list");
    // Page 2 is short: "page" stays and the footer says there is no more.
    tab->listTableView()->scrollToRow(platform::IndexPath{0, 19},
                                      platform::TableView::ScrollPosition::Bottom);
    ASSERT_TRUE(pumpUntil([&] { return tab->footerNoMoreData(); }));
    EXPECT_EQ(server.lastRequest(kList)->param("page"), "2");
    EXPECT_GT(tab->dataList().size(), 20u);
    EXPECT_EQ(tab->mParamers().value("page"), "2");
}

TEST_F(TeamPagesTest, NoBadmintonSendsNoSportAndCurrentChipsSendNothing)
{
    knowHomeData();
    // Takes badminton out of the known sports after the home data is in, so the tab finds no sport
    // to start with.
    auto balls = QVAccountManager::allBallList();
    std::vector<std::shared_ptr<QVBaseBallItem>> noBadminton;
    for (const auto &b : balls)
        if (!b->isBadminton())
            noBadminton.push_back(b);
    QVAccountManager::sharedAccountManager().setAllBallList(noBadminton);
    auto *tab = new QVTeamMakeController;
    nav->pushViewController(tab, false);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 1; }));
    EXPECT_EQ(server.requestCount(kIndex), 1) << "only knowHomeData's";
    // With no current sport the key is left out, which asks for teams of any sport.
    EXPECT_FALSE(server.lastRequest(kList)->params.contains("ball_id"));
    EXPECT_EQ(tab->currentBallItem(), nullptr);
    // Picking a sport filters by it; picking it again sends nothing.
    tab->headerView()->selectItem(0);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 2; }));
    EXPECT_EQ(server.lastRequest(kList)->param("ball_id"), noBadminton[0]->ballId());
    // Chooses the current sport again, and the next line the current day. Neither may send
    // anything, which shows in the count being 3 further down: set-up, sport and one change of
    // day.
    tab->headerView()->selectItem(0);
    // A day: the strip's tap on another day; the current one sends nothing.
    tab->dateView()->didSelectItem(tab->dateView()->dateCollectionView(), platform::IndexPath::forItem(0, 0));
    // The arguments are item and section, so this is the fourth chip of the strip.
    tab->dateView()->didSelectItem(tab->dateView()->dateCollectionView(), platform::IndexPath::forItem(3, 0));
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 3; }));
    EXPECT_EQ(server.lastRequest(kList)->param("date"), tab->dateList()[3]->reqKey());
    EXPECT_EQ(server.lastRequest(kList)->param("page"), "1");
    tab->dateView()->didSelectItem(tab->dateView()->dateCollectionView(), platform::IndexPath::forItem(3, 0));
    // Gives a request wrongly sent by the repeated tap the chance to go out before the count is
    // checked again.
    pumpEvents();
    EXPECT_EQ(server.requestCount(kList), 3);
    ASSERT_TRUE(pumpUntil([&] { return tab->dataList().empty(); })) << "no basketball teams";
    shot("teams-empty");
}

TEST_F(TeamPagesTest, ALoginGoesBackToBadmintonKeepsTheDayAndTakesLocationAsOfThen)
{
    knowHomeData();
    auto *tab = new QVTeamMakeController;
    nav->pushViewController(tab, false);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 1; }));
    EXPECT_FALSE(server.lastRequest(kList)->params.contains("longitude"));
    tab->dateView()->didSelectItem(tab->dateView()->dateCollectionView(), platform::IndexPath::forItem(2, 0));
    tab->headerView()->selectItem(2);
    // Three requests by now: the set-up, the change of day and the change of sport.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 3; }));
    // A city known now reaches neither a pull-down nor a day change...
    QVLocationManager::shared().cacheUserLocationInfo("安徽省", "合肥市", "天鹅湖", 31.8206, 117.2272);
    tab->refreshList();
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 4; }));
    EXPECT_FALSE(server.lastRequest(kList)->params.contains("longitude"));
    // ...but the next set-up.
    signIn(kUser);
    // This makes the tab set itself up again: the sport returns to badminton, the chosen day
    // stays, the page starts from 1 and the location is read anew.
    platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 5; }));
    const auto req = server.lastRequest(kList);
    EXPECT_EQ(req->param("ball_id"), "1");
    EXPECT_EQ(req->param("date"), tab->dateList()[2]->reqKey());
    EXPECT_EQ(req->param("page"), "1");
    EXPECT_EQ(req->param("city_id"), QVLocationManager::shared().cityId());
    EXPECT_FALSE(req->param("longitude").isEmpty());
    // The sport picked earlier was item 2. Were its mark not taken off when badminton is marked
    // again, two chips would be selected.
    int selected = 0;
    for (const auto &b : tab->ballList())
        selected += b->selected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(tab->currentBallItem()->isBadminton());
}

TEST_F(TeamPagesTest, TheDayAskedForIsTheDayTheStripShows)
{
    knowHomeData();
    const auto days = QVAccountManager::allDateList();
    struct Case {
        int marked; // the day the home page's strip marked; -1 none
        int current;
    };
    for (const Case &c : {Case{3, 3}, Case{-1, 0}}) {
        // The day items are shared between the home page and the tab, and the tab marks them too,
        // so the marks are set afresh for each case.
        for (size_t i = 0; i < days.size(); ++i)
            days[i]->setSelected(int(i) == c.marked);
        const int lists = server.requestCount(kList);
        auto *tab = new QVTeamMakeController;
        nav->pushViewController(tab, false);
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == lists + 1; }));
        // The same objects are expected, not equal copies. With no day marked, the tab takes the
        // first item and marks it itself.
        EXPECT_EQ(tab->currentDateItem(), days[size_t(c.current)]);
        EXPECT_EQ(tab->dateView()->selectDateItem(), tab->currentDateItem());
        EXPECT_TRUE(days[size_t(c.current)]->selected());
        EXPECT_EQ(server.lastRequest(kList)->param("date"), days[size_t(c.current)]->reqKey());
        nav->popViewController(false);
    }
}

TEST_F(TeamPagesTest, AHeldReplyIsDroppedAfterADayChange)
{
    knowHomeData();
    server.setDelay(kList, 0.3);
    auto *tab = new QVTeamMakeController;
    nav->pushViewController(tab, false);
    // The first request must be at the server before the delay is lifted; it is then held for 0.3
    // seconds while the one for the new day is answered at once.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kList) == 1; }));
    server.clearScript(kList);
    tab->dateView()->didSelectItem(tab->dateView()->dateCollectionView(), platform::IndexPath::forItem(1, 0));
    ASSERT_TRUE(pumpUntil([&] { return tab->droppedReplies() == 1; }));
    pumpEvents();
    // Item 0 stands for all days, so item 1 is today. A team of another day here would have come
    // from the dropped reply.
    for (const auto &t : tab->dataList())
        EXPECT_EQ(QVDateHelper::dateWithTimestamp(t->startTime(), 1), "2026-03-02");
    // Today's list is shorter than a page, so the value stays at 1. Had the held reply with its
    // full page been counted, it would be 2.
    EXPECT_EQ(tab->mParamers().value("page"), "1");
}

TEST_F(TeamPagesTest, CardButtonsOpenTheDetailWithTheDayAndTheJoinPage)
{
    knowHomeData();
    auto *tab = new QVTeamMakeController;
    nav->pushViewController(tab, false);
    ASSERT_TRUE(pumpUntil([&] { return !tab->dataList().empty(); }));
    pumpEvents();
    auto *card = tab->listTableView()->findChild<QVTeamMakeListCell *>("teamCard_0");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(tap(card->joinBtn()));
    pumpEvents();
    EXPECT_NE(nav->presentedViewController(), nullptr) << "the login";
    // The login is only dismissed here; signing in is done by the helper, and the same button is
    // then tapped again.
    nav->dismissViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return !nav->presentedViewController(); }));
    signIn(kUser);
    ASSERT_TRUE(tap(card->joinBtn()));
    auto *join = top<QVTeamMakeJoinController>();
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->detailItem(), tab->dataList().front());
    nav->popViewController(false);
    pumpEvents();
    // Looked up again, because the list may have rebuilt its cards while the join page was on top.
    card = tab->listTableView()->findChild<QVTeamMakeListCell *>("teamCard_0");
    ASSERT_TRUE(tap(card->detailBtn()));
    auto *detail = top<QVTeamMakeDetailController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->teamId(), tab->dataList().front()->teamId());
    // The empty date of the all-days item is handed on as a set value. Left unset, it would make
    // the detail page ask for today's teams instead.
    EXPECT_EQ(detail->reqDate(), std::optional<QString>(QString("")));
}

TEST_F(TeamPagesTest, FailuresShowTheirPlaceholdersAndRetry)
{
    // Gives null when the host has no container and also when the container holds no
    // QVPlaceholderView, since qobject_cast passes null through. A null result thus means that no
    // such placeholder is up.
    auto placeholder = [](QWidget *host) -> QVPlaceholderView * {
        auto *box = UIViewQVPlaceholderView::wp_placeholderContainer(host);
        return box ? qobject_cast<QVPlaceholderView *>(box->placeHolderView()) : nullptr;
    };
    // The home data fails: the page says why; its button fetches again.
    server.setReplyCode(kIndex, 500, "服务器繁忙");
    auto *tab = new QVTeamMakeController;
    nav->pushViewController(tab, false);
    ASSERT_TRUE(pumpUntil([&] { return placeholder(tab->view()) != nullptr; }));
    EXPECT_EQ(placeholder(tab->view())->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(placeholder(tab->view())->titleLabel()->text(), "服务器繁忙");
    // The list is built only when the home data is known, so the failure has to be shown over the
    // whole page.
    EXPECT_EQ(tab->listTableView(), nullptr);
    server.clearScript(kIndex);
    // A fresh team load fails next: the list says why.
    server.setReplyCode(kList, 500, "列表加载失败");
    ASSERT_TRUE(tap(placeholder(tab->view())->expandBtn()));
    // The placeholder moves with the failure: now it covers the list, while the page's own is gone
    // and the strip and sports remain usable.
    ASSERT_TRUE(pumpUntil([&] { return tab->listTableView() && placeholder(tab->listTableView()); }));
    EXPECT_EQ(placeholder(tab->view()), nullptr);
    EXPECT_EQ(placeholder(tab->listTableView())->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(placeholder(tab->listTableView())->titleLabel()->text(), "列表加载失败");
    server.clearScript(kList);
    ASSERT_TRUE(tap(placeholder(tab->listTableView())->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return tab->dataList().size() == 20; }));
    EXPECT_EQ(placeholder(tab->listTableView()), nullptr);

    // An unknown team: the detail page says so over its view; its button loads again.
    server.setReplyCode(kDetail, 400, "组队不存在");
    auto *page = new QVTeamMakeDetailController;
    page->setTeamId("9");
    nav->pushViewController(page, false);
    // The type is part of the wait, so a placeholder of another type does not end it.
    ASSERT_TRUE(pumpUntil([&] {
        return placeholder(page->view()) && placeholder(page->view())->type() == QVPlaceholderTypeNoNetwork;
    }));
    EXPECT_EQ(placeholder(page->view())->titleLabel()->text(), "组队不存在");
    EXPECT_EQ(page->listTableView(), nullptr);
    server.clearScript(kDetail);
    // The button loads whatever id the page holds at that moment, so the same page can go on to a
    // team that exists.
    page->setTeamId("5001");
    ASSERT_TRUE(tap(placeholder(page->view())->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return page->detailItem() && !placeholder(page->view()); }));
    EXPECT_NE(page->listTableView(), nullptr);
}

TEST_F(TeamPagesTest, UnusableDataShowsTheFailureAndKeepsNothing)
{
    auto placeholder = [](QWidget *host) -> QVPlaceholderView * {
        auto *box = UIViewQVPlaceholderView::wp_placeholderContainer(host);
        return box ? qobject_cast<QVPlaceholderView *>(box->placeHolderView()) : nullptr;
    };
    const QJsonObject team{{"team_id", "5001"}, {"team_name", "队"}};
    QList<vesmar::test::MalformedData> lists =
        vesmar::test::malformed(QJsonObject{{"list", QJsonArray{team}}}, "list");
    // One null beside a usable team: the whole reply is refused, and the good entry is not kept
    // either.
    lists.append({"a list with a null entry", QJsonObject{{"list", QJsonArray{team, QJsonValue()}}}});
    for (const auto &c : lists) {
        SCOPED_TRACE("list: " + c.name.toStdString());
        // The handler stays installed after this statement, so it captures its own copy of the
        // value and not the loop's reference.
        const QJsonValue data = c.data;
        server.setHandler(kList, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *tab = new QVTeamMakeController;
        nav->pushViewController(tab, false);
        // The first tab must fetch the home data before it has a list, so the list is waited for
        // before its placeholder is asked for.
        ASSERT_TRUE(pumpUntil([&] { return tab->listTableView() && placeholder(tab->listTableView()); }));
        EXPECT_EQ(placeholder(tab->listTableView())->type(), QVPlaceholderTypeNoNetwork);
        EXPECT_EQ(placeholder(tab->listTableView())->titleLabel()->text(), ReplyData::kUnusableText);
        EXPECT_TRUE(tab->dataList().empty());
        nav->popViewController(false);
    }
    // Puts the server's normal list back, so that from here on the detail reply is the only
    // unusable one.
    server.removeHandler(kList);
    for (const auto &c : vesmar::test::malformedRecords()) {
        SCOPED_TRACE("detail: " + c.name.toStdString());
        const QJsonValue data = c.data;
        server.setHandler(kDetail, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        auto *page = new QVTeamMakeDetailController;
        page->setTeamId("5001");
        nav->pushViewController(page, false);
        ASSERT_TRUE(pumpUntil([&] {
            return placeholder(page->view()) &&
                   placeholder(page->view())->type() == QVPlaceholderTypeNoNetwork;
        }));
        EXPECT_EQ(placeholder(page->view())->titleLabel()->text(), ReplyData::kUnusableText);
        EXPECT_EQ(page->detailItem(), nullptr);
        EXPECT_EQ(page->listTableView(), nullptr);
        nav->popViewController(false);
    }
}

// ---- Server ----------------------------------------------------------------------------

TEST_F(TeamPagesTest, ServerListsOpenTeamsOfTheDayBySportAndStartTwentyAPage)
{
    // A limit of 100 brings the whole list in one reply, which serves below as the total for the
    // two pages.
    const auto all = call(kList, {{"date", ""}, {"ball_id", "1"}, {"limit", "100"}});
    ASSERT_EQ(all.status, 0u);
    const QJsonArray teams = all.data["list"].toArray();
    // More than 20 are needed for a second page to hold anything; page 1 and page 2 together equal
    // the total only while it is at most 40.
    EXPECT_GE(teams.size(), 28);
    qint64 last = 0;
    for (const QJsonValue &t : teams) {
        EXPECT_EQ(t["ball_id"].toString(), "1");
        EXPECT_NE(t["status"].toInt(), 2) << "cancelled teams are not open";
        const qint64 start = t["s_time"].toString().toLongLong();
        // Equal start times are allowed; only a step back in time fails.
        EXPECT_GE(start, last) << "by start time";
        last = start;
    }
    // Sent without a limit, which shows that the server falls back to 20 a page.
    const auto page1 = call(kList, {{"date", ""}, {"ball_id", "1"}, {"page", "1"}});
    const auto page2 = call(kList, {{"date", ""}, {"ball_id", "1"}, {"page", "2"}});
    EXPECT_EQ(page1.data["list"].toArray().size(), 20);
    EXPECT_EQ(page1.data["list"].toArray().size() + page2.data["list"].toArray().size(), teams.size());
    const auto day = call(kList, {{"date", "2026-03-04"}, {"ball_id", "1"}});
    ASSERT_FALSE(day.data["list"].toArray().isEmpty());
    for (const QJsonValue &t : day.data["list"].toArray())
        EXPECT_EQ(QVDateHelper::dateWithTimestamp(t["s_time"].toString(), 1), "2026-03-04");
    // Each set has one bad value, so a refusal can be put down to it. Limits of 0 and 101 are
    // refused, while 100 was accepted above.
    for (const Params &p : {Params{{"date", "03/04"}}, Params{{"page", "0"}}, Params{{"page", "x"}},
                            Params{{"limit", "0"}}, Params{{"limit", "101"}}, Params{{"longitude", "东"}}}) {
        const auto a = call(kList, p);
        EXPECT_EQ(a.code, devserver::kCodeBadParams) << p.firstKey().toStdString();
    }
    // A request with a full location must be accepted; its order and contents are not checked.
    const auto located = call(kList, {{"date", ""},
                                      {"longitude", "117.227267"},
                                      {"latitude", "31.82"},
                                      {"province_id", "12"},
                                      {"city_id", "1201"}});
    EXPECT_EQ(located.status, 0u);
}

TEST_F(TeamPagesTest, ServerDetailAndShareCard)
{
    // An unknown id is answered as a bad parameter with a message of its own, not with an empty
    // team.
    const auto unknown = call(kDetail, {{"team_id", "9"}});
    EXPECT_EQ(unknown.code, devserver::kCodeBadParams);
    EXPECT_EQ(unknown.msg, "组队不存在");
    const auto booked = call(kDetail, {{"team_id", "5601"}});
    EXPECT_EQ(booked.data["place_id"].toString(), "1");
    EXPECT_EQ(booked.data["place_name"].toString(), "1号场");
    EXPECT_FALSE(booked.data["pt_code"].toString().isEmpty());
    EXPECT_FALSE(booked.data["gym_gallery"].toArray().isEmpty());
    EXPECT_FALSE(booked.data["refund_cfg_text"].toString().isEmpty());
    // Without a booked court the id is "0", and a missing description means that the key is
    // absent, not empty.
    EXPECT_EQ(call(kDetail, {{"team_id", "5602"}}).data["place_id"].toString(), "0");
    EXPECT_FALSE(call(kDetail, {{"team_id", "5602"}}).data.toObject().contains("describe"));
    EXPECT_FALSE(booked.data.toObject().contains("my_apply")) << "signed out";

    // The detail can be read signed out, as the calls above show, but the share card cannot.
    EXPECT_EQ(call(kShare, {{"team_id", "5001"}}).code, devserver::kCodeNotLoggedIn);
    signIn(kUser);
    EXPECT_FALSE(call(kDetail, {{"team_id", "5601"}}).data.toObject().contains("my_apply")) << "not joined";
    // Adds the user to the team directly on the server, so the next detail call is the first to
    // carry my_apply and to turn can_join off.
    devserver::addTeamMember(server, "5601", {kUser, 1, 0, false, "800001"});
    const auto mine = call(kDetail, {{"team_id", "5601"}});
    EXPECT_EQ(mine.data["my_apply"]["state"].toInt(), 1);
    EXPECT_EQ(mine.data["can_join"].toInt(), 0) << "a second sign-up is refused";
    const auto share = call(kShare, {{"team_id", "5001"}});
    ASSERT_EQ(share.status, 0u);
    EXPECT_EQ(share.data["title"].toString(), "周三晚羽毛球畅打｜天鹅湖羽毛球馆");
    EXPECT_EQ(share.data["path"].toString(), "pages/team/detail?team_id=5001");
    // The picture's address is built on the base URL of the running test server, so it cannot be
    // compared with a fixed text.
    EXPECT_EQ(share.data["imageUrl"].toString(), server.httpBaseUrl() + "/images/team_share.png");
    EXPECT_FALSE(share.data["webpageUrl"].toString().isEmpty());
    EXPECT_EQ(call(kShare, {{"team_id", "9"}}).msg, "组队不存在");
}
