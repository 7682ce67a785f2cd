/*
 * Checks the team-order feature with GoogleTest, from JSON records through the order card and the
 * paged lists to the detail page. Record and card tests build an item from hand-made JSON and read
 * it back directly; the page tests push real controllers and wait until the server has seen a
 * request or the page has applied a reply. List replies come either from a scripted handler or
 * from the local server's seeded orders, and the flow tests then ask that server what state an
 * action left behind. The test clock and the signed-in session are shared by the whole process, so
 * tests that change them put them back or rely on their fixture to do so. A page's id, state and
 * callbacks are set before it is pushed, because the first request follows the push.
 */
#include "core/account/QVAccountManager.h"
#include "core/account/QVNotificationNames.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "orders/OrdersTestSupport.h"
#include "orders/QVComplainController.h"
#include "photopicker/QVPhotoPreviewChooseController.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "sdk/OutsideApps.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/organize/QVTeamOrderContainerController.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "teams/organize/QVTeamOrderDetailInfoCell.h"
#include "teams/organize/QVTeamOrderListCell.h"
#include "teams/organize/QVTeamOrderListController.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/list/QVCourtOrderDetailCourtCell.h"
#include "ui/list/QVCourtOrderDetailStadiumCell.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <cmath>

using booking_test::hudText;
using orders_test::kFixtureUser;
using vesmar::test::pumpUntil;

namespace {

// These method names are used both to script replies and to count or read the requests that
// arrived, so a handler and its checks must use the same constant.
const QString kOrders = QStringLiteral("vm.member.team.order");
const QString kDetail = QStringLiteral("vm.member.team.orderDetail");

// Whole seconds of the test clock. The JSON carries times as integer strings, so flooring here
// keeps differences such as 754 or 86399 seconds exact.
qint64 nowWhole()
{
    return qint64(std::floor(platform::Clock::now()));
}

// A null `uid` leaves the key out, while an empty one writes `"uid": ""`. The membership test
// needs both forms, so the check is `isNull()` and not `isEmpty()`.
QJsonObject memberJson(const QString &uid, bool leader, const QString &phone = QString())
{
    QJsonObject m{{"nickname", "球友" + uid}, {"is_leader", leader ? 1 : 0}, {"phone", phone}};
    if (!uid.isNull())
        m.insert("uid", uid);
    return m;
}

// An order of a state; the leader is `leaderUid`.
QJsonObject orderJson(int state, const QString &leaderUid = "9001", const QString &codes = "8801,8802")
{
    // Read once, so start, end and payment deadline are measured from the same second.
    const qint64 t = nowWhole();
    // The defaults fit together: two members match one man and one woman, the game starts in an
    // hour and lasts one more, and the deadline of 754 seconds shows as 12:34. Several tests rely
    // on these numbers, so a change here moves their expected texts.
    return QJsonObject{
        {"tm_id", "700900"},
        {"team_id", "5900"},
        {"s_time", QString::number(t + 3600)},
        {"e_time", QString::number(t + 7200)},
        {"gym_name", "天鹅湖羽毛球馆"},
        {"ball_name", "羽毛球"},
        {"place_name", "3号场"},
        {"pt_code", codes},
        {"supplies", 2},
        {"state", state},
        {"state_name", "待付款"},
        {"pay_deadline", QString::number(t + 754)},
        {"pay_amount", "50.00"},
        {"number_boy", 1},
        {"number_girl", 1},
        {"members", QJsonArray{memberJson(leaderUid, true, "13800000001"), memberJson("9002", false)}}};
}

// The session owns the signed-in user: QVCurrentUser asks it once an account was set.
void setSignedInUid(int uid)
{
    // Both places that hold the user are written. With 0 the account is cleared and the function
    // returns, so no account with uid 0 is ever stored.
    QVCurrentUser::setUid(uid);
    if (uid == 0) {
        QVAccountManager::sharedAccountManager().clearAccountInfo();
        return;
    }
    auto account = std::make_shared<QVAccount>();
    account->uid = uid;
    account->sessionId = QStringLiteral("test-session");
    QVAccountManager::sharedAccountManager().setAccount(account);
}

// Goes through the record's own JSON mapper, so each test that uses it also covers how the keys
// are read.
std::shared_ptr<QVTeamOrderListItem> item(const QJsonObject &o)
{
    return QVTeamOrderListItem::jsonMapper().fromJson(o);
}

// Keeps the order of `actionButtons()`, so comparing with a list checks the buttons' positions as
// well as their words.
QStringList titles(const QVTeamOrderListCell &cell)
{
    QStringList out;
    for (auto *b : cell.actionButtons())
        out << b->title();
    return out;
}

// `isVisibleTo(root)` asks whether the widget would show if `root` did, so the answer does not
// depend on the window being on screen. A placeholder that is still in the tree but hidden is
// skipped, and null means none is shown.
QVPlaceholderView *placeholder(QWidget *root)
{
    for (auto *p : root->findChildren<QVPlaceholderView *>())
        if (p->isVisibleTo(root))
            return p;
    return nullptr;
}

} // namespace

// The record: keys, derived texts and the viewer flags.
TEST(TeamOrderRecordTest, KeysAndDerivedValues)
{
    // `state_name` wins when both keys are present; `order_state_name` is read only as the
    // fallback.
    auto both = item({{"state_name", "甲"}, {"order_state_name", "乙"}});
    EXPECT_EQ(both->statusName(), "甲");
    EXPECT_EQ(item({{"order_state_name", "乙"}})->statusName(), "乙");

    // The sizes lie around the limit of seven. Six members give six entries, the last an ordinary
    // one; seven give seven with the last marked as "more"; nine are cut to seven, again ending in
    // "more".
    for (int n : {6, 7, 9}) {
        QJsonArray members;
        for (int i = 0; i < n; ++i)
            members.append(memberJson(QString::number(9000 + i), i == 0));
        auto o = item({{"members", members}});
        const auto shown = o->displayMembersList();
        ASSERT_EQ(shown.size(), size_t(n < 7 ? n : 7)) << n;
        EXPECT_EQ(shown.back()->isMore(), n >= 7) << n;
        EXPECT_EQ(shown.front(), o->membersList().front()) << "the same member records";
        // Asking a second time must return the very same last entry, so the "more" entry is not
        // built anew on each call.
        EXPECT_EQ(o->displayMembersList().back(), shown.back()) << "kept";
    }

    // No member array is given here, so the total of 4 can only be 3 + 1 from the two number keys.
    // With both keys missing they count as 0.
    auto counts = item({{"number_boy", 3}, {"number_girl", 1}});
    EXPECT_EQ(counts->memberInfoText(), "4人(男3名，女1名)");
    EXPECT_EQ(counts->detailMemberInfoText(), "(男3名，女1名)");
    EXPECT_EQ(item({})->memberInfoText(), "0人(男0名，女0名)");

    // Tomorrow, 4 May, 19:00 to 21:00, seen on 3 May.
    const QTimeZone zone("Asia/Shanghai");
    // The clock is shared with the other tests, so its value is kept and put back at the end. The
    // check in between is an EXPECT, which does not leave the function, so the restore still runs
    // when it fails.
    const double saved = platform::Clock::now();
    platform::Clock::setNow(double(QDateTime(QDate(2026, 5, 3), QTime(10, 0), zone).toSecsSinceEpoch()));
    // The zone is fixed because the expected text holds local wall time: 19:00 plus 7200 seconds
    // is 21:00, whatever zone the machine uses.
    const qint64 start = QDateTime(QDate(2026, 5, 4), QTime(19, 0), zone).toSecsSinceEpoch();
    auto timed = item({{"s_time", QString::number(start)}, {"e_time", QString::number(start + 7200)}});
    EXPECT_EQ(timed->displayTime(), "明天 5月4日 19:00-21:00");
    platform::Clock::setNow(saved);
}

TEST(TeamOrderRecordTest, LeaderAndMembershipByTheSignedInUid)
{
    struct Case {
        int me;
        QString memberUid; // null: no "uid" key
        bool leads, imLeader, isJoined;
    };
    const Case cases[] = {
        {0, QString(), true, false, false}, {0, "0", true, false, false},  {0, "", true, false, false},
        {7, "7", true, true, true},         {7, "7", false, false, true},  {7, "9001", true, false, false},
        {7, QString(), true, false, false}, {7, "7abc", true, true, true}, // leading digits, as the server's
                                                                           // text
    };
    // Signed out, the viewer's uid is 0, and a missing, empty or "0" member uid would equal it if
    // both were simply compared as numbers. The first three rows demand false there, so a
    // signed-out viewer is neither leader nor member.
    for (const Case &c : cases) {
        setSignedInUid(c.me);
        auto o = item({{"members", QJsonArray{memberJson(c.memberUid, c.leads)}}});
        // Being the leader needs both the matching uid and the leader flag: uid 7 without the flag
        // has joined but does not lead, and a flagged 9001 does not make user 7 the leader.
        EXPECT_EQ(o->imLeader(), c.imLeader) << c.me << " " << c.memberUid.toStdString();
        EXPECT_EQ(o->isJoined(), c.isJoined) << c.me << " " << c.memberUid.toStdString();
    }
    setSignedInUid(7);
    // With no member flagged as leader the result is null; the first member is not taken instead,
    // so callers have to handle null.
    EXPECT_EQ(item({{"members", QJsonArray{memberJson("7", false)}}})->leaderItem(), nullptr);
    setSignedInUid(0);
}

