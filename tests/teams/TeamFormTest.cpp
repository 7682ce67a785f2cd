/*
 * Runs the team form against the test server in its four modes: 0 for a new team, 1 for the edit
 * of a given team, 2 for a launch from a court order and 3 for a team loaded by its id. The
 * fixture signs in, opens a window and pushes a form. Tests then set fields directly or go through
 * rows, sheets and real key events, and read the outcome from submitParams(), the apply button,
 * the navigation stack or the server's records. Clock, keyboard, screen profile and account are
 * shared by the process, so a test must set what it depends on before the form is built.
 */
#include "booking/PayTestSupport.h"
#include "core/account/QVNotificationNames.h"
#include "core/util/QVDateHelper.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "home/QVHomePageSearchController.h"
#include "orders/list/QVCourtOrderListCell.h"
#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "sdk/KeyboardManager.h"
#include "teams/organize/QVTeamBuildBallTypeCell.h"
#include "teams/organize/QVTeamBuildContentCell.h"
#include "teams/organize/QVTeamBuildController.h"
#include "teams/organize/QVTeamBuildGenderCell.h"
#include "teams/organize/QVTeamBuildInfoCell.h"
#include "teams/organize/QVTeamBuildOrderInfoCell.h"
#include "teams/organize/QVTeamBuildRefunConfigController.h"
#include "teams/organize/QVTeamBuildTextCell.h"
#include "teams/organize/QVTeamManagerController.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/WPPlaceholderContainer.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QTest>
#include <QTextEdit>

using booking_test::hudText;
using vesmar::test::pumpEvents;
using vesmar::test::pumpUntil;

namespace {

using K = QVTeamBuildController::Kind;

std::shared_ptr<QVBaseBallItem> ball(const QString &id, const QString &name)
{
    auto b = std::make_shared<QVBaseBallItem>();
    b->setBallId(id);
    b->setBallName(name);
    return b;
}

// The venue offers ball id 1 alone, so choosing another sport must drop it.
std::shared_ptr<QVMapStadiumItem> venue101()
{
    return QVMapStadiumItem::jsonMapper().fromJson(
        QJsonObject{{"gym_id", "101"},
                    {"gym_name", "天鹅湖羽毛球馆"},
                    {"ball", QJsonArray{QJsonObject{{"ball_id", "1"}, {"ball_name", "羽毛球"}}}}});
}

// An existing team to edit. It lasts 5400 s, an hour and a half, and its deadline is 3600 s before
// the start. With refunds on it carries two rules, one of them at 0 %; with refunds off the rule
// text is empty.
std::shared_ptr<QVTeamDetailItem> team(bool refunds, int supplies)
{
    return QVTeamDetailItem::jsonMapper().fromJson(QJsonObject{{"team_id", "5101"},
                                                               {"s_time", "1777770000"},
                                                               {"e_time", "1777775400"},
                                                               {"gym_name", "天鹅湖羽毛球馆"},
                                                               {"ball_id", "1"},
                                                               {"ball_name", "羽毛球"},
                                                               {"place_name", "6号场"},
                                                               {"team_name", "周五晚局"},
                                                               {"level_id", "2"},
                                                               {"level_name", "初级"},
                                                               {"sex", 0},
                                                               {"price_boy", "30"},
                                                               {"price_girl", "20"},
                                                               {"max_number", 8},
                                                               {"number", 1},
                                                               {"deadline", 1777766400},
                                                               {"supplies", supplies},
                                                               {"is_refund", refunds ? 1 : 0},
                                                               {"refund_cfg", refunds ? "24_0,2_50" : ""},
                                                               {"describe", "进阶局"}});
}

std::shared_ptr<QVCourtOrderListItem> courtOrder()
{
    // The order lasts 7200 s, two hours, and names its own venue, court and sport, which a launch
    // takes over instead of asking for them.
    return QVCourtOrderListItem::jsonMapper().fromJson(QJsonObject{{"order_id", "210007"},
                                                                   {"ball_id", "1"},
                                                                   {"ball_name", "羽毛球"},
                                                                   {"gym_name", "天鹅湖羽毛球馆"},
                                                                   {"place_name", "7号场"},
                                                                   {"pay_amount", "80.00"},
                                                                   {"start_time", "1772539200"},
                                                                   {"end_time", "1772546400"}});
}

// Everything a new team needs.
void fill(QVTeamBuildController *f)
{
    // Sets the fields by code. Tests that go on to look at the button or the rows call
    // configApplyBtnStatus() or reloadData() themselves. The court name is left out because the
    // form can be sent without it.
    f->setBeginDateText("2026-3-3 19:00");
    f->setPlayTime(2);
    f->setSelectedStadiumItem(venue101());
    f->setSelectBallItem(ball("1", "羽毛球"));
    f->setActivityName("周二晚局");
    f->setBoyPriceText(QString("30"));
    f->setGirlPriceText(QString("20"));
    f->setNumberText("8");
    f->setEndDateText("2026-3-3 17:00");
    f->setRemarkInfoText("一起打球");
}

} // namespace

class TeamFormTest : public booking_test::PayFlowTest {
protected:
    void SetUp() override
    {
        PayFlowTest::SetUp();
        // The order counts: the sport sheet lists these first, so tapAction(0) picks 羽毛球 and
        // tapAction(1) picks 乒乓球. The list has to be in place before a form offers it.
        QVAccountManager::sharedAccountManager().setAllBallList({ball("1", "羽毛球"), ball("3", "乒乓球")});
        signIn(10001);
        openWindow();
    }
    // Sets the mode, lets the test prepare the form and pushes it without an animation.
    QVTeamBuildController *open(uint type, const std::function<void(QVTeamBuildController *)> &setup = {})
    {
        auto *f = new QVTeamBuildController;
        f->setBuildType(type);
        // Runs before the push, so a form that edits or launches already has its team or order
        // when its view is built.
        if (setup)
            setup(f);
        nav->pushViewController(f, false);
        pumpEvents();
        return f;
    }
    // Finds a row by its kind and returns its cell. The place of a row differs between modes, so
    // the index is looked up in dataList(), which holds the kinds as decimal strings. The result
    // is null when the mode has no such row or the cell is of another type.
    template <class T> T *row(QVTeamBuildController *f, uint kind)
    {
        const int r = int(f->dataList().indexOf(QString::number(kind)));
        if (r < 0)
            return nullptr;
        // The row is brought on screen before its cell is asked for. This moves the table, so a
        // cell fetched earlier may have left the screen.
        f->tableView()->scrollToRow({0, r}, platform::TableView::ScrollPosition::Middle);
        pumpEvents(1);
        return qobject_cast<T *>(f->tableView()->cellForRow({0, r}));
    }
    // Calls the selection handler directly, without scrolling or a touch. The kind must be in the
    // form's list: for a missing one indexOf() gives -1, which is no row.
    void tapRow(QVTeamBuildController *f, uint kind)
    {
        f->didSelectRow(f->tableView(), {0, int(f->dataList().indexOf(QString::number(kind)))});
        pumpEvents();
    }
    // Null when nothing is presented, and also when the presented controller is something else,
    // such as a date picker.
    platform::AlertController *sheet(QVTeamBuildController *f)
    {
        return qobject_cast<platform::AlertController *>(f->presentedViewController());
    }
    // Without the simulated keyboard, which the window's first text view may have opened.
    QString shotOf(const QString &state)
    {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        platform::Keyboard::shared().hide();
        pumpEvents();
        return shot("team-form-" + state);
    }
};

