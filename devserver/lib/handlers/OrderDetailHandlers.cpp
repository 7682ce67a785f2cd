#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/UploadServer.h"
#include "devserver/lib/handlers/CourtOrderState.h"
#include "devserver/lib/handlers/TeamOrderState.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QTimeZone>
#include <cmath>

// vm.place.getUserOrderInfo, vm.place.userComplainMakeOverOrder and
// vm.member.team.setTeamComplain: one court order with its venue, and complaints about a
// finished court order or a joined team, with pictures this server received.
namespace devserver {

namespace {

const QString kDetailMethod = QStringLiteral("vm.place.getUserOrderInfo");
const QString kCourtComplainMethod = QStringLiteral("vm.place.userComplainMakeOverOrder");
const QString kTeamComplainMethod = QStringLiteral("vm.member.team.setTeamComplain");
constexpr qint64 kComplainWindowSeconds = 86400;
constexpr int kMaxDescribed = 2000;
constexpr int kMaxPictures = 3;

qint64 nowSeconds()
{
    return qint64(std::floor(platform::Clock::now()));
}

// What the detail adds to a court order: the state's wording, the complaint gate and the
// complaints received.
struct OrderDetailExtra {
    QString stateName;
    int isEvaluate = 0;
    QString described;
    QStringList pictures;
};

struct OrderDetailState {
    bool seeded = false;
    std::map<QString, OrderDetailExtra> extra; // by court order id
    QSet<QString> teamComplaints;              // "uid/team id"
    std::map<QString, QPair<QString, QStringList>> teamComplaintTexts;
};

struct SeedOrder {
    const char *orderId;
    const char *gymId;
    const char *gymName;
    const char *placeName;
    qint64 start, end;
    const char *codes;
    const char *payAmount;
    int state;
    const char *stateName;
    int isEvaluate;
};

// The detail's own orders of the fixture user, placed relative to now.
OrderDetailState &detailState(DevServer &server)
{
    OrderDetailState &st = server.state<OrderDetailState>();
    CourtOrderState &orders = courtOrders(server);
    if (st.seeded)
        return st;
    st.seeded = true;
    const QTimeZone zone(QByteArrayLiteral("Asia/Shanghai"));
    const qint64 now = nowSeconds();
    const QDate today = QDateTime::fromSecsSinceEpoch(now, zone).date();
    const auto at = [&zone](const QDate &day, int hour) {
        return QDateTime(day, QTime(hour, 0), zone).toSecsSinceEpoch();
    };
    const SeedOrder seeds[] = {
        {"200101", "101", "天鹅湖羽毛球馆", "3号场,4号场", at(today.addDays(1), 19), at(today.addDays(1), 21),
         "83726154,83726155", "120.00", 3, "未开始", 0},
        {"200102", "102", "奥体中心综合馆", "6号场", now - 4 * 3600, now - 2 * 3600, "83726156", "80.00", 4,
         "已完成", 1},
        {"200103", "103", "逍遥津全民健身中心", "2号场", at(today.addDays(2), 10), at(today.addDays(2), 12),
         "", "60.00", 3, "未开始", 0},
    };
    const qint64 uid = server.fixture(QStringLiteral("courtOrders")).toObject().value("uid").toInteger();
    for (const SeedOrder &s : seeds) {
        CourtOrder o;
        o.orderId = QString::fromUtf8(s.orderId);
        o.uid = uid;
        o.orderNo = QStringLiteral("VM%1%2").arg(
            QDateTime::fromSecsSinceEpoch(s.start, zone).toString("yyyyMMdd"), o.orderId);
        o.gymId = QString::fromUtf8(s.gymId);
        o.gymName = QString::fromUtf8(s.gymName);
        o.ballId = QStringLiteral("1");
        o.ballName = QStringLiteral("羽毛球");
        o.placeName = QString::fromUtf8(s.placeName);
        o.startTime = s.start;
        o.endTime = s.end;
        o.ctime = s.start - 2 * 86400;
        o.payEndTime = o.ctime + 15 * 60;
        o.payAmount = QString::fromUtf8(s.payAmount);
        o.payType = 1;
        o.orderState = s.state;
        o.orderType = 1;
        const QString codes = QString::fromUtf8(s.codes);
        if (!codes.isEmpty())
            o.codes = codes.split(QLatin1Char(','));
        orders.orders[o.orderId] = o;
        st.extra[o.orderId] = {QString::fromUtf8(s.stateName), s.isEvaluate, {}, {}};
    }
    return st;
}

QJsonObject orderJson(OrderDetailState &st, const CourtOrder &o)
{
    QJsonObject json = o.toJson();
    const auto it = st.extra.find(o.orderId);
    if (it != st.extra.end()) {
        json["order_state_name"] = it->second.stateName;
        json["is_evaluate"] = it->second.isEvaluate;
    }
    return json;
}

Reply orderInfo(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    OrderDetailState &st = detailState(server);
    const CourtOrder *o = courtOrders(server).find(r.uid, r.param(QStringLiteral("order_id")).trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QJsonValue gym = server.fixture(QStringLiteral("venues")).toObject().value(o->gymId);
    return Reply::ok(
        QJsonObject{{"order_info", orderJson(st, *o)}, {"gym_info", gym.isObject() ? gym : QJsonObject()}});
}

// The reason and pictures of a complaint, or the refusal to show.
std::optional<Reply> checkComplaint(DevServer &server, const Request &r, QString *described,
                                    QStringList *pictures)
{
    *described = r.param(QStringLiteral("described"));
    if (described->trimmed().isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("请输入投诉原因"));
    if (described->size() > kMaxDescribed)
        return Reply::error(kCodeBadParams, QStringLiteral("投诉原因不能超过2000字"));
    const QString pics = r.param(QStringLiteral("described_pic"));
    if (pics.isEmpty())
        return std::nullopt;
    *pictures = pics.split(QLatin1Char(','));
    if (pictures->size() > kMaxPictures)
        return Reply::error(kCodeBadParams, QStringLiteral("最多上传3张图片"));
    // Only pictures this user uploaded here.
    QSet<QString> mine;
    for (const UploadServer::Stored &s : server.uploads().stored())
        if (s.uid == r.uid)
            mine.insert(s.url);
    for (const QString &p : *pictures)
        if (!mine.contains(p))
            return Reply::error(kCodeBadParams, QStringLiteral("图片地址无效"));
    return std::nullopt;
}

Reply courtComplaint(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    OrderDetailState &st = detailState(server);
    const CourtOrder *o = courtOrders(server).find(r.uid, r.param(QStringLiteral("order_id")).trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    OrderDetailExtra &extra = st.extra[o->orderId];
    // A finished order for a day after its end, or a taken-over booking the server opened.
    const bool open = (o->orderState == 4 && extra.isEvaluate == 1 &&
                       nowSeconds() <= o->endTime + kComplainWindowSeconds) ||
                      (o->orderType == 2 && extra.isEvaluate == 2);
    if (!open)
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能投诉"));
    QString described;
    QStringList pictures;
    if (auto refused = checkComplaint(server, r, &described, &pictures))
        return *refused;
    extra.described = described;
    extra.pictures = pictures;
    extra.isEvaluate = 0;
    return Reply::ok(QJsonObject{{"is_evaluate", 0}});
}

Reply teamComplaint(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    OrderDetailState &st = detailState(server);
    const QString teamId = r.param(QStringLiteral("order_id")).trimmed();
    bool joined = false;
    for (const auto &[id, order] : teamOrders(server).orders)
        if (order.uid == r.uid && order.teamId == teamId && order.paid)
            joined = true;
    if (teamId.isEmpty() || !joined)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    const QString key = QStringLiteral("%1/%2").arg(r.uid).arg(teamId);
    if (st.teamComplaints.contains(key))
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能投诉"));
    QString described;
    QStringList pictures;
    if (auto refused = checkComplaint(server, r, &described, &pictures))
        return *refused;
    st.teamComplaints.insert(key);
    st.teamComplaintTexts[key] = {described, pictures};
    return Reply::ok(QJsonObject{{"is_evaluate", 0}});
}

} // namespace

void installOrderDetailHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kDetailMethod, [s](const Request &r) { return orderInfo(*s, r); });
    server.setBuiltInHandler(kCourtComplainMethod, [s](const Request &r) { return courtComplaint(*s, r); });
    server.setBuiltInHandler(kTeamComplainMethod, [s](const Request &r) { return teamComplaint(*s, r); });
}

} // namespace devserver