// One cell serves a whole test and is filled again and again, as a reused table cell would be.
// GoogleTest builds a new fixture for each test, so no cell state passes from one test to the
// next.
class TeamOrderCardTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, so the signed-in user does not leak into the
    // next test.
    void TearDown() override { setSignedInUid(0); }
    QVTeamOrderListCell cell;
};

// State × leader → buttons, code tag and status line; the complaint window by the second.
TEST_F(TeamOrderCardTest, StatesChooseButtonsAndTags)
{
    setSignedInUid(int(kFixtureUser));
    const qint64 t = nowWhole();
    const QString me = QString::number(kFixtureUser);
    // One row gives the order's state, the leader's uid, the codes and the end time, followed by
    // what the card must show: the button titles in order, whether the code tag is visible and
    // whether the status line is.
    struct Case {
        const char *name;
        int state;
        QString leader, codes;
        qint64 end; // "e_time" from now
        QStringList buttons;
        bool codeTag, status;
    };
    // The two window rows differ by one second: an order that ended 86399 seconds ago can still be
    // complained about, one that ended 86400 seconds ago cannot. The code tag needs both a code
    // and state 1 or 2, so states 3 to 6 hide it although a code is present. State 9 stands for a
    // value the card does not know: no buttons, but the status text still shows.
    const Case cases[] = {
        {"not started, leader", 1, me, "8801", 3600, {"退出组队", "开场码"}, true, false},
        {"not started, member", 1, "9001", "8801", 3600, {"退出组队"}, true, false},
        {"not started, no code", 1, "9001", "", 3600, {"退出组队"}, false, false},
        {"on going, window open", 2, "9001", "8801", -86399, {"投诉"}, true, true},
        {"on going, window closed", 2, "9001", "8801", -86400, {}, true, true},
        {"on going, not over", 2, "9001", "", 600, {"投诉"}, false, true},
        // Beyond 2038: 32-bit seconds would wrap and close the window.
        {"on going, far end", 2, "9001", "", 4102444800LL - t, {"投诉"}, false, true},
        {"unpaid", 6, "9001", "8801", 3600, {"取消组队", "继续支付"}, false, true},
        {"to evaluate", 3, me, "8801", -90000, {}, false, true},
        {"cancelled", 4, me, "8801", 3600, {}, false, true},
        {"refunded", 5, me, "8801", 3600, {}, false, true},
        {"unknown", 9, me, "8801", 3600, {}, false, true},
    };
    // The same cell takes the rows one after another, so a button or tag left over from the row
    // before would fail the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject o = orderJson(c.state, c.leader, c.codes);
        o.insert("e_time", QString::number(t + c.end));
        // A made-up state text shows that the label takes its words from the record and not from a
        // table keyed by the state number.
        o.insert("state_name", "某状态");
        cell.configList(item(o));
        EXPECT_EQ(titles(cell), c.buttons);
        EXPECT_EQ(!cell.numberContainerView()->isHidden(), c.codeTag);
        EXPECT_EQ(!cell.statusLabel()->isHidden(), c.status);
        // Only states 1 and 6 keep the court name white; the others, the unknown 9 included, are
        // grey.
        const bool grey = c.state != 1 && c.state != 6;
        EXPECT_EQ(cell.siteLabel()->textColor(), grey ? Theme::textLightGrayColor() : QColor(Qt::white));
        if (c.state == 2 && c.codeTag)
            EXPECT_EQ(cell.numberLabel()->textColor(), Theme::textLightGrayColor());
        // State 6 is left out because its label also carries the running countdown, so it does not
        // equal the bare state text.
        if (c.status && c.state != 6)
            EXPECT_EQ(cell.statusLabel()->text(), "某状态");
    }
}

// An unpaid card days ahead: the long date line stays whole and its supply tag ends before
// the countdown on the right instead of running under it.
TEST_F(TeamOrderCardTest, TheSupplyTagStopsBeforeTheStateText)
{
    setSignedInUid(int(kFixtureUser));
    QJsonObject o = orderJson(6);
    // Four days ahead gives the date line its long form with the weekday, the case where space is
    // tightest.
    o.insert("s_time", QString::number(nowWhole() + 4 * 86400));
    o.insert("e_time", QString::number(nowWhole() + 4 * 86400 + 7200));
    o.insert("supplies", 1);
    cell.configList(item(o));
    cell.resize(355, int(QVTeamOrderListCell::heightForOrder(cell.orderItem())));
    // Layout is run by hand because the geometry is read straight afterwards, with no event loop
    // in between to trigger it.
    cell.layoutSubviews();
    // Both views must be visible first; comparing the frame of a hidden one would prove nothing.
    ASSERT_FALSE(cell.statusLabel()->isHidden());
    ASSERT_FALSE(cell.freeTagContainerView()->isHidden());
    EXPECT_TRUE(cell.dateLabel()->text().contains(QStringLiteral("星期")))
        << cell.dateLabel()->text().toStdString();
    // A label at least as wide as its natural size is not cut short.
    EXPECT_GE(cell.dateLabel()->width(), cell.dateLabel()->sizeThatFits(cell.size()).width());
    // `QRect::right()` is the last column inside the rectangle, so a strict "less than" means the
    // tag and the state text share no pixel.
    EXPECT_LT(cell.freeTagContainerView()->geometry().right(), cell.statusLabel()->geometry().left());
    // Without a state text the tag keeps its whole width.
    o.insert("state", 1);
    cell.configList(item(o));
    cell.layoutSubviews();
    ASSERT_TRUE(cell.statusLabel()->isHidden());
    EXPECT_GE(cell.freeTagLabel()->width(), cell.freeTagLabel()->sizeThatFits(cell.size()).width());
}

TEST_F(TeamOrderCardTest, LayoutFollowsTheCourtTagAndTheButtons)
{
    setSignedInUid(int(kFixtureUser));
    cell.configList(item(orderJson(1, QString::number(kFixtureUser))));
    // The height is worked out from the order alone, before any layout, and the cell is then given
    // exactly that height. The positions below therefore also check that the static height and the
    // layout agree.
    const double h = QVTeamOrderListCell::heightForOrder(cell.orderItem());
    cell.resize(345, int(h));
    cell.layoutSubviews();
    // 61 from the top. The card without a court below has its date line at 27, so the court tag
    // accounts for 26 + 8 = 34 of it.
    EXPECT_EQ(cell.dateLabel()->y(), 9 + 18 + 26 + 8);
    const auto buttons = cell.actionButtons();
    ASSERT_EQ(buttons.size(), 2);
    // Each button is 69 by 26 and ends 16 above the bottom. The first starts 15 from the left
    // edge, the second ends 15 from the right, at x = 345 - 15 - 69 = 261.
    EXPECT_EQ(buttons[0]->geometry(), QRect(15, int(h) - 16 - 26, 69, 26));
    EXPECT_EQ(buttons[1]->geometry(), QRect(345 - 15 - 69, int(h) - 16 - 26, 69, 26));
    EXPECT_EQ(cell.freeTagLabel()->text(), "免费提供羽毛球");
    EXPECT_EQ(cell.addressLabel()->text(), "羽毛球 | 天鹅湖羽毛球馆");
    EXPECT_EQ(cell.memberInfoLabel()->text(), "2人(男1名，女1名)");

    // No court, no buttons: the date line 18 below the card's top, "报名" 18 above its end.
    QJsonObject bare = orderJson(3);
    // An empty court name removes the court tag, and 0 supplies removes the supply tag. State 3
    // gives no buttons, so the height has to shrink for the missing button row too.
    bare.insert("place_name", "");
    bare.insert("supplies", 0);
    cell.configList(item(bare));
    const double bareH = QVTeamOrderListCell::heightForOrder(cell.orderItem());
    cell.resize(345, int(bareH));
    cell.layoutSubviews();
    EXPECT_TRUE(cell.siteContainerView()->isHidden());
    EXPECT_TRUE(cell.freeTagContainerView()->isHidden());
    EXPECT_EQ(cell.dateLabel()->y(), 9 + 18);
    // `QRect::bottom()` is y + height - 1, hence the + 1 to get the real lower edge.
    EXPECT_EQ(cell.memberLabel()->geometry().bottom() + 1, int(bareH) - 18);
    EXPECT_TRUE(cell.actionButtons().isEmpty());
}