// Compares what each mode would send with a table. A value of "-" asks for the key to be missing,
// which the server could tell from an empty value.
TEST_F(TeamFormTest, ParametersOfEachMode)
{
    struct Case {
        const char *name;
        uint type;
        std::function<void(QVTeamBuildController *)> setup;
        QMap<QString, QString> expected; // "-": absent
    };
    // Hour and percent are kept as text. They are sent as hour_percent, joined by commas in list
    // order: 24/100 and 2/50 give 24_100,2_50.
    auto rule = [](const QString &h, const QString &p) {
        auto r = std::make_shared<QVTeamBuildRefunConfigItem>();
        r->setHour(h);
        r->setPersent(p);
        return r;
    };
    const Case cases[] = {
        {"new team, men only, the women's fee still sent, no level, refunds on without a rule",
         0,
         [](QVTeamBuildController *f) {
             fill(f);
             // The start is sent as typed, without leading zeros, while the computed end comes out
             // padded.
             f->setBeginDateText("2024-5-1 09:00");
             // Two and a half hours after 09:00 is the 11:30 expected in e_time.
             f->setPlayTime(2.5);
             f->setGenderType(1);
             // The switch alone isn't enough: without a single rule is_refund goes out as 0 and
             // refund_cfg is left out.
             f->setEnableRefund(true);
         },
         {{"s_time", "2024-5-1 09:00"},
          {"e_time", "2024-05-01 11:30"},
          {"gym_id", "101"},
          {"ball_id", "1"},
          {"place_name", "-"},
          {"level_id", "0"},
          {"sex", "1"},
          {"price_boy", "30"},
          {"price_girl", "20"},
          {"supplies", "1"},
          {"is_refund", "0"},
          {"refund_cfg", "-"},
          {"team_id", "-"},
          {"order_id", "-"}}},
        {"new team with a court, a level, free shuttlecocks and rules; a fee never typed is absent",
         0,
         [&](QVTeamBuildController *f) {
             fill(f);
             f->setGenderType(2);
             // nullopt stands for a fee that was never typed, and its key is then left out. The
             // women's fee of the former case was typed, so it is sent although its line is
             // hidden.
             f->setBoyPriceText(std::nullopt);
             f->setCourtName("3号场");
             auto level = std::make_shared<QVMemberLevelItem>();
             level->setLevelId("3");
             f->setLevelItem(level);
             // Free shuttlecocks become supplies 2; the untouched choice of the first case is sent
             // as 1.
             f->setIsFree(true);
             f->setEnableRefund(true);
             f->setRefundConfigList({rule("24", "100"), rule("2", "50")});
         },
         {{"place_name", "3号场"},
          {"level_id", "3"},
          {"price_boy", "-"},
          {"supplies", "2"},
          {"is_refund", "1"},
          {"refund_cfg", "24_100,2_50"},
          {"deadline", "2026-3-3 17:00"}}},
        {"launch from a court order: no time, venue or sport keys",
         2,
         [](QVTeamBuildController *f) {
             // fill() sets a start, a venue and a sport as well. Their keys must still be missing,
             // so it is the mode and not an empty field that keeps them back.
             f->setCourtOrderItem(courtOrder());
             fill(f);
         },
         {{"order_id", "210007"},
          {"s_time", "-"},
          {"e_time", "-"},
          {"gym_id", "-"},
          {"place_name", "-"},
          {"ball_id", "-"},
          {"team_name", "周二晚局"},
          {"is_refund", "0"}}},
        {"edit of a team whose refunds are on: its rules go back as loaded, 0 % included",
         1,
         [](QVTeamBuildController *f) {
             // The loaded deadline of 1777766400 goes back as 2026-05-03 08:00, in Shanghai time,
             // though nobody touched the field.
             f->setDetailItem(team(true, 2));
             f->setStadiumItem(venue101());
         },
         {{"team_id", "5101"},
          {"s_time", "-"},
          {"gym_id", "-"},
          {"level_id", "2"},
          {"supplies", "2"},
          {"max_number", "8"},
          {"deadline", "2026-05-03 08:00"},
          {"is_refund", "1"},
          {"refund_cfg", "24_0,2_50"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An edit reads its team while it opens, so its setup has to run first. The other modes
        // are filled once the form is up, so that opening cannot overwrite the values.
        QVTeamBuildController *f = open(c.type, c.type == 1 ? c.setup : nullptr);
        if (c.type != 1)
            c.setup(f);
        const Params p = f->submitParams();
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // contains() is asked here because an empty value would not prove that the key is
            // missing.
            if (it.value() == "-")
                EXPECT_FALSE(p.contains(it.key()));
            else
                EXPECT_EQ(p.value(it.key()), it.value());
        }
        // Takes the form off again, so the next case starts from the same stack.
        nav->popViewController(false);
        pumpEvents();
    }
}

TEST_F(TeamFormTest, DatesAndDurations)
{
    // The zone is named, so the expected texts do not depend on the machine's own setting.
    const QTimeZone sh("Asia/Shanghai");
    // Month and day are written without leading zeros, hour and minute with them.
    EXPECT_EQ(QVTeamBuildController::textOfPickedDate(QDateTime(QDate(2024, 5, 1), QTime(9, 0), sh)),
              "2024-5-1 09:00");
    EXPECT_EQ(QVTeamBuildController::textOfPickedDate(QDateTime(QDate(2024, 12, 31), QTime(21, 30), sh)),
              "2024-12-31 21:30");
    EXPECT_EQ(QVTeamBuildController::secondsOfDateText("2024-5-1 09:00"),
              QVTeamBuildController::secondsOfDateText("2024-05-01 09:00"));
    // There is no month 13, so the reader returns no value instead of rolling over into the next
    // year.
    EXPECT_FALSE(QVTeamBuildController::secondsOfDateText("2024-13-1 09:00"));

    // 5400 s is an hour and a half, also for times past 2038.
    for (const qint64 start : {qint64(1777770000), qint64(4102444800)}) {
        // The second start, 4102444800, is above 2147483647, the largest signed 32-bit number, so
        // it would break a duration worked out in 32 bits.
        auto t = team(false, 1);
        t->setStartTime(QString::number(start));
        t->setEndTime(QString::number(start + 5400));
        auto *f = open(1, [&](QVTeamBuildController *f) { f->setDetailItem(t); });
        // 5400 / 3600 = 1.5, which the row shows as 1.5小时.
        EXPECT_DOUBLE_EQ(f->playTime(), 1.5);
        EXPECT_EQ(row<QVTeamBuildInfoCell>(f, K::KindDuration)->contentLabel()->text(), "1.5小时");
        nav->popViewController(false);
        pumpEvents();
    }

    // The pickers start at the current hour and open at the field's value, read leniently.
    platform::Clock::advance(25 * 60);
    // The clock has moved 25 minutes on, and the minutes are dropped: the earliest choice is the
    // full hour, not the present minute.
    const QDateTime hour(QDate(2026, 3, 2), QTime(10, 0), sh);
    EXPECT_EQ(QVTeamBuildController::minimumPickDate(), hour);
    auto *f = open(0);
    tapRow(f, K::KindStart);
    auto *picker = qobject_cast<platform::DatePickerSheet *>(f->presentedViewController());
    ASSERT_TRUE(picker);
    // The start's picker carries tag 0 and the deadline's 9. Both are sheets of the same class, so
    // the tag is what tells them apart.
    EXPECT_EQ(picker->tag(), 0);
    EXPECT_EQ(picker->minimumDate(), hour);
    EXPECT_EQ(picker->date(), hour);
    EXPECT_EQ(picker->minuteInterval(), 10);
    shotOf("date-picker");
    // Seven minutes past does not fit the interval of 10. The picker goes down to 09:00, as the
    // field shows after the confirm.
    picker->picker()->setDate(QDateTime(QDate(2026, 3, 3), QTime(9, 7), sh));
    picker->confirm();
    pumpEvents();
    EXPECT_EQ(f->beginDateText(), "2026-3-3 09:00");
    EXPECT_EQ(row<QVTeamBuildInfoCell>(f, K::KindStart)->contentLabel()->text(), "2026-3-3 09:00");
    tapRow(f, K::KindStart);
    picker = qobject_cast<platform::DatePickerSheet *>(f->presentedViewController());
    ASSERT_TRUE(picker);
    // The second opening reads 2026-3-3 09:00 back from the field, although the text has no
    // leading zeros.
    EXPECT_EQ(picker->date(), QDateTime(QDate(2026, 3, 3), QTime(9, 0), sh));
    picker->picker()->setDate(QDateTime(QDate(2026, 3, 1), QTime(9, 0), sh));
    EXPECT_EQ(picker->date(), hour) << "never before the current hour";
    // Cancelling must leave the start alone; the last check of this test still finds 09:00 on 3
    // March.
    picker->cancel();
    pumpEvents();
    // The deadline is its own field.
    tapRow(f, K::KindDeadline);
    picker = qobject_cast<platform::DatePickerSheet *>(f->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->tag(), 9);
    picker->confirm();
    pumpEvents();
    // The deadline was empty, so confirming straight away takes the picker's opening value, the
    // current hour.
    EXPECT_EQ(f->endDateText(), "2026-3-2 10:00");
    EXPECT_EQ(f->beginDateText(), "2026-3-3 09:00");
}

// Fills the form, takes one value away and looks at the button. A one-gender team does without the
// other gender's fee, a launch does without what its order supplies, and the court is optional in
// a new team.
TEST_F(TeamFormTest, EnablingRule)
{
    struct Case {
        uint type;
        uint gender;
        const char *missing;
        bool enabled;
    };
    const Case cases[] = {
        {0, 0, "", true},          {0, 0, "girl", false},   {0, 0, "boy", false},
        {0, 1, "girl", true},      {0, 1, "boy", false},    {0, 2, "boy", true},
        {0, 2, "girl", false},     {0, 0, "venue", false},  {0, 0, "start", false},
        {0, 0, "duration", false}, {0, 0, "sport", false},  {0, 0, "name", false},
        {0, 0, "deadline", false}, {0, 0, "number", false}, {0, 0, "describe", false},
        {0, 0, "court", true},     {2, 0, "venue", true},   {2, 0, "start", true},
        {2, 0, "duration", true},  {2, 0, "sport", true},   {2, 2, "boy", true},
        {2, 0, "describe", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.type << " gender " << c.gender << " without " << c.missing);
        // The court order is given to the new team as well. It must not stand in for a missing
        // venue or start there, since the rows of mode 0 expect the button to be off.
        auto *f = open(c.type, [](QVTeamBuildController *f) { f->setCourtOrderItem(courtOrder()); });
        // Before filling, the button is off in both modes: what a launch takes from its order does
        // not complete the form.
        EXPECT_FALSE(f->applyBtn()->isEnabled());
        fill(f);
        f->setGenderType(c.gender);
        const QString m = c.missing;
        // The women's fee is emptied with a blank text and the men's with nullopt, so both ways of
        // having no fee are covered.
        if (m == "girl")
            f->setGirlPriceText(QString());
        if (m == "boy")
            f->setBoyPriceText(std::nullopt);
        if (m == "venue")
            f->setSelectedStadiumItem(nullptr);
        if (m == "start")
            f->setBeginDateText(QString());
        // A play time of 0 hours counts as not chosen.
        if (m == "duration")
            f->setPlayTime(0);
        if (m == "sport")
            f->setSelectBallItem(nullptr);
        if (m == "name")
            f->setActivityName(QString());
        if (m == "deadline")
            f->setEndDateText(QString());
        if (m == "number")
            f->setNumberText(QString());
        if (m == "describe")
            f->setRemarkInfoText(QString());
        if (m == "court")
            f->setCourtName(QString());
        // The button is worked out anew here, once the gender and the missing value are both in
        // place.
        f->configApplyBtnStatus();
        EXPECT_EQ(f->applyBtn()->isEnabled(), c.enabled);
        nav->popViewController(false);
        pumpEvents();
    }
}

// The first half shows that a complete but unchanged edit cannot be sent. The second half shows
// the effect of a sport change on a complete new team.
TEST_F(TeamFormTest, APrefilledEditWaitsForAChangeAndASportTheVenueLacksClearsIt)
{
    auto *edit = open(1, [](QVTeamBuildController *f) {
        f->setDetailItem(team(false, 1));
        f->setStadiumItem(venue101());
    });
    EXPECT_EQ(edit->activityName(), "周五晚局");
    EXPECT_FALSE(edit->applyBtn()->isEnabled()) << "prefilled, nothing changed yet";
    auto *name = row<QVTeamBuildTextCell>(edit, K::KindName);
    ASSERT_TRUE(name);
    name->textView()->setText("周五晚局!");
    // The cell's callback is called by hand with the new text, the way the form hears of typing.
    // It both stores the name and turns the button on.
    name->didInputCellTextChangedBlock(K::KindName, "周五晚局!");
    EXPECT_TRUE(edit->applyBtn()->isEnabled());
    EXPECT_EQ(edit->activityName(), "周五晚局!");
    nav->popViewController(false);
    pumpEvents();

    auto *f = open(0);
    fill(f);
    f->configApplyBtnStatus();
    // A precondition: the button must be on here, or finding it off at the end would prove
    // nothing.
    ASSERT_TRUE(f->applyBtn()->isEnabled());
    tapRow(f, K::KindSport);
    auto *sports = sheet(f);
    ASSERT_TRUE(sports);
    ASSERT_EQ(sports->actions().size(), 3); // 羽毛球, 乒乓球, 取消
    sports->tapAction(1);
    pumpEvents();
    EXPECT_EQ(f->selectBallItem()->ballName(), "乒乓球");
    // The venue offers ball id 1 only, so it goes with the change to 乒乓球. That leaves a required
    // value empty, and the button turns off.
    EXPECT_FALSE(f->selectedStadiumItem());
    EXPECT_FALSE(f->applyBtn()->isEnabled());
    EXPECT_EQ(row<QVTeamBuildInfoCell>(f, K::KindVenue)->contentLabel()->text(), "选择地点");
}

// Ties the look of a row to its behaviour: for each row in each mode, either its text is light
// grey or a tap opens something, and not both.
TEST_F(TeamFormTest, TapsAreIgnoredExactlyWhereTheRowIsGrey)
{
    struct Case {
        const char *name;
        uint type;
        bool refunds;
    };
    const Case cases[] = {{"new", 0, false},
                          {"edit, refunds off", 1, false},
                          {"edit, refunds on", 1, true},
                          {"launch", 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every mode gets the team, the venue and the order alike, so what differs between the
        // cases is the mode and the refund setting.
        auto *f = open(c.type, [&](QVTeamBuildController *f) {
            f->setDetailItem(team(c.refunds, 1));
            f->setStadiumItem(venue101());
            f->setCourtOrderItem(courtOrder());
        });
        // The level row needs the list to open its sheet at once. A tap before that starts a load,
        // and the row would look locked.
        ASSERT_TRUE(pumpUntil([&] { return !f->memberLevelList().empty(); }));
        if (c.type != 1)
            fill(f); // values in every row, so grey means locked, not a prompt
        // The values were set by code, so the rows are drawn again before their colours are read.
        f->tableView()->reloadData();
        for (uint kind : {K::KindStart, K::KindDuration, K::KindVenue, K::KindSport, K::KindLevel,
                          K::KindDeadline, K::KindRefund}) {
            auto *cell = row<QVTeamBuildInfoCell>(f, kind);
            if (!cell) {
                EXPECT_EQ(c.type, 2u) << "only the launch drops rows";
                continue;
            }
            SCOPED_TRACE(cell->titleLabel()->text().toStdString());
            const bool grey = cell->contentLabel()->textColor() == Theme::textLightGrayColor();
            // A tap may present a sheet or push a controller, as the venue row does with its
            // search. The depth before the tap makes the second kind visible.
            const int depth = int(nav->viewControllers().size());
            tapRow(f, kind);
            const bool opened = f->presentedViewController() || int(nav->viewControllers().size()) > depth;
            EXPECT_NE(grey, opened);
            // What the tap opened is closed again, so that the next row is tapped on the bare
            // form.
            if (f->presentedViewController())
                f->presentedViewController()->dismissViewController(false);
            if (int(nav->viewControllers().size()) > depth)
                nav->popViewController(false);
            pumpEvents();
        }
        // Free text of the court is typed only for a new team.
        auto *court = row<QVTeamBuildTextCell>(f, K::KindCourt);
        EXPECT_EQ(court->textView()->isEditable(), c.type == 0);
        if (c.type != 0) {
            // The colour is read from the format of the characters at the end of the document, so
            // it is the text's own colour and not the widget's.
            QTextCursor end(court->textView()->textEdit()->document());
            end.movePosition(QTextCursor::End);
            EXPECT_EQ(end.charFormat().foreground().color(), Theme::textLightGrayColor());
        }
        nav->popViewController(false);
        pumpEvents();
    }
}

TEST_F(TeamFormTest, FeeSupplyAndTextRows)
{
    // Fee row: three lines, or two for a one-gender team, the women's line moved up.
    QVTeamBuildContentCell fees;
    fees.resize(375, 197);
    struct FeeCase {
        uint gender;
        double height;
        bool boy, girl;
        QString girlTitle;
    };
    // One cell goes through the genders in turn. The last case repeats the first: after a
    // women-only team the men's line and the plain title 女士 must come back.
    for (const FeeCase &c :
         {FeeCase{0, 197, true, true, "女士"}, FeeCase{1, 139, true, false, "女士"},
          FeeCase{2, 139, false, true, "金额:女士"}, FeeCase{0, 197, true, true, "女士"}}) {
        SCOPED_TRACE(c.gender);
        fees.configBoyPrice("30", "20", "8", c.gender);
        // A line is 58 points high, so hiding one takes the row from 197 to 139.
        EXPECT_EQ(fees.fittingHeight(375), c.height);
        EXPECT_EQ(fees.boyView()->isVisibleTo(&fees), c.boy);
        EXPECT_EQ(fees.girlView()->isVisibleTo(&fees), c.girl);
        EXPECT_EQ(fees.girlLabel()->text(), c.girlTitle);
        EXPECT_EQ(fees.girlTextField()->text(), "20") << "a hidden fee keeps its text";
        // The lines start 19 points down. The head count is third for a mixed team, at 19 + 2 * 58
        // = 135, and second otherwise, at 77.
        const double numberTop = c.gender == 0 ? 19 + 2 * 58 : 19 + 58;
        EXPECT_EQ(fees.numberView()->geometry().top(), numberTop);
        if (c.gender == 2)
            EXPECT_EQ(fees.girlView()->geometry().top(), 19);
    }
    EXPECT_EQ(fees.numberTextField()->textFieldType(), 1);
    EXPECT_EQ(fees.boyTextField()->textFieldType(), 3);

    // Supply: locked while a team that provides shuttlecocks is edited.
    QVTeamBuildBallTypeCell supply;
    int calls = 0;
    supply.clickFreeChooseBlock = [&](bool) { ++calls; };
    supply.configIsFree(true, true, false);
    EXPECT_FALSE(supply.freeBtn()->isEnabled());
    EXPECT_FALSE(supply.unFreeBtn()->isEnabled());
    // A locked button has an image for its disabled state, so the row still shows which choice was
    // made.
    EXPECT_FALSE(supply.freeBtn()->image(platform::ControlState::Disabled).isNull());
    supply.configIsFree(false, true, true);
    EXPECT_TRUE(supply.unFreeBtn()->isSelected());
    // The click does two things: it selects the button in the cell, and it reports the choice
    // once.
    supply.freeBtn()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(supply.freeBtn()->isSelected());
    EXPECT_EQ(QVTeamBuildBallTypeCell::buttonWidth(375), 133);
    EXPECT_EQ(QVTeamBuildGenderCell::buttonWidth(375), 89);

    // Text: grows to 200 points of text, then scrolls; 2000 characters at most, with a toast.
    auto *f = open(0);
    auto *text = row<QVTeamBuildTextCell>(f, K::KindDescription);
    ASSERT_TRUE(text);
    text->textView()->setText(QString("一行\n").repeated(30));
    // The change handler is called by hand after the text was set by code, so that the cell
    // measures the thirty lines now.
    text->textView()->textChanged(text->textView());
    EXPECT_TRUE(text->isScrollEnabled());
    // 200 points of text and 22 points around it make 222, and from there on the text scrolls
    // inside the row.
    EXPECT_EQ(text->fittingHeight(375), 222);
    EXPECT_EQ(f->tableView()->rectForRow({0, int(f->dataList().indexOf("12"))}).height(), 222)
        << "the table re-measures without a reload";
    // A reused row measures the text it is given.
    text->configCell(K::KindName, "短", false, 0);
    // Back at the height of a one-line row, with scrolling off: neither the former height nor the
    // scroll state may stay with the cell.
    EXPECT_EQ(text->fittingHeight(375), 58);
    EXPECT_FALSE(text->isScrollEnabled());
    QVTeamBuildTextCell cap;
    cap.resize(375, 58);
    cap.show();
    QString reported;
    cap.didInputCellTextChangedBlock = [&](uint, const QString &t) { reported = t; };
    cap.configCell(K::KindDescription, QString(1998, QChar('a')), false, 0);
    cap.textView()->textEdit()->moveCursor(QTextCursor::End);
    // 1998 characters are there already and three more are typed. Two fit, the third is refused,
    // and both the cell and its callback must end at 2000.
    vesmar::test::typeText(cap.textView()->textEdit(), "aaa");
    pumpEvents();
    EXPECT_EQ(cap.inputText().size(), 2000);
    EXPECT_EQ(reported.size(), 2000);
    // The toast is looked for on the window, since this cell stands alone and belongs to no form.
    EXPECT_EQ(hudText(window.get()), "已达到最大输入长度");
}

// The form fetches the levels quietly as it loads. A tap on the level row meanwhile starts its own
// request, and just one sheet may result.
TEST_F(TeamFormTest, ALevelTapDuringTheSilentLoadCancelsIt)
{
    auto *f = new QVTeamBuildController;
    // open() isn't used because it pumps events, and the first reply could then arrive before the
    // tap.
    nav->pushViewController(f, false);
    // Asking for the view builds it, which sends off the quiet request. The id stays above or
    // below 0 while it runs and returns to 0 when it is done.
    f->view();
    ASSERT_NE(f->levelReqId(), 0) << "the silent load is on its way";
    tapRow(f, K::KindLevel);
    ASSERT_TRUE(pumpUntil([&] { return sheet(f) != nullptr; }));
    // Both requests reached the server, the quiet one and the tap's, yet one sheet comes of them.
    EXPECT_EQ(server.requestCount("vm.basic.userLevel"), 2);
    auto *levels = sheet(f);
    EXPECT_EQ(levels->objectName(), "levelSheet");
    ASSERT_EQ(levels->actions().size(), 6);
    shotOf("level-sheet");
    // The third entry, index 2, is 中级 with level id 3. The parameters carry the id, not the index.
    levels->tapAction(2);
    // Gives a late reply the time to arrive; a second sheet would show up in the check below.
    pumpEvents(10);
    EXPECT_EQ(f->levelItem()->levelName(), "中级");
    EXPECT_FALSE(f->presentedViewController()) << "one sheet only";
    EXPECT_EQ(f->submitParams().value("level_id"), "3");
}

// The whole way of a new team: pickers, venue search, typed text, a refusal by the server, and
// then success. Besides the screen it checks the server's records, so a message alone would not
// pass.
TEST_F(TeamFormTest, ANewTeamThroughTheFormEndsOnTheTeamLists)
{
    auto *f = open(0);
    shotOf("new-empty");
    // Start, duration, venue, sport through their pickers.
    tapRow(f, K::KindStart);
    auto *picker = qobject_cast<platform::DatePickerSheet *>(f->presentedViewController());
    ASSERT_TRUE(picker);
    picker->picker()->setDate(QDateTime(QDate(2026, 3, 3), QTime(19, 0), QTimeZone("Asia/Shanghai")));
    picker->confirm();
    pumpEvents();
    tapRow(f, K::KindDuration);
    ASSERT_TRUE(sheet(f));
    sheet(f)->tapAction(2); // 2小时
    pumpEvents();
    // The sport is chosen ahead of the venue because the search opens with the form's sport, which
    // is checked below.
    tapRow(f, K::KindSport);
    sheet(f)->tapAction(0);
    pumpEvents();
    tapRow(f, K::KindVenue);
    auto *search = qobject_cast<QVHomePageSearchController *>(nav->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->currentBallItem()->ballId(), "1");
    search->searchWithKey("天鹅湖");
    ASSERT_TRUE(pumpUntil([&] { return !search->dataList().empty(); }));
    search->didSelectRow(search->tableView(), {0, 0});
    // The form takes over the chosen venue and the search leaves the stack by itself; that is
    // awaited, not assumed to have happened at once.
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() == f; }));
    EXPECT_EQ(f->selectedStadiumItem()->stadiumId(), "101");
    tapRow(f, K::KindDeadline);
    picker = qobject_cast<platform::DatePickerSheet *>(f->presentedViewController());
    picker->picker()->setDate(QDateTime(QDate(2026, 3, 3), QTime(17, 0), QTimeZone("Asia/Shanghai")));
    picker->confirm();
    pumpEvents();
    // Typed values.
    vesmar::test::typeText(row<QVTeamBuildTextCell>(f, K::KindName)->textView()->textEdit(), "Tuesday");
    // These three boxes share one cell, so it is fetched once. No other row is scrolled to while
    // it is in use.
    auto *fees = row<QVTeamBuildContentCell>(f, K::KindFees);
    vesmar::test::typeText(fees->boyTextField(), "30");
    vesmar::test::typeText(fees->girlTextField(), "20");
    vesmar::test::typeText(fees->numberTextField(), "8");
    // The description is still empty, so the form isn't complete yet.
    EXPECT_FALSE(f->applyBtn()->isEnabled());
    vesmar::test::typeText(row<QVTeamBuildTextCell>(f, K::KindDescription)->textView()->textEdit(),
                           "play together");
    pumpEvents();
    ASSERT_TRUE(f->applyBtn()->isEnabled());
    f->tableView()->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top);
    shotOf("filled");

    // A refused team keeps every value; two quick taps send once.
    auto teamCount = [&] { return server.store().value("SELECT COUNT(*) FROM teams").toInt(); };
    const int before = teamCount();
    // 20:00 is an hour after the start. The form lets it through, and the server is the one to
    // refuse it.
    f->setEndDateText("2026-3-3 20:00");
    // The two taps follow each other without events in between, so the first reply cannot have
    // arrived. The second tap has to be dropped because a request is already running.
    f->clickApplyBtn();
    f->clickApplyBtn();
    ASSERT_TRUE(pumpUntil([&] { return hudText(f->view()) == "报名截止时间不能晚于开始时间"; }));
    EXPECT_EQ(server.requestCount("vm.member.team.setUp"), 1);
    EXPECT_EQ(nav->topViewController(), f);
    EXPECT_EQ(f->activityName(), "Tuesday");
    EXPECT_EQ(f->numberText(), "8");
    // The corrected form can be sent again, so the refusal must also have lifted the block on
    // further taps.
    f->setEndDateText("2026-3-3 17:00");
    f->clickApplyBtn();
    f->clickApplyBtn();
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<QVTeamManagerController *>(nav->topViewController()); }));
    EXPECT_EQ(server.requestCount("vm.member.team.setUp"), 2) << "one more team, not two";
    EXPECT_EQ(teamCount(), before + 1);
    // Two controllers remain, the root and the lists. If the lists had been pushed on top of the
    // form there would be three, and going back would lead to a form already sent.
    ASSERT_EQ(nav->viewControllers().size(), 2) << "the lists in the form's place";
    EXPECT_EQ(nav->viewControllers().front(), root);
    EXPECT_EQ(nav->topViewController()->title(), "组队管理");

    // The new team must also appear in the list that is served for its venue.
    const auto listed = call("vm.team.list", {{"gym_id", "101"}, {"limit", "100"}});
    bool found = false;
    for (const QJsonValue &t : listed.data.toObject().value("list").toArray())
        found = found || t.toObject().value("team_name").toString() == "Tuesday";
    EXPECT_TRUE(found);
}

