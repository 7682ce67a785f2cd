// Teams as their users meet them: a player finds a team, joins and pays, sees its members
// and the team order; an organiser opens a team through the form, finds it under 组队管理,
// edits it and cancels it.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "home/QVHomePageController.h"
#include "home/QVHomePageSearchController.h"
#include "mine/QVMineController.h"
#include "orders/QVAllOrderContainerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "teams/join/QVTeamMakeController.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "teams/join/QVTeamMakeMemberController.h"
#include "teams/join/QVTeamMakePayFinishController.h"
#include "teams/organize/QVTeamBuildController.h"
#include "teams/organize/QVTeamDetailController.h"
#include "teams/organize/QVTeamManagerController.h"
#include "teams/organize/QVTeamOrderDetailController.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// The widget whose coordinates all positions here are mapped to: tapAt and drag are given points
// in this window, not in the row or form a widget lies in.
QWidget *topLevelOf(Journey &j)
{
    return j.window();
}

// The widget `name` inside the visible widget `within`, when a press at its centre reaches it.
QWidget *reachableInside(Journey &j, const QString &within, const QString &name)
{
    // Null covers both a box that is not visible and a box without a pressable match. Callers
    // poll, so they read null as "not yet".
    QWidget *box = j.visible(within);
    if (!box)
        return nullptr;
    QWidget *win = topLevelOf(j);
    for (QWidget *w : box->findChildren<QWidget *>(name)) {
        // Being enabled and inside the window is not enough, as another widget can lie over the
        // centre; the last test rules that out.
        if (w->isEnabled() && win->rect().contains(journeyCentre(w)) && journeyReachable(j, w))
            return w;
    }
    return nullptr;
}

// A tap on `name` inside `within` (a row's own button among many of that name), once it rests.
void tapInside(Journey &j, const QString &within, const QString &name)
{
    // At rest means two readings in a row give the same centre. With y at 300, 340 and 340, the
    // first two are stored and waited on, and the third is taken. The start value is no centre
    // inside the window, so one reading can never be enough.
    QPoint last(-1, -1), at(-1, -1);
    j.waitUntil(
        [&] {
            QWidget *w = reachableInside(j, within, name);
            if (!w)
                return false;
            const QPoint now = w->mapTo(topLevelOf(j), w->rect().center());
            if (now != last) {
                last = now;
                j.wait(32);
                return false;
            }
            at = now;
            return true;
        },
        QStringLiteral("\"%1\" in \"%2\" to tap").arg(name, within));
    j.tapAt(at);
}

// The text a label inside `within` shows (`within` itself when no name is given).
QString textInside(Journey &j, const QString &within, const QString &name)
{
    // An empty result can mean no visible box, no visible label in it or a label without text.
    // Polling callers compare with the text they expect and so treat the three alike.
    QWidget *box = j.visible(within);
    if (!box)
        return {};
    // findChildren leaves out the widget it is called on, so a label that is itself the box, such
    // as boyCountLabel, has to be put in the list by hand.
    const QList<QWidget *> found =
        name.isEmpty() ? QList<QWidget *>{box} : box->findChildren<QWidget *>(name);
    for (auto *l : found) {
        if (!l->isVisible())
            continue;
        // Both label classes are tried because either may carry the name. The first visible label
        // wins, and a visible widget of another class is passed over.
        if (auto *label = qobject_cast<platform::Label *>(l))
            return label->text();
        if (auto *label = qobject_cast<QLabel *>(l))
            return label->text();
    }
    return {};
}

// The form's text box of the row captioned `caption` ("活动名称:").
platform::TextView *formTextView(Journey &j, const QString &caption)
{
    // The text boxes of the form's rows share one object name, so a row is told apart by the
    // caption label under the same parent. The caption must match exactly, its colon included.
    for (auto *tv : topLevelOf(j)->findChildren<platform::TextView *>(QStringLiteral("textView"))) {
        if (!tv->isVisible())
            continue;
        QWidget *row = tv->parentWidget();
        for (auto *l : row->findChildren<platform::Label *>(QStringLiteral("titleLabel")))
            if (l->text() == caption)
                return tv;
    }
    return nullptr;
}