TEST_F(TeamOrderCardTest, CountdownOnTheTestClock)
{
    int done = 0;
    cell.timeCountDoneBlock = [&done] { ++done; };
    // The deadline lies 754 seconds ahead, which is 12 * 60 + 34, so the first text ends in 12:34.
    cell.configList(item(orderJson(6)));
    ASSERT_NE(cell.countdownTimer(), nullptr);
    EXPECT_EQ(cell.statusLabel()->text(), "待付款12:34");
    // Moving the clock is enough: the text is read at once, with no event pumping, so the
    // countdown's tick runs inside `advance`.
    platform::Clock::advance(1);
    EXPECT_EQ(cell.statusLabel()->text(), "待付款12:33");
    // 1 + 753 = 754 seconds, exactly the deadline. At zero the label hides, the timer is gone and
    // the callback has run.
    platform::Clock::advance(753);
    EXPECT_TRUE(cell.statusLabel()->isHidden());
    EXPECT_EQ(cell.countdownTimer(), nullptr);
    // A few more seconds show that nothing ticks on after zero and the callback does not run a
    // second time.
    platform::Clock::advance(5);
    EXPECT_EQ(done, 1) << "reported once";

    // A refill with another state and a reuse both stop a running countdown.
    cell.configList(item(orderJson(6)));
    ASSERT_NE(cell.countdownTimer(), nullptr);
    // Filling the cell with state 1 has to stop the old countdown, or it would go on writing
    // unpaid text into a card that now shows another order.
    cell.configList(item(orderJson(1)));
    EXPECT_EQ(cell.countdownTimer(), nullptr);
    EXPECT_EQ(titles(cell), QStringList{"退出组队"});
    cell.configList(item(orderJson(6)));
    cell.prepareForReuse();
    // 800 seconds is past the 754 of the order just dropped, so a timer that survived the reuse
    // would raise `done` to 2.
    platform::Clock::advance(800);
    EXPECT_EQ(done, 1);

    // A deadline already gone when filled: the state text in grey, no countdown.
    QJsonObject late = orderJson(6);
    late.insert("pay_deadline", QString::number(nowWhole() - 5));
    cell.configList(item(late));
    EXPECT_EQ(cell.countdownTimer(), nullptr);
    EXPECT_FALSE(cell.statusLabel()->isHidden());
    EXPECT_EQ(cell.statusLabel()->text(), "待付款");
    EXPECT_EQ(cell.statusLabel()->textColor(), Theme::textLightGrayColor());
    // An order already past its deadline must not call the callback. On the list page that
    // callback reloads the list, so a reply that still held the expired order would cause one
    // reload after another.
    platform::Clock::advance(2);
    EXPECT_EQ(done, 1);
}

TEST_F(TeamOrderCardTest, RemainingTimeTexts)
{
    // Hours appear from 3600 seconds on: 3599 is still 59:59, while 3605 is 01:00:05. 45296 is 12
    // * 3600 + 34 * 60 + 56, and 360000 shows that the hours neither wrap at 24 nor stop at two
    // digits.
    const std::pair<qint32, QString> cases[] = {{1, "00:01"},         {59, "00:59"},      {754, "12:34"},
                                                {3599, "59:59"},      {3605, "01:00:05"}, {45296, "12:34:56"},
                                                {360000, "100:00:00"}};
    for (const auto &[s, text] : cases)
        EXPECT_EQ(QVTeamOrderListCell::countDisplayTime(s), text) << s;
}

TEST_F(TeamOrderCardTest, ButtonsReportTheShownOrder)
{
    setSignedInUid(int(kFixtureUser));
    std::vector<std::pair<QString, int>> reports;
    // Stores the order id and the action code for each click, in the order of the clicks.
    cell.clickOperateBtnBlock = [&reports](const QVTeamOrderListCell::OrderPtr &o, int code) {
        reports.emplace_back(o->orderId(), code);
    };
    QJsonObject a = orderJson(6);
    a.insert("tm_id", "1");
    cell.configList(item(a));
    for (auto *b : cell.actionButtons())
        b->click();
    // The same cell now shows another order. Its buttons must report id "2", so an order
    // remembered from the first fill would show up here.
    QJsonObject c = orderJson(1, QString::number(kFixtureUser));
    c.insert("tm_id", "2");
    cell.configList(item(c));
    for (auto *b : cell.actionButtons())
        b->click();
    // By button, the codes are 1 for "取消组队", 0 for "继续支付", 2 for "退出组队" and 4 for "开场码". They
    // follow no left-to-right order, so the numbers matter and not the positions.
    const std::vector<std::pair<QString, int>> expected = {{"1", 1}, {"1", 0}, {"2", 2}, {"2", 4}};
    EXPECT_EQ(reports, expected);
}

// The pages against a scripted list method.
class TeamOrderPagesTest : public orders_test::OrdersTest {
protected:
    // Answers the list method with `n` orders whose ids count up from 710000. The state, page and
    // limit asked for are ignored, so a second page repeats the same ids. The counts go into the
    // reply only when `red_dot` is "1", which lets a test see whether a request asked for them.
    void answer(int n,
                QJsonObject redDot = {{"unpaid", 2}, {"not_start", 0}, {"on_going", 1}, {"to_evaluated", 5}})
    {
        // Captured by value, because the handler runs later, after `answer` has returned and its
        // arguments are gone.
        server.setHandler(kOrders, [n, redDot](const devserver::Request &r) {
            QJsonArray list;
            for (int i = 0; i < n; ++i) {
                QJsonObject o = orderJson(3);
                o.insert("tm_id", QString::number(710000 + i));
                list.append(o);
            }
            QJsonObject data{{"list", list}};
            if (r.param("red_dot") == "1")
                data.insert("red_dot", redDot);
            return devserver::Reply::ok(data);
        });
    }
    // State and count callback are set before the push, so the first request already uses the
    // state and its counts are recorded. `counts` gets one entry per callback, in the order
    // unpaid, not started, ongoing, to evaluate.
    QVTeamOrderListController *openList(uint state)
    {
        openWindow();
        auto *page = new QVTeamOrderListController;
        page->setListType(state);
        page->updateCategoryCountBlock = [this](int a, int b, int c, int d) {
            counts.push_back({a, b, c, d});
        };
        nav->pushViewController(page, false);
        vesmar::test::pumpEvents();
        return page;
    }
    // The number is a running total over the page's life, not the replies since the last call.
    // Failed replies count as applied too, while stale ones are counted apart in
    // `droppedReplies()`.
    bool settle(QVTeamOrderListController *page, int n)
    {
        return pumpUntil([&] { return page->appliedReplies() >= n; });
    }
    QVTeamOrderContainerController *openPager()
    {
        openWindow();
        auto *pager = new QVTeamOrderContainerController;
        nav->pushViewController(pager, false);
        vesmar::test::pumpEvents();
        return pager;
    }
    // `dynamic_cast` turns both a null entry and a page of another type into null, so a test that
    // cannot be sure the tab's page exists has to check the result.
    QVTeamOrderListController *pageAt(QVTeamOrderContainerController *pager, int i)
    {
        return dynamic_cast<QVTeamOrderListController *>(pager->listContainerView()->list(i));
    }
};

