/*
 * Runs the court selection page against a scripted server, from the first grid through choosing
 * slots to the order confirmation or the team join page. The fixture builds a window, a navigation
 * stack and the page; helpers then feed choices in through the page's own callbacks, and the tests
 * read the result from the page, its bottom bar and the requests the server recorded. Replies
 * arrive only while events are pumped, so a step that depends on one waits for a visible effect
 * first. Scripted delays, reply codes and handlers stay in force until changed, which makes their
 * order relative to taps and reopenings matter. The last test checks the grid's sizing alone,
 * without a server.
 */
#include "booking/BookingTestSupport.h"
#include "booking/confirm/QVCourtSelectConfirmController.h"
#include "booking/grid/QVCourtSelectController.h"
#include "core/link/ReplyData.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/MalformedData.h"
#include "support/Ui.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "ui/ProgressHUD.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QJsonArray>
#include <QJsonDocument>

using vesmar::test::pumpUntil;

namespace {

// These names select scripted replies, delays and request counts, so they must match the methods
// the page really sends.
const QString kGrid = QStringLiteral("vm.placePart.getPlacePartList");
const QString kCheck = QStringLiteral("vm.place.verifyOrder");
const QString kTeam = QStringLiteral("vm.team.detail");

std::shared_ptr<QVMapStadiumItem> venue(const QString &id, const QString &name)
{
    auto v = std::make_shared<QVMapStadiumItem>();
    v->setStadiumId(id);
    v->setStadiumName(name);
    return v;
}

// Id 1 is also the ball_id of the grid calls the tests make themselves, and the name comes back in
// the confirmation's title.
std::shared_ptr<QVBaseBallItem> badminton()
{
    auto b = std::make_shared<QVBaseBallItem>();
    b->setBallId("1");
    b->setBallName("羽毛球");
    return b;
}

// Joins both labels, so a test need not know which one carries the message. A missing or hidden
// HUD reads as an empty text, which is also how a test waits for it to go away.
QString hudText(QWidget *view)
{
    auto *hud = view->findChild<ProgressHUD *>();
    return hud && hud->isVisible() ? hud->labelText() + hud->detailsLabelText() : QString();
}

// Null means either that nothing covers the view or that the cover is of another class; the tests
// take both as no placeholder. The view matters: an empty grid covers the chart, a failed load
// covers the whole page.
QVPlaceholderView *placeholder(QWidget *view)
{
    auto *cover = UIViewQVPlaceholderView::wp_placeholderContainer(view);
    return cover ? qobject_cast<QVPlaceholderView *>(cover->placeHolderView()) : nullptr;
}

} // namespace

// Fixture for one page in one window. The nav and page pointers are raw and set again by open();
// after the window is reset they must not be used until then.
class CourtSelectControllerTest : public booking_test::ServerTest {
protected:
    // The window goes before the base class takes down its part. The screen profile is static, so
    // it is put back here or a test that chose Classic would pass it on to the next one.
    void TearDown() override
    {
        window.reset();
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
        ServerTest::TearDown();
    }

    // Opens the page on a fresh window and waits for the first grid.
    void open(const QString &gym = "101", const QString &name = "天鹅湖羽毛球馆", bool waitForGrid = true)
    {
        // Assigning here also destroys the window of an earlier open().
        window = std::make_unique<platform::Window>();
        nav = new platform::NavigationController(new platform::ViewController);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        page = new QVCourtSelectController;
        // Venue and ball are set before the push, because the page's grid request carries the
        // venue's id.
        page->setStadiumItem(venue(gym, name));
        page->setCurrentBallItem(badminton());
        nav->pushViewController(page, false);
        // Waits for the days and not for the slots: a venue without courts to offer still fills
        // the day strip, while its slot list stays empty. A failed wait ends only this helper, not
        // the calling test.
        if (waitForGrid)
            ASSERT_TRUE(pumpUntil([&] { return !page->dateList().empty(); }));
        vesmar::test::pumpEvents();
    }