// Declared ahead because typeIntoRow needs it before its definition, which in turn is kept beside
// the other dragging helpers.
void dragFormUntil(Journey &j, const std::function<bool()> &seen, const QString &what);

// Taps the text box of a form row (the keyboard comes up) and types.
void typeIntoRow(Journey &j, const QString &caption, const QString &text)
{
    // Each probe looks the box up afresh and stores it here. Both ways on from the probing end
    // with a probe that held, or with a throw, so the pointer used below belongs to a row that was
    // just found within reach.
    platform::TextView *tv = nullptr;
    const auto reached = [&] {
        tv = formTextView(j, caption);
        return journeyReachable(j, tv);
    };
    // The row first gets time to come into reach by itself, for instance while the screen is still
    // settling; only then is the form dragged.
    if (!pumpUntil(reached, 2000))
        dragFormUntil(j, reached, caption);
    // Worked out after any dragging, since a drag moves the row and would leave an earlier point
    // beside it.
    const QPoint c = tv->mapTo(topLevelOf(j), tv->rect().center());
    j.tapAt(c);
    // Keys go to the widget with the focus, so typing before the box has it would lose the text or
    // put it into another row.
    j.waitUntil([&] { return tv->textEdit()->hasFocus(); },
                QStringLiteral("the row %1 to take the keyboard").arg(caption));
    j.wait(400); // the keyboard slides up
    // With the cursor behind the text already there, typing appends. The edit step of
    // TeamOrganising counts on it: "二" is added to the saved name and does not replace it.
    j.key(Qt::Key_End);
    j.type(text);
}

// A press at the centre of `name` reaches it.
bool reachable(Journey &j, const QString &name)
{
    // A widget that is missing, disabled or covered gives the same answer, so the dragging helper
    // simply goes on in each case.
    QWidget *w = j.visible(name);
    return w && w->isEnabled() && journeyReachable(j, w);
}

// The form dragged up by a finger on its captions, a little at a time, until what is
// looked for is where a tap reaches it (the keyboard stays up over a drag).
void dragFormUntil(Journey &j, const std::function<bool()> &seen, const QString &what)
{
    // The condition is tested before each drag, so a target already in reach moves nothing. Eight
    // drags of 120 pixels allow for up to 960 pixels of finger travel.
    for (int i = 0; i < 8 && !seen(); ++i) {
        QWidget *form = j.waitForVisible(QStringLiteral("tableView"));
        const QPoint c = form->mapTo(topLevelOf(j), QPoint(30, form->height() / 2));
        // The finger only moves up, which brings lower rows into view and never goes back to
        // higher ones. Steps that use these helpers therefore have to fill the form from top to
        // bottom.
        j.drag(c, c - QPoint(0, 120));
        j.wait(300); // the form comes to rest
    }
    // Asked once more because the eighth drag may have been the one that brought the target into
    // reach.
    if (!seen())
        throw JourneyStepFailed(
            QStringLiteral("%1 not reached by dragging the form").arg(what).toStdString());
}

// Looks for a widget by its object name, where typeIntoRow searches by caption and pickNextYear by
// the text on show.
void dragFormUntilReachable(Journey &j, const QString &name)
{
    dragFormUntil(
        j, [&] { return reachable(j, name); }, name);
}

// Taps a fee box as the user finds it and types into it.
void typeIntoBox(Journey &j, const QString &box, const QString &text)
{
    dragFormUntilReachable(j, box);
    j.tap(box);
    // The box is looked up on each try and may be missing for a moment, hence the test before
    // hasFocus.
    j.waitUntil([&] { return j.visible(box) && j.visible(box)->hasFocus(); },
                QStringLiteral("%1 to take the keyboard").arg(box));
    j.type(text);
}