TEST_F(TeamOrderPagesTest, PagerTabsBadgesAndSwipes)
{
    signIn(kFixtureUser);
    answer(3);
    auto *pager = openPager();
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) == 1; }));
    // A copy of the request, so the checks below keep reading the first one even if another
    // arrives.
    const auto first = *server.lastRequest(kOrders);
    EXPECT_EQ(first.param("state"), "0");
    EXPECT_EQ(first.param("page"), "1");
    EXPECT_EQ(first.param("limit"), "20");
    EXPECT_EQ(first.param("red_dot"), "1");
    EXPECT_EQ(pager->titles(), (QStringList{"全部", "待付款", "未开始", "进行中", "待评价"}));
    auto *bar = pager->categoryView();
    // The first entry belongs to "全部", which has no count of its own and stays 0; the other four
    // follow the tabs as 2, 0, 1, 5.
    ASSERT_TRUE(pumpUntil([&] { return bar->counts() == QList<int>{0, 2, 0, 1, 5}; }));
    // A tab without a count may have no badge label at all or a hidden one; the null check comes
    // first so that both read as "no badge". With 2, 0, 1, 5 only the tabs 1, 3 and 4 show one.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar->badgeLabel(i) && !bar->badgeLabel(i)->isHidden(), i == 1 || i == 3 || i == 4) << i;

    // Each tab lists its state; selecting a made tab again reloads it from page 1.
    const QString states[] = {"0", "6", "1", "2", "3"};
    // The tab order is not the order of the state numbers: the tabs ask for 0, 6, 1, 2, 3. The
    // request total must be 1 + i, that is the first page's request plus one for each tab opened
    // since.
    for (int i = 1; i < 5; ++i) {
        bar->selectItemAtIndex(i);
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) == 1 + i; })) << i;
        EXPECT_EQ(server.lastRequest(kOrders)->param("state"), states[i]) << "one request for a new tab";
    }
    const int before = server.requestCount(kOrders);
    bar->selectItemAtIndex(0);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) == before + 1; }));
    EXPECT_EQ(server.lastRequest(kOrders)->param("state"), "0");
    EXPECT_EQ(server.lastRequest(kOrders)->param("red_dot"), "1");

    // Counts during a swipe wait for the tab selection.
    pager->categoryViewDidScroll(bar, 0, 1, 0.4);
    // The reload count is taken after the swipe has begun, so reloads from earlier steps do not
    // blur the comparison.
    const int reloads = bar->reloadCount();
    // During a swipe the counts only raise the `categoryShouldReload` flag; the bar is not redrawn
    // until the swipe ends.
    pager->updateCounts(7, 7, 7, 7);
    EXPECT_EQ(bar->reloadCount(), reloads);
    EXPECT_TRUE(pager->categoryShouldReload());
    const int beforeSwipeEnd = server.requestCount(kOrders);
    bar->selectItemAtIndex(1);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) == beforeSwipeEnd + 1; }));
    // At least one more reload, for the counts held back. The exact number is left open, because
    // the selected page's own reply brings counts again and may redraw the bar once more.
    EXPECT_GE(bar->reloadCount(), reloads + 1);
    EXPECT_FALSE(pager->categoryShouldReload());
    EXPECT_FALSE(pager->categoryDidScrolling());

    // The refresh notification reloads every page made so far, on screen or not.
    vesmar::test::pumpEvents();
    // Selecting each tab above made its page, so five lists must answer the notification and the
    // request total must rise by five.
    const int made = int(pager->listContainerView()->validListDict().size());
    EXPECT_EQ(made, 5);
    const int sent = server.requestCount(kOrders);
    platform::NotificationCenter::defaultCenter().post(QVPageRefreshOfRefreshOrderListNoti);
    EXPECT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) == sent + made; }));
    // An index beyond the five tabs falls back to state 0, the full list.
    EXPECT_EQ(QVTeamOrderContainerController::stateForIndex(7), 0u);
}

TEST_F(TeamOrderPagesTest, PagingByReplySize)
{
    signIn(kFixtureUser);
    struct Case {
        int first;
        QString page;
        bool footer, noMore;
    };
    // The page size is 20. A full reply moves the next request to page 2; 12 rows are the end of
    // the list, so the page stays at 1 and the footer says so; 8 rows get no footer, and then
    // there is no "no more" mark either.
    for (const Case &c :
         {Case{20, "2", true, false}, Case{12, "1", true, true}, Case{8, "1", false, false}}) {
        SCOPED_TRACE(c.first);
        answer(c.first);
        auto *page = openList(2);
        ASSERT_TRUE(settle(page, 1));
        EXPECT_EQ(page->mParamers().value("page"), c.page);
        EXPECT_EQ(page->footerInstalled(), c.footer);
        EXPECT_EQ(page->footerNoMoreData(), c.noMore);
        EXPECT_EQ(server.lastRequest(kOrders)->param("state"), "2");
        ASSERT_EQ(counts.size(), 1u);
        EXPECT_EQ(counts.back(), (std::array<int, 4>{2, 0, 1, 5}));
        if (c.first == 20) {
            // The new count of 9 must not arrive: the load-more does not ask for `red_dot`, so the
            // handler leaves it out. Five rows after twenty make 25, and a short page ends the
            // list.
            answer(5, {{"unpaid", 9}});
            page->reqForListDataWithParamer(page->mParamers(), true);
            ASSERT_TRUE(settle(page, 2));
            EXPECT_EQ(server.lastRequest(kOrders)->param("page"), "2");
            EXPECT_FALSE(server.lastRequest(kOrders)->params.contains("red_dot"));
            EXPECT_EQ(page->dataList().size(), 25u);
            EXPECT_TRUE(page->footerNoMoreData());
            EXPECT_EQ(counts.size(), 1u) << "a load-more keeps the badges";
        }
        // The count check above expects exactly one entry, so the record is emptied and the window
        // dropped before the next size opens a page of its own.
        counts.clear();
        window.reset();
    }
}

TEST_F(TeamOrderPagesTest, EmptyFailureAndStaleReplies)
{
    signIn(kFixtureUser);
    // The reply carries an empty `red_dot` object, so each of the four counts is missing and has
    // to read as 0.
    answer(0, {});
    auto *page = openList(3);
    ASSERT_TRUE(settle(page, 1));
    auto *empty = placeholder(page->listTableView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->type(), QVPlaceholderTypeNoData);
    EXPECT_EQ(empty->expandBtn()->title(), "刷新列表");
    EXPECT_EQ(counts.back(), (std::array<int, 4>{0, 0, 0, 0})) << "no red_dot: all counts 0";
    // The handler is changed before the tap, so the refresh gets twenty rows from the same page
    // object that just showed the placeholder.
    answer(20);
    ASSERT_TRUE(vesmar::test::tap(empty->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return page->dataList().size() == 20; }));
    EXPECT_EQ(server.lastRequest(kOrders)->param("page"), "1");
    EXPECT_EQ(placeholder(page->listTableView()), nullptr);

    // A failed load-more keeps the rows and asks for the same page next time.
    server.setReplyCode(kOrders, 1001, "组队服务繁忙");
    // The steps below count applied replies from here: +1 for the failed load-more, +2 for the
    // failed first page, +3 for the retry and +4 for the refresh that overtakes a slow load-more.
    const int applied = page->appliedReplies();
    page->reqForListDataWithParamer(page->mParamers(), true);
    ASSERT_TRUE(settle(page, applied + 1));
    // The page number moves on only with a successful reply, so it is still "2" and the same page
    // can be asked for again.
    EXPECT_EQ(page->mParamers().value("page"), "2");
    EXPECT_EQ(page->dataList().size(), 20u);
    EXPECT_EQ(placeholder(page->listTableView()), nullptr);
    // A failed first page keeps the rows under the server's words and "重新加载".
    page->refreshData();
    ASSERT_TRUE(settle(page, applied + 2));
    auto *failed = placeholder(page->listTableView());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(failed->titleLabel()->text(), "组队服务繁忙");
    EXPECT_EQ(page->dataList().size(), 20u);

    // A load-more still on its way when the list is replaced is dropped.
    server.clearScript(kOrders);
    // Clearing the script lifted the error code but left the handler with its twenty rows in
    // place, so this retry succeeds.
    ASSERT_TRUE(vesmar::test::tap(failed->expandBtn()));
    ASSERT_TRUE(settle(page, applied + 3));
    server.setDelay(kOrders, 0.3);
    const int sent = server.requestCount(kOrders);
    page->reqForListDataWithParamer(page->mParamers(), true);
    // The load-more must have reached the server before the delay is lifted, so that it alone is
    // slow and the refresh sent next is answered first.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) == sent + 1; }));
    server.clearScript(kOrders);
    page->listTableView()->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return page->droppedReplies() == 1; }));
    ASSERT_TRUE(settle(page, applied + 4));
    // Had the late reply been added, there would be 40 rows and the next page would be 3.
    EXPECT_EQ(page->dataList().size(), 20u);
    EXPECT_EQ(page->mParamers().value("page"), "2");
}

// A card's countdown reaching zero reloads its page from page 1.
TEST_F(TeamOrderPagesTest, CountdownEndReloadsTheFirstPage)
{
    signIn(kFixtureUser);
    // The deadline is worked out when the reply is made, so a reload brings orders with three
    // fresh seconds instead of expired ones. Twenty rows make a full page, which moves the next
    // page number to "2".
    server.setHandler(kOrders, [](const devserver::Request &) {
        QJsonArray list;
        for (int i = 0; i < 20; ++i) {
            QJsonObject o = orderJson(6);
            o.insert("pay_deadline", QString::number(nowWhole() + 3));
            list.append(o);
        }
        return devserver::Reply::ok(QJsonObject{{"list", list}});
    });
    auto *page = openList(6);
    ASSERT_TRUE(settle(page, 1));
    // Confirms that the page had moved on; otherwise the "1" checked at the end would not show a
    // reset.
    ASSERT_EQ(page->mParamers().value("page"), "2");
    auto *cell = vesmar::test::ownedCell<QVTeamOrderListCell>(
        page->cellForRow(page->listTableView(), platform::IndexPath{0, 0}), page->view());
    ASSERT_NE(cell->countdownTimer(), nullptr);
    const int sent = server.requestCount(kOrders);
    platform::Clock::advance(3);
    // "More than" and not "one more": several cards can reach zero in the same tick, and each may
    // ask for a reload.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kOrders) > sent; }));
    EXPECT_EQ(server.lastRequest(kOrders)->param("page"), "1");
    EXPECT_EQ(server.lastRequest(kOrders)->param("red_dot"), "1");
}

