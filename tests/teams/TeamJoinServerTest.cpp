/*
 * Sends raw requests to the dev server's team sign-up API and checks the replies, with no page
 * involved. A test signs in as some user, sends its request through one shared helper that waits
 * for the reply, then reads the team or order back to see what was stored. The teams are not
 * created here: ids such as 5001 must exist on the server with the places, prices and leaders that
 * the expectations assume. Fresh user ids keep the cases apart, because an earlier sign-up changes
 * the answer a user gets.
 */
#include "booking/BookingTestSupport.h"
#include "platform/Clock.h"

#include <QJsonArray>

using vesmar::test::pumpUntil;

namespace {
const QString kApply = QStringLiteral("vm.member.team.applyJoin");
} // namespace

class TeamJoinServerTest : public booking_test::ServerTest {
protected:
    // Turns the asynchronous reply into a return value: the callback fills the answer and
    // pumpUntil waits for it. A timeout is a non-fatal failure, since ASSERT cannot be used in a
    // function that returns a value, so the caller goes on with an answer whose calls is 0.
    booking_test::Answer call(const QString &method, const QMap<QString, QString> &params)
    {
        booking_test::Answer a;
        QVUdpNetwork::shared().reqWithInterface(method, params,
                                                [&](uint s, int code, const QString &m, const QJsonValue &d) {
                                                    ++a.calls;
                                                    a.status = s;
                                                    a.code = code;
                                                    a.msg = m;
                                                    a.data = d;
                                                });
        EXPECT_TRUE(pumpUntil([&] { return a.calls == 1; }));
        return a;
    }
    // The counts, the pay kind and the consent flag all travel as text, which is how the table
    // below can send -1 or an unknown kind unchanged.
    booking_test::Answer apply(const QString &team, int boys, int girls, int payType, bool contact = false)
    {
        return call(kApply, {{"team_id", team},
                             {"number_boy", QString::number(boys)},
                             {"number_girl", QString::number(girls)},
                             {"pay_type", QString::number(payType)},
                             {"is_contact", contact ? "1" : "0"}});
    }
    QJsonObject teamData(const QString &team)
    {
        return call("vm.team.detail", {{"team_id", team}}).data.toObject();
    }
    QString phoneOf(const QJsonObject &team, const QString &uid)
    {
        for (const QJsonValue &m : team.value("members").toArray())
            if (m.toObject().value("uid").toString() == uid)
                return m.toObject().value("phone").toString();
        return "<none>";
    }
};

TEST_F(TeamJoinServerTest, ApplyJoinRefusals)
{
    struct Case {
        const char *name;
        QString team;
        int boys, girls, payType;
        QString msg; // "": accepted
    };
    // Team 5001 has five places left, so 4 + 2 = 6 is refused. The negative case adds up to 1, so
    // a check of the total alone would let it through.
    const Case cases[] = {
        {"closed", "5203", 1, 0, 1, "该组队已截止报名"},
        {"full", "5202", 1, 0, 1, "该组队已满员"},
        {"cancelled", "5204", 1, 0, 1, "该组队已取消"},
        {"more than the places left", "5001", 4, 2, 1, "报名人数超过剩余名额，还可报名5人"},
        {"a man in a women-only team", "5002", 1, 1, 1, "该组队仅限女生参加"},
        {"nobody", "5001", 0, 0, 1, "请选择报名人数"},
        {"negative", "5001", -1, 2, 1, "报名人数不正确"},
        {"no pay kind for a priced team", "5001", 1, 0, 0, "请选择支付方式"},
        {"pay kind 4", "5001", 1, 0, 4, "请选择支付方式"},
        {"unknown team", "999", 1, 0, 1, "该组队不存在"},
        {"no pay kind for a free team", "5201", 2, 0, 0, ""},
    };
    // A new user for each case, 601 onwards, so that no refusal can stem from an earlier sign-up.
    int uid = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(++uid);
        const auto a = apply(c.team, c.boys, c.girls, c.payType);
        if (c.msg.isEmpty()) {
            EXPECT_EQ(a.status, 0u) << a.msg.toStdString();
            EXPECT_EQ(a.data["pay_param"]["pay_state"].toInt(), 2) << "free: paid at once";
        } else {
            EXPECT_NE(a.status, 0u);
            EXPECT_EQ(a.code, c.team == "999" ? 1004 : 400);
            EXPECT_EQ(a.msg, c.msg);
        }
    }
    // A second sign-up of the same user.
    signIn(700);
    const auto first = apply("5001", 1, 0, 3);
    ASSERT_EQ(first.status, 0u);
    // Repeating identical counts returns the first order's tm_id; asking for 2 instead of 1 is a
    // different sign-up and is refused.
    const auto retry = apply("5001", 1, 0, 3);
    EXPECT_EQ(retry.status, 0u) << "the same sign-up again (its answer lost) is the one made";
    EXPECT_EQ(retry.data["tm_id"], first.data["tm_id"]);
    EXPECT_EQ(retry.data["pay_param"]["pay_state"].toInt(), 2);
    EXPECT_EQ(apply("5001", 2, 0, 3).msg, "您已报名该组队");
    signOut();
    EXPECT_EQ(apply("5001", 1, 0, 3).msg, "请先登录");
}

