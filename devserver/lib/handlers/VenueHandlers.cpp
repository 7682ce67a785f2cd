#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/TeamBuildState.h"

#include "sdk/MapTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

// Venues: one venue's whole record by its id, and the venue list with its filters.
namespace devserver {

namespace {

constexpr int kCodeVenueNotFound = 4041;

Reply gymDetail(DevServer &server, const Request &r)
{
    const QString id = r.param(QStringLiteral("gym_id")).trimmed();
    if (id.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("请选择场馆"));
    const QJsonObject venue = venueRecord(server, id);
    if (venue.isEmpty())
        return Reply::error(kCodeVenueNotFound, QStringLiteral("场馆不存在"));
    return Reply::ok(venue);
}

// The list's venues beyond the three fixture records: all badminton, spread over 合肥's
// districts (area ids of cityCode.json). Ids stay stable: 104 upwards in this order.
struct ListVenue {
    const char *name;
    const char *areaId;
    const char *street;
    double latitude;
    double longitude;
    const char *price;
    int places;
    int teams;
};

constexpr ListVenue kListVenues[] = {
    {"瑶海全民健身馆", "70101", "瑶海区 长江东路 100 号", 31.8600, 117.3300, "30.00", 8, 1},
    {"明光路羽毛球馆", "70101", "瑶海区 明光路 12 号", 31.8700, 117.3050, "35.00", 6, 0},
    {"龙岗体育中心", "70101", "瑶海区 龙岗路 8 号", 31.8900, 117.3600, "25.00", 10, 2},
    {"庐阳体育馆", "70102", "庐阳区 阜阳路 66 号", 31.8800, 117.2700, "45.00", 12, 4},
    {"杏花公园羽毛球馆", "70102", "庐阳区 亳州路 3 号", 31.8750, 117.2600, "38.50", 6, 0},
    {"三孝口运动空间", "70102", "庐阳区 长江中路 200 号", 31.8660, 117.2750, "55.00", 5, 1},
    {"大蜀山羽毛球馆", "70103", "蜀山区 黄山路 500 号", 31.8500, 117.1800, "42.00", 9, 2},
    {"南七体育中心", "70103", "蜀山区 金寨路 300 号", 31.8300, 117.2500, "32.00", 14, 3},
    {"科大羽毛球馆", "70103", "蜀山区 黄山路 443 号", 31.8380, 117.2650, "20.00", 8, 0},
    {"滨湖羽毛球中心", "70104", "包河区 徽州大道 900 号", 31.7500, 117.2900, "48.00", 16, 5},
    {"包公园运动馆", "70104", "包河区 芜湖路 40 号", 31.8560, 117.2900, "36.00", 7, 1},
    {"万达体育馆", "70104", "包河区 马鞍山路 130 号", 31.8200, 117.3000, "60.00", 10, 2},
    {"长丰县体育馆", "70105", "长丰县 水湖镇 长丰路 1 号", 32.4780, 117.1670, "22.00", 6, 0},
    {"双墩镇羽毛球馆", "70105", "长丰县 双墩镇 淮南路 9 号", 32.0100, 117.2500, "18.00", 4, 0},
    {"肥东县全民健身中心", "70106", "肥东县 店埠镇 包公大道 50 号", 31.8870, 117.4690, "24.00", 8, 1},
    {"撮镇羽毛球馆", "70106", "肥东县 撮镇 振兴路 6 号", 31.8500, 117.4100, "20.00", 5, 0},
    {"肥西县体育中心", "70107", "肥西县 上派镇 金寨南路 2 号", 31.7060, 117.1580, "26.00", 10, 1},
    {"紫蓬山运动馆", "70107", "肥西县 紫蓬镇 紫蓬路 18 号", 31.6900, 117.0500, "28.00", 6, 0},
    {"庐江县体育馆", "70108", "庐江县 庐城镇 文明中路 3 号", 31.2550, 117.2870, "19.90", 6, 0},
    {"汤池羽毛球馆", "70108", "庐江县 汤池镇 温泉路 21 号", 31.1500, 117.1200, "15.00", 4, 0},
    {"巢湖市体育中心", "70109", "巢湖市 卧牛山路 10 号", 31.6000, 117.8700, "30.00", 12, 2},
    {"半汤羽毛球馆", "70109", "巢湖市 半汤路 7 号", 31.6300, 117.8900, "25.50", 6, 0},
    {"中庙运动空间", "70109", "巢湖市 中庙街道 湖滨路 5 号", 31.6800, 117.7600, "25.55", 4, 0},
};

// Where the fixture venues lie among the districts.
QString fixtureAreaId(const QString &gymId)
{
    if (gymId == QLatin1String("101"))
        return QStringLiteral("70103");
    if (gymId == QLatin1String("102"))
        return QStringLiteral("70104");
    if (gymId == QLatin1String("103"))
        return QStringLiteral("70102");
    return {};
}

QJsonArray listVenues(DevServer &server)
{
    QJsonArray out;
    for (const QString &id : {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}) {
        QJsonObject v = venueRecord(server, id);
        if (v.isEmpty())
            continue;
        v.insert("area_id", fixtureAreaId(id));
        out.append(v);
    }
    const QJsonObject base = venueRecord(server, QStringLiteral("101"));
    int n = 104;
    for (const ListVenue &lv : kListVenues) {
        QJsonObject v = base;
        const QString id = QString::number(n++);
        v.insert("gym_id", id);
        v.insert("gym_name", QString::fromUtf8(lv.name));
        v.insert("area_id", QString::fromLatin1(lv.areaId));
        v.insert("area", QString::fromUtf8(lv.street));
        v.insert("address", QStringLiteral("安徽省合肥市") + QString::fromUtf8(lv.street).remove(' '));
        v.insert("latitude", QString::number(lv.latitude, 'f', 6));
        v.insert("longitude", QString::number(lv.longitude, 'f', 6));
        v.insert("photo", QStringLiteral("{httpBase}/images/venue_101_1.svg"));
        v.insert("gallery", QJsonArray{QStringLiteral("{httpBase}/images/venue_101_1.svg")});
        v.insert("ball", QJsonArray{QJsonObject{{"ball_id", "1"},
                                                {"ball_name", QStringLiteral("羽毛球")},
                                                {"icon", QStringLiteral("{httpBase}/images/ball_1.svg")},
                                                {"place_price", QString::fromLatin1(lv.price)},
                                                {"place_num", lv.places}}});
        v.insert("team_count", lv.teams);
        v.insert("place_count", lv.places);
        out.append(v);
    }
    return out;
}

QString priceFor(const QJsonObject &venue, const QString &ballId)
{
    for (const QJsonValue &b : venue.value("ball").toArray())
        if (b.toObject().value("ball_id").toString() == ballId)
            return b.toObject().value("place_price").toString();
    return {};
}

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
    bool sortOk = true;
    const int sort = r.param("sort").isEmpty() ? 0 : r.param("sort").toInt(&sortOk);
    if (!sortOk || sort < 0 || sort > 6)
        return Reply::error(kCodeBadParams, QStringLiteral("排序方式不正确"));
    const QString ballId = r.param("ball_id").trimmed();
    const QString areaId = r.param("area_id").trimmed();
    const QString name = r.param("gym_name").trimmed();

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
    if (sort == 1 && latOk && lonOk)
        std::stable_sort(venues.begin(), venues.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            return distance(a) < distance(b);
        });
    if (sort == 3 || sort == 4) {
        const QString key = ballId.isEmpty() ? QStringLiteral("1") : ballId;
        std::stable_sort(venues.begin(), venues.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            const double pa = priceFor(a, key).toDouble(), pb = priceFor(b, key).toDouble();
            return sort == 3 ? pa < pb : pa > pb;
        });
    }

    QJsonArray list;
    for (qsizetype i = qsizetype(page - 1) * limit; i < venues.size() && list.size() < limit; ++i)
        list.append(venues.at(i));
    return Reply::ok(QJsonObject{{"list", list}, {"total", int(venues.size())}});
}

} // namespace

// For the team form's venue check.
QJsonObject listedVenue(DevServer &server, const QString &gymId)
{
    for (const QJsonValue &v : listVenues(server))
        if (v.toObject().value("gym_id").toString() == gymId)
            return v.toObject();
    return {};
}

void installVenueHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(QStringLiteral("vm.basic.gymDetail"),
                             [s](const Request &r) { return gymDetail(*s, r); });
    server.setBuiltInHandler(QStringLiteral("vm.basic.gym"),
                             [s](const Request &r) { return gymList(*s, r); });
}

} // namespace devserver