// The card actions against the local server's seeded orders of the fixture user.
class TeamOrderFlowTest : public TeamOrderPagesTest {
protected:
    // Looks the order up among the page's loaded rows and has the page build the cell for that
    // row, so the cell's callbacks are the ones the page connects. Null means the order is not
    // loaded; a test that clicks on the result depends on having waited for the list.
    QVTeamOrderListCell *card(QVTeamOrderListController *page, const QString &tmId)
    {
        const auto &rows = page->dataList();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->orderId() == tmId)
                return vesmar::test::ownedCell<QVTeamOrderListCell>(
                    page->cellForRow(page->listTableView(), platform::IndexPath{0, int(i)}), page->view());
        return nullptr;
    }
    // Reads the page's own rows, not the server, so it tells when a reload has reached the
    // screen's data.
    bool has(QVTeamOrderListController *page, const QString &tmId)
    {
        for (const auto &o : page->dataList())
            if (o->orderId() == tmId)
                return true;
        return false;
    }
    // Asks the server directly, past any page, as the user signed in at that moment. It shows what
    // an action really changed even when the page has not reloaded.
    QJsonObject detail(const QString &tmId) { return call(kDetail, {{"tm_id", tmId}}).data.toObject(); }
    // Needs an open dialog, since the result of `dialog(page)` is used unchecked; tests assert the
    // dialog first. A dialog without a title label gives an empty text.
    QString dialogTitle(platform::ViewController *page)
    {
        auto *l = vesmar::test::findByName<platform::Label>(dialog(page)->customHeaderView(), "titleLabel");
        return l ? l->text() : QString();
    }
    // False both when no dialog is open and when the button was not tapped, so one ASSERT covers
    // both.
    bool confirmRight(platform::ViewController *page)
    {
        return dialog(page) && vesmar::test::tapByName(dialog(page)->customHeaderView(), "rightBtn");
    }
};

TEST_F(TeamOrderFlowTest, CancelAndLeave)
{
    signIn(kFixtureUser);
    auto *page = openList(6);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(has(page, "700101"));
    // No handler is scripted here, so these are the counts of the seeded orders: 2 unpaid, 10 not
    // started, 2 ongoing, 8 to evaluate.
    EXPECT_EQ(counts.back(), (std::array<int, 4>{2, 10, 2, 8}));

    card(page, "700101")->clickCancelBtn();
    ASSERT_TRUE(dialog(page));
    EXPECT_EQ(dialogTitle(page), "取消订单");
    // The left button only closes the dialog. The request count below must stay 0, so opening the
    // dialog alone may not cancel anything.
    ASSERT_TRUE(vesmar::test::tapByName(dialog(page)->customHeaderView(), "leftBtn"));
    ASSERT_TRUE(pumpUntil([&] { return !page->presentedViewController(); }));
    EXPECT_EQ(server.requestCount("vm.member.team.cancel"), 0);

    card(page, "700101")->clickCancelBtn();
    ASSERT_TRUE(confirmRight(page));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "订单已取消"; }));
    EXPECT_EQ(server.lastRequest("vm.member.team.cancel")->param("tm_id"), "700101");
    ASSERT_TRUE(pumpUntil([&] { return !has(page, "700101"); }));
    EXPECT_EQ(detail("700101").value("state").toInt(), 4);
    EXPECT_EQ(detail("700101").value("team_info").toObject().value("number").toInt(), 3) << "places back";
    const auto again = call("vm.member.team.cancel", {{"tm_id", "700101"}});
    EXPECT_EQ(again.code, 0) << "a second cancel answers the state reached";
    EXPECT_EQ(again.data["state"].toInt(), 4);
    // `number` counts the places taken. It is 3 after the first cancel and must still be 3 after
    // the second; freeing the places again would lower it further.
    EXPECT_EQ(detail("700101").value("team_info").toObject().value("number").toInt(), 3) << "freed once";

    // Leaving under "24_0", 33 hours ahead: the whole fee back.
    window.reset();
    page = openList(1);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(card(page, "700102"));
    card(page, "700102")->clickExistBtn();
    ASSERT_TRUE(dialog(page));
    EXPECT_EQ(dialogTitle(page), "退出组队");
    ASSERT_TRUE(confirmRight(page));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "已退出组队"; }));
    // Leaving is asked for by team id, unlike the cancel above, which names the order.
    EXPECT_EQ(server.lastRequest("vm.member.team.exitJoin")->param("team_id"), "5702");
    ASSERT_TRUE(pumpUntil([&] { return !has(page, "700102"); }));
    EXPECT_EQ(detail("700102").value("state").toInt(), 5);
    EXPECT_EQ(detail("700102").value("refund_amount").toString(), "50.00");

    // A team without refunds refuses, and the list stays.
    const int lists = server.requestCount(kOrders);
    card(page, "700109")->clickExistBtn();
    ASSERT_TRUE(confirmRight(page));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "该组队报名后不可退"; }));
    // The list requests were counted before the click, so an equal number means the refusal caused
    // no reload.
    EXPECT_EQ(server.requestCount(kOrders), lists);
    EXPECT_EQ(detail("700109").value("state").toInt(), 1);
}

TEST_F(TeamOrderFlowTest, PayingComplainingAndOpeningTheDetail)
{
    signIn(kFixtureUser);
    // Kind 1 is off, then 3 and 2 are on, in that order. The sheet drops the closed kind and
    // selects the first one left, so 3 ends up chosen although 2 is the lower number.
    server.setHandler("vm.basic.payCfg", [](const devserver::Request &) {
        auto kind = [](int type, bool on) {
            return QJsonObject{{"pay_type", type}, {"name", "kind"}, {"on", on}};
        };
        return devserver::Reply::ok(
            QJsonObject{{"pay_cfg", QJsonArray{kind(1, false), kind(3, true), kind(2, true)}}});
    });
    auto *page = openList(6);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(card(page, "700101"));
    card(page, "700101")->clickPayBtn();
    ASSERT_TRUE(pumpUntil(
        [&] { return qobject_cast<QVCoutinusPayAlertController *>(page->presentedViewController()); }));
    auto *sheet = qobject_cast<QVCoutinusPayAlertController *>(page->presentedViewController());
    EXPECT_EQ(sheet->orderType(), 1u);
    EXPECT_EQ(sheet->orderId(), "700101");
    EXPECT_EQ(sheet->payAmount(), "60.00");
    ASSERT_EQ(sheet->payList().size(), 2u) << "open kinds only";
    EXPECT_EQ(sheet->payList()[0]->payType(), 3);
    EXPECT_TRUE(sheet->payList()[0]->isSelected());
    EXPECT_FALSE(sheet->payList()[1]->isSelected());
    // The member card settles on the server; the page reloads and the order has started.
    ASSERT_TRUE(vesmar::test::tapByName(sheet->view(), "commitBtn"));
    // Waits for the sheet to close and for the row to leave the unpaid list, since the order no
    // longer belongs there once it is paid.
    ASSERT_TRUE(pumpUntil([&] { return !page->presentedViewController() && !has(page, "700101"); }));
    EXPECT_EQ(server.lastRequest("vm.member.team.payTeamApply")->param("pay_type"), "3");
    EXPECT_EQ(detail("700101").value("state").toInt(), 1);
    EXPECT_EQ(detail("700101").value("state_name").toString(), "未开始");

    // "投诉" names the team; "开场码" and a row open the detail of the order.
    window.reset();
    page = openList(2);
    ASSERT_TRUE(settle(page, 1));
    ASSERT_TRUE(card(page, "700104"));
    // On an ongoing order this is the action behind "投诉". The page it opens gets the team's id
    // 5704 as its order id, not the order's own 700104.
    card(page, "700104")->clickEvaluateBtn();
    ASSERT_TRUE(pumpUntil([&] { return top<QVComplainController>() != nullptr; }));
    EXPECT_EQ(top<QVComplainController>()->orderId(), "5704");
    EXPECT_EQ(top<QVComplainController>()->complainType(), 0u);

    window.reset();
    page = openList(1);
    ASSERT_TRUE(settle(page, 1));
    auto *mine = card(page, "700108");
    ASSERT_TRUE(mine);
    EXPECT_EQ(titles(*mine), (QStringList{"退出组队", "开场码"})) << "the user leads 5708";
    mine->clickQrCodeBtn();
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamOrderDetailController>() != nullptr; }));
    EXPECT_EQ(top<QVTeamOrderDetailController>()->orderId(), "700108");
    // The detail page must be gone before the row is selected; otherwise the next wait would find
    // the old page and pass at once.
    nav->popViewController(false);
    vesmar::test::pumpEvents();
    page->didSelectRow(page->listTableView(), {0, 0});
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamOrderDetailController>() != nullptr; }));
    // Row 0 need not be the order used above, so the expected id is read from the list.
    EXPECT_EQ(top<QVTeamOrderDetailController>()->orderId(), page->dataList().front()->orderId());
}

