/*
 * Tests the people stepper on its own, then the join page that contains it, from the first amount
 * shown to the page a payment ends on. Stepper tests build the view directly with a rule, prices
 * and places left. Page tests push the controller into a window, tap its buttons and compare the
 * requests the dev server received with the page then on top. Scripted outcomes stand in for the
 * payment apps, and handlers set on the server replace its own replies where a special answer is
 * needed. The account's gender decides who is counted first, so it is set before a stepper or page
 * is built.
 */
#include "booking/PayTestSupport.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "model/QVTeamOrderListItem.h"
#include "orders/QVAllOrderContainerController.h"
#include "platform/ui/Image.h"
#include "teams/join/QVPeopleCountView.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "teams/join/QVTeamMakeJoinUserCell.h"
#include "teams/join/QVTeamMakePayFinishController.h"
#include "teams/join/QVTeamMakePayFinishListCell.h"
#include "teams/organize/QVTeamOrderDetailController.h"
#include "ui/QVGradientButton.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QJsonArray>

using booking_test::hudText;
using booking_test::payType;
using vesmar::test::pumpUntil;

namespace {

const QString kApply = QStringLiteral("vm.member.team.applyJoin");
const QString kDetail = QStringLiteral("vm.team.detail");
const QString kOrderDetail = QStringLiteral("vm.member.team.orderDetail");

// Changes the client's account, not the server's user, and creates an account if none is current.
// The value must be in place before a stepper is built, because it picks the start count: 1 starts
// with a man and 2 with a woman wherever the team admits both.
void setGender(quint64 gender)
{
    auto account = QVAccountManager::currentAccount();
    if (!account) {
        account = std::make_shared<QVAccount>();
        QVAccountManager::sharedAccountManager().setAccount(account);
    }
    account->gender = gender;
}

// A local team that needs no request. The defaults leave 8 - 3 = 5 places, enough for the taps in
// the amount tests.
std::shared_ptr<QVTeamDetailItem> team(uint sex, const QString &boy, const QString &girl, int max = 8,
                                       int now = 3)
{
    auto t = std::make_shared<QVTeamDetailItem>();
    t->setTeamId("5001");
    t->setGenderType(sex);
    t->setPriceBoy(boy);
    t->setPriceGirl(girl);
    t->setMaxNumber(max);
    t->setCurrentNumber(now);
    return t;
}

// Any toast showing on or under the widget.
QString anyHudText(QWidget *root)
{
    // Hidden toasts and visible ones without text are passed over, so an empty result means that
    // nothing readable is showing yet and a wait can go on polling.
    for (auto *hud : root->findChildren<ProgressHUD *>())
        if (hud->isVisible()) {
            QString text = hud->labelText() + hud->detailsLabelText();
            // Some toasts carry their words in labels of a custom view; those are read when the
            // toast's own two labels are empty.
            if (text.isEmpty() && hud->customView())
                for (auto *l : hud->customView()->findChildren<QLabel *>())
                    text += l->text();
            if (!text.isEmpty())
                return text;
        }
    return QString();
}

// Titles may embed an image as an attachment character, which is removed so that only the words
// are compared. A missing label gives an empty string, which fails the comparison instead of
// crashing.
QString plain(platform::Label *l)
{
    return l ? l->attributedText().string().remove(platform::AttributedString::kAttachmentCharacter)
             : QString();
}

} // namespace

// ---- The stepper ----------------------------------------------------------------------

class PeopleCountTest : public booking_test::ServerTest {};

