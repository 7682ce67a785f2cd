#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"

#include <QJsonObject>

// Venues: one venue's whole record by its id.
namespace devserver {

namespace {

constexpr int kCodeVenueNotFound = 4041;

Reply gymDetail(DevServer &server, const Request &r)
{
    const QString id = r.param(QStringLiteral("gym_id")).trimmed();
    if (id.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("请选择场馆"));
    const QJsonValue venue = server.fixture(QStringLiteral("venues")).toObject().value(id);
    if (!venue.isObject())
        return Reply::error(kCodeVenueNotFound, QStringLiteral("场馆不存在"));
    return Reply::ok(venue);
}

} // namespace

void installVenueHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(QStringLiteral("vm.basic.gymDetail"),
                             [s](const Request &r) { return gymDetail(*s, r); });
}

} // namespace devserver