TEST_F(TeamFormTest, ALaunchFromACourtOrder)
{
    // The order as the orders tab has it.
    std::shared_ptr<QVCourtOrderListItem> order;
    // Takes order 210007 from the server's list instead of building it, so the form starts from
    // the fields a real reply has.
    for (const QJsonValue &o :
         call("vm.place.getUserOrderList", {{"page", "1"}, {"limit", "20"}, {"state", "0"}})
             .data.toObject()
             .value("list")
             .toArray())
        if (o.toObject().value("order_id").toString() == "210007")
            order = QVCourtOrderListItem::jsonMapper().fromJson(o);
    ASSERT_TRUE(order);
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QVPageRefreshOfRefreshOrderListNoti, [&](const platform::Notification &) { ++posted; });
    auto *f = open(2, [&](QVTeamBuildController *f) { f->setCourtOrderItem(order); });
    // Kind 13 is the order's summary. It leads the list in this mode, while the rows for what the
    // order already fixes are dropped.
    EXPECT_EQ(f->dataList().front(), "13");
    EXPECT_EQ(f->dataList().size(), 11);
    // The name is made up from the order's time and sport, so a launch starts with a name already
    // filled in.
    EXPECT_EQ(f->activityName(), order->displayTiem() + "羽毛球组队");
    EXPECT_EQ(f->selectBallItem()->ballId(), "1");
    auto *summary = row<QVTeamBuildOrderInfoCell>(f, K::KindOrder);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->addressLabel()->text(), "地点：天鹅湖羽毛球馆-羽毛球(" + order->placeName() + ")");
    EXPECT_EQ(summary->priceLabel()->text(), "场地费：¥" + order->payAmount());
    EXPECT_EQ(summary->fittingHeight(375), 129);
    f->setBoyPriceText(QString("30"));
    f->setGirlPriceText(QString("20"));
    f->setNumberText("6");
    // The deadline is worked out as 3600 s before the order's start, so it stays valid whatever
    // day the server gives the order.
    f->setEndDateText(QVDateHelper::dateWithTimestamp(order->startTime().toDouble() - 3600, 0));
    f->setRemarkInfoText("包场打球");
    // The fields were set by code, so the rows and the button are brought up to date before the
    // picture and the tap.
    f->tableView()->reloadData();
    f->configApplyBtnStatus();
    shotOf("launch");
    ASSERT_TRUE(f->applyBtn()->isEnabled());
    f->clickApplyBtn();
    // Read before any events are pumped: the progress text must be there at once, not with the
    // reply.
    EXPECT_EQ(hudText(f->view()), "发起组队中");
    ASSERT_TRUE(pumpUntil([&] { return hudText(f->view()) == "发起组队成功"; }));
    // The orders tab hears of the change once. It is posted by the time the success text shows,
    // before the form closes.
    EXPECT_EQ(posted, 1);
    // The clock is moved by hand, since the success text stays up for a while before the form
    // gives way to the root.
    platform::Clock::advance(2.1);
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() == root; }));

    // The order now offers the edit of its team.
    QJsonObject marked;
    // The list is fetched anew: the order read at the start of the test does not know of the team.
    for (const QJsonValue &o :
         call("vm.place.getUserOrderList", {{"page", "1"}, {"limit", "20"}, {"state", "0"}})
             .data.toObject()
             .value("list")
             .toArray())
        if (o.toObject().value("order_id").toString() == "210007")
            marked = o.toObject();
    // On the server the order now carries is_team 2 and the team's id. The card built from it
    // offers the edit in place of a launch.
    EXPECT_EQ(marked.value("is_team").toInt(), 2);
    EXPECT_FALSE(marked.value("team_id").toString().isEmpty());
    QVCourtOrderListCell card;
    card.configList(QVCourtOrderListItem::jsonMapper().fromJson(marked));
    QStringList titles;
    for (platform::Button *b : card.actionButtons())
        titles << b->title();
    EXPECT_TRUE(titles.contains("编辑信息")) << titles.join(",").toStdString();
    EXPECT_FALSE(titles.contains("发起组队"));
}