TEST_F(PeopleCountTest, StartsByRuleAndAccountGender)
{
    struct Case {
        uint rule;
        quint64 gender;
        int boys, girls;
        bool boyRow, girlRow;
    };
    // Rules 1 and 2 admit one sex and override the account: rule 2 with gender 1 still starts with
    // one woman. Rules 0 and 3 show both rows and follow the account, where an unset gender 0
    // starts with a man.
    const Case cases[] = {
        {1, 2, 1, 0, true, false}, {2, 1, 0, 1, false, true}, {0, 2, 0, 1, true, true},
        {0, 1, 1, 0, true, true},  {0, 0, 1, 0, true, true},  {3, 2, 0, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " gender " << c.gender);
        signIn();
        setGender(c.gender);
        QVPeopleCountView v(true, "30", "20", c.rule, 5);
        v.resize(375, int(QVPeopleCountView::heightForGenderType(c.rule)));
        v.show();
        EXPECT_EQ(v.boyCount(), c.boys);
        EXPECT_EQ(v.girlCount(), c.girls);
        EXPECT_EQ(v.boyCountLabel()->isVisibleTo(&v), c.boyRow);
        EXPECT_EQ(v.girlCountLabel()->isVisibleTo(&v), c.girlRow);
        // Only a row holding someone offers minus.
        EXPECT_EQ(v.boySubtractBtn()->isVisibleTo(&v), c.boyRow && c.boys > 0);
        EXPECT_EQ(v.girlSubtractBtn()->isVisibleTo(&v), c.girlRow && c.girls > 0);
    }
    // One row takes 54; two rows take 98, less than twice that, so the height cannot be had by
    // multiplying.
    EXPECT_EQ(QVPeopleCountView::heightForGenderType(1), 54);
    EXPECT_EQ(QVPeopleCountView::heightForGenderType(0), 98);
}

TEST_F(PeopleCountTest, PlusStopsAtThePlacesLeftAndTapsReportMenFirst)
{
    signIn();
    setGender(1);
    {
        // The last argument is the number of places left. With 0 the view still starts at one man
        // and merely blocks adding more.
        QVPeopleCountView none(true, "30", "20", 0, 0);
        EXPECT_FALSE(none.boyAddBtn()->isEnabled());
        EXPECT_EQ(none.boyCount(), 1) << "the start count stays when no place is left";
    }
    // The man it starts with uses up the single place, so both plus buttons are off from the
    // outset.
    QVPeopleCountView one(true, "30", "20", 0, 1);
    EXPECT_FALSE(one.boyAddBtn()->isEnabled());
    EXPECT_FALSE(one.girlAddBtn()->isEnabled());
    std::vector<std::pair<int, int>> reports;
    one.userCountChangedBlock = [&](int b, int g) { reports.push_back({b, g}); };
    // Going from 1 to 0 frees the place for either sex, so both plus buttons return while the
    // men's minus disappears. This tap also gives the first report, {0, 0}.
    one.clickBoySubtractBtn();
    EXPECT_TRUE(one.boyAddBtn()->isEnabled());
    EXPECT_TRUE(one.girlAddBtn()->isEnabled());
    EXPECT_TRUE(one.boySubtractBtn()->isHidden());

    QVPeopleCountView three(true, "30", "20", 0, 3);
    three.userCountChangedBlock = [&](int b, int g) { reports.push_back({b, g}); };
    three.setBoyCount(2); // setters never report
    // Two men set by code plus one woman tapped make 3, the limit. The report is {2, 1}: it
    // carries both counts, including the one that was set silently.
    three.clickGirlAddBtn();
    EXPECT_EQ(three.girlCount(), 1);
    EXPECT_FALSE(three.boyAddBtn()->isEnabled());
    EXPECT_FALSE(three.girlAddBtn()->isEnabled());
    const std::vector<std::pair<int, int>> want{{0, 0}, {2, 1}};
    EXPECT_EQ(reports, want);
}