// No open kind: the sheet sends "pay_type" "0", which the server refuses; the order stays unpaid.
TEST_F(TeamOrderFlowTest, NoOpenPayKindIsRefused)
{
    signIn(kFixtureUser);
    server.setHandler("vm.basic.payCfg", [](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{
            {"pay_cfg", QJsonArray{QJsonObject{{"pay_type", 1}, {"name", "微信支付"}, {"on", false}}}}});
    });
    auto *page = openList(6);
    ASSERT_TRUE(settle(page, 1));
    card(page, "700101")->clickPayBtn();
    ASSERT_TRUE(pumpUntil(
        [&] { return qobject_cast<QVCoutinusPayAlertController *>(page->presentedViewController()); }));
    auto *sheet = qobject_cast<QVCoutinusPayAlertController *>(page->presentedViewController());
    // Nothing is open, so nothing can be selected, yet the pay button still sends its request; the
    // refusal comes from the server.
    EXPECT_TRUE(sheet->payList().empty());
    ASSERT_TRUE(vesmar::test::tapByName(sheet->view(), "commitBtn"));
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.member.team.payTeamApply") == 1; }));
    EXPECT_EQ(server.lastRequest("vm.member.team.payTeamApply")->param("pay_type"), "0");
    ASSERT_TRUE(pumpUntil([&] { return hudText(sheet->view()) == "请选择支付方式"; }));
    // After a refusal the same sheet is still up with the message on its own view, so the user can
    // choose again.
    EXPECT_EQ(page->presentedViewController(), sheet);
    EXPECT_EQ(detail("700101").value("state").toInt(), 6);
}

// The local server: states by payment and clock, counts only when asked, codes only paid.
TEST_F(TeamOrderFlowTest, ServerStatesCountsAndCodes)
{
    signIn(kFixtureUser);
    auto all = call(kOrders, {{"state", "0"}, {"page", "1"}, {"limit", "20"}}).data.toObject();
    EXPECT_FALSE(all.contains("red_dot"));
    const QJsonArray first = all.value("list").toArray();
    ASSERT_EQ(first.size(), 20);
    // Without a `limit` the second page holds the 4 orders that follow the first 20, which makes
    // 24 seeded orders.
    EXPECT_EQ(call(kOrders, {{"state", "0"}, {"page", "2"}}).data["list"].toArray().size(), 4);
    // State 4 exists on orders but is not a filter the list accepts, and a page size of 0 is
    // refused as well.
    EXPECT_EQ(call(kOrders, {{"state", "4"}}).code, 400);
    EXPECT_EQ(call(kOrders, {{"limit", "0"}}).code, 400);

    QJsonObject unpaid = detail("700101");
    EXPECT_EQ(unpaid.value("state").toInt(), 6);
    // Exactly 720 seconds, the same span by which the clock is moved further down to close the
    // window.
    EXPECT_EQ(unpaid.value("pay_deadline").toString().toLongLong() - nowWhole(), 12 * 60);
    // Before payment the order has no code key at all, while its `team_info` keeps the key with an
    // empty text. Readers have to cope with both forms.
    EXPECT_FALSE(unpaid.contains("pt_code"));
    EXPECT_EQ(unpaid.value("team_info").toObject().value("pt_code").toString(), "");
    const QJsonObject tomorrow = detail("700102");
    EXPECT_EQ(tomorrow.value("pt_code").toString(), "83726154,83726155");
    EXPECT_EQ(tomorrow.value("gym_name").toString(), "天鹅湖羽毛球馆");
    // The state follows from the clock: until a day after the end the order still counts as
    // ongoing, so 3 hours after the end gives 2 while 2 days after gives 3.
    EXPECT_EQ(detail("700104").value("state").toInt(), 2) << "ended 3 h ago";
    EXPECT_EQ(detail("700105").value("state").toInt(), 3) << "ended 2 days ago";
    EXPECT_EQ(detail("700108").value("pay_amount").toString(), "0.00");

    // The payment window closes 12 minutes on: cancelled, places freed, and not payable.
    platform::Clock::advance(12 * 60);
    // This is the first call after the clock moved, so the expiry has to be noticed by the payment
    // itself and not only by an earlier look at the list.
    EXPECT_EQ(call("vm.member.team.payTeamApply", {{"tm_id", "700101"}, {"pay_type", "3"}}).msg,
              "订单已取消");
    auto dot = call(kOrders, {{"state", "6"}, {"red_dot", "1"}}).data.toObject();
    EXPECT_EQ(dot.value("red_dot").toObject().value("unpaid").toInt(), 1) << "only 700001 is left";
    EXPECT_EQ(detail("700101").value("state").toInt(), 4);
    EXPECT_EQ(detail("700101").value("state_name").toString(), "已取消");

    // A team its organiser cancelled pays its members back: "已退款", no codes.
    devserver::setTeamStatus(server, "5702", 2);
    // Only the team's status was changed in the store; the member's order must show the refund the
    // next time it is read.
    const QJsonObject cancelled = detail("700102");
    EXPECT_EQ(cancelled.value("state").toInt(), 5);
    EXPECT_EQ(cancelled.value("state_name").toString(), "已退款");
    EXPECT_FALSE(cancelled.contains("pt_code"));

    // Another user sees none of them.
    signIn(77);
    EXPECT_EQ(call(kDetail, {{"tm_id", "700102"}}).code, 400);
    EXPECT_EQ(call("vm.member.team.cancel", {{"tm_id", "700001"}}).code, 400);
}

TEST_F(TeamOrderFlowTest, ServerSignUpCancelFreesPlacesAndLeaderOrders)
{
    signIn(kFixtureUser);
    const auto join =
        call("vm.member.team.applyJoin",
             {{"team_id", "5002"}, {"number_boy", "0"}, {"number_girl", "2"}, {"pay_type", "1"}});
    ASSERT_EQ(join.code, 0) << join.msg.toStdString();
    const QString tmId = join.data["tm_id"].toString();
    // Read after the sign-up, so the two places are already included; cancelling must bring the
    // number back down by exactly two.
    const int before = detail(tmId).value("team_info").toObject().value("number").toInt();
    ASSERT_EQ(call("vm.member.team.cancel", {{"tm_id", tmId}}).code, 0);
    EXPECT_EQ(detail(tmId).value("team_info").toObject().value("number").toInt(), before - 2);

    // Called twice on purpose: the second call for the same team and leader must not add another
    // order.
    devserver::addLeaderOrder(server, "5001", kFixtureUser);
    devserver::addLeaderOrder(server, "5001", kFixtureUser);
    int leaderOrders = 0;
    // The seeded orders alone already fill more than one page of twenty, so both pages are
    // searched. The leader's order is recognised by its price of 0.00.
    for (int page = 1; page <= 2; ++page)
        for (const QJsonValue &v : call(kOrders, {{"page", QString::number(page)}}).data["list"].toArray())
            if (v["team_id"].toString() == "5001" && v["pay_amount"].toString() == "0.00") {
                ++leaderOrders;
                EXPECT_EQ(v["state"].toInt(), 1);
            }
    EXPECT_EQ(leaderOrders, 1) << "one leader's place per team";
}

// A member's refund by the rule with the most hours that the time left still reaches.
TEST(TeamOrderServerTest, LeavingRefundsByTheRules)
{
    struct Case {
        double later; // seconds after the seed; 700102 starts tomorrow 19:00, 33 h ahead
        int code;
        QString refund;
    };
    // The start lies 33 hours ahead at the seed. With all 33 hours left the full 50.00 comes back;
    // after 30 hours 3 are left and half comes back; after 31 hours exactly 2 are left, which
    // still counts. One second later no rule is reached and leaving is refused, and so it stays
    // after the start at 34 hours.
    const Case cases[] = {{0, 0, "50.00"},          {30 * 3600, 0, "25.00"}, {31 * 3600, 0, "25.00"},
                          {31 * 3600 + 1, 400, ""}, {32 * 3600, 400, ""},    {34 * 3600, 400, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.later);
        const double saved = platform::Clock::now();
        // A new server for each row, since a successful exit changes the order. It must be seeded
        // before the clock moves, because the start time is set relative to the seed.
        devserver::DevServer server;
        server.store(); // seeded at the clock of now
        platform::Clock::setNow(saved + c.later);
        devserver::Request r;
        // The handler is called directly with a hand-made request, so the uid is written here and
        // no session takes part.
        r.uid = kFixtureUser;
        r.params = QJsonObject{{"team_id", "5702"}};
        const auto reply = devserver::memberExitJoin(server, r);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->code, c.code);
        if (c.code == 0)
            EXPECT_EQ(reply->data.toObject().value("refund_amount").toString(), c.refund);
        else
            EXPECT_FALSE(devserver::findTeamOrder(server, "700102")->refunded);
        // Back to the starting time, so the next row seeds its server at the same moment and its
        // offset means the same.
        platform::Clock::setNow(saved);
    }
    // Not a member's order of that team: left to the other callers of the method.
    devserver::DevServer server;
    devserver::Request r;
    r.uid = kFixtureUser;
    r.params = QJsonObject{{"team_id", "5708"}};
    // For a leader the same method cancels the whole team, so this member path has to decline with
    // an empty result instead of an error reply.
    EXPECT_FALSE(devserver::memberExitJoin(server, r).has_value()) << "the user leads 5708";
    r.uid = 77;
    r.params = QJsonObject{{"team_id", "5702"}};
    EXPECT_FALSE(devserver::memberExitJoin(server, r).has_value());
}