TEST_F(TeamFormTest, AnOrdersTeamLoadsEditsAndGoesBackToTheRoot)
{
    // Another user's team: the load fails with the server's words and a retry.
    signIn(77);
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QVPageRefreshOfRefreshTeamManagerListNoti,
        [&](const platform::Notification &) { ++posted; });
    // Mode 3 is given the id alone, so the form has to load the team before it can show a row.
    auto *f = open(3, [](QVTeamBuildController *f) { f->setTeamId("5101"); });
    QVPlaceholderView *cover = nullptr;
    // Looks at the cover anew on each pass. It stays null until a visible placeholder of the
    // failure type is there, so a loading cover isn't taken for it.
    ASSERT_TRUE(pumpUntil([&] {
        auto *c = UIViewQVPlaceholderView::wp_placeholderContainer(f->view());
        cover = c && c->isVisible() ? qobject_cast<QVPlaceholderView *>(c->placeHolderView()) : nullptr;
        return cover && cover->type() == QVPlaceholderTypeNoNetwork;
    }));
    EXPECT_EQ(cover->titleLabel()->text(), "组队不存在");
    // The table is made only after a successful load, so its absence here and its presence after
    // the retry mark the two states.
    EXPECT_FALSE(f->tableView());
    shotOf("load-failure");

    signIn(10001);
    // The same form asks again, now signed in as user 10001, for whom the server returns the team.
    vesmar::test::tap(cover->findChildren<platform::Button *>().front());
    ASSERT_TRUE(pumpUntil([&] { return f->tableView() != nullptr; }));
    EXPECT_EQ(f->activityName(), "周五晚羽毛球进阶局");
    EXPECT_TRUE(f->isFree());
    EXPECT_TRUE(f->enableRefund());
    // Rules of 0 % are not shown as rules, yet they go back unchanged.
    ASSERT_EQ(f->refundConfigList().size(), 1u);
    // The form holds one visible rule, 2 hours at 50 %. What it sends still includes the 24_0 the
    // team was loaded with.
    EXPECT_EQ(f->submitParams().value("refund_cfg"), "24_0,2_50");
    auto *refund = row<QVTeamBuildInfoCell>(f, K::KindRefund);
    EXPECT_EQ(refund->contentLabel()->text(), "可退");
    // Light grey marks a locked row: once a team has refunds on, an edit can no longer change
    // them.
    EXPECT_EQ(refund->contentLabel()->textColor(), Theme::textLightGrayColor());
    auto *supply = row<QVTeamBuildBallTypeCell>(f, K::KindSupply);
    // The team provides the shuttlecocks, so the choice is locked in an edit.
    EXPECT_FALSE(supply->freeBtn()->isEnabled());
    f->tableView()->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top);
    shotOf("edit");

    f->setNumberText("10");
    // The head count was set by code, so the button is brought up to date before it is tapped.
    f->configApplyBtnStatus();
    f->clickApplyBtn();
    EXPECT_EQ(hudText(f->view()), "更新中");
    ASSERT_TRUE(pumpUntil([&] { return nav->topViewController() == root; }));
    EXPECT_EQ(posted, 1);
    // Read from the server's own record, so the edit has really arrived there.
    EXPECT_EQ(devserver::findTeam(server, "5101").value("max_number").toInt(), 10);
}