    // The slot of the court (from 1) whose time reads so.
    std::pair<int, int> at(int court, const QString &showTime) const
    {
        // Courts count from 1 and columns from 0, so at(2, "13:00-14:00") searches column 1 and
        // returns {1, i}. The slot is found by its text because slots can span several rows, so an
        // index does not tell the hour.
        const auto &column = page->dataList().at(size_t(court - 1));
        for (size_t i = 0; i < column.size(); ++i)
            if (column[i]->showTime() == showTime)
                return {court - 1, int(i)};
        // Without a match the failure is recorded and the first slot stands in, so the test runs
        // on to its end.
        ADD_FAILURE() << "no slot " << court << " " << showTime.toStdString();
        return {0, 0};
    }
    // Looks the slot up in the grid of the moment. After a day change the same pair therefore
    // gives the new grid's item, not the one seen before.
    std::shared_ptr<QVCourtSelectItem> slotAt(std::pair<int, int> p) const
    {
        return page->dataList().at(size_t(p.first)).at(size_t(p.second));
    }
    // Calls the page's chart callback directly, with the column in the index path and the slot's
    // index as the last argument, so no view has to be found for it.
    void choose(std::pair<int, int> p)
    {
        page->chartDidSelect(page->chartView(), 2, platform::IndexPath{p.first, 0}, p.second);
    }
    // Picks a day of the strip as a tap would and, unless told not to, waits for its grid.
    void pickDay(int index, bool wait = true)
    {
        // The first slot's pointer marks the old grid. Holding it as a shared pointer also keeps
        // that item alive, so a new item cannot get the same address and be taken for the old one.
        const auto before = page->dataList().empty() ? nullptr : page->dataList()[0][0];
        auto *strip = page->dateView();
        strip->didSelectItem(strip->dateCollectionView(), {0, index});
        // The day is in the request parameters as soon as the tap is handled, before any reply.
        EXPECT_EQ(page->paramer().value("day"), page->dateList()[size_t(index)]->reqKey());
        if (wait)
            waitForGridAfter(before);
    }
    // A new grid is known by a different first slot. With a null argument any grid that has slots
    // will do; a day without slots would never end the wait.
    void waitForGridAfter(const std::shared_ptr<QVCourtSelectItem> &before)
    {
        ASSERT_TRUE(pumpUntil([&] { return !page->dataList().empty() && page->dataList()[0][0] != before; }));
        vesmar::test::pumpEvents();
    }
    std::vector<std::shared_ptr<QVCourtSelectItem>> barList() const
    {
        return page->bottomView()->courtSelectList();
    }
    // A reply of another method sent after the one the test waits out: the server sends in
    // due order, so once it is here the earlier one has been handled too.
    void waitOutDelayedReplies()
    {
        // 0.25 s is longer than the 0.2 s by which the tests hold back a reply, so this one falls
        // due after it.
        server.setDelay("vm.basic.screen", 0.25);
        call("vm.basic.screen", {});
        // Back to no delay, so that a later call of this method is not held up.
        server.setDelay("vm.basic.screen", 0);
        vesmar::test::pumpEvents();
    }
    QString shot(const QString &state)
    {
        // The profile is part of the name so that the two phones do not overwrite each other: the
        // state "chosen" gives booking-grid-chosen-notched or booking-grid-chosen-classic.
        const QString profile =
            platform::Screen::profile() == platform::Screen::Profile::Notched ? "notched" : "classic";
        return vesmar::test::saveScreenshot(window.get(), "booking-grid-" + state + "-" + profile);
    }

    std::unique_ptr<platform::Window> window;
    platform::NavigationController *nav = nullptr;
    QVCourtSelectController *page = nullptr;
};

