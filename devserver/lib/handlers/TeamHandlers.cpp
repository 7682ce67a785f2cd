#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

// vm.team.*: a pick-up team's detail.
namespace devserver {

namespace {

constexpr int kCodeNoSuchTeam = 1004;
const QString kDetailMethod = QStringLiteral("vm.team.detail");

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

} // namespace

void installTeamHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kDetailMethod, [s](const Request &r) { return teamDetail(*s, r); });
}

} // namespace devserver