TEST_F(TeamFormTest, TheRefundEditorsRulesComeBackWithoutHalfRules)
{
    auto *f = open(0);
    auto rule = [](const QString &h, const QString &p) {
        auto r = std::make_shared<QVTeamBuildRefunConfigItem>();
        r->setHour(h);
        r->setPersent(p);
        return r;
    };
    // teammanage: the editor reads the form's rules when it opens, so they are the form's.
    f->setRefundConfigList({rule("24", "0"), rule("", "50"), rule("6", ""), rule("2", "50")});
    // Has to come after the rules are set: the editor takes its copy of them while it opens.
    tapRow(f, K::KindRefund);
    auto *editor = qobject_cast<QVTeamBuildRefunConfigController *>(f->presentedViewController());
    ASSERT_TRUE(editor);
    // Having rules does not switch refunds on. The editor starts with the switch as the form has
    // it, which is off.
    EXPECT_FALSE(editor->enableRefund());
    editor->clickEnableRefundBtn();
    editor->clickApplyBtn();
    ASSERT_TRUE(pumpUntil([&] { return f->enableRefund(); }));
    // Of the four rules, the one without an hour and the one without a percentage are dropped. A
    // percentage of 0 is a value like any other, so 24_0 stays beside 2_50.
    EXPECT_EQ(f->refundConfigList().size(), 2u);
    EXPECT_EQ(f->submitParams().value("refund_cfg"), "24_0,2_50");
    EXPECT_EQ(row<QVTeamBuildInfoCell>(f, K::KindRefund)->contentLabel()->text(), "可退");
}