TEST_F(CourtSelectControllerTest, OpenChooseCheckAndHandOnToTheConfirmation)
{
    // Nobody is signed in at first: choosing needs no user, the order check does.
    open();
    EXPECT_EQ(page->title(), "天鹅湖羽毛球馆");
    EXPECT_EQ(page->interactivePopMaxAllowedInitialDistanceToLeftEdge(), 40);
    const auto sent = server.lastRequest(kGrid);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("day"), "2026-03-02");
    EXPECT_EQ(sent->param("gym_id"), "101");
    ASSERT_EQ(page->dateList().size(), 7u);
    EXPECT_EQ(page->dateList()[0]->title(), "今天");
    EXPECT_EQ(page->dateList()[0]->info(), "3月2日");
    EXPECT_EQ(page->dateList()[2]->title(), "后天");
    // 2 March 2026 is a Monday, so index 3 is Thursday the 5th. Index 2 still has a relative word
    // for its title, index 3 is the first to show a weekday.
    EXPECT_EQ(page->dateList()[3]->title(), "星期四");
    EXPECT_EQ(page->config()->maxSelectCount(), 4);
    EXPECT_FALSE(placeholder(page->view()));
    // In these tests bottomType reads 0 with nothing chosen, 1 with chips of chosen slots and 2
    // with a loaded team to join.
    EXPECT_EQ(page->bottomView()->bottomType(), 0u);
    shot("nochoice");

    // Picked in the order court 2, court 1, court 3, so that the order of picking and the order of
    // the grid differ.
    const auto a = at(2, "13:00-14:00"), b = at(1, "18:00-20:00"), c = at(3, "13:00-14:00");
    choose(a);
    choose(b);
    // After two picks the bar still reads a, b. The third pick puts the earlier two into grid
    // order, court 1 before court 2, and adds itself at the end: b, a, c.
    EXPECT_EQ(barList(), std::vector({slotAt(a), slotAt(b)}));
    choose(c);
    EXPECT_EQ(barList(), std::vector({slotAt(b), slotAt(a), slotAt(c)})) << "grid order, newest last";
    EXPECT_EQ(page->bottomView()->bottomType(), 1u);
    // A choice also marks the time labels and the court headings it touches: court 1 has a chosen
    // slot, court 4 has none.
    EXPECT_TRUE(page->timeList()[10]->selected() && page->timeList()[12]->selected());
    EXPECT_TRUE(page->placeList()[0]->selected() && !page->placeList()[3]->selected());
    // The bar grew and the chart ends where it starts.
    EXPECT_EQ(page->chartView()->geometry().bottom() + 1, page->bottomView()->y());
    EXPECT_EQ(page->bottomView()->height(), 191);
    shot("chosen");

    // Signed out: the gate stops the check.
    ASSERT_TRUE(vesmar::test::tap(page->bottomView()->doneBtn()));
    vesmar::test::pumpEvents();
    // Events were pumped after the tap, so a request that slipped past the gate would have been
    // counted by now.
    EXPECT_EQ(server.requestCount(kCheck), 0);

    signIn();
    ASSERT_TRUE(vesmar::test::tap(page->bottomView()->doneBtn()));
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() != page; }));
    auto *confirm = qobject_cast<QVCourtSelectConfirmController *>(nav->topViewController());
    ASSERT_TRUE(confirm);
    // The two-hour slot brings in its whole id list, the one-hour slots one id each, and they
    // follow the bar's order b, a, c. The check request and the confirmation must carry the same
    // text.
    const QString expectedIds =
        slotAt(b)->placeIdList().join(",") + "," + slotAt(a)->placeId() + "," + slotAt(c)->placeId();
    EXPECT_EQ(server.lastRequest(kCheck)->param("pt_id"), expectedIds);
    EXPECT_EQ(confirm->courtIds(), expectedIds);
    // Shared pointers compare by address, so the confirmation has to receive the very items of the
    // grid and not copies with equal contents.
    EXPECT_EQ(confirm->selectCourtList(), std::vector({slotAt(b), slotAt(a), slotAt(c)}));
    ASSERT_TRUE(confirm->stadiumInfoItem());
    EXPECT_EQ(confirm->stadiumInfoItem()->stadiumName(), "天鹅湖羽毛球馆");
    ASSERT_EQ(confirm->payTypeList().size(), 2u);
    EXPECT_TRUE(confirm->payTypeList()[0]->isSelected());
    EXPECT_FALSE(confirm->payTypeList()[1]->isSelected());
    EXPECT_EQ(confirm->confirmTitle(), "3月2日(今天)-羽毛球");
    EXPECT_EQ(confirm->payAmountCount(), "200.00");
}

