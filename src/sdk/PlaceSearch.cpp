/*
 * Answers place queries from fixed tables and delivers the answers later through a delegate. Both
 * searches copy the request into a closure for schedule(), which records an id in m_pending,
 * settles whether this request fails and queues the reply; the table is read only when that reply
 * runs. Pending ids belong to one object, while the delay, failures, request count and last tips
 * request sit in a Simulation shared by all objects. Delay and failures are read when a request is
 * made, so they must be set before it.
 */
#include "sdk/PlaceSearch.h"

#include "platform/Dispatch.h"

#include <algorithm>

namespace {

struct TablePlace {
    const char *name;
    const char *address;
    const char *district;
    double latitude;
    double longitude;
};

// The provider's places the stand-in knows. A row without coordinates (0, 0) is a tip
// only, as districts and bus lines are.
constexpr TablePlace kHefei[] = {
    {"天鹅湖", "蜀山区政务区天鹅湖路", "安徽省合肥市蜀山区", 31.8195, 117.2285},
    {"合肥市政府", "蜀山区东流路100号", "安徽省合肥市蜀山区", 31.8206, 117.2290},
    {"万达广场(天鹅湖店)", "蜀山区潜山路与怀宁路交口", "安徽省合肥市蜀山区", 31.8180, 117.2250},
    {"安徽省图书馆", "蜀山区怀宁路与祁门路交口", "安徽省合肥市蜀山区", 31.8170, 117.2320},
    {"天鹅湖羽毛球馆", "政务区天鹅湖路88号", "安徽省合肥市蜀山区", 31.8163, 117.2335},
    {"合肥大剧院", "蜀山区东流路", "安徽省合肥市蜀山区", 31.8150, 117.2300},
    {"合肥体育中心体育馆", "蜀山区南二环路与合作化路交口", "安徽省合肥市蜀山区", 31.8380, 117.2530},
    {"合肥奥体中心", "包河区紫云路1号", "安徽省合肥市包河区", 31.7639, 117.2018},
    {"逍遥津公园", "庐阳区寿春路15号", "安徽省合肥市庐阳区", 31.8715, 117.2904},
    {"合肥南站", "包河区龙川路与南二环交口", "安徽省合肥市包河区", 31.7980, 117.2890},
    {"合肥体育公交线路", "", "安徽省合肥市", 0, 0},
    {"蜀山区", "", "安徽省合肥市", 0, 0},
};

constexpr TablePlace kBeijing[] = {
    {"国家体育场(鸟巢)", "朝阳区国家体育场南路1号", "北京市朝阳区", 39.9929, 116.3965},
    {"国家游泳中心", "朝阳区天辰东路11号", "北京市朝阳区", 39.9930, 116.3838},
    {"北京工人体育馆", "朝阳区工人体育场北路", "北京市朝阳区", 39.9305, 116.4470},
    {"天安门", "东城区长安街", "北京市东城区", 39.9087, 116.3975},
    {"北京体育大学", "海淀区信息路48号", "北京市海淀区", 40.0300, 116.3140},
    {"体育馆路", "", "北京市东城区", 0, 0},
};

struct City {
    const char *province;
    const char *city;
    LocationCoordinate2D centre;
    const TablePlace *places;
    size_t count;
};

const City kCities[] = {
    {"安徽省", "合肥市", {31.8206, 117.2272}, kHefei, std::size(kHefei)},
    {"北京市", "北京市", {39.9042, 116.4074}, kBeijing, std::size(kBeijing)},
};

// In metres. The two centres are hundreds of kilometres apart, so a point matches one city at
// most, and a point outside both circles gets an empty answer.
constexpr double kCityRadius = 60000;

struct Simulation {
    double delay = 0;
    int failures = 0;
    int failureCode = 1806;
    int requests = 0;
    std::optional<PlaceInputTipsRequest> lastTips;
};

Simulation &sim()
{
    static Simulation s;
    return s;
}

bool hasLocation(const TablePlace &p)
{
    // One nonzero coordinate is enough; only the pair 0, 0 marks a row without a location.
    return p.latitude != 0 || p.longitude != 0;
}

} // namespace

PlaceSearch::PlaceSearch(QObject *parent) : QObject(parent) {}

PlaceSearch::~PlaceSearch() = default;

