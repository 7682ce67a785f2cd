#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/PaymentState.h"
#include "devserver/lib/handlers/TeamOrderState.h"
#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

// vm.team.*: a pick-up team's detail; vm.member.team.payTeamApply: paying a team order.
namespace devserver {

namespace {

constexpr int kCodeNoSuchTeam = 1004;
const QString kDetailMethod = QStringLiteral("vm.team.detail");
const QString kPayApplyMethod = QStringLiteral("vm.member.team.payTeamApply");
constexpr qint64 kFixtureUser = 10001;

QTimeZone serverZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// A fixture team runs on its weekday within the coming week, so it matches the court
// grid's open-team slot of that day.
QJsonObject withTimes(QJsonObject team)
{
    const QDate today = QDateTime::fromSecsSinceEpoch(qint64(platform::Clock::now()), serverZone()).date();
    QDate day = today;
    while (day.dayOfWeek() != team.value("weekday").toInt(day.dayOfWeek()))
        day = day.addDays(1);
    const qint64 start =
        QDateTime(day, QTime(team.value("from").toInt(19), 0), serverZone()).toSecsSinceEpoch();
    const qint64 end = QDateTime(day, QTime(team.value("to").toInt(21), 0), serverZone()).toSecsSinceEpoch();
    team.remove("weekday");
    team.remove("from");
    team.remove("to");
    team.insert("s_time", QString::number(start));
    team.insert("e_time", QString::number(end));
    team.insert("deadline", start - 3600);
    return team;
}

Reply teamDetail(DevServer &server, const Request &r)
{
    const QString teamId = r.param("team_id");
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少组队"));
    const QJsonObject fixture = server.fixture(kDetailMethod).toObject();
    for (const QJsonValue &v : fixture.value("teams").toArray()) {
        QJsonObject team = v.toObject();
        if (team.value("team_id").toString() != teamId)
            continue;
        team = withTimes(team);
        // Phone numbers only for a signed-in viewer.
        if (!r.loggedIn()) {
            QJsonArray members;
            for (const QJsonValue &m : team.value("members").toArray()) {
                QJsonObject o = m.toObject();
                o.insert("phone", QString());
                members.append(o);
            }
            team.insert("members", members);
        }
        team.insert("pay_cfg", fixture.value("pay_cfg"));
        return Reply::ok(team);
    }
    return Reply::error(kCodeNoSuchTeam, QStringLiteral("该组队不存在"));
}

// Pays the user's unpaid team order; the reply is flat: the payment's keys at the top.
Reply payTeamApply(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    bool ok = false;
    const int payType = r.param("pay_type").toInt(&ok);
    if (!ok || payType < 1 || payType > 3)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));
    TeamOrderState &state = teamOrders(server);
    TeamOrder *t = state.find(r.uid, r.param("tm_id"));
    if (!t)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QString tmId = t->tmId;
    if (t->paid)
        return Reply::ok(QJsonObject{{"tm_id", tmId}, {"pay_state", 2}, {"pay_id", t->payId}});
    QJsonObject reply = startPayment(server, r.uid, Payment::Kind::Team, payType, {tmId}, t->payAmount,
                                     QStringLiteral("组队报名"));
    t = state.find(r.uid, tmId);
    t->payId = reply.value("pay_id").toString();
    if (payType == 3)
        settlePayment(server, t->payId);
    reply.insert("tm_id", tmId);
    reply.insert("pay_state", t->paid ? 2 : 1);
    return Reply::ok(reply);
}

} // namespace

TeamOrder *TeamOrderState::find(qint64 uid, const QString &tmId)
{
    const auto it = orders.find(tmId);
    if (it == orders.end() || it->second.uid != uid)
        return nullptr;
    return &it->second;
}

TeamOrderState &teamOrders(DevServer &server)
{
    TeamOrderState &state = server.state<TeamOrderState>();
    if (!state.seeded) {
        state.seeded = true;
        state.orders["700001"] = TeamOrder{QStringLiteral("700001"), kFixtureUser, QStringLiteral("5001"),
                                           QStringLiteral("30.00"),  false,        QString()};
    }
    return state;
}

void installTeamHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kPayApplyMethod, [s](const Request &r) { return payTeamApply(*s, r); });
    server.setBuiltInHandler(kDetailMethod, [s](const Request &r) { return teamDetail(*s, r); });
}

} // namespace devserver