// The detail page.
class TeamOrderDetailTest : public TeamOrderFlowTest {
protected:
    // Returns before the reply has arrived. Tests then wait until `listTableView()` is not null,
    // as the table is made with the first successful reply.
    QVTeamOrderDetailController *openDetail(const QString &tmId)
    {
        openWindow();
        auto *page = new QVTeamOrderDetailController;
        page->setOrderId(tmId);
        nav->pushViewController(page, false);
        vesmar::test::pumpEvents();
        return page;
    }
    // The first row of a section: 0 holds the codes, 1 the team card, 2 the venue. `T` has to be
    // the cell class of that section.
    template <class T> T *row(QVTeamOrderDetailController *page, int section)
    {
        return vesmar::test::ownedCell<T>(page->cellForRow(page->listTableView(), {section, 0}),
                                          page->view());
    }
    // Replaces the application's URL opener: the first function says that any URL can be opened,
    // the second records it and reports success. A phone call thus ends up in `opened` and nothing
    // is dialled.
    void captureCalls()
    {
        sdk::OutsideApps::shared();
        platform::Application::shared().setUrlOpener([](const QUrl &) { return true; },
                                                     [this](const QUrl &url) {
                                                         opened.append(url);
                                                         return true;
                                                     });
    }
    QList<QUrl> opened;
};

TEST_F(TeamOrderDetailTest, FailureRetryAndOneTable)
{
    signIn(kFixtureUser);
    server.setReplyCode(kDetail, 500, "网络开小差了");
    auto *page = openDetail("700102");
    ASSERT_TRUE(pumpUntil([&] { return placeholder(page->view()) != nullptr; }));
    EXPECT_EQ(placeholder(page->view())->type(), QVPlaceholderTypeNoNetwork);
    EXPECT_EQ(placeholder(page->view())->titleLabel()->text(), "网络开小差了");
    // A failed first load leaves the placeholder alone on the page, with no empty table behind it.
    EXPECT_EQ(page->listTableView(), nullptr);
    shot("team-order-detail-failure");
    server.clearScript(kDetail);
    ASSERT_TRUE(vesmar::test::tap(placeholder(page->view())->expandBtn()));
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    EXPECT_EQ(placeholder(page->view()), nullptr);
    EXPECT_EQ(page->title(), "组队详情");
    auto *table = page->listTableView();
    // The one text "83726154,83726155" is split at the comma into two entries.
    ASSERT_EQ(row<QVCourtOrderDetailCourtCell>(page, 0)->dataList(), (QStringList{"83726154", "83726155"}));
    shot("team-order-detail-codes");
    // A platform team: the venue block below with its call button.
    EXPECT_FALSE(row<QVCourtOrderDetailStadiumCell>(page, 2)->callBtn()->isHidden());
    table->scrollToRow({2, 0}, platform::TableView::ScrollPosition::Bottom);
    vesmar::test::pumpEvents();
    shot("team-order-detail-platform");
    table->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top);

    server.setHandler(kDetail, [](const devserver::Request &) {
        QJsonObject o = orderJson(1);
        o.insert("team_info", QJsonObject{{"team_name", "新的名字"}});
        return devserver::Reply::ok(o);
    });
    page->reqForDetailInfo();
    // The table already exists, so waiting for it would pass at once; the new team name is the
    // sign that the second reply was applied.
    ASSERT_TRUE(pumpUntil([&] { return page->orderItem()->teamInfoItem()->teamName() == "新的名字"; }));
    EXPECT_EQ(page->listTableView(), table) << "a second reply reuses the table";
    EXPECT_EQ(row<QVTeamOrderDetailInfoCell>(page, 1)->nameLabel()->text(), "新的名字");
    EXPECT_EQ(vesmar::test::ownedCell<platform::TableViewCell>(page->cellForRow(table, {1, 1}), page->view())
                  ->reuseIdentifier(),
              QString())
        << "any other row is empty";
}

TEST_F(TeamOrderDetailTest, TeamCardPriceSupplyAndLeader)
{
    // Zeros at the end are dropped and other decimals kept, so 30.00 becomes ¥30 and 12.35 stays.
    // An empty amount reads as 0.
    const std::pair<QString, QString> prices[] = {
        {"30", "¥30"}, {"30.00", "¥30"}, {"12.5", "¥12.5"}, {"12.35", "¥12.35"}, {"", "¥0"}};
    for (const auto &[amount, text] : prices)
        EXPECT_EQ(QVTeamOrderDetailInfoCell::priceText(amount), text) << amount.toStdString();

    captureCalls();
    struct Case {
        int orderSupplies, teamSupplies;
        QString tag;
    };
    QVTeamOrderDetailInfoCell cell;
    // Order and team disagree on supplies in each row, and the order's value decides: 2 means
    // provided free, 1 means bring your own, and 0 hides the tag with an empty text even though
    // the team says 2.
    for (const Case &c : {Case{2, 1, "免费提供羽毛球"}, Case{1, 2, "羽毛球自备"}, Case{0, 2, ""}}) {
        QJsonObject o = orderJson(1);
        o.insert("supplies", c.orderSupplies);
        o.insert("team_info", QJsonObject{{"supplies", c.teamSupplies}});
        cell.configList(item(o));
        EXPECT_EQ(cell.freeTagContainerView()->isHidden(), c.tag.isEmpty());
        EXPECT_EQ(cell.freeTagLabel()->text(), c.tag);
    }
    // The cell still holds the last order of the loop, so 50.00 shows as ¥50 next to one man and
    // one woman.
    EXPECT_EQ(cell.priceInfoLabel()->attributedText().string(), "付费：¥50(男1名，女1名)");

    // The leader chip: the gate first, then the phone; no phone places no call.
    signIn(kFixtureUser);
    auto *page = openDetail("700102");
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    auto *info = row<QVTeamOrderDetailInfoCell>(page, 1);
    EXPECT_EQ(info->infoView()->nameLabel()->attributedText().string(), "张教练(13800000001)");
    info->infoView()->clickName();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString(), "telprompt://13800000001");
    EXPECT_EQ(info->numberLabel()->attributedText().string(), "人数：5/8");
    EXPECT_EQ(info->memberView()->dataList().size(), 4u);
    info->tapMemberView();
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamMakeMemberController>() != nullptr; }));
    EXPECT_TRUE(top<QVTeamMakeMemberController>()->isJoined());
    EXPECT_FALSE(top<QVTeamMakeMemberController>()->isLeader());
    nav->popViewController(false);

    // The order's own member list still has a leader with a phone; only the one inside `team_info`
    // lacks it. The chip must therefore read the team's members, show the bare name and place no
    // call.
    QJsonObject noPhone = orderJson(1);
    noPhone.insert("team_info", QJsonObject{{"members", QJsonArray{memberJson("9001", true)}}});
    info->configList(item(noPhone));
    EXPECT_EQ(info->infoView()->nameLabel()->attributedText().string(), "球友9001");
    info->infoView()->clickName();
    EXPECT_EQ(opened.size(), 1);
    signOut();
    info->configList(item(orderJson(1)));
    // The leader has a phone again, so being signed out is the only thing left that can stop the
    // call.
    QJsonObject withPhone = orderJson(1);
    withPhone.insert("team_info",
                     QJsonObject{{"members", QJsonArray{memberJson("9001", true, "13800000001")}}});
    info->configList(item(withPhone));
    info->infoView()->clickName();
    EXPECT_EQ(opened.size(), 1) << "signed out: the login, no call";
}