TEST_F(PeopleCountTest, RowTitles)
{
    struct Case {
        bool existPrice;
        QString price;
        QString boyTitle;
    };
    // "0" and an empty price both read as free, while other prices appear as given, with no
    // rounding or padding. Without a price to show, the title is the bare word even though "30" is
    // passed. The leading space is part of the expected text.
    const Case cases[] = {{true, "0", " 男(免费)"},         {true, "", " 男(免费)"},
                          {true, "30", " 男(30元/人)"},     {true, "12.5", " 男(12.5元/人)"},
                          {true, "9.99", " 男(9.99元/人)"}, {false, "30", " 男"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        QVPeopleCountView v(c.existPrice, c.price, c.price, 0, 5);
        EXPECT_EQ(plain(vesmar::test::findByName<platform::Label>(&v, "boyTitleLabel")), c.boyTitle);
        // Both rows get the same price, so the women's title differs by one character.
        EXPECT_EQ(plain(vesmar::test::findByName<platform::Label>(&v, "girlTitleLabel")),
                  QString(c.boyTitle).replace("男", "女"));
    }
}

// ---- The join page --------------------------------------------------------------------

class TeamJoinTest : public booking_test::PayFlowTest {
protected:
    // The team and the pay kinds are set before the push, so the page has them when its view
    // loads. Passing an empty list makes the page fetch the kinds itself.
    QVTeamMakeJoinController *open(const std::shared_ptr<QVTeamDetailItem> &t,
                                   std::vector<std::shared_ptr<QVPayTypeItem>> pay = {payType(1)})
    {
        // An existing window is reused, which lets one test push several pages onto the same
        // stack. A test that needs a fresh stack resets the window first.
        if (!window)
            openWindow();
        auto *c = new QVTeamMakeJoinController;
        c->setDetailItem(t);
        c->setPayTypeList(pay);
        nav->pushViewController(c, false);
        vesmar::test::pumpEvents();
        return c;
    }
    // The team as the server answers it to the signed-in user.
    std::shared_ptr<QVTeamDetailItem> fetch(const QString &teamId)
    {
        // The reply depends on who is signed in, so signIn has to come first. The JSON goes
        // through the item's own mapper, giving the page the kind of object it works with.
        booking_test::Answer a;
        QVUdpNetwork::shared().reqWithInterface(kDetail, {{"team_id", teamId}},
                                                [&](uint s, int, const QString &m, const QJsonValue &d) {
                                                    ++a.calls;
                                                    a.status = s;
                                                    a.msg = m;
                                                    a.data = d;
                                                });
        EXPECT_TRUE(pumpUntil([&] { return a.calls == 1; }));
        return QVTeamDetailItem::jsonMapper().fromJson(a.data);
    }
    // Looked up anew for each use, so a test sees the stepper currently in the page even after the
    // table has reloaded.
    QVPeopleCountView *stepper(QVTeamMakeJoinController *c)
    {
        return vesmar::test::findByName<QVPeopleCountView>(c->view(), "countView");
    }
    // The label holds the amount and the button's words together, so expectations include both.
    QString price(QVTeamMakeJoinController *c) { return c->priceLabel()->attributedText().string(); }
};

TEST_F(TeamJoinTest, AmountsFollowTheStepperAndTheBarTurnsOffAtZero)
{
    signIn();
    setGender(1);
    auto *c = open(team(0, "30", "25.5"));
    ASSERT_NE(stepper(c), nullptr);
    EXPECT_EQ(price(c), "¥30 立即支付");
    EXPECT_EQ(server.requestCount("vm.basic.payCfg"), 0) << "kinds passed in are not fetched";
    EXPECT_TRUE(c->payTypeList().front()->isSelected());
    // One more man and a first woman: 2 × 30 + 25.5 = 85.5. Taking the woman off again leaves 60.
    stepper(c)->clickBoyAddBtn();
    stepper(c)->clickGirlAddBtn();
    EXPECT_EQ(price(c), "¥85.5 立即支付");
    stepper(c)->clickGirlSubtractBtn();
    EXPECT_EQ(price(c), "¥60 立即支付");
    // Two taps bring the men from 2 to 0. With nobody to pay for the button must go off, and one
    // person is enough to turn it on again.
    stepper(c)->clickBoySubtractBtn();
    stepper(c)->clickBoySubtractBtn();
    EXPECT_FALSE(c->payBtn()->isEnabled());
    stepper(c)->clickBoyAddBtn();
    EXPECT_TRUE(c->payBtn()->isEnabled());
    // A reload keeps the row, so the counts on screen stay the page's.
    stepper(c)->clickBoyAddBtn();
    c->listTableView()->reloadData();
    vesmar::test::pumpEvents();
    EXPECT_EQ(stepper(c)->boyCount(), 2);
    EXPECT_EQ(c->boyCount(), 2);

    // Single precision: 3 × 33.3 lies just below 99.9.
    auto *d = open(team(1, "33.3", "0"));
    // Two taps on top of the starting man make three. The amount keeps its trailing zero, "99.90",
    // whereas 3 × 12.3 further down prints as "36.9"; computing in double precision could change
    // this text.
    stepper(d)->clickBoyAddBtn();
    stepper(d)->clickBoyAddBtn();
    EXPECT_EQ(price(d), "¥99.90 立即支付");
    // Set before the next page is opened, since the stepper takes its start count from the account
    // when it is built.
    setGender(2);
    auto *e = open(team(0, "30", "12.3"));
    EXPECT_EQ(price(e), "¥12.3 立即支付") << "a woman starts with the woman's price";
    stepper(e)->clickGirlAddBtn();
    stepper(e)->clickGirlAddBtn();
    EXPECT_EQ(price(e), "¥36.9 立即支付");
}

TEST_F(TeamJoinTest, ApplyJoinParameters)
{
    signIn(301);
    setGender(1);
    // The account is a man's but the team takes women only, so the request must carry 0 men and 1
    // woman. The rule therefore comes from the fetched team and not from the account.
    auto women = fetch("5002");
    ASSERT_NE(women, nullptr);
    auto *c = open(women, {payType(3)});
    c->payBtn()->click();
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kApply) == 1; }));
    auto req = server.lastRequest(kApply);
    EXPECT_EQ(req->param("team_id"), "5002");
    EXPECT_EQ(req->param("number_boy"), "0");
    EXPECT_EQ(req->param("number_girl"), "1");
    EXPECT_EQ(req->param("pay_type"), "3");
    EXPECT_EQ(req->param("is_contact"), "0");
    // Kind 3 pays at once and leads to the finish page. Waiting for it lets the first sign-up
    // complete before the user changes.
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamMakePayFinishController>() != nullptr; }));

    signIn(302);
    auto *d = open(fetch("5001"), {payType(3)});
    d->agreeBtn()->click();
    EXPECT_TRUE(d->agreeBtn()->isSelected());
    d->payBtn()->click();
    // Request counts add up over the whole test, so the second sign-up is number 2.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kApply) == 2; }));
    EXPECT_EQ(server.lastRequest(kApply)->param("is_contact"), "1");
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamMakePayFinishController>() != nullptr; }));
    // The consent reached the member list.
    auto again = fetch("5001");
    // The flag guards against a list that lacks the user, in which case the loop would check
    // nothing and pass.
    bool found = false;
    for (const auto &m : again->membersList())
        if (m->uid() == "302") {
            found = true;
            EXPECT_TRUE(m->enableContact());
            EXPECT_EQ(m->numberBoy(), 1);
        }
    EXPECT_TRUE(found);
}

