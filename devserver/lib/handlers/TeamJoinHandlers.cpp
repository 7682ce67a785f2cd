#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/Payments.h"
#include "devserver/lib/handlers/TeamJoinState.h"
#include "devserver/lib/handlers/TeamOrderState.h"
#include "platform/Clock.h"

#include <QJsonArray>

// vm.member.team.applyJoin: signing up for a team (places held, a team order to pay);
// vm.member.team.orderDetail: one of the user's team orders.
namespace devserver {

namespace {

const QString kApplyJoinMethod = QStringLiteral("vm.member.team.applyJoin");
const QString kOrderDetailMethod = QStringLiteral("vm.member.team.orderDetail");
constexpr int kCodeNoSuchTeam = 1004;

QString uidText(qint64 uid)
{
    return QString::number(uid);
}

bool countParam(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 99)
        return false;
    *out = v;
    return true;
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

QJsonObject teamForViewer(DevServer &server, QJsonObject team, qint64 viewerUid)
{
    if (team.isEmpty())
        return team;
    const auto &state = server.state<TeamJoinState>();
    QJsonArray members = team.value("members").toArray();
    int number = team.value("number").toInt();
    const TeamSignUp *mine = nullptr;
    if (const auto it = state.signUps.find(team.value("team_id").toString()); it != state.signUps.end()) {
        for (const TeamSignUp &s : it->second) {
            const QJsonObject user = server.user(s.uid);
            members.append(QJsonObject{{"uid", uidText(s.uid)},
                                       {"nickname", user.value("nickname")},
                                       {"head_url", user.value("head_url")},
                                       {"phone", user.value("phone")},
                                       {"level_id", "1"},
                                       {"level_name", user.value("user_level_name")},
                                       {"gender", user.value("gender")},
                                       {"is_leader", 0},
                                       {"is_contact", s.contact ? 1 : 0},
                                       {"number_boy", s.boys},
                                       {"number_girl", s.girls}});
            number += s.boys + s.girls;
            if (s.uid == viewerUid)
                mine = &s;
        }
    }
    team.insert("number", number);
    int status = team.value("status").toInt();
    if (status == 1 && number >= team.value("max_number").toInt())
        status = 3;
    if (status == 1 && platform::Clock::now() >= team.value("deadline").toDouble())
        status = 4;
    team.insert("status", status);
    // A second sign-up is refused, so a viewer already in the team cannot join it (teamdetail).
    team.insert("can_join", status == 1 && !mine && team.value("can_join").toInt(1) != 0 ? 1 : 0);
    if (mine)
        team.insert("my_apply", QJsonObject{{"state", 1},
                                            {"number_boy", mine->boys},
                                            {"number_girl", mine->girls},
                                            {"tm_id", mine->tmId}});

    // Who may see whose number: the leader's goes to the team's members, or to every
    // signed-in viewer when the leader allows contact; a member's only to the leader, and
    // only when that member allows it.
    const QString viewer = viewerUid > 0 ? uidText(viewerUid) : QString();
    bool viewerIsLeader = false, viewerJoined = false;
    for (const QJsonValue &m : members) {
        const QJsonObject o = m.toObject();
        if (viewer.isEmpty() || o.value("uid").toString() != viewer)
            continue;
        viewerJoined = true;
        viewerIsLeader = o.value("is_leader").toInt() == 1;
    }
    QJsonArray shown;
    for (const QJsonValue &m : members) {
        QJsonObject o = m.toObject();
        const bool leader = o.value("is_leader").toInt() == 1;
        const bool contact = o.value("is_contact").toInt() == 1;
        bool entitled = false;
        if (!viewer.isEmpty()) {
            if (o.value("uid").toString() == viewer)
                entitled = true;
            else if (leader)
                entitled = viewerJoined || contact;
            else
                entitled = viewerIsLeader && contact;
        }
        if (!entitled)
            o.insert("phone", QString());
        shown.append(o);
    }
    team.insert("members", shown);
    return team;
}

namespace {

Reply applyJoin(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString teamId = r.param("team_id").trimmed();
    if (teamId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少组队"));
    int boys = 0, girls = 0;
    if (!countParam(r.param("number_boy"), &boys) || !countParam(r.param("number_girl"), &girls))
        return Reply::error(kCodeBadParams, QStringLiteral("报名人数不正确"));
    const QString contactText = r.param("is_contact").trimmed();
    if (!contactText.isEmpty() && contactText != "0" && contactText != "1")
        return Reply::error(kCodeBadParams, QStringLiteral("联系方式设置不正确"));
    if (boys + girls < 1)
        return Reply::error(kCodeBadParams, QStringLiteral("请选择报名人数"));
    const QJsonObject team = teamForViewer(server, fixtureTeam(server, teamId), r.uid);
    if (team.isEmpty())
        return Reply::error(kCodeNoSuchTeam, QStringLiteral("该组队不存在"));
    switch (team.value("status").toInt()) {
    case 1:
        break;
    case 2:
        return Reply::error(kCodeBadParams, QStringLiteral("该组队已取消"));
    case 3:
        return Reply::error(kCodeBadParams, QStringLiteral("该组队已满员"));
    default:
        return Reply::error(kCodeBadParams, QStringLiteral("该组队已截止报名"));
    }
    for (const QJsonValue &m : team.value("members").toArray())
        if (m.toObject().value("uid").toString() == uidText(r.uid))
            return Reply::error(kCodeBadParams, QStringLiteral("您已报名该组队"));
    const int sex = team.value("sex").toInt();
    if (sex == 1 && girls > 0)
        return Reply::error(kCodeBadParams, QStringLiteral("该组队仅限男生参加"));
    if (sex == 2 && boys > 0)
        return Reply::error(kCodeBadParams, QStringLiteral("该组队仅限女生参加"));
    const int left = team.value("max_number").toInt() - team.value("number").toInt();
    if (boys + girls > left)
        return Reply::error(kCodeBadParams, QStringLiteral("报名人数超过剩余名额，还可报名%1人").arg(left));
    const double amount = boys * team.value("price_boy").toString().toDouble() +
                          girls * team.value("price_girl").toString().toDouble();
    const bool free = amount <= 0;
    bool ok = false;
    const int payType = r.param("pay_type").toInt(&ok);
    if (!free && (!ok || payType < 1 || payType > 3))
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));