// Picks a time a year from now in the date sheet: the year's wheel, one up.
void pickNextYear(Journey &j, const QString &prompt)
{
    // The prompt stands in the row only until a date is chosen. It serves to find and tap the row
    // here, and its disappearance at the end shows that the date was taken.
    dragFormUntil(
        j, [&] { return j.seesText(prompt); }, prompt);
    j.tapText(prompt);
    j.waitForVisible(QStringLiteral("datePickerConfirmBtn"));
    j.tap(QStringLiteral("datePicker"));
    // Home comes before Up so that the step lands on the year, whichever wheel the tap on the
    // picker's centre reached.
    j.key(Qt::Key_Home);
    j.key(Qt::Key_Up);
    j.tap(QStringLiteral("datePickerConfirmBtn"));
    j.waitForNoText(prompt);
}

// A returning user is offered the newer version once the app is up: not now.
void closeUpdateOffer(Journey &j)
{
    // Waits for the offer instead of checking once, since one that came later would cover the
    // widgets the next steps tap. The last wait makes sure it is gone before they start.
    j.waitForVisible(QStringLiteral("versionCloseButton"));
    j.tap(QStringLiteral("versionCloseButton"));
    j.waitForNoText(QStringLiteral("升级"));
}

// Missing keys give empty values in Qt's JSON classes, so a failed reply and an empty list both
// come out as an empty array; callers that need entries assert on it.
QJsonArray listOf(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("list")).toArray();
}

// The session user's team orders, newest sign-up first, as the server keeps them.
QJsonArray teamOrders(Journey &j)
{
    // State "0" has to bring orders of whatever state, because teamOrder still looks for an order
    // here after it was paid, cancelled or refunded. Only one page of 100 is read.
    return listOf(j.serverReply(QStringLiteral("vm.member.team.order"),
                                {{"state", "0"}, {"page", "1"}, {"limit", "100"}}));
}

// Asks the server anew on each call, so a check after an edit or a cancellation sees the stored
// result. Without such a team the object is empty, and its numbers read as 0.
QJsonObject ledTeam(Journey &j, const QString &teamId)
{
    const QJsonObject reply = j.serverReply(QStringLiteral("vm.member.team.myDetail"), {{"team_id", teamId}});
    return reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("team_info")).toObject();
}

// Where a team order stands in the server's list of that state ("" when not there).
int indexOfOrder(const QJsonArray &orders, const QString &tmId)
{
    for (int i = 0; i < orders.size(); ++i)
        if (orders.at(i).toObject().value("tm_id").toString() == tmId)
            return i;
    // The -1 is turned into an empty object by teamOrder, and the step that leaves a team asserts
    // against it before using the index.
    return -1;
}

// Fetched afresh on each call, so it can be polled. An absent order reads as state 0, which is
// none of the values waited for (2, 4 and 5), and the wait goes on.
QJsonObject teamOrder(Journey &j, const QString &tmId)
{
    const QJsonArray all = teamOrders(j);
    const int i = indexOfOrder(all, tmId);
    return i < 0 ? QJsonObject() : all.at(i).toObject();
}

// Unlike teamOrders it asks for one state: "6" for the unpaid orders and "1" for those not
// started. TeamOrders also uses positions in this list as card numbers on the matching tab.
QJsonArray teamOrdersIn(Journey &j, const QString &state)
{
    return listOf(j.serverReply(QStringLiteral("vm.member.team.order"),
                                {{"state", state}, {"page", "1"}, {"limit", "100"}}));
}

} // namespace