TEST_F(TeamFormTest, WomenOnlyShot)
{
    auto *f = open(0);
    fill(f);
    f->setGenderType(2);
    f->configApplyBtnStatus();
    // Gender was set by code, so the rows are drawn again before their cells are looked at.
    f->tableView()->reloadData();
    auto *fees = row<QVTeamBuildContentCell>(f, K::KindFees);
    ASSERT_TRUE(fees);
    EXPECT_FALSE(fees->boyView()->isVisibleTo(fees));
    EXPECT_TRUE(row<QVTeamBuildGenderCell>(f, K::KindGender)->girlBtn()->isSelected());
    shotOf("women-only");
}

TEST_F(TeamFormTest, TheBottomBarKeepsItsMarginAndRisesWithTheKeyboard)
{
    for (const auto profile : {platform::Screen::Profile::Notched, platform::Screen::Profile::Classic}) {
        const bool notched = profile == platform::Screen::Profile::Notched;
        SCOPED_TRACE(notched ? "notched" : "classic");
        // The profile is set before the window is made, and the old window goes first, so that the
        // new one takes its margins from this profile.
        platform::Screen::setProfile(profile);
        window.reset();
        openWindow();
        auto *f = open(0);
        const int h = f->view()->height(), w = f->view()->width();
        const int rest = notched ? 44 : 10;
        // The bar is 44 points high and rests 44 above the lower edge on a notched screen, 10 on a
        // classic one. On the classic screen its top is thus at h - 54.
        EXPECT_EQ(f->bottomView()->geometry(), QRect(0, h - rest - 44, w, 44));
        EXPECT_EQ(f->cancelBtn()->geometry(), QRect(15, 0, 106, 44));
        // 取消 ends at 15 + 106 = 121. After a gap of 9 the apply button fills the rest, up to a
        // margin of 15 on the right.
        EXPECT_EQ(f->applyBtn()->geometry(), QRect(130, 0, w - 15 - 130, 44));
        // QRect::bottom() is the last row inside, so 1 is added to get the edge. The table ends 10
        // points above the bar.
        EXPECT_EQ(f->tableView()->geometry().bottom() + 1, h - rest - 44 - 10);
        platform::Keyboard::shared().show();
        pumpEvents();
        // With the keyboard up the distance is 10 on both screens: the larger margin of the
        // notched one counts only at rest.
        EXPECT_EQ(f->bottomView()->geometry().bottom() + 1, h - int(platform::Keyboard::kDefaultHeight) - 10);
        platform::Keyboard::shared().hide();
        pumpEvents();
        EXPECT_EQ(f->bottomView()->geometry().bottom() + 1, h - rest);
    }
}