    auto &join = server.state<TeamJoinState>();
    const QString tmId = QString::number(join.nextOrder++);
    TeamOrderState &orders = teamOrders(server);
    orders.orders[tmId] = TeamOrder{tmId, r.uid, teamId, money(amount), free, QString()};
    join.signUps[teamId].push_back(TeamSignUp{r.uid, boys, girls, contactText == "1", tmId});

    QJsonObject payParam;
    if (free) {
        payParam.insert("pay_state", 2);
    } else {
        payParam = startPayment(server, r.uid, Payment::Kind::Team, payType, {tmId}, money(amount),
                                QStringLiteral("组队报名"));
        orders.find(r.uid, tmId)->payId = payParam.value("pay_id").toString();
        if (payType == 3)
            settlePayment(server, payParam.value("pay_id").toString());
        payParam.insert("pay_state", orders.find(r.uid, tmId)->paid ? 2 : 1);
    }
    return Reply::ok(QJsonObject{{"tm_id", tmId}, {"pay_param", payParam}});
}

Reply orderDetail(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const QString tmId = r.param("tm_id").trimmed();
    if (tmId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少订单"));
    // Another user's order is answered like a missing one.
    const TeamOrder *t = teamOrders(server).find(r.uid, tmId);
    if (!t)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QJsonObject team = teamForViewer(server, fixtureTeam(server, t->teamId), r.uid);
    int boys = 0, girls = 0;
    for (const TeamSignUp &s : server.state<TeamJoinState>().signUps[t->teamId])
        if (s.tmId == t->tmId) {
            boys = s.boys;
            girls = s.girls;
        }
    const QJsonObject gym{{"gym_id", team.value("gym_id")},       {"gym_name", team.value("gym_name")},
                          {"area", team.value("address")},        {"latitude", team.value("latitude")},
                          {"longitude", team.value("longitude")}, {"telephone", ""},
                          {"gallery", team.value("gym_gallery")}};
    return Reply::ok(QJsonObject{{"tm_id", t->tmId},
                                 {"team_id", t->teamId},
                                 {"supplies", team.value("supplies")},
                                 {"pay_amount", t->payAmount},
                                 {"pay_state", t->paid ? 2 : 1},
                                 {"number_boy", boys},
                                 {"number_girl", girls},
                                 {"members", team.value("members")},
                                 {"team_info", team},
                                 {"gym_info", gym}});
}

} // namespace

void installTeamJoinHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kApplyJoinMethod, [s](const Request &r) { return applyJoin(*s, r); });
    server.setBuiltInHandler(kOrderDetailMethod, [s](const Request &r) { return orderDetail(*s, r); });
}

} // namespace devserver