// The second step picks the team and stores its id and name in the two strings below. Later steps
// read them by reference, so they depend on that step having run and on the strings outliving the
// walk.
TEST(Journeys, TeamJoining)
{
    Journey j(Journey::Start::SignedIn);
    QString teamId, teamName;
    j.walk({
        {"组队: the open teams",
         [](Journey &j) {
             closeUpdateOffer(j);
             j.tap("tabBarButton1");
             j.waitForScreen<QVTeamMakeController>();
             j.waitForVisible("teamCard_0");
         }},
        {"a team open to anyone, with a fee: its detail",
         [&](Journey &j) {
             // The first card a woman may join and pay for, on the first day from tomorrow that
             // shows one: the seeded teams play on their weekdays, so which day depends on today.
             const QJsonArray teams = listOf(j.serverReply(
                 "vm.team.list", {{"ball_id", "1"}, {"page", "1"}, {"limit", "100"}, {"date", ""}}));
             // The card alone does not tell whether the later steps can work with the team, so its
             // title is matched with the server's list. The fee must be above 0 because the
             // journey goes on to pay, and a team with an application by the user is passed over.
             // The day is compared too, as a card left from the day before may still be on show.
             auto joinableOn = [&](const QDate &day, const QString &title) {
                 for (const QJsonValue &v : teams) {
                     const QJsonObject t = v.toObject();
                     // s_time holds seconds as a string. It becomes a local date, to match
                     // QDate::currentDate() below, which is local as well.
                     const QDate plays =
                         QDateTime::fromSecsSinceEpoch(t.value("s_time").toString().toLongLong()).date();
                     if (plays == day && t.value("team_name").toString() == title &&
                         t.value("sex").toInt() != 1 && t.value("can_join").toInt() == 1 &&
                         t.value("price_girl").toString().toDouble() > 0 &&
                         t.value("create_uid").toString() != "10001" && !t.contains("my_apply"))
                         return t;
                 }
                 return QJsonObject();
             };
             QString card;
             // Tries tomorrow and the two days after it, and stops at the first that yields a
             // card. On 30 April the taps go to 5月1日, 5月2日 and 5月3日; the numbers carry no leading
             // zero.
             for (int ahead = 1; ahead < 4 && card.isEmpty(); ++ahead) {
                 const QDate day = QDate::currentDate().addDays(ahead);
                 j.tapText(QStringLiteral("%1月%2日").arg(day.month()).arg(day.day()));
                 // The day's cards replace the last day's when its reply lands.
                 for (int waited = 0; waited < 5000 && card.isEmpty(); waited += 200) {
                     // Each day gets up to 25 looks, 200 ms apart, at its first four cards.
                     // Finding a card ends all three loops, because each of them tests card.
                     j.wait(200);
                     for (int i = 0; i < 4 && card.isEmpty(); ++i) {
                         const QString name = QStringLiteral("teamCard_%1").arg(i);
                         const QString title = textInside(j, name, "titleLabel");
                         const QJsonObject t = joinableOn(day, title);
                         if (!t.isEmpty()) {
                             card = name;
                             teamId = t.value("team_id").toString();
                             teamName = title;
                         }
                     }
                 }
             }
             // The steps from here on need a card, so an empty name must not reach the tap. ASSERT
             // returns from this lambda only.
             ASSERT_FALSE(card.isEmpty()) << "no joinable team among the first cards: " << teams.size() << " "
                                          << textInside(j, "teamCard_0", "titleLabel").toStdString();
             tapInside(j, card, "detailBtn");
             j.waitForScreen<QVTeamMakeDetailController>();
             j.waitForText(teamName);
         }},
        {"the member strip: 成员列表, and back",
         [&](Journey &j) {
             j.tap("memberView");
             j.waitForScreen<QVTeamMakeMemberController>();
             j.waitForText("成员列表");
             j.tap("navBackButton");
             j.waitForScreen<QVTeamMakeDetailController>();
             j.waitForText(teamName);
         }},
        {"立即加入: the order to confirm",
         [](Journey &j) {
             j.tapText("立即加入");
             j.waitForScreen<QVTeamMakeJoinController>();
             j.waitForText("确认订单");
         }},
        {"one woman, WeChat",
         [](Journey &j) {
             // The page counts the user in as a man: one fewer man, one more woman.
             j.tap("boySubtractBtn");
             // The count label is itself the box, hence the empty name. Waiting for each count
             // makes sure the first tap has taken effect before the next one follows.
             j.waitUntil([&] { return textInside(j, "boyCountLabel", "") == "0"; }, "no man counted");
             j.tap("girlAddBtn");
             j.waitUntil([&] { return textInside(j, "girlCountLabel", "") == "1"; }, "one woman counted");
             j.tap("payCell_0");
         }},
        {"立即支付: WeChat's sheet",
         [](Journey &j) {
             j.tap("payBtn");
             j.waitForVisible("outsideAppSheet");
             j.waitForText("确认支付");
         }},
        {"paid: 支付成功, one woman signed up",
         [&](Journey &j) {
             j.tapText("确认支付");
             j.waitForScreen<QVTeamMakePayFinishController>();
             // The line counts the team as it stands, companions included: its sign-ups now.
             const QJsonObject team =
                 j.serverReply("vm.team.detail", {{"team_id", teamId}}).value("data").toObject();
             // Members with 1 man, with 2 men and 1 woman, and with 1 woman add up to 3 and 2, so
             // the line reads 5人(男3名，女2名). Going through toVariant() reads a count sent as a
             // number or as a string, where toInt() on a JSON string would give 0.
             int boys = 0, girls = 0;
             for (const QJsonValue &m : team.value("members").toArray()) {
                 boys += m.toObject().value("number_boy").toVariant().toInt();
                 girls += m.toObject().value("number_girl").toVariant().toInt();
             }
             j.waitForText(
                 QStringLiteral("报名  %1人(男%2名，女%3名)").arg(boys + girls).arg(boys).arg(girls));
             const QJsonArray orders = teamOrders(j);
             ASSERT_FALSE(orders.isEmpty());
             // The first entry is the order just paid, as the list runs from the newest sign-up;
             // the check of team_id confirms it.
             const QJsonObject o = orders.first().toObject();
             EXPECT_EQ(o.value("team_id").toString(), teamId);
             EXPECT_EQ(o.value("pay_state").toInt(), 2);
             EXPECT_EQ(o.value("number_girl").toVariant().toInt(), 1);
             EXPECT_EQ(o.value("number_boy").toVariant().toInt(), 0);
         }},
        {"the team order",
         [&](Journey &j) {
             j.tap("orderCard");
             j.waitForScreen<QVTeamOrderDetailController>();
             j.waitForText(teamName);
         }},
    });
}

