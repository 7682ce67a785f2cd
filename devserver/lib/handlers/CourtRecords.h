#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Court orders in the server's store: one row per order (one court of one booking) that
// every court method reads, its slots held in "held_parts" while it is live.
namespace devserver {

class DevServer;
struct Reply;
struct Request;

// Stored states of a court order; what a card shows follows the clock (stateAt).
enum CourtState {
    kCourtUnpaid = 1,
    kCourtUnderWay = 2,
    kCourtPaid = 3, // paid, still to be played
    kCourtFinished = 4,
    kCourtCancelled = 5,
    kCourtRefunded = 6,
};

inline constexpr qint64 kCourtPayWindow = 15 * 60;
// A finished order takes a complaint while less than this has passed since its end: the
// card's own boundary.
inline constexpr qint64 kComplaintWindow = 86400;

struct CourtOrder {
    QString orderId;
    qint64 uid = 0;
    QString orderNo;
    QString gymId, ballId;
    QString placeName; // "3号场" (or "3号场,4号场")
    QStringList parts; // the one-row part ids it holds
    int slotCount = 1;
    QStringList codes; // entry codes, one per slot, given when it is paid
    qint64 startTime = 0, endTime = 0, ctime = 0, payEndTime = 0, payTime = 0;
    QString payAmount; // "120.00"
    int payType = 0;
    int orderState = kCourtUnpaid; // as stored
    int orderType = 1;             // 1 booked here, 2 taken over from a transfer, 3 other
    QString payId;                 // the payment in force; empty when none
    int isMake = 1, makeOpen = 0, makeState = 0;
    QString makeAmount;
    int isTeam = 1;
    QString teamId;
    int isEvaluate = 0;
    bool seen = false;

    bool paid() const { return orderState == kCourtPaid || orderState == kCourtRefunded || orderState > 6; }
    bool transferredAway() const { return isMake == 2 && makeState == 4; }
    bool transferOpen() const
    {
        return isMake == 2 && makeState != 3 && makeState != 4 && makeState != 5 && makeState != 6;
    }
    // The state at `now`: an unpaid order lapses at its pay deadline, a paid one is under
    // way from its start and finished from its end (one handed over stays as it was).
    int stateAt(qint64 now) const;
    // Whether a complaint is taken at `now`: what the card offers "投诉" on.
    bool complaintOpen(qint64 now) const;
};

// The server's clock, whole seconds, and its day in Asia/Shanghai.
qint64 serverNow();
QDate serverToday();
qint64 serverTime(const QDate &day, int hour);

// A one-row part id: venue, two-digit sport, day (yyMMdd), two-digit court, two-digit hour.
QString courtPartId(const QString &gymId, const QString &ballId, const QDate &day, int court, int hour);

// The record the app reads (list, detail, payment result): state and name at this moment.
QJsonObject courtOrderJson(DevServer &server, const CourtOrder &o);
// A state's name: kind "court" (order states) or "transfer" (transfer states).
QString stateName(DevServer &server, const QString &kind, int state);

// The user's order (another user's is not found).
std::optional<CourtOrder> findCourtOrder(DevServer &server, qint64 uid, const QString &orderId);
QList<CourtOrder> courtOrdersOf(DevServer &server, qint64 uid);
// Writes the whole row (and holds its parts while it is live). Tests add orders with it.
bool saveCourtOrder(DevServer &server, const CourtOrder &o);

// Part ids held now: by a paid order, an unpaid one within its pay window, or sold
// elsewhere (sellParts).
QSet<QString> heldParts(DevServer &server);
void sellParts(DevServer &server, const QStringList &parts); // tests: taken at the desk
void releaseAllParts(DevServer &server);                     // tests: every slot free again

// Whether a team was launched from the order or a transfer opened on it; marking a launch;
// the orders that launched a team may launch again (the organiser cancelled it).
bool courtOrderHasTeamOrTransfer(DevServer &server, const QString &orderId);
void setCourtOrderTeam(DevServer &server, const QString &orderId, const QString &teamId);
bool releaseCourtOrderTeam(DevServer &server, const QString &teamId);
// vm.member.team.exitJoin for the team launched from one of the user's court orders.
Reply courtOrderExitJoin(DevServer &server, const Request &r);

// The venue's one record (fixtures/venues.json), or an empty object; its name.
QJsonObject venueRecord(DevServer &server, const QString &gymId);
QString sportName(DevServer &server, const QString &ballId);

// Writes the court orders of the seed (fixtures/courtOrders.json) against the clock now.
void seedCourtOrders(DevServer &server);

} // namespace devserver