TEST_F(CourtSelectControllerTest, ARefusedCheckKeepsTheChoice)
{
    open();
    signIn();
    const auto a = at(2, "13:00-14:00");
    choose(a);
    // The user is signed in, so the request does go out and the refusal comes from the server. Its
    // message is shown as it stands, and the page neither moves on nor drops the choice.
    server.setReplyCode(kCheck, 1002, "所选场地已售出，请重新选择");
    ASSERT_TRUE(vesmar::test::tap(page->bottomView()->doneBtn()));
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "所选场地已售出，请重新选择"; }));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_TRUE(slotAt(a)->isSelected());
    EXPECT_EQ(page->bottomView()->bottomType(), 1u);
}

TEST_F(CourtSelectControllerTest, SelectionRulesAndLimits)
{
    // One limit sent by the server and how many of three picks it lets through.
    struct Case {
        int limit;
        int accepted; // of three different free slots, in order
    };
    // Taken from the server before a handler is installed, then used as the base of the altered
    // replies. Only the limit differs from an ordinary grid.
    const QJsonObject today =
        call(kGrid, {{"gym_id", "101"}, {"ball_id", "1"}, {"day", "2026-03-02"}}).data.toObject();
    // A limit of 0 means that nothing can be chosen; it is neither "no limit" nor a reason to fall
    // back to the default of 4.
    for (const Case &c : {Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.limit);
        server.setHandler(kGrid, [today, limit = c.limit](const devserver::Request &) {
            QJsonObject data = today;
            data["place_limit"] = QString::number(limit); // numeric text counts too
            return devserver::Reply::ok(data);
        });
        open();
        EXPECT_EQ(page->config()->maxSelectCount(), c.limit);
        // The positions are looked up after open(), because they refer to the grid just loaded.
        const std::pair<int, int> picks[] = {at(2, "13:00-14:00"), at(1, "13:00-14:00"),
                                             at(3, "13:00-14:00")};
        // With a limit of 2 the picks 0 and 1 are accepted and pick 2 is refused with the toast.
        // With 0 the first pick is refused already.
        for (int i = 0; i < 3; ++i) {
            choose(picks[i]);
            EXPECT_EQ(slotAt(picks[i])->isSelected(), i < c.accepted) << i;
        }
        if (c.accepted < 3)
            EXPECT_EQ(hudText(page->view()), "超过最大选择个数");
        EXPECT_EQ(barList().size(), size_t(c.accepted));
        if (c.accepted) {
            choose(picks[0]); // un-choosing is always allowed
            EXPECT_FALSE(slotAt(picks[0])->isSelected());
            EXPECT_EQ(barList().size(), size_t(c.accepted - 1));
        }
        // Without this the page opened after the loop would still get the last altered grid and
        // its limit of 0.
        server.removeHandler(kGrid);
        window.reset();
    }

    open();
    const auto free = at(2, "13:00-14:00");
    choose(free);
    choose(at(1, "11:00-12:00")); // sold today
    EXPECT_EQ(hudText(page->view()), "场地不可选");
    // A refused slot leaves the earlier choice as it was.
    EXPECT_EQ(barList(), std::vector({slotAt(free)}));
    // Deleting the last chip brings the bar back to nothing chosen.
    page->bottomView()->deleteOneCourtBlock(slotAt(free), barList());
    // The bar's callbacks are invoked directly. The page has to clear the mark on the slot as well
    // as update the bar, as both read the same items.
    EXPECT_FALSE(slotAt(free)->isSelected());
    EXPECT_EQ(page->bottomView()->bottomType(), 0u);
    // A real tap on a slot of the chart chooses it too.
    auto *cell =
        vesmar::test::findByName(page->chartView(), QString("slot_%1_%2").arg(free.first).arg(free.second));
    // Slot views are named by column and index, both from 0, so the pair {1, 5} would be slot_1_5.
    ASSERT_TRUE(vesmar::test::tap(cell));
    EXPECT_TRUE(slotAt(free)->isSelected());
    page->bottomView()->clearAllSelectBlock();
    EXPECT_FALSE(slotAt(free)->isSelected());
    EXPECT_EQ(page->bottomView()->bottomType(), 0u);
}