// Every reply branch, against the server and the outside-app stand-ins.
TEST_F(TeamJoinTest, JoiningEndToEnd)
{
    // Where the page ends up: on the finish page after a payment, on the order list when the order
    // exists but is unpaid, or still on the join page when no payment could start.
    enum class Lands { Finished, Orders, Stays };
    struct Case {
        const char *name;
        QString teamId;
        int payType;
        QString outside; // "": no outside app
        Lands lands;
        QString toast;
        // A canned reply replaces the server's sign-up handler; without one the real handler runs
        // and stores an order.
        std::optional<QJsonObject> reply;
    };
    const Case cases[] = {
        {"free team", "5201", 1, "", Lands::Finished, "", std::nullopt},
        {"member card", "5001", 3, "", Lands::Finished, "", std::nullopt},
        {"wechat paid", "5001", 1, "0", Lands::Finished, "支付完成", std::nullopt},
        {"alipay paid", "5001", 2, "9000", Lands::Finished, "", std::nullopt},
        {"alipay 8000 counts as paid", "5001", 2, "8000", Lands::Finished, "", std::nullopt},
        {"wechat cancelled", "5001", 1, "-2", Lands::Orders, "", std::nullopt},
        {"wechat without pay_param", "5001", 1, "", Lands::Stays, "获取订单失败",
         QJsonObject{{"tm_id", "9"}, {"pay_param", QJsonObject{}}}},
        {"alipay without response", "5001", 2, "", Lands::Stays, "获取订单失败",
         QJsonObject{{"tm_id", "9"}, {"pay_param", QJsonObject{{"pay_state", 1}}}}},
        {"full team refused", "5202", 1, "", Lands::Stays, "该组队已满员", std::nullopt},
    };
    int uid = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new user each time, 401 onwards: a user who already joined team 5001 would get the
        // earlier order back or be refused.
        signIn(++uid);
        setGender(1);
        // Clears the canned reply of the case before, so that cases without one reach the real
        // handler again.
        server.removeHandler(kApply);
        if (c.reply) {
            const QJsonObject r = *c.reply;
            server.setHandler(kApply, [r](const devserver::Request &) { return devserver::Reply::ok(r); });
        }
        // A fresh window gives each case a stack with just the root, which the size check at the
        // end depends on.
        window.reset();
        openWindow();
        auto before = fetch(c.teamId);
        ASSERT_NE(before, nullptr);
        auto *page = open(before, {payType(c.payType)});
        // The outcome has to be scripted before the tap, as the payment app is called once the
        // reply arrives.
        if (!c.outside.isEmpty())
            sdk::OutsideApps::shared().scriptOutcome(c.payType == 1 ? "wechat" : "alipay", c.outside);
        // The counter runs on through all the cases, so each one measures from its own starting
        // value.
        const int sent = server.requestCount(kApply);
        page->payBtn()->click();
        page->payBtn()->click(); // a second tap while waiting makes no second order
        ASSERT_TRUE(pumpUntil([&] { return server.requestCount(kApply) == sent + 1; }));
        if (c.lands == Lands::Stays) {
            ASSERT_TRUE(pumpUntil([&] { return hudText(page->view()) == c.toast; }))
                << hudText(page->view()).toStdString();
            EXPECT_EQ(nav->topViewController(), page);
            // The page must leave its paying state after a failure, or the button could not be
            // used for another try.
            EXPECT_FALSE(page->isPaying());
            EXPECT_EQ(server.requestCount(kApply), sent + 1);
            // The place check is skipped here: the canned replies store nothing and the full team
            // accepts nobody.
            continue;
        }
        // By now the page may have been replaced, so the whole window is searched for the toast
        // and not just the join page.
        if (!c.toast.isEmpty())
            ASSERT_TRUE(pumpUntil([&] { return anyHudText(window.get()) == c.toast; }));
        if (c.lands == Lands::Orders) {
            ASSERT_TRUE(pumpUntil([&] { return top<QVAllOrderContainerController>() != nullptr; }));
            EXPECT_EQ(top<QVAllOrderContainerController>()->defalutSelectIndex(), 1);
        } else {
            ASSERT_TRUE(pumpUntil([&] { return top<QVTeamMakePayFinishController>() != nullptr; }));
            auto *finish = top<QVTeamMakePayFinishController>();
            // The finish page loads its order after it appears, so being on top is not enough to
            // go on.
            ASSERT_TRUE(pumpUntil([&] { return finish->orderItem() != nullptr; }));
            EXPECT_FALSE(finish->orderId().isEmpty());
            const auto order = devserver::findTeamOrder(server, finish->orderId());
            ASSERT_TRUE(order.has_value());
            // 8000 is still being processed: paid for the app, not yet notified.
            if (c.outside != "8000")
                EXPECT_TRUE(order->paid) << "the server settled it";
        }
        EXPECT_EQ(server.requestCount(kApply), sent + 1) << "one order for two taps";
        // Going back skips the replaced join page.
        EXPECT_EQ(nav->viewControllers().size(), 2);
        // Root plus one page: the finish page or order list took the join page's place instead of
        // being stacked on it.
        EXPECT_EQ(nav->viewControllers().front(), root);
        // The places are held either way.
        EXPECT_EQ(fetch(c.teamId)->currentNumber(), before->currentNumber() + 1);
    }
}