// The name is fixed up front and used to find the team on screen and on the server. The id is only
// known after the form is submitted, and the later steps need it.
TEST(Journeys, TeamOrganising)
{
    Journey j(Journey::Start::SignedIn);
    const QString name = QStringLiteral("周末羽毛球约战");
    QString teamId;
    j.walk({
        {"发起组队 from home: the form",
         [](Journey &j) {
             closeUpdateOffer(j);
             j.waitForScreen<QVHomePageController>();
             j.tap("homeTeamBuildBtn");
             j.waitForScreen<QVTeamBuildController>();
             j.waitForText("选择开始时间");
         }},
        {"the start, a year on", [](Journey &j) { pickNextYear(j, "选择开始时间"); }},
        {"two hours",
         [](Journey &j) {
             j.tapText("选择运动时长");
             j.tapText("2小时");
             j.waitForText("2小时");
         }},
        {"the sport",
         [](Journey &j) {
             j.tapText("选择球类");
             j.tapText("羽毛球");
             // The prompt's going is the sign to wait for: 羽毛球 was already readable in the chooser
             // and would prove nothing.
             j.waitForNoText("选择球类");
         }},
        {"the venue, searched",
         [](Journey &j) {
             j.tapText("选择地点");
             j.waitForScreen<QVHomePageSearchController>();
             j.tap("inputView");
             j.type("天鹅湖");
             j.waitForText("天鹅湖羽毛球馆");
         }},
        {"chosen: back on the form",
         [](Journey &j) {
             j.tapText("天鹅湖羽毛球馆");
             j.waitForScreen<QVTeamBuildController>();
             j.waitForText("天鹅湖羽毛球馆");
         }},
        {"a name stops at 50 characters",
         [&](Journey &j) {
             // The name has 7 characters, so 55 are typed and the first 50 should stay.
             typeIntoRow(j, "活动名称:", name + QString(48, QChar(0x7403)));
             j.waitForText("已达到最大输入长度");
             EXPECT_EQ(formTextView(j, "活动名称:")->text(), (name + QString(48, QChar(0x7403))).left(50));
             // Back to the name the organiser means.
             for (int i = 0; i < 50 - int(name.size()); ++i)
                 j.key(Qt::Key_Backspace);
             EXPECT_EQ(formTextView(j, "活动名称:")->text(), name);
         }},
        {"fees and places",
         [](Journey &j) {
             // The three boxes are filled in the order the form shows them, since the dragging
             // helper only moves on towards lower rows.
             typeIntoBox(j, "boyTextField", "30");
             typeIntoBox(j, "girlTextField", "20");
             typeIntoBox(j, "numberTextField", "8");
             // The box typed in stays clear of the keyboard.
             QWidget *number = j.visible("numberTextField");
             ASSERT_TRUE(number);
             // The point at the box's full height is its lower edge. It may touch the line where
             // the keyboard begins but not lie below it.
             EXPECT_LE(number->mapTo(topLevelOf(j), QPoint(0, number->height())).y(),
                       topLevelOf(j)->height() - platform::Keyboard::kDefaultHeight);
         }},
        {"the sign-up deadline", [](Journey &j) { pickNextYear(j, "选择报名截止时间"); }},
        {"a description", [](Journey &j) { typeIntoRow(j, "活动描述:", "欢迎来打球"); }},
        {"提交: 组队管理 with the new team",
         [&](Journey &j) {
             j.tap("applyBtn");
             j.waitForScreen<QVTeamManagerController>();
             j.waitForText(name);
             const QJsonArray led = listOf(
                 j.serverReply("vm.member.team.myList", {{"officer", "0"}, {"page", "1"}, {"limit", "100"}}));
             // The screen shows no id, so it is taken from the server's list by name. Were the
             // name there twice, the later entry would win.
             for (const QJsonValue &v : led)
                 if (v.toObject().value("team_name").toString() == name)
                     teamId = v.toObject().value("team_id").toString();
             ASSERT_FALSE(teamId.isEmpty()) << "the server has no team of that name";
             const QJsonObject t = ledTeam(j, teamId);
             // Status 1 is a standing team; the last step expects 2 for the same team after its
             // cancellation.
             EXPECT_EQ(t.value("status").toInt(), 1);
             EXPECT_EQ(t.value("max_number").toVariant().toInt(), 8);
         }},
        {"the organiser's detail",
         [&](Journey &j) {
             j.tapText(name);
             j.waitForScreen<QVTeamDetailController>();
             j.waitForText(name);
         }},
        {"编辑: the form, the name changed, 提交",
         [&](Journey &j) {
             j.tap("editBtn");
             j.waitForScreen<QVTeamBuildController>();
             typeIntoRow(j, "活动名称:", "二");
             j.tap("applyBtn");
             j.waitForScreen<QVTeamManagerController>();
             j.waitForText(name + "二");
             // Looked up by the id from before the edit, so it shows that the same team was
             // renamed and no second one made.
             EXPECT_EQ(ledTeam(j, teamId).value("team_name").toString(), name + "二");
         }},
        {"取消组队",
         [&](Journey &j) {
             j.tapText(name + "二");
             j.waitForScreen<QVTeamDetailController>();
             j.tap("cancelBtn");
             j.waitForText("已取消");
             j.waitForScreen<QVTeamManagerController>();
             EXPECT_EQ(ledTeam(j, teamId).value("status").toInt(), 2);
         }},
    });
}

