/*
 * Checks what an organiser types into the team form and turns it into a saved team object. Opening
 * a team and launching one from a court order take the same path: newTeam builds the object, the
 * handler adds the times and the sport, applyFormFields checks the form and fills in the rest, and
 * one store write saves the team with its leader's order. The times must be in the object before
 * applyFormFields runs, because it compares the deadline with the start. Editing runs the same
 * checks on a copy of the saved team.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/TeamRecords.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <optional>

// The team form's methods: the skill levels, the organiser's own team, opening a team,
// editing it and launching one from a paid court order.
namespace devserver {

namespace {

const QString kLevelMethod = QStringLiteral("vm.basic.userLevel");
const QString kMyDetailMethod = QStringLiteral("vm.member.team.myDetail");
const QString kSetUpMethod = QStringLiteral("vm.member.team.setUp");
const QString kEditMethod = QStringLiteral("vm.member.team.edit");
const QString kOrderLaunchMethod = QStringLiteral("vm.member.team.orderLaunch");
constexpr qint64 kFixtureUser = 10001;
// Both limits are compared with QString::size(), which counts UTF-16 units: a Chinese character
// usually counts as one, an emoji as two.
constexpr int kMaxNameLength = 50, kMaxDescribeLength = 2000;

struct Level {
    const char *id;
    const char *name;
};
// The ids are text, as the form sends them. "0" must stay out of the table: applyFormFields takes
// it as "no level required". A level needs a non-empty name, because an empty one is how levelName
// reports an unknown id.
constexpr Level kLevels[] = {{"1", "新手"}, {"2", "初级"}, {"3", "中级"}, {"4", "高级"}, {"5", "专业"}};

QTimeZone zone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Whole seconds with the fraction dropped, so 1000.9 reads as 1000 and compares directly with the
// parsed form times.
qint64 now()
{
    return qint64(std::floor(platform::Clock::now()));
}

QString levelName(const QString &id)
{
    for (const Level &l : kLevels)
        if (id == QLatin1String(l.id))
            return QString::fromUtf8(l.name);
    return {};
}

// "2024-5-1 09:00" or "2024-05-01 09:00", Shanghai time.
std::optional<qint64> dateParam(const QString &text)
{
    // Month, day and hour may have one digit, but minutes need two: "2024-5-1 9:00" matches and
    // "2024-5-1 9:0" does not. Seconds are not accepted.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2}) (\\d{1,2}):(\\d{2})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt());
    // The pattern checks digits, not the calendar: "2024-2-30 09:00" matches it and is turned away
    // here.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    // The zone is given explicitly so that the result does not depend on the machine's own.
    // "2024-5-1 09:00" is 01:00 UTC, which gives 1714525200.
    return QDateTime(d, t, zone()).toSecsSinceEpoch();
}

// A fee: a non-negative amount with at most two decimals.
bool feeValid(const QString &text)
{
    // Up to six digits before the point and no needless leading zero: "0", "0.5" and "999999.99"
    // pass, while "007", ".5", "-1" and empty text fail.
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,5})(\\.[0-9]{1,2})?$"));
    return re.match(text).hasMatch();
}

// Turns "24_0,2_50" into two phrases, 24 hours before the start with 0% deducted and 2 hours
// before with 50%, joined by a full-width semicolon. Empty rules give empty text, since empty
// parts are skipped.
QString refundText(const QString &cfg)
{
    QStringList parts;
    for (const QString &rule : cfg.split(',', Qt::SkipEmptyParts)) {
        const QStringList hp = rule.split('_');
        parts << QStringLiteral("开场前%1小时以上退队扣除%2%报名费").arg(hp.value(0), hp.value(1));
    }
    return parts.join(QStringLiteral("；"));
}

// The fields every form sends, checked and written into the team. An empty text means
// they are sound.
QString applyFormFields(const Request &r, QJsonObject &team)
{
    // Every check comes before the first insert, so a refused form leaves the team as it was. The
    // caller must have set "s_time" already: without it the start reads as 0 and any present-day
    // deadline is refused as too late.
    const QString name = r.param("team_name").trimmed();
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return QStringLiteral("活动名称需为1-50个字");
    const QString describe = r.param("describe").trimmed();
    if (describe.isEmpty() || describe.size() > kMaxDescribeLength)
        return QStringLiteral("活动描述需为1-2000个字");
    bool ok = false;
    // toInt also clears ok on empty text, so a field that was not sent is refused instead of being
    // read as 0. The head count and the supplies below rely on the same.
    const int sex = r.param("sex").toInt(&ok);
    if (!ok || sex < 0 || sex > 2)
        return QStringLiteral("性别要求不正确");
    const QString boy = r.param("price_boy").trimmed(), girl = r.param("price_girl").trimmed();
    // A fee is required just for those who may join: 1 skips the girls' fee, 2 skips the boys',
    // and 0 needs both.
    if ((sex != 2 && !feeValid(boy)) || (sex != 1 && !feeValid(girl)))
        return QStringLiteral("请输入正确的费用");
    const int max = r.param("max_number").toInt(&ok);
    if (!ok || max < 2 || max > 50)
        return QStringLiteral("人数上限需为2-50人");
    const QString level = r.param("level_id").trimmed();
    if (level != QLatin1String("0") && levelName(level).isEmpty())
        return QStringLiteral("段位要求不正确");
    const int supplies = r.param("supplies").toInt(&ok);
    if (!ok || (supplies != 1 && supplies != 2))
        return QStringLiteral("羽毛球提供方式不正确");
    const QString isRefund = r.param("is_refund").trimmed();
    if (isRefund != QLatin1String("0") && isRefund != QLatin1String("1"))
        return QStringLiteral("退队规则不正确");
    // Stays empty when refunds are off, so rules sent along with "is_refund" 0 are dropped.
    QString cfg;
    if (isRefund == QLatin1String("1")) {
        static const QRegularExpression rule(QStringLiteral("^(\\d{1,3})_(\\d{1,3})$"));
        QStringList rules;
        // Splitting empty text yields one empty piece, which fails the pattern. Turning refunds on
        // therefore takes at least one rule, and a stray comma is refused too.
        for (const QString &piece : r.param("refund_cfg").split(',')) {
            const auto m = rule.match(piece.trimmed());
            if (!m.hasMatch() || m.captured(2).toInt() > 100)
                return QStringLiteral("退队规则不正确");
            // Writing the numbers back normalises them: "024_05" is kept as "24_5".
            rules << QStringLiteral("%1_%2").arg(m.captured(1).toInt()).arg(m.captured(2).toInt());
        }
        cfg = rules.join(',');
    }
    const std::optional<qint64> deadline = dateParam(r.param("deadline"));
    if (!deadline)
        return QStringLiteral("报名截止时间不正确");
    // A deadline equal to the start is allowed. The start is stored as text, hence the conversion.
    if (*deadline > team.value("s_time").toString().toLongLong())
        return QStringLiteral("报名截止时间不能晚于开始时间");

    team.insert("team_name", name);
    team.insert("describe", describe);
    team.insert("sex", sex);
    // The fee the rule leaves out is kept as sent when it is an amount.
    team.insert("price_boy", feeValid(boy) ? boy : QStringLiteral("0"));
    team.insert("price_girl", feeValid(girl) ? girl : QStringLiteral("0"));
    team.insert("max_number", max);
    // "No level required" is stored as an empty id, and levelName gives the empty name to go with
    // it.
    team.insert("level_id", level == QLatin1String("0") ? QString() : level);
    team.insert("level_name", levelName(level));
    team.insert("supplies", supplies);
    team.insert("is_refund", isRefund.toInt());
    team.insert("refund_cfg", cfg);
    team.insert("refund_cfg_text", refundText(cfg));
    team.insert("deadline", *deadline);
    return {};
}

// A new team of the organiser at a venue, before the form's fields.
QJsonObject newTeam(DevServer &server, qint64 uid, const QString &teamId, const QJsonObject &venue)
{
    // The leader is the first member and takes one place, counted as a boy, with contact allowed
    // and no order id yet. "number" starts at 1 to match, so a limit of 8 leaves 7 places. Venue
    // keys missing from the given object are left out of the team, because inserting an undefined
    // value adds nothing.
    return QJsonObject{
        {"team_id", teamId},
        {"create_uid", QString::number(uid)},
        {"officer", 1},
        {"gym_id", venue.value("gym_id")},
        {"gym_name", venue.value("gym_name")},
        {"gym_gallery", venue.value("gallery")},
        {"gym_notice", QString()},
        {"address", venue.value("address")},
        {"longitude", venue.value("longitude")},
        {"latitude", venue.value("latitude")},
        {"place_id", QString()},
        {"pt_code", QString()},
        {"number", 1},
        {"status", 1},
        {"can_join", 1},
        {"member_tags", QJsonArray{}},
        {"members", QJsonArray{memberRecord(server, TeamSignUp{uid, 1, 0, true, {}}, true)}},
        {"ctime", QString::number(now())},
    };
}

Reply userLevel(DevServer &, const Request &)
{
    QJsonArray list;
    for (const Level &l : kLevels)
        list.append(
            QJsonObject{{"level_id", QString::fromLatin1(l.id)}, {"name", QString::fromUtf8(l.name)}});
    return Reply::ok(QJsonObject{{"list", list}, {"total", int(list.size())}});
}

// The caller's own team opened here (as its leader), else none.
std::optional<QJsonObject> ownTeam(DevServer &server, const Request &r)
{
    // Unknown ids, teams of another kind and teams of another organiser all give the same empty
    // result, so callers cannot tell them apart.
    const QString id = r.param("team_id").trimmed();
    if (id.isEmpty() || teamKind(server, id) != kTeamBuilt)
        return std::nullopt;
    QJsonObject team = findTeam(server, id);
    // "create_uid" is stored as text, so the caller's id is turned into text for the comparison.
    if (team.value("create_uid").toString() != QString::number(r.uid))
        return std::nullopt;
    return team;
}

Reply myDetail(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const std::optional<QJsonObject> team = ownTeam(server, r);
    if (!team) // the organiser seeds and fixture teams
        return organiserTeamDetail(server, r);
    // status from the clock and the fee income ("settlement_*")
    return Reply::ok(QJsonObject{{"team_info", teamForOrganiser(server, *team, r.uid)},
                                 {"gym_info", listedVenue(server, team->value("gym_id").toString())}});
}

Reply setUp(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // The times are parsed and ordered first, because the deadline check later relies on a sound
    // start.
    const std::optional<qint64> start = dateParam(r.param("s_time"));
    const std::optional<qint64> end = dateParam(r.param("e_time"));
    if (!start || !end)
        return Reply::error(kCodeBadParams, QStringLiteral("活动时间不正确"));
    if (*start <= now())
        return Reply::error(kCodeBadParams, QStringLiteral("开始时间须晚于当前时间"));
    if (*end <= *start)
        return Reply::error(kCodeBadParams, QStringLiteral("结束时间须晚于开始时间"));
    const QJsonObject venue = listedVenue(server, r.param("gym_id").trimmed());
    if (venue.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("场馆不存在"));
    const QString ballId = r.param("ball_id").trimmed();
    // The name comes from the venue's own list of sports. It stays empty when the id is not
    // offered there, and that is what the next check looks at.
    QString ballName;
    for (const QJsonValue &b : venue.value("ball").toArray())
        if (b.toObject().value("ball_id").toString() == ballId)
            ballName = b.toObject().value("ball_name").toString();
    if (ballId.isEmpty() || ballName.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("该场馆不提供此运动"));
    const QString place = r.param("place_name").trimmed();
    if (place.size() > kMaxNameLength)
        return Reply::error(kCodeBadParams, QStringLiteral("场地名称过长"));

    // The id is left empty for now; a real one is taken after the form has passed, so a refused
    // form uses none up.
    QJsonObject team = newTeam(server, r.uid, QString(), venue);
    team.insert("s_time", QString::number(*start));
    team.insert("e_time", QString::number(*end));
    team.insert("ball_id", ballId);
    team.insert("ball_name", ballName);
    team.insert("place_name", place);
    if (const QString bad = applyFormFields(r, team); !bad.isEmpty())
        return Reply::error(kCodeBadParams, bad);
    const QString id = nextTeamId(server);
    team.insert("team_id", id);
    // The team and its leader's order go into one write, as the order refers to the team by its
    // id.
    server.store().write([&] {
        saveTeam(server, team, kTeamBuilt);
        addLeaderOrder(server, id, r.uid);
        return true;
    });
    return Reply::ok(QJsonObject{{"team_id", id}});
}

Reply edit(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const std::optional<QJsonObject> team = ownTeam(server, r);
    // Owning the team is not enough: "officer" must be 1 as well, the value newTeam gives.
    if (!team || team->value("officer").toInt() != 1)
        return Reply::error(kCodeBadParams, QStringLiteral("组队不存在"));
    const int status = team->value("status").toInt();
    if (status == 2)
        return Reply::error(kCodeBadParams, QStringLiteral("组队已取消"));
    if (status == 5 || team->value("e_time").toString().toLongLong() <= now())
        return Reply::error(kCodeBadParams, QStringLiteral("组队已结束"));
    // Works on a copy, because the two checks below compare the new values with the saved ones.
    // Times, venue and sport are not read from the request, so an edit cannot move them.
    QJsonObject edited = *team;
    if (const QString bad = applyFormFields(r, edited); !bad.isEmpty())
        return Reply::error(kCodeBadParams, bad);
    // With 5 places taken, a new limit of 5 passes and 4 is refused.
    if (edited.value("max_number").toInt() < team->value("number").toInt())
        return Reply::error(kCodeBadParams, QStringLiteral("人数上限不能少于已报名人数"));
    // Refunds can be switched on later but not off again; the rules themselves may still change.
    if (team->value("is_refund").toInt() == 1 && edited.value("is_refund").toInt() != 1)
        return Reply::error(kCodeBadParams, QStringLiteral("已开启退队，不能关闭"));
    saveTeam(server, edited, kTeamBuilt);
    return Reply::ok(QJsonObject{});
}

Reply orderLaunch(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // The lookup takes the caller's id as well, so an order has to be found for this user and not
    // just by its number.
    const std::optional<CourtOrder> o = findCourtOrder(server, r.uid, r.param("order_id").trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    if (o->stateAt(now()) != kCourtPaid || o->startTime <= now() || o->orderType == 2 ||
        courtOrderHasTeamOrTransfer(server, o->orderId))
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能发起组队"));
    const QString gymName = venueRecord(server, o->gymId).value("gym_name").toString();
    QJsonObject venue = listedVenue(server, o->gymId);
    // A venue that has left the list still gives a team, with its id and name alone and no address
    // or position.
    if (venue.isEmpty())
        venue = QJsonObject{{"gym_id", o->gymId}, {"gym_name", gymName}};
    QJsonObject team = newTeam(server, r.uid, QString(), venue);
    // The name from the venue's record replaces the listed one, so it is the same whether or not
    // the venue is listed.
    team.insert("gym_name", gymName);
    team.insert("s_time", QString::number(o->startTime));
    team.insert("e_time", QString::number(o->endTime));
    team.insert("ball_id", o->ballId);
    team.insert("ball_name", sportName(server, o->ballId));
    team.insert("place_name", o->placeName);
    // A court order may carry several entry codes; the team keeps them in one text, separated by
    // commas.
    team.insert("pt_code", o->codes.join(','));
    if (const QString bad = applyFormFields(r, team); !bad.isEmpty())
        return Reply::error(kCodeBadParams, bad);
    const QString id = nextTeamId(server);
    team.insert("team_id", id);
    server.store().write([&] {
        saveTeam(server, team, kTeamBuilt);
        addLeaderOrder(server, id, r.uid);
        // The order is tied to the new team within the same write, so the team and the link are
        // recorded together.
        setCourtOrderTeam(server, o->orderId, id);
        return true;
    });
    return Reply::ok(QJsonObject{{"team_id", id}});
}

} // namespace

void seedBuiltTeams(DevServer &server)
{
    // The team of the orders tab's court order 210006 (the day after tomorrow, 14:00-16:00, 6号场).
    const QDate today = QDateTime::fromSecsSinceEpoch(now(), zone()).date();
    // Counted from today's date in Shanghai, so the seeded team lies ahead whenever the seed runs.
    // It ends two hours later, at 16:00, and sign-up closes one hour before the start, at 13:00.
    const qint64 start = QDateTime(today.addDays(2), QTime(14, 0), zone()).toSecsSinceEpoch();
    QJsonObject venue = listedVenue(server, QStringLiteral("101"));
    QJsonObject team = newTeam(server, kFixtureUser, QStringLiteral("5101"), venue);
    // These values do not pass through applyFormFields, so they must already have the stored
    // shapes: times as text, the deadline as a number, and a level name that matches its id.
    const QJsonObject fields{
        {"s_time", QString::number(start)},
        {"e_time", QString::number(start + 2 * 3600)},
        {"deadline", start - 3600},
        {"ball_id", "1"},
        {"ball_name", QStringLiteral("羽毛球")},
        {"place_name", QStringLiteral("6号场")},
        {"pt_code", "8845"},
        {"team_name", QStringLiteral("周五晚羽毛球进阶局")},
        {"sex", 0},
        {"price_boy", "30"},
        {"price_girl", "20"},
        {"max_number", 8},
        {"level_id", "2"},
        {"level_name", QStringLiteral("初级")},
        {"supplies", 2},
        {"is_refund", 1},
        {"refund_cfg", "24_0,2_50"},
        {"refund_cfg_text", refundText(QStringLiteral("24_0,2_50"))},
        {"describe", QStringLiteral("进阶局，欢迎有基础的球友")},
    };
    // Written over newTeam's defaults: "pt_code" is replaced, while the leader, the head count and
    // the venue stay.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        team.insert(it.key(), it.value());
    saveTeam(server, team, kTeamBuilt);
}

void installTeamBuildHandlers(DevServer &server)
{
    DevServer *s = &server;
    const std::pair<QString, Reply (*)(DevServer &, const Request &)> methods[] = {
        {kLevelMethod, userLevel}, {kMyDetailMethod, myDetail},       {kSetUpMethod, setUp},
        {kEditMethod, edit},       {kOrderLaunchMethod, orderLaunch},
    };
    // Each handler keeps a copy of the function pointer, as the table is gone once this returns.
    // The server is held by pointer and must outlive its handlers.
    for (const auto &[method, fn] : methods)
        server.setBuiltInHandler(method, [s, fn = fn](const Request &r) { return fn(*s, r); });
}

} // namespace devserver