TEST_F(CourtSelectControllerTest, AnOpenTeamSlotShowsTheTeamAndJoinsBehindTheGate)
{
    open();
    // Keeps the day items of the first grid. The comparison after the day change is by pointer, so
    // a rebuilt strip with equal days would fail it.
    const auto days = page->dateList();
    pickDay(2); // Wednesday: team 5001 on court 3
    EXPECT_EQ(page->dateView()->selectDateItem(), page->dateList()[2]);
    EXPECT_EQ(page->dateList(), days) << "later grids leave the strip as it was";
    const auto x = at(1, "13:00-14:00"), y = at(2, "13:00-14:00"), team = at(3, "19:00-21:00");
    choose(x);
    choose(y);
    choose(team);
    // Free slots and a team slot exclude each other: choosing the team drops both earlier choices
    // at once, before the team itself has loaded.
    EXPECT_FALSE(slotAt(x)->isSelected());
    EXPECT_TRUE(slotAt(team)->isSelected());
    // The slot is marked straight away, but the bar turns to join mode only when the team's reply
    // is in.
    ASSERT_TRUE(pumpUntil([&] { return page->bottomView()->bottomType() == 2u; }));
    EXPECT_EQ(server.lastRequest(kTeam)->param("team_id"), "5001");
    EXPECT_EQ(page->bottomView()->doneBtn()->title(), "¥30立即加入");
    EXPECT_EQ(page->bottomView()->teamInfoItem()->teamName(), "周三晚羽毛球畅打");
    EXPECT_EQ(page->payTypeList().size(), 2u);
    EXPECT_EQ(page->bottomView()->height(), 267);
    vesmar::test::pumpEvents();
    shot("join");

    // Signed out the join page does not open; signed in it gets the team and pay types.
    ASSERT_TRUE(vesmar::test::tap(page->bottomView()->doneBtn()));
    EXPECT_EQ(nav->topViewController(), page);
    signIn();
    ASSERT_TRUE(vesmar::test::tap(page->bottomView()->doneBtn()));
    // No reply is waited for here: the team and the pay types came with the slot's load and are
    // handed on as they are.
    auto *join = qobject_cast<QVTeamMakeJoinController *>(nav->topViewController());
    ASSERT_TRUE(join);
    EXPECT_EQ(join->detailItem(), page->bottomView()->teamInfoItem());
    EXPECT_EQ(join->payTypeList(), page->payTypeList());
    // Back to the grid, so that the following choices act on the page on top.
    nav->popViewController(false);

    // The team slot again: its team loads again and it stays chosen.
    const int before = server.requestCount(kTeam);
    choose(team);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kTeam) == before + 1; }));
    // The count rises when the request reaches the server, which is before the page has handled
    // the reply. Checking now would prove nothing about the reloaded team.
    waitOutDelayedReplies();
    // A second choice of a free slot would undo it; for a team slot it does not.
    EXPECT_TRUE(slotAt(team)->isSelected());
    EXPECT_EQ(page->bottomView()->bottomType(), 2u);
    // A free slot leaves join mode with one chip.
    choose(x);
    EXPECT_FALSE(slotAt(team)->isSelected());
    EXPECT_EQ(page->bottomView()->bottomType(), 1u);
    EXPECT_EQ(barList(), std::vector({slotAt(x)}));

    // A failed team load keeps the slot chosen and the bar as it was.
    server.setReplyCode(kTeam, 1004, "该组队不存在");
    choose(team);
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == "该组队不存在"; }));
    EXPECT_TRUE(slotAt(team)->isSelected());
    // Only a loaded team moves the bar to join mode. After the failure the grid marks the team
    // slot while the bar still shows the type left by the free slot.
    EXPECT_EQ(page->bottomView()->bottomType(), 1u);
}

