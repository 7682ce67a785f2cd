#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <QVersionNumber>

// vm.basic.*: versions and the home page's data.
namespace devserver {

namespace {

constexpr int kIndexDays = 7;

QTimeZone serverZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Offers the fixture's version only to a client that is older.
Reply latestVersion(DevServer &server, const Request &r)
{
    QJsonObject data = server.fixture(r.method).toObject();
    const QVersionNumber latest = QVersionNumber::fromString(data.value(QLatin1String("version")).toString());
    const QVersionNumber client = QVersionNumber::fromString(r.param(QStringLiteral("version")));
    if (latest.isNull() || (!client.isNull() && client >= latest))
        data.insert(QStringLiteral("version"), QString());
    return Reply::ok(data);
}

// The days on offer: a week from the day the client asks for (its "date").
Reply indexData(DevServer &server, const Request &r)
{
    QJsonObject data = server.fixture(r.method).toObject();
    QDate first = QDate::fromString(r.param(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid())
        first = QDateTime::currentDateTime().toTimeZone(serverZone()).date();
    QJsonArray days;
    for (int i = 0; i < kIndexDays; ++i)
        days.append(first.addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
    data.insert(QStringLiteral("day"), days);
    return Reply::ok(data);
}

} // namespace

void installBasicHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(QStringLiteral("vm.basic.getLatestVersion"),
                             [s](const Request &r) { return latestVersion(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.basic.getIndexData"),
                             [s](const Request &r) { return indexData(*s, r); });
}

} // namespace devserver