// The same failure has two faces. The quiet load at the start says nothing, while a load the user
// asked for by a tap shows the server's text.
TEST_F(TeamFormTest, AFailedLevelListShowsItsMessageOnlyWhenAskedFor)
{
    server.setHandler("vm.basic.userLevel", [](const devserver::Request &) {
        return devserver::Reply::error(500, "段位服务繁忙");
    });
    auto *f = open(0);
    // The id returns to 0 when the request has ended, also when it failed, so this waits for the
    // quiet load to be over.
    ASSERT_TRUE(pumpUntil([&] { return f->levelReqId() == 0; }));
    EXPECT_EQ(hudText(f->view()), "") << "the silent load fails without a sign";
    // Held back, so the tap's own event pumping cannot take the reply before the look.
    server.setDelay("vm.basic.userLevel", 0.5);
    tapRow(f, K::KindLevel);
    EXPECT_EQ(hudText(f->view()), "获取段位信息中");
    ASSERT_TRUE(pumpUntil([&] { return hudText(f->view()) == "段位服务繁忙"; }));
    EXPECT_FALSE(f->presentedViewController());
    // The delay and the failing handler are set separately, so both have to be taken away for the
    // normal reply to come back.
    server.clearScript("vm.basic.userLevel");
    server.removeHandler("vm.basic.userLevel");
    tapRow(f, K::KindLevel);
    ASSERT_TRUE(pumpUntil([&] { return sheet(f) != nullptr; })) << "a later tap loads again";
}

TEST_F(TeamFormTest, AReturnMovesToTheNextFieldAndTheLastOneClosesTheKeyboard)
{
    auto *f = open(0);
    // A real key event goes to the box and the events are pumped, so the move of the focus is
    // complete before it is read.
    const auto pressReturn = [this](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Return);
        pumpEvents();
    };
    const auto focusOn = [this](QWidget *w) {
        // The reason given is a mouse, so that the box gets its focus in the way a tap would give
        // it.
        w->setFocus(Qt::MouseFocusReason);
        pumpEvents();
    };
    // The fees row in the middle: the description row is off screen.
    auto *fees = row<QVTeamBuildContentCell>(f, K::KindFees);
    ASSERT_TRUE(fees);
    focusOn(fees->boyTextField());
    pressReturn(fees->boyTextField());
    EXPECT_TRUE(fees->girlTextField()->hasFocus());
    pressReturn(fees->girlTextField());
    EXPECT_TRUE(fees->numberTextField()->hasFocus());
    pressReturn(fees->numberTextField());
    // No widget has the focus at all, so the return did not just move it to some other row.
    EXPECT_FALSE(QApplication::focusWidget()) << "the last field on screen: done";

    // The description's returns are line breaks: the focus stays.
    auto *describe = row<QVTeamBuildTextCell>(f, K::KindDescription);
    ASSERT_TRUE(describe);
    focusOn(describe->textView()->textEdit());
    pressReturn(describe->textView()->textEdit());
    EXPECT_TRUE(describe->textView()->textEdit()->hasFocus());
    // The return went into the text as a line break and was reported to the form.
    EXPECT_EQ(f->remarkInfoText(), "\n");
}

TEST_F(TeamFormTest, TheRowBeingTypedInStaysAboveTheKeyboard)
{
    auto *f = open(0);
    auto *describe = row<QVTeamBuildTextCell>(f, K::KindDescription);
    ASSERT_TRUE(describe);
    // The content's height less the table's is the largest offset, so the table stands at its very
    // end, where the keyboard would cover the last row.
    f->tableView()->setContentOffset(
        QPointF(0, f->tableView()->contentSize().height() - f->tableView()->height()));
    pumpEvents();
    describe->textView()->textEdit()->setFocus(Qt::MouseFocusReason);
    pumpEvents();
    // A precondition: without the keyboard on screen, the visible row below would prove nothing.
    ASSERT_TRUE(platform::Keyboard::shared().isVisible());
    EXPECT_TRUE(describe->isVisible());
    EXPECT_TRUE(describe->textView()->textEdit()->hasFocus());
    vesmar::test::typeText(describe->textView()->textEdit(), "abc");
    EXPECT_EQ(f->remarkInfoText(), "abc");
}