TEST_F(TeamJoinTest, APaidStateGivenAsTextFinishesWithoutPaying)
{
    signIn(480);
    setGender(1);
    // The state arrives as the string "2" and not as a number, and must still be read as paid.
    server.setHandler(kApply, [](const devserver::Request &) {
        return devserver::Reply::ok(
            QJsonObject{{"tm_id", "9"}, {"pay_param", QJsonObject{{"pay_state", "2"}}}});
    });
    window.reset();
    openWindow();
    auto team = fetch("5001");
    ASSERT_NE(team, nullptr);
    auto *page = open(team, {payType(1)});
    // The list of sent payments is static, so its size before the tap is the baseline. An
    // unchanged size shows that no payment app was called.
    const int sent = int(sdk::WeChatApi::sentPayments().size());
    page->payBtn()->click();
    ASSERT_TRUE(pumpUntil([&] { return top<QVTeamMakePayFinishController>() != nullptr; }));
    EXPECT_EQ(top<QVTeamMakePayFinishController>()->orderId(), "9");
    EXPECT_EQ(int(sdk::WeChatApi::sentPayments().size()), sent);
}

TEST_F(TeamJoinTest, PayKindsLoadedWhenNoneArePassed)
{
    signIn(501);
    setGender(1);
    openWindow();
    // Failure first: the placeholder's retry asks again.
    server.setHandler("vm.basic.payCfg",
                      [](const devserver::Request &) { return devserver::Reply::error(500, "服务繁忙"); });
    auto *c = open(team(0, "30", "20"), {});
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vm.basic.payCfg") == 1; }));
    ASSERT_TRUE(
        pumpUntil([&] { return UIViewQVPlaceholderView::wp_placeholderContainer(c->view()) != nullptr; }));
    // The table is created after the kinds have loaded; until then the pointer is null and must
    // not be used.
    EXPECT_EQ(c->listTableView(), nullptr);
    server.removeHandler("vm.basic.payCfg");
    // Called directly in place of a tap on the placeholder. The handler is removed first, so this
    // request gets the server's real answer.
    c->reqForPayInfo();
    ASSERT_TRUE(pumpUntil([&] { return c->listTableView() != nullptr; }));
    // Only the open kinds, in reply order; the first chosen.
    ASSERT_FALSE(c->payTypeList().empty());
    for (const auto &p : c->payTypeList())
        EXPECT_TRUE(p->isOpen());
    EXPECT_EQ(c->currentPayItem(), c->payTypeList().front());

    // Only closed kinds: no kind, "0" sent, and a reply not yet paid leads to the orders.
    server.setHandler("vm.basic.payCfg", [](const devserver::Request &) {
        return devserver::Reply::ok(
            QJsonObject{{"pay_cfg", QJsonArray{QJsonObject{{"pay_type", 1}, {"on", false}}}}});
    });
    server.setHandler(kApply, [](const devserver::Request &) {
        devserver::Reply r = devserver::Reply::ok(QJsonObject{{"tm_id", "1"}, {"pay_param", QJsonObject{}}});
        r.msg = "请尽快支付";
        return r;
    });
    // With kind 1 switched off, nothing can be chosen, yet the table appears and the button works.
    // The empty pay_param that keeps a WeChat page in place in the test above leads to the order
    // list here, as there is no kind to pay with.
    auto *d = open(team(0, "30", "20"), {});
    ASSERT_TRUE(pumpUntil([&] { return d->listTableView() != nullptr; }));
    EXPECT_EQ(d->currentPayItem(), nullptr);
    d->payBtn()->click();
    ASSERT_TRUE(pumpUntil([&] { return top<QVAllOrderContainerController>() != nullptr; }));
    EXPECT_EQ(server.lastRequest(kApply)->param("pay_type"), "0");
}