PlaceReGeocode PlaceSearch::answerReGeocode(const PlaceReGeocodeRequest &request)
{
    PlaceReGeocode out;
    for (const City &c : kCities) {
        if (LocationDistanceMeters(c.centre, request.location) > kCityRadius)
            continue;
        out.province = QString::fromUtf8(c.province);
        out.city = QString::fromUtf8(c.city);
        if (!request.requireExtension)
            return out;
        // The distance is kept beside each place only for sorting; the answer itself does not
        // carry it.
        QList<std::pair<double, PlacePOI>> near;
        for (size_t i = 0; i < c.count; ++i) {
            const TablePlace &p = c.places[i];
            if (!hasLocation(p))
                continue;
            const LocationCoordinate2D at{p.latitude, p.longitude};
            const double d = LocationDistanceMeters(at, request.location);
            // The radius is inclusive. With 1000 m around 31.8206, 117.2272, 合肥市政府 at about 170 m
            // is kept, while 合肥体育中心体育馆, over 1.9 km to the north, is dropped.
            if (d <= request.radius)
                near.append({d, {QString::fromUtf8(p.name), QString::fromUtf8(p.address), at}});
        }
        // Nearest first; the stable sort leaves places at equal distance in table order.
        std::stable_sort(near.begin(), near.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &n : near)
            out.pois.append(n.second);
        return out;
    }
    return out;
}

QList<PlaceTip> PlaceSearch::answerInputTips(const PlaceInputTipsRequest &request)
{
    QList<PlaceTip> out;
    const QString key = request.keywords.trimmed();
    if (key.isEmpty())
        return out;
    QString city = request.city;
    // Dropped on both sides of the comparison, so "合肥" and "合肥市" find the same table. An empty
    // city searches every table.
    city.remove(QStringLiteral("市"));
    for (const City &c : kCities) {
        QString name = QString::fromUtf8(c.city);
        name.remove(QStringLiteral("市"));
        if (!city.isEmpty() && name != city)
            continue;
        for (size_t i = 0; i < c.count; ++i) {
            const TablePlace &p = c.places[i];
            // Matches any part of the name, not the address. "体育馆" without a city gives 合肥体育中心体育馆,
            // 北京工人体育馆 and 体育馆路, the last without a location.
            if (!QString::fromUtf8(p.name).contains(key))
                continue;
            PlaceTip tip{
                QString::fromUtf8(p.name), QString::fromUtf8(p.address), QString::fromUtf8(p.district), {}};
            if (hasLocation(p))
                tip.location = LocationCoordinate2D{p.latitude, p.longitude};
            out.append(tip);
        }
    }
    return out;
}

void PlaceSearch::schedule(std::function<void()> reply)
{
    // Ids are not reused after a cancel, so an old queued reply cannot pass for a newer request.
    const quint64 id = ++m_nextId;
    m_pending.insert(id);
    ++sim().requests;
    std::optional<PlaceSearchError> failure;
    // The failure is used up when the request is made, so a request cancelled later still consumes
    // one.
    if (sim().failures > 0) {
        --sim().failures;
        failure = PlaceSearchError{sim().failureCode, QStringLiteral("服务暂不可用")};
    }
    auto run = [this, id, reply = std::move(reply), failure] {
        // The id goes before the delegate is called, so pendingCount() no longer includes this
        // request inside the callback.
        if (!m_pending.remove(id))
            return; // cancelled
        if (failure) {
            if (m_delegate)
                m_delegate->didFailWithError(this, *failure);
            return;
        }
        reply();
    };
    if (sim().delay > 0)
        platform::Dispatch::after(sim().delay, this, run);
    else
        platform::Dispatch::toMain(this, run);
}

void PlaceSearch::reGeocodeSearch(const PlaceReGeocodeRequest &request)
{
    schedule([this, request] {
        // The delegate is looked up at reply time: one set after the request still receives the
        // answer, and none at all drops it.
        if (m_delegate)
            m_delegate->onReGeocodeSearchDone(this, request, answerReGeocode(request));
    });
}

void PlaceSearch::inputTipsSearch(const PlaceInputTipsRequest &request)
{
    // Recorded before scheduling, so requests that fail or are cancelled show up here too.
    sim().lastTips = request;
    schedule([this, request] {
        if (m_delegate)
            m_delegate->onInputTipsSearchDone(this, request, answerInputTips(request));
    });
}

void PlaceSearch::cancelAllRequests()
{
    // Queued closures are not withdrawn; they find their id gone and return without calling the
    // delegate.
    m_pending.clear();
}

void PlaceSearch::setReplyDelay(double seconds)
{
    sim().delay = std::max(0.0, seconds);
}

void PlaceSearch::setFailures(int count, int code)
{
    sim().failures = std::max(0, count);
    sim().failureCode = code;
}

void PlaceSearch::resetSimulation()
{
    // Also clears the request count and the last tips request. Replies already queued keep the
    // failure they were given.
    sim() = Simulation{};
}

int PlaceSearch::requestCount()
{
    return sim().requests;
}

std::optional<PlaceInputTipsRequest> PlaceSearch::lastTipsRequest()
{
    return sim().lastTips;
}