// The name (and the court) stop at the server's 50 characters while they are typed, however
// the text comes: keys, an input method's commit or a paste; the toast says so.
TEST_F(TeamFormTest, TheNameStopsAtFiftyCharactersAsItIsTyped)
{
    auto *f = open(0);
    // Forty-five characters leave room for five. Each way of entering brings more than that: ten
    // keys, ten characters by commit and twelve by paste, so each must end at exactly 50.
    const QString name45 = QString(45, QChar(0x7403)); // 球 …
    const struct {
        const char *how;
        std::function<void(QTextEdit *)> enter;
    } ways[] = {
        {"keys", [](QTextEdit *e) { QTest::keyClicks(e, "abcdefghij"); }},
        {"input method",
         [](QTextEdit *e) {
             // The composing text isn't part of the document until the commit, so its eight
             // letters must not use up the room that the committed characters need.
             QInputMethodEvent composing(QStringLiteral("yumaoqiu"), {});
             QApplication::sendEvent(e, &composing);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("羽毛球周末畅打局欢迎"));
             QApplication::sendEvent(e, &commit);
         }},
        {"paste",
         [](QTextEdit *e) {
             QApplication::clipboard()->setText(QStringLiteral("周三晚羽毛球畅打欢迎新手"));
             QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        for (const uint kind : {uint(K::KindName), uint(K::KindCourt)}) {
            auto *cell = row<QVTeamBuildTextCell>(f, kind);
            ASSERT_TRUE(cell);
            QTextEdit *edit = cell->textView()->textEdit();
            // Sets the text back to 45 for each way, otherwise the second way would start from a
            // full field.
            cell->textView()->setText(name45);
            edit->setFocus(Qt::MouseFocusReason);
            // The cursor goes to the end, so that the new text is added behind the 45 characters.
            edit->moveCursor(QTextCursor::End);
            w.enter(edit);
            pumpEvents();
            EXPECT_EQ(cell->inputText().size(), 50) << kind;
            // The form's value is checked next to the cell's, since a text cut only on screen
            // would still be sent at full length.
            EXPECT_EQ((kind == K::KindName ? f->activityName() : f->courtName()).size(), 50) << kind;
            EXPECT_EQ(hudText(window.get()), "已达到最大输入长度");
        }
    }
    // The description keeps its own limit in a row reused from the name's.
    auto *describe = row<QVTeamBuildTextCell>(f, K::KindDescription);
    ASSERT_TRUE(describe);
    // Sixty characters are above the name's limit but well within the description's 2000, so a
    // limit left over from a name row would show here.
    describe->textView()->setText(QString(60, QChar('a')));
    EXPECT_EQ(describe->inputText().size(), 60);
}

// A tap on a fee box with animations on, as the user taps: the keyboard opens, the row the
// finger is on stays under it, and the next box is where it was, so the next tap lands there.
// A box the keyboard would cover comes up to the keyboard manager's distance above it.
TEST_F(TeamFormTest, TheTappedRowStaysUnderTheFingerWhenTheKeyboardOpens)
{
    // Animations are on because a row that slides away while the keyboard opens is the very thing
    // this test looks for.
    platform::Animations::setEnabled(true);
    KeyboardManager::sharedManager().setShouldResignOnTouchOutside(true);
    auto *f = open(0);
    auto *fees = row<QVTeamBuildContentCell>(f, K::KindFees);
    ASSERT_TRUE(fees);
    // Moves the clock through 40 frames of a sixtieth of a second, about 0.67 s, with events
    // pumped after each, so that animations and the layout they cause play out step by step.
    const auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            platform::Clock::advance(1.0 / 60);
            pumpEvents(1);
        }
    };
    settle();
    QWidget *top = window.get();
    // Gives a widget's frame in window coordinates, so that positions before and after a scroll
    // can be compared.
    const auto at = [top](QWidget *w) { return QRect(w->mapTo(top, QPoint()), w->size()); };
    // Taps a point and not a widget: childAt() finds what is really there, so a box that has moved
    // away would miss its tap. A failing ASSERT_TRUE in here leaves the lambda alone, and the test
    // goes on.
    const auto tapAt = [top, &settle](const QPoint &p) {
        QWidget *hit = top->childAt(p);
        ASSERT_TRUE(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(top, p));
        settle();
    };
    // Both frames are taken before the first tap. The second tap goes to the old place of the
    // women's box, as a user's finger would.
    const QRect boy = at(fees->boyTextField()), girl = at(fees->girlTextField());
    const double keyboardTop = platform::Screen::height() - platform::Keyboard::kDefaultHeight;
    // A precondition: a box at least 100 points clear of the keyboard gives no reason to scroll.
    ASSERT_LT(boy.bottom(), keyboardTop - 100) << "the men's box is clear of the keyboard";
    tapAt(boy.center());
    ASSERT_TRUE(platform::Keyboard::shared().isVisible());
    EXPECT_TRUE(fees->boyTextField()->hasFocus());
    EXPECT_EQ(at(fees->boyTextField()), boy) << "the tapped box stays under the finger";
    EXPECT_EQ(at(fees->girlTextField()), girl);
    // The next tap, where the women's box is seen, reaches it.
    tapAt(girl.center());
    EXPECT_TRUE(fees->girlTextField()->hasFocus());
    EXPECT_FALSE(f->presentedViewController()) << "no sheet of another row";
    EXPECT_EQ(at(fees->girlTextField()), girl);

    // The keyboard closed, the head-count box low on the screen: it comes up above the keyboard.
    fees->girlTextField()->clearFocus();
    settle();
    ASSERT_FALSE(platform::Keyboard::shared().isVisible());
    const int r = int(f->dataList().indexOf(QString::number(K::KindFees)));
    // Puts the fees row at the lower end of the table, so that its last box lies where the
    // keyboard will be.
    f->tableView()->scrollToRow({0, r}, platform::TableView::ScrollPosition::Bottom);
    settle();
    const QRect number = at(fees->numberTextField());
    ASSERT_GT(number.bottom(), keyboardTop) << "under where the keyboard comes";
    tapAt(number.center());
    EXPECT_TRUE(fees->numberTextField()->hasFocus());
    // The box must end at least 100 points above the keyboard, with one point allowed for
    // rounding.
    EXPECT_LE(at(fees->numberTextField()).bottom(), keyboardTop - 100 + 1);
    // Clearing the keyboard isn't enough: the bar has risen with it and must not cover the box
    // either.
    EXPECT_LT(at(fees->numberTextField()).bottom(), at(f->bottomView()).top());
    // The keyboard manager is shared, so the setting is put back for the tests that follow.
    KeyboardManager::sharedManager().setShouldResignOnTouchOutside(false);
}

// A finger's tap on the bar the keyboard has raised: the keyboard goes once the tap is done,
// so the button is still under the finger when it lifts (the bar drops only then).
TEST_F(TeamFormTest, ATapOnTheRaisedBarReachesItsButton)
{
    KeyboardManager::sharedManager().setShouldResignOnTouchOutside(true);
    auto *f = open(0);
    auto *fees = row<QVTeamBuildContentCell>(f, K::KindFees);
    ASSERT_TRUE(fees);
    // Opens the keyboard through the men's fee box, which raises the bar with its buttons.
    fees->boyTextField()->setFocus(Qt::MouseFocusReason);
    pumpEvents();
    ASSERT_TRUE(platform::Keyboard::shared().isVisible());
    QWidget *top = window.get();
    QWidget *cancel = f->bottomView()->findChild<QWidget *>(QStringLiteral("cancelBtn"));
    ASSERT_TRUE(cancel);
    // Measured while the bar is up. At rest the button is lower, so this point hits it only as
    // long as the bar stays raised.
    const QPoint at = cancel->mapTo(top, cancel->rect().center());
    // Press and release go to the window and not to the button. Each is then delivered to whatever
    // lies under the point at that moment, as with a real finger.
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, at);
    pumpEvents(); // the finger rests
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, at);
    pumpEvents();
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    EXPECT_NE(nav->topViewController(), f) << "取消 popped the form";
    // Put back to off because the manager outlives this test.
    KeyboardManager::sharedManager().setShouldResignOnTouchOutside(false);
}
