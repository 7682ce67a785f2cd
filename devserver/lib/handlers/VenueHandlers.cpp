/*
 * Answers two venue requests from records built out of the store. Both go through venueRecord: the
 * detail request builds one record, while the list request builds them all with listVenues and
 * then filters, sorts and pages them in memory. Parameters are checked first, so a bad one ends
 * the request before the store is read. installVenueHandlers ties the two functions to their
 * method names, and listedVenue offers the same list to other handlers.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/TeamRecords.h"

#include "sdk/MapTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

// Venues: one venue's whole record by its id, and the venue list with its filters.
namespace devserver {

namespace {

constexpr int kCodeVenueNotFound = 4041;

// A missing id and an unknown id give different codes. Blanks around the id are trimmed first, so
// an id of spaces counts as missing.
Reply gymDetail(DevServer &server, const Request &r)
{
    const QString id = r.param(QStringLiteral("gym_id")).trimmed();
    if (id.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("请选择场馆"));
    const QJsonObject venue = venueRecord(server, id);
    // An empty object is how venueRecord reports that there is no such venue.
    if (venue.isEmpty())
        return Reply::error(kCodeVenueNotFound, QStringLiteral("场馆不存在"));
    return Reply::ok(venue);
}

// Every venue of the store, by id: one record each (fixtures/venues.json).
QJsonArray listVenues(DevServer &server)
{
    QJsonArray out;
    // The cast orders ids as numbers, so 9 comes before 10; as text, 10 would come first. This is
    // also the list's order when no sort applies.
    QSqlQuery q =
        server.store().run(QStringLiteral("SELECT gym_id FROM venues ORDER BY CAST(gym_id AS INTEGER)"));
    while (q.next())
        out.append(venueRecord(server, q.value(0).toString()));
    return out;
}

// Returns the price text of the first entry with this ball id, or a null string when there is
// none. gymList relies on the null to tell that a venue does not offer the ball.
QString priceFor(const QJsonObject &venue, const QString &ballId)
{
    for (const QJsonValue &b : venue.value("ball").toArray())
        if (b.toObject().value("ball_id").toString() == ballId)
            return b.toObject().value("place_price").toString();
    return {};
}

// Accepts whole numbers from 1 to max. On failure *out keeps its old value, so the caller's
// default is never half changed: "0", "-3" and "2x" all return false.
bool positiveInt(const QString &text, int *out, int max)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1 || v > max)
        return false;
    *out = v;
    return true;
}

Reply gymList(DevServer &server, const Request &r)
{
    int page = 1, limit = 20;
    if (!r.param("page").isEmpty() && !positiveInt(r.param("page"), &page, 100000))
        return Reply::error(kCodeBadParams, QStringLiteral("页码不正确"));
    if (!r.param("limit").isEmpty() && !positiveInt(r.param("limit"), &limit, 100))
        return Reply::error(kCodeBadParams, QStringLiteral("每页数量不正确"));
    // sortOk starts true because toInt, which sets it, is skipped when the parameter is empty.
    bool sortOk = true;
    const int sort = r.param("sort").isEmpty() ? 0 : r.param("sort").toInt(&sortOk);
    if (!sortOk || sort < 0 || sort > 6)
        return Reply::error(kCodeBadParams, QStringLiteral("排序方式不正确"));
    const QString ballId = r.param("ball_id").trimmed();
    const QString areaId = r.param("area_id").trimmed();
    const QString name = r.param("gym_name").trimmed();

    // Each filter applies only when its parameter is not blank, and a venue must pass all that
    // apply. The name matches anywhere in the venue's name, in either case; the area must match
    // exactly.
    QList<QJsonObject> venues;
    for (const QJsonValue &v : listVenues(server)) {
        const QJsonObject o = v.toObject();
        if (!ballId.isEmpty() && priceFor(o, ballId).isNull())
            continue;
        if (!areaId.isEmpty() && o.value("area_id").toString() != areaId)
            continue;
        if (!name.isEmpty() && !o.value("gym_name").toString().contains(name, Qt::CaseInsensitive))
            continue;
        venues.append(o);
    }

    bool latOk = false, lonOk = false;
    const LocationCoordinate2D me{r.param("latitude").toDouble(&latOk),
                                  r.param("longitude").toDouble(&lonOk)};
    auto distance = [&](const QJsonObject &o) {
        return LocationDistanceMeters(
            me, {o.value("latitude").toString().toDouble(), o.value("longitude").toString().toDouble()});
    };
    // Nearest first, but only if both coordinates parsed; otherwise the id order stays. The stable
    // sort keeps venues at equal distance in id order.
    if (sort == 1 && latOk && lonOk)
        std::stable_sort(venues.begin(), venues.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            return distance(a) < distance(b);
        });
    if (sort == 3 || sort == 4) {
        // Price depends on the ball, so without a ball filter the prices of ball "1" are compared.
        const QString key = ballId.isEmpty() ? QStringLiteral("1") : ballId;
        std::stable_sort(venues.begin(), venues.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            const double pa = priceFor(a, key).toDouble(), pb = priceFor(b, key).toDouble();
            // 3 sorts from cheap to dear, 4 from dear to cheap.
            return sort == 3 ? pa < pb : pa > pb;
        });
    }

    QJsonArray list;
    // Page 3 with limit 20 starts at index 40 and takes at most 20. A page past the end gives an
    // empty list, while total still counts all venues that passed the filters.
    for (qsizetype i = qsizetype(page - 1) * limit; i < venues.size() && list.size() < limit; ++i)
        list.append(venues.at(i));
    return Reply::ok(QJsonObject{{"list", list}, {"total", int(venues.size())}});
}

} // namespace

// For the team form's venue check.
QJsonObject listedVenue(DevServer &server, const QString &gymId)
{
    // Builds the whole list and searches it, so the cost grows with the number of venues. No match
    // gives an empty object.
    for (const QJsonValue &v : listVenues(server))
        if (v.toObject().value("gym_id").toString() == gymId)
            return v.toObject();
    return {};
}

void installVenueHandlers(DevServer &server)
{
    // The handlers outlive this call, so they capture a pointer to the server, which must live as
    // long as they can be called.
    DevServer *s = &server;
    server.setBuiltInHandler(QStringLiteral("vm.basic.gymDetail"),
                             [s](const Request &r) { return gymDetail(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.basic.gym"),
                             [s](const Request &r) { return gymList(*s, r); });
}

} // namespace devserver