TEST_F(TeamJoinServerTest, ASignUpHoldsPlacesAndItsOrderIsTheUsersOwn)
{
    signIn(801);
    const QJsonObject before = teamData("5001");
    // Sign-up closes 7200 seconds, two hours, before the start. The start comes as text and the
    // deadline as a number, hence the two conversions.
    EXPECT_EQ(before.value("deadline").toDouble(), before.value("s_time").toString().toDouble() - 7200);
    const auto a = apply("5001", 2, 1, 1, true);
    ASSERT_EQ(a.status, 0u) << a.msg.toStdString();
    const QString tm = a.data["tm_id"].toString();
    EXPECT_FALSE(tm.isEmpty());
    for (const char *key : {"partnerid", "prepayid", "noncestr", "timestamp", "package", "sign"})
        EXPECT_TRUE(a.data["pay_param"].toObject().contains(key)) << key;
    // State 1 is an order still to be paid, yet its 2 + 1 = 3 places are already counted below.
    EXPECT_EQ(a.data["pay_param"]["pay_state"].toInt(), 1);
    const QJsonObject after = teamData("5001");
    EXPECT_EQ(after.value("number").toInt(), before.value("number").toInt() + 3);
    EXPECT_EQ(after.value("my_apply").toObject().value("state").toInt(), 1);
    EXPECT_EQ(after.value("my_apply").toObject().value("number_boy").toInt(), 2);

    // Another user is needed here, as 801 already has a sign-up in this team.
    const auto alipay = [&] {
        signIn(802);
        return apply("5001", 1, 0, 2);
    }();
    EXPECT_TRUE(alipay.data["pay_param"]["response"].toString().contains("out_trade_no"));

    // The order detail: the owner's only.
    signIn(801);
    const auto detail = call("vm.member.team.orderDetail", {{"tm_id", tm}});
    ASSERT_EQ(detail.status, 0u);
    EXPECT_EQ(detail.data["team_info"]["team_id"].toString(), "5001");
    EXPECT_EQ(detail.data["gym_info"]["gym_name"].toString(), "天鹅湖羽毛球馆");
    EXPECT_EQ(detail.data["supplies"].toInt(), 2);
    signIn(803);
    // A stranger gets the answer for a missing order, which does not reveal that the order exists.
    EXPECT_EQ(call("vm.member.team.orderDetail", {{"tm_id", tm}}).msg, "订单不存在");

    // Past the deadline the team no longer takes sign-ups.
    platform::Clock::setNow(after.value("deadline").toDouble() + 1);
    // User 803 is signed in and has not joined, so the refusal comes from the deadline and not
    // from a repeated sign-up.
    EXPECT_EQ(teamData("5001").value("status").toInt(), 4);
    EXPECT_EQ(teamData("5001").value("can_join").toInt(), 0);
    EXPECT_EQ(apply("5001", 1, 0, 1).msg, "该组队已截止报名");
}

// Whose number each viewer gets: the leader's to the members, or to all when the leader
// allows contact; a member's only to the leader, and only with the member's consent.
TEST_F(TeamJoinServerTest, PhonesOnlyToEntitledViewers)
{
    server.setUser(901, QJsonObject{{"phone", "13900000901"}});
    server.setUser(902, QJsonObject{{"phone", "13900000902"}});
    // Both join team 5201, but only 901 consents to contact; the table relies on that difference.
    signIn(901);
    ASSERT_EQ(apply("5201", 1, 0, 0, true).status, 0u);
    signIn(902);
    ASSERT_EQ(apply("5201", 1, 0, 0, false).status, 0u);

    struct Case {
        const char *name;
        qint64 viewer; // 0: signed out
        QString team, member, phone;
    };
    const Case cases[] = {
        {"leader allowing contact, to anyone signed in", 77, "5001", "9001", "13800000001"},
        {"nobody's number signed out", 0, "5001", "9001", ""},
        {"leader not allowing contact, to an outsider", 77, "5201", "9006", ""},
        {"leader not allowing contact, to a member", 902, "5201", "9006", "13800000006"},
        {"consenting member, to the leader", 9006, "5201", "901", "13900000901"},
        {"member without consent, to the leader", 9006, "5201", "902", ""},
        {"consenting member, to another member", 902, "5201", "901", ""},
        {"consenting member, to an outsider", 77, "5201", "901", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.viewer)
            signIn(c.viewer);
        else
            signOut();
        EXPECT_EQ(phoneOf(teamData(c.team), c.member), c.phone);
    }
}