TEST_F(CourtSelectControllerTest, AWomenOnlyTeamIsJoinedAtTheWomensPrice)
{
    open();
    pickDay(4); // Friday: team 5002 on court 5
    choose(at(5, "19:00-21:00"));
    ASSERT_TRUE(pumpUntil([&] { return page->bottomView()->bottomType() == 2u; }));
    // Nobody has signed in here, so the price on the button follows from the team and not from who
    // is looking.
    EXPECT_EQ(page->bottomView()->doneBtn()->title(), "¥25立即加入");
}

TEST_F(CourtSelectControllerTest, LateRepliesForAnotherDayOrSlotAreDropped)
{
    open();
    // Tuesday's grid is held back; Wednesday's, asked for after it, comes first.
    server.setDelay(kGrid, 0.2);
    pickDay(1, false);
    // Two requests are the opening grid and Tuesday's. The delay may be lifted only once Tuesday's
    // has arrived, or it would be answered without being held back.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kGrid) == 2; }));
    server.setDelay(kGrid, 0);
    pickDay(2);
    // Lets Tuesday's grid come due while Wednesday is the chosen day. It must change neither the
    // day nor the slots.
    waitOutDelayedReplies();
    EXPECT_EQ(page->selectDateItem(), page->dateList()[2]);
    const auto team = at(3, "19:00-21:00"); // only Wednesday's grid has the team
    // If Tuesday's grid had replaced Wednesday's, this slot would not be there with the team's
    // state.
    EXPECT_EQ(slotAt(team)->status(), 4u);

    // The team's reply comes after the user has chosen a free slot instead.
    server.setDelay(kTeam, 0.2);
    choose(team);
    choose(at(1, "13:00-14:00"));
    // The team's reply now arrives for a slot that is no longer chosen; taking it would switch the
    // bar to 2.
    waitOutDelayedReplies();
    server.setDelay(kTeam, 0);
    // Dropping the reply must not leave the HUD standing, so the test waits until no text is
    // shown.
    ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()).isEmpty(); }));
    EXPECT_EQ(page->bottomView()->bottomType(), 1u);
    EXPECT_FALSE(slotAt(team)->isSelected());
}

TEST_F(CourtSelectControllerTest, EmptyAndFailedGrids)
{
    // This venue answers with days but no slots. That is a good reply, so the cover lies over the
    // chart alone.
    open("103", "逍遥津全民健身中心");
    EXPECT_TRUE(page->dataList().empty());
    auto *empty = placeholder(page->chartView());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->titleLabel()->text(), "暂无可选场地");
    shot("empty");
    window.reset();

    server.setReplyCode(kGrid, 500, "服务器开小差了");
    // A failed load brings no days, so waiting for the first grid would only time out.
    open("101", "天鹅湖羽毛球馆", false);
    ASSERT_TRUE(
        pumpUntil([&] { return placeholder(page->view()) && placeholder(page->view())->type() == 6; }));
    EXPECT_EQ(placeholder(page->view())->titleLabel()->text(), "服务器开小差了");
    shot("error");
    // The script is cleared before the tap, so that the retry gets the server's ordinary grid.
    server.clearScript(kGrid);
    ASSERT_TRUE(vesmar::test::tapByName(placeholder(page->view()), "expandBtn"));
    ASSERT_TRUE(pumpUntil([&] { return !page->dateList().empty(); }));
    EXPECT_FALSE(placeholder(page->view()));
}

