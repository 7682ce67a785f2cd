/*
 * Answers three requests against the server's store: one reads a court order with its venue, two
 * record complaints. Each handler checks the login first and then that the order or team
 * membership belongs to the caller. The complaint handlers go on to check that a complaint is
 * still taken, and last the text and pictures, so the first failing check decides the message
 * shown. An accepted complaint becomes a row marked "court" or "team".
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/TeamRecords.h"

#include <QDateTime>
#include <QJsonArray>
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
// Counted in UTF-16 units, so an emoji may take two. The refusal text in checkComplaint repeats
// the number; change both together.
constexpr int kMaxDescribed = 2000;
constexpr int kMaxPictures = 3;

// A complaint kept in the store.
void keepComplaint(DevServer &server, qint64 uid, const QString &kind, const QString &refId,
                   const QString &described, const QStringList &pictures)
{
    // The pictures share one column, joined by commas. checkComplaint splits on the same
    // character, so no single entry can contain one.
    server.store().run(
        QStringLiteral("INSERT INTO complaints (uid, kind, ref_id, described, pictures, ctime) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {uid, kind, refId, described, pictures.join(QLatin1Char(',')), serverNow()});
}

Reply orderInfo(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // The lookup is limited to the caller, so another user's order gets the same answer as one
    // that does not exist.
    const auto o = findCourtOrder(server, r.uid, r.param(QStringLiteral("order_id")).trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    return Reply::ok(
        QJsonObject{{"order_info", courtOrderJson(server, *o)}, {"gym_info", venueRecord(server, o->gymId)}});
}

// The reason and pictures of a complaint, or the refusal to show.
std::optional<Reply> checkComplaint(DevServer &server, const Request &r, QString *described,
                                    QStringList *pictures)
{
    *described = r.param(QStringLiteral("described"));
    // Trimming serves this test only: the text is stored as typed, and its outer spaces count
    // towards the limit below.
    if (described->trimmed().isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("请输入投诉原因"));
    if (described->size() > kMaxDescribed)
        return Reply::error(kCodeBadParams, QStringLiteral("投诉原因不能超过2000字"));
    const QString pics = r.param(QStringLiteral("described_pic"));
    // Pictures are optional. The caller's list stays empty, and the complaint is accepted with
    // text alone.
    if (pics.isEmpty())
        return std::nullopt;
    *pictures = pics.split(QLatin1Char(','));
    // Empty parts count: "a,b,c" gives three and passes, while "a,b,c," gives four and is refused.
    if (pictures->size() > kMaxPictures)
        return Reply::error(kCodeBadParams, QStringLiteral("最多上传3张图片"));
    // Only pictures this user uploaded here (before a restart too).
    for (const QString &p : *pictures)
        if (!server.isUploadOf(r.uid, p))
            return Reply::error(kCodeBadParams, QStringLiteral("图片地址无效"));
    // No value means accepted; a value is the reply the caller must return unchanged.
    return std::nullopt;
}

Reply courtComplaint(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // Not const, because the accepted complaint changes this copy and writes it back.
    std::optional<CourtOrder> o =
        findCourtOrder(server, r.uid, r.param(QStringLiteral("order_id")).trimmed());
    if (!o)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    // What the card offers "投诉" on: finished within a day of its end, or handed over.
    if (!o->complaintOpen(serverNow()))
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能投诉"));
    QString described;
    QStringList pictures;
    if (auto refused = checkComplaint(server, r, &described, &pictures))
        return *refused;
    Store &store = server.store();
    // The complaint and the order's flag go in one store write. saveCourtOrder writes the whole
    // row, so the other fields go back as they were read above.
    store.write([&] {
        keepComplaint(server, r.uid, QStringLiteral("court"), o->orderId, described, pictures);
        o->isEvaluate = 0;
        saveCourtOrder(server, *o);
        return true;
    });
    return Reply::ok(QJsonObject{{"is_evaluate", 0}});
}

Reply teamComplaint(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    // For a team the "order_id" parameter is compared with team ids, not with court order ids.
    const QString teamId = r.param(QStringLiteral("order_id")).trimmed();
    bool joined = false;
    // Joining alone is not enough: the caller's own order for this team must be paid.
    for (const TeamOrder &order : teamOrdersOf(server, r.uid))
        if (order.teamId == teamId && order.paid)
            joined = true;
    if (teamId.isEmpty() || !joined)
        return Reply::error(kCodeBadParams, QStringLiteral("订单不存在"));
    Store &store = server.store();
    // One complaint per user and team; other members can still send theirs. The kind is part of
    // the test because ref_id also holds court order ids.
    if (store
            .value(QStringLiteral(
                       "SELECT COUNT(*) FROM complaints WHERE uid = ? AND kind = 'team' AND ref_id = ?"),
                   {r.uid, teamId})
            .toInt() > 0)
        return Reply::error(kCodeBadParams, QStringLiteral("该订单不能投诉"));
    QString described;
    QStringList pictures;
    if (auto refused = checkComplaint(server, r, &described, &pictures))
        return *refused;
    store.write([&] {
        keepComplaint(server, r.uid, QStringLiteral("team"), teamId, described, pictures);
        return true;
    });
    return Reply::ok(QJsonObject{{"is_evaluate", 0}});
}

} // namespace

void installOrderDetailHandlers(DevServer &server)
{
    // The handlers run after this function has returned, so they keep a pointer to the server,
    // which must outlive them.
    DevServer *s = &server;
    server.setBuiltInHandler(kDetailMethod, [s](const Request &r) { return orderInfo(*s, r); });
    server.setBuiltInHandler(kCourtComplainMethod, [s](const Request &r) { return courtComplaint(*s, r); });
    server.setBuiltInHandler(kTeamComplainMethod, [s](const Request &r) { return teamComplaint(*s, r); });
}

} // namespace devserver