TEST_F(TeamOrderDetailTest, VenueBlockByTeamType)
{
    signIn(kFixtureUser);
    // Type 2 is the platform's team, with a call button and a venue page behind the row; type 1
    // has neither.
    for (int officer : {2, 1}) {
        SCOPED_TRACE(officer);
        server.setHandler(kDetail, [officer](const devserver::Request &) {
            QJsonObject o = orderJson(1);
            o.insert("team_info", QJsonObject{{"officer", officer}, {"team_name", "周三晚羽毛球畅打"}});
            o.insert("gym_info",
                     QJsonObject{{"gym_id", "101"},
                                 {"gym_name", "天鹅湖羽毛球馆"},
                                 {"area", "政务区"},
                                 {"telephone", "0551-65550101"},
                                 {"gallery", QJsonArray{"http://127.0.0.1/a.png", "http://127.0.0.1/b.png",
                                                        "http://127.0.0.1/c.png"}}});
            return devserver::Reply::ok(o);
        });
        auto *page = openDetail("700900");
        ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
        auto *venue = row<QVCourtOrderDetailStadiumCell>(page, 2);
        EXPECT_EQ(venue->callBtn()->isHidden(), officer != 2);
        page->didSelectRow(page->listTableView(), {2, 0});
        // The events are pumped once instead of waiting for a page, because for type 1 the point
        // is that no page opens.
        vesmar::test::pumpEvents();
        EXPECT_EQ(top<QVStadiumDetailController>() != nullptr, officer == 2);
        if (officer == 2) {
            nav->popViewController(false);
            vesmar::test::pumpEvents();
            // The third picture is tapped, but the viewer gets that picture alone, so its index is
            // 0 and not the 2 passed in.
            venue->clickImageBlock("http://127.0.0.1/c.png", 2);
            ASSERT_TRUE(pumpUntil([&] { return top<QVPhotoPreviewChooseController>() != nullptr; }));
            auto *viewer = top<QVPhotoPreviewChooseController>();
            ASSERT_EQ(viewer->modelArray().size(), 1);
            EXPECT_EQ(viewer->modelArray().front()->networkPhotoUrl(), QUrl("http://127.0.0.1/c.png"));
            EXPECT_EQ(viewer->currentModelIndex(), 0);
            EXPECT_TRUE(viewer->disableDelete());
        }
        window.reset();
    }
}

// Each tab, badges, card states, empty, failure, both dialogs; the detail without codes.
TEST_F(TeamOrderFlowTest, Screenshots)
{
    signIn(kFixtureUser);
    auto *pager = openPager();
    // Waits for the unpaid badge, so the first picture already shows the counts.
    ASSERT_TRUE(pumpUntil([&] { return pager->categoryView()->counts().value(1) > 0; }));
    const char *names[] = {"all", "unpaid", "notstart", "ongoing", "evaluate"};
    for (int i = 0; i < 5; ++i) {
        pager->categoryView()->selectItemAtIndex(i);
        // The page may not exist yet right after the selection, so it is looked up on each try and
        // checked for null before its replies and rows are read.
        ASSERT_TRUE(pumpUntil([&] {
            auto *p = pageAt(pager, i);
            return p && p->appliedReplies() >= 1 && !p->dataList().empty();
        }));
        vesmar::test::pumpEvents();
        shot(QStringLiteral("team-orders-%1").arg(QString::fromLatin1(names[i])));
    }
    auto *unpaid = pageAt(pager, 1);
    pager->categoryView()->selectItemAtIndex(1);
    vesmar::test::pumpEvents();
    card(unpaid, "700101")->clickCancelBtn();
    ASSERT_TRUE(pumpUntil([&] { return dialog(unpaid) != nullptr; }));
    shot("team-orders-cancel-dialog");
    // Closed without confirming: the last picture needs 700101 still unpaid. The leave dialog
    // below is closed the same way.
    ASSERT_TRUE(vesmar::test::tapByName(dialog(unpaid)->customHeaderView(), "leftBtn"));
    ASSERT_TRUE(pumpUntil([&] { return !unpaid->presentedViewController(); }));
    auto *notStarted = pageAt(pager, 2);
    pager->categoryView()->selectItemAtIndex(2);
    ASSERT_TRUE(pumpUntil([&] { return card(notStarted, "700102") != nullptr; }));
    card(notStarted, "700102")->clickExistBtn();
    ASSERT_TRUE(pumpUntil([&] { return dialog(notStarted) != nullptr; }));
    shot("team-orders-leave-dialog");
    ASSERT_TRUE(vesmar::test::tapByName(dialog(notStarted)->customHeaderView(), "leftBtn"));
    window.reset();

    answer(0, {});
    auto *empty = openList(3);
    ASSERT_TRUE(settle(empty, 1));
    shot("team-orders-empty");
    server.setReplyCode(kOrders, 1001, "组队服务繁忙");
    empty->refreshData();
    ASSERT_TRUE(settle(empty, 2));
    shot("team-orders-failure");
    window.reset();
    // The handler and the error code are set separately, so each has to be taken back on its own.
    server.removeHandler(kOrders);
    server.clearScript(kOrders);

    openWindow();
    auto *page = new QVTeamOrderDetailController;
    page->setOrderId("700101");
    nav->pushViewController(page, false);
    ASSERT_TRUE(pumpUntil([&] { return page->listTableView() != nullptr; }));
    vesmar::test::pumpEvents();
    EXPECT_TRUE(vesmar::test::ownedCell<QVCourtOrderDetailCourtCell>(
                    page->cellForRow(page->listTableView(), {0, 0}), page->view())
                    ->dataList()
                    .isEmpty())
        << "no codes before paying";
    shot("team-order-detail-none");
}

// Another account signed in: the team pages drop the rows of the one before.
TEST_F(TeamOrderFlowTest, ALoginDropsTheRowsOfTheAccountBefore)
{
    signIn(kFixtureUser);
    openWindow();
    auto *tab = new QVAllOrderContainerController;
    // The team pager sits at index 1, and choosing it before the push makes it the tab that opens
    // first.
    tab->setDefalutSelectIndex(1);
    nav->pushViewController(tab, false);
    vesmar::test::pumpEvents();
    auto *pager = dynamic_cast<QVTeamOrderContainerController *>(tab->listContainerView()->list(1));
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pumpUntil([&] { return pageAt(pager, 0) && !pageAt(pager, 0)->dataList().empty(); }));
    signIn(77);
    platform::NotificationCenter::defaultCenter().post(QVUserDidLoginSuccessNotification);
    // Read straight after the notification with no events in between, so the old rows and badges
    // must go at once and not only when the new account's reply arrives.
    EXPECT_TRUE(pageAt(pager, 0)->dataList().empty());
    EXPECT_EQ(pager->categoryView()->counts(), (QList<int>{0, 0, 0, 0, 0}));
    // Waits for a reply newer than the clearing, so the empty list below is the new account's own
    // answer: user 77 has no team orders.
    const int applied = pageAt(pager, 0)->appliedReplies();
    ASSERT_TRUE(pumpUntil([&] { return pageAt(pager, 0)->appliedReplies() > applied; }));
    EXPECT_TRUE(pageAt(pager, 0)->dataList().empty());
}

// The organiser cancels the team: the member's paid order shows as refunded, with no actions.
TEST_F(TeamOrderFlowTest, AnOrganisersCancelShowsTheMembersOrderAsRefunded)
{
    signIn(801);
    // Payment kind 3 settles at once, so the order goes straight to "not started" and has money to
    // give back later.
    const auto join =
        call("vm.member.team.applyJoin",
             {{"team_id", "5708"}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", "3"}});
    ASSERT_EQ(join.code, 0) << join.msg.toStdString();
    const QString tmId = join.data["tm_id"].toString();
    EXPECT_EQ(detail(tmId).value("state").toInt(), 1);

    // A member who left before keeps the refund the rules gave: 23 h ahead, "2_50".
    signIn(802);
    const QString left =
        call("vm.member.team.applyJoin",
             {{"team_id", "5708"}, {"number_boy", "1"}, {"number_girl", "0"}, {"pay_type", "3"}})
            .data["tm_id"]
            .toString();
    ASSERT_EQ(call("vm.member.team.exitJoin", {{"team_id", "5708"}}).code, 0);
    EXPECT_EQ(detail(left).value("refund_amount").toString(), "15.00");
    // The second exit gives back the stored result; it neither fails nor works out a new refund.
    const auto again = call("vm.member.team.exitJoin", {{"team_id", "5708"}});
    EXPECT_EQ(again.code, 0) << "leaving twice answers the state reached";
    EXPECT_EQ(again.data["refund_amount"].toString(), "15.00");

    signIn(kFixtureUser); // leads 5708
    // From the leader, the call that lets a member leave cancels the team, and the places of those
    // still in it are refunded.
    const auto cancel = call("vm.member.team.exitJoin", {{"team_id", "5708"}});
    ASSERT_EQ(cancel.code, 0) << cancel.msg.toStdString();
    EXPECT_EQ(detail("700108").value("state").toInt(), 5) << "the leader's own place too";

    signIn(802);
    EXPECT_EQ(detail(left).value("refund_amount").toString(), "15.00") << "not refunded twice";
    signIn(801);
    // The full list is opened because refunded orders are in state 5, which none of the other tabs
    // asks for.
    auto *page = openList(0);
    ASSERT_TRUE(settle(page, 1));
    auto *mine = card(page, tmId);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->orderItem()->statusName(), "已退款");
    EXPECT_EQ(mine->statusLabel()->text(), "已退款");
    EXPECT_TRUE(mine->actionButtons().isEmpty());
    EXPECT_TRUE(mine->numberContainerView()->isHidden());
}