// The server reports success in these cases and the data itself is unusable, so the text shown is
// the client's own.
TEST_F(CourtSelectControllerTest, UnusableGridDataShowsTheFailureAndKeepsNothing)
{
    const QJsonObject good =
        call(kGrid, {{"gym_id", "101"}, {"ball_id", "1"}, {"day", "2026-03-02"}}).data.toObject();
    ASSERT_FALSE(good.value("partList").toArray().isEmpty());
    QList<vesmar::test::MalformedData> cases = vesmar::test::malformedRecords();
    // Spoils one list at a time and leaves the rest of the reply good. The variant ending in "a
    // list of texts" is kept for partList alone; for the other three lists nothing is claimed
    // about it.
    for (const char *key : {"dayList", "timeList", "placeList", "partList"})
        for (const auto &c : vesmar::test::spoiled(good, key))
            if (QLatin1String(key) == "partList" || !c.name.endsWith("a list of texts"))
                cases.append(c);
    // One text after otherwise good columns: a single bad column has to fail the whole grid, not
    // just be left out.
    QJsonObject textColumn = good;
    QJsonArray columns = good.value("partList").toArray();
    columns.append(QStringLiteral("1号场"));
    textColumn.insert("partList", columns);
    cases.append({"a column as a text", textColumn});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QJsonValue data = c.data;
        server.setHandler(kGrid, [data](const devserver::Request &) { return devserver::Reply::ok(data); });
        open("101", "天鹅湖羽毛球馆", false);
        ASSERT_TRUE(
            pumpUntil([&] { return placeholder(page->view()) && placeholder(page->view())->type() == 6; }));
        EXPECT_EQ(placeholder(page->view())->titleLabel()->text(), ReplyData::kUnusableText);
        // Even the lists that were well formed must stay empty. With a spoiled partList, for
        // example, the days and times were readable but are not kept.
        EXPECT_TRUE(page->dateList().empty());
        EXPECT_TRUE(page->timeList().empty());
        EXPECT_TRUE(page->dataList().empty());
        window.reset();
    }
}

TEST_F(CourtSelectControllerTest, ScreenshotsOnTheClassicPhone)
{
    // Set before open(), so that the window and the page are built for this phone from the start.
    platform::Screen::setProfile(platform::Screen::Profile::Classic);
    open();
    shot("nochoice");
    choose(at(2, "13:00-14:00"));
    choose(at(1, "18:00-20:00"));
    // 34 less than the 191 checked on the notched phone.
    EXPECT_EQ(page->bottomView()->height(), 157);
    vesmar::test::pumpEvents();
    shot("chosen");
    pickDay(2);
    choose(at(3, "19:00-21:00"));
    ASSERT_TRUE(pumpUntil([&] { return page->bottomView()->bottomType() == 2u; }));
    vesmar::test::pumpEvents();
    shot("join");
    window.reset();
    open("103", "逍遥津全民健身中心");
    shot("empty");
    window.reset();
    server.setReplyCode(kGrid, 500, "服务器开小差了");
    open("101", "天鹅湖羽毛球馆", false);
    ASSERT_TRUE(pumpUntil(
        [&] { return placeholder(page->view()) != nullptr && placeholder(page->view())->type() == 6; }));
    shot("error");
}

// Needs no page or server, as the sizing is a static function that works on a config passed in.
TEST(CourtGridSizingTest, RowsGrowIntoTheRoomTheScreenLeaves)
{
    // At a height of 812, ten labels leave room for rows of 39 with a width of 86. Fifteen labels
    // do not, so the sizes fall back to 27 and 59.
    const struct {
        double height;
        bool inset;
        int labels;
        double rowHeight, font, width;
    } cases[] = {
        {812, true, 10, 39, 14, 86},
        {896, true, 8, 40, 14, 88},
        {667, false, 11, 27, 9, 59}, // too little room: 59 × 27, the font as it was
        {812, true, 15, 27, 9, 59},
    };
    for (const auto &c : cases) {
        // Gives 81210 and 81215 for the two cases of height 812, which the height alone would not
        // tell apart.
        SCOPED_TRACE(c.height * 100 + c.labels);
        QVCourtSelectConfig config;
        // Starts from 9, so a case without room can show that the font was left alone, while a
        // case that grows must change it to 14.
        config.setFont(9);
        QVCourtSelectController::sizeGrid(config, c.height, c.inset, c.labels);
        EXPECT_DOUBLE_EQ(config.itemHeight(), c.rowHeight);
        EXPECT_DOUBLE_EQ(config.font(), c.font);
        EXPECT_DOUBLE_EQ(config.itemWidth(), c.width);
    }
}