// The three strings hold order ids, noted before each order is acted on. Paying or cancelling
// changes the lists, so a position would not name the same order afterwards.
TEST(Journeys, TeamOrders)
{
    Journey j(Journey::Start::SignedIn);
    QString paid, cancelled, left;
    j.walk({
        {"订单 → 组队: the team orders",
         [](Journey &j) {
             closeUpdateOffer(j);
             j.tap("tabBarButton2");
             j.waitForScreen<QVAllOrderContainerController>();
             // The outer category bar and the team orders' own bar both have a categoryTitle_1, so
             // the tap must name the bar it means.
             tapInside(j, "orderCategoryView", "categoryTitle_1");
             j.waitForVisible("teamOrderContainerView");
             j.waitForVisible("teamOrderCard_0");
         }},
        {"待付款",
         [&](Journey &j) {
             const QJsonArray unpaid = teamOrdersIn(j, "6");
             // One order is needed to pay and another to cancel. The first in the server's list is
             // taken to be the card at the top.
             ASSERT_GE(unpaid.size(), 2);
             paid = unpaid.at(0).toObject().value("tm_id").toString();
             cancelled = unpaid.at(1).toObject().value("tm_id").toString();
             tapInside(j, "teamOrderContainerView", "categoryTitle_1");
             j.waitUntil([&] { return reachableInside(j, "teamOrderCard_0", "operateBtn_0") != nullptr; },
                         "the first unpaid card's 继续支付");
         }},
        {"继续支付: the pay sheet, 支付宝",
         [](Journey &j) {
             tapInside(j, "teamOrderCard_0", "operateBtn_0");
             j.waitForVisible("commitBtn");
             j.tap("payCell_1");
             j.tap("commitBtn");
             j.waitForVisible("outsideAppSheet");
             j.waitForText("确认付款");
         }},
        {"paid: the server has it",
         [&](Journey &j) {
             j.tapText("确认付款");
             j.waitForNoText("确认付款");
             // The closed payment sheet says nothing about what was recorded, so the server is
             // polled until it has the payment.
             j.waitUntil([&] { return teamOrder(j, paid).value("pay_state").toInt() == 2; },
                         "the order paid on the server");
         }},
        {"the other unpaid one: 取消, 确定取消",
         [&](Journey &j) {
             j.waitUntil(
                 [&] {
                     // The paid order must have left the unpaid list, so that the card now at the
                     // top is the one to cancel. A count of 1 is only reached if the journey began
                     // with exactly two unpaid orders.
                     return reachableInside(j, "teamOrderCard_0", "operateBtn_1") != nullptr &&
                            teamOrdersIn(j, "6").size() == 1;
                 },
                 "one unpaid card left");
             tapInside(j, "teamOrderCard_0", "operateBtn_1");
             j.waitForText("确定取消订单吗？");
             j.tapText("确定取消");
             j.waitUntil([&] { return teamOrder(j, cancelled).value("state").toInt() == 4; },
                         "the order cancelled on the server");
         }},
        {"未开始: 退出组队, 确定退订",
         [&](Journey &j) {
             const QJsonArray notStarted = teamOrdersIn(j, "1");
             // The position in the server's list doubles as the card's number, which requires the
             // tab to show the orders in the same order. Only the first two will do, as nothing
             // here scrolls down to a lower card.
             const int at = indexOfOrder(notStarted, "700102");
             ASSERT_GE(at, 0);
             ASSERT_LT(at, 2) << "the order to leave is not among the first cards";
             left = "700102";
             tapInside(j, "teamOrderContainerView", "categoryTitle_2");
             // Cards on each tab are named alike, so waiting for a card by name could be met by
             // one of the tab just left; a fixed pause lets the new tab settle.
             j.wait(800);
             const QString card = QStringLiteral("teamOrderCard_%1").arg(at);
             tapInside(j, card, "operateBtn_2");
             j.waitForText("加入组队的费用，将原路退回到您的账户");
             j.tapText("确定退订");
             j.waitUntil([&] { return teamOrder(j, left).value("state").toInt() == 5; },
                         "the order refunded on the server");
             // Only the presence of the refund is checked, not its amount.
             EXPECT_TRUE(teamOrder(j, left).contains("refund_amount"));
         }},
    });
}

} // namespace vesmar::test
