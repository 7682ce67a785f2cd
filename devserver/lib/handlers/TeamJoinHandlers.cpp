/*
 * Signs a user up for a team and shapes how a team looks to the person asking. applyJoin looks at
 * the team through teamForViewer, so it judges the same computed status that viewers see. It then
 * saves an unpaid order and the new member in one write, starts the payment and saves the order
 * again with the payment's id. Free sign-ups skip the payment and are paid from the start.
 * Repeating a sign-up with the same counts returns the existing order.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/Payments.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "platform/Clock.h"

#include <QJsonArray>

// vm.member.team.applyJoin: signing up for a team (places held, a team order to pay), and
// how every team reply shows a team to its viewer.
namespace devserver {

namespace {

const QString kApplyJoinMethod = QStringLiteral("vm.member.team.applyJoin");
// Marks an unknown team; the other refusals of a sign-up, login aside, use the general
// bad-parameter code.
constexpr int kCodeNoSuchTeam = 1004;

QString uidText(qint64 uid)
{
    return QString::number(uid);
}

// Zero is allowed but empty text is not, so both counts must be sent even when one is 0. The
// result is written on success alone.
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

// Works on its own copy of the team, so the computed status and hidden phones do not reach the
// saved one.
QJsonObject teamForViewer(DevServer &server, QJsonObject team, qint64 viewerUid)
{
    if (team.isEmpty())
        return team;
    const QJsonArray members = team.value("members").toArray();
    const int number = team.value("number").toInt();
    const std::optional<TeamSignUp> mine = signUpOf(server, team.value("team_id").toString(), viewerUid);
    int status = team.value("status").toInt();
    // Full is tested before closed, so a full team past its deadline shows 3, not 4. Both replace
    // status 1 alone; a cancelled or ended team keeps its own.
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
    // A separate first pass, because the rules below need to know the viewer's part in the team
    // before the first member is shown, wherever the viewer stands in the list.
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
        // Without a signed-in viewer nobody's number is shown, not even that of a leader who
        // allows contact.
        if (!viewer.isEmpty()) {
            if (o.value("uid").toString() == viewer)
                entitled = true;
            else if (leader)
                entitled = viewerJoined || contact;
            else
                entitled = viewerIsLeader && contact;
        }
        // The key stays with empty text, so all members keep the same shape.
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
    const QJsonObject team = teamForViewer(server, findTeam(server, teamId), r.uid);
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
    // The same sign-up asked again (its answer lost) is the one made: the state it reached.
    if (const std::optional<TeamSignUp> mine = signUpOf(server, teamId, r.uid)) {
        const std::optional<TeamOrder> o = findTeamOrder(server, r.uid, mine->tmId);
        // Different counts are not a repeat but an attempt at a second sign-up, which is refused.
        if (!o || mine->boys != boys || mine->girls != girls)
            return Reply::error(kCodeBadParams, QStringLiteral("您已报名该组队"));
        QJsonObject payParam{{"pay_state", o->paid ? 2 : 1}};
        if (!o->paid)
            if (const std::optional<Payment> p = findPayment(server, o->payId)) {
                // Hands back what the client was given the first time, so it can go on with the
                // same payment instead of starting another.
                payParam = p->payInfo;
                payParam.insert("pay_state", 1);
            }
        return Reply::ok(QJsonObject{{"tm_id", o->tmId}, {"pay_param", payParam}});
    }
    // Catches people listed as members without a sign-up record of their own.
    for (const QJsonValue &m : team.value("members").toArray())
        if (m.toObject().value("uid").toString() == uidText(r.uid))
            return Reply::error(kCodeBadParams, QStringLiteral("您已报名该组队"));
    const int sex = team.value("sex").toInt();
    if (sex == 1 && girls > 0)
        return Reply::error(kCodeBadParams, QStringLiteral("该组队仅限男生参加"));
    if (sex == 2 && boys > 0)
        return Reply::error(kCodeBadParams, QStringLiteral("该组队仅限女生参加"));
    // With a limit of 8 and 6 taken, 2 are left: a request for 3 is refused and the message names
    // the 2.
    const int left = team.value("max_number").toInt() - team.value("number").toInt();
    if (boys + girls > left)
        return Reply::error(kCodeBadParams, QStringLiteral("报名人数超过剩余名额，还可报名%1人").arg(left));
    // Two boys at 30 and one girl at 20 make 80, sent on as "80.00". The fees are stored as text.
    const double amount = boys * team.value("price_boy").toString().toDouble() +
                          girls * team.value("price_girl").toString().toDouble();
    const bool free = amount <= 0;
    bool ok = false;
    const int payType = r.param("pay_type").toInt(&ok);
    // A free sign-up needs no payment type, so the check is skipped for it.
    if (!free && (!ok || payType < 1 || payType > 3))
        return Reply::error(kCodeBadParams, QStringLiteral("请选择支付方式"));

    TeamOrder o;
    o.tmId = nextTeamOrderId(server);
    o.uid = r.uid;
    o.teamId = teamId;
    o.payAmount = money(amount);
    o.paid = free;
    o.applyTime = qint64(platform::Clock::now());
    o.boys = boys;
    o.girls = girls;
    // The places are held before any payment begins. Order and member go into one write, and the
    // member carries the order's id, by which a repeated request finds it.
    server.store().write([&] {
        saveTeamOrder(server, o);
        addTeamMember(server, teamId, TeamSignUp{r.uid, boys, girls, contactText == "1", o.tmId});
        return true;
    });

    QJsonObject payParam;
    if (free) {
        payParam.insert("pay_state", 2);
    } else {
        payParam = startPayment(server, r.uid, Payment::Kind::Team, payType, {o.tmId}, money(amount),
                                QStringLiteral("组队报名"));
        o.payId = payParam.value("pay_id").toString();
        // Saved a second time because the payment id did not exist at the first write;
        // settlePayment below needs the order to name it.
        saveTeamOrder(server, o);
        if (payType == 3)
            settlePayment(server, o.payId);
        // The local order is not updated by the settlement, so the paid flag is read back from the
        // saved one.
        payParam.insert("pay_state", findTeamOrder(server, o.tmId)->paid ? 2 : 1);
    }
    return Reply::ok(QJsonObject{{"tm_id", o.tmId}, {"pay_param", payParam}});
}

} // namespace

void installTeamJoinHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kApplyJoinMethod, [s](const Request &r) { return applyJoin(*s, r); });
}

} // namespace devserver
