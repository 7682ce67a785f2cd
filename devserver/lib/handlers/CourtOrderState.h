#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>

namespace devserver {

class DevServer;
struct Reply;
struct Request;

// One court order: one court of one booking, its slots held from creation.
struct CourtOrder {
    QString orderId;
    qint64 uid = 0;
    QString orderNo;
    QString gymId, gymName, ballId, ballName;
    QString placeName; // "3号场"
    QStringList parts; // the one-row part ids it holds (sold in the grid)
    int slotCount = 1;
    QStringList codes; // entry codes, one per slot, given when it is paid
    qint64 startTime = 0, endTime = 0, ctime = 0, payEndTime = 0;
    QString payAmount; // "120.00"
    int payType = 0;
    int orderState = 1; // 1 awaiting payment, 3 paid and still to be played
    int orderType = 1;  // 1 booked here, 2 taken over from a transfer
    QString payId;      // the payment in force; empty when none

    bool paid() const { return orderState != 1; }
    QJsonObject toJson() const;
};

// Court orders per user, kept for the server's life. The fixture user's orders
// (fixtures/courtOrders.json) are added on the first request that needs them.
struct CourtOrderState {
    bool seeded = false;
    std::map<QString, CourtOrder> orders; // by order id
    int nextOrder = 300001;
    int nextCode = 8831;

    // The user's order, or none (another user's order is none too).
    CourtOrder *find(qint64 uid, const QString &orderId);
};

// Loads the fixture orders once.
CourtOrderState &courtOrders(DevServer &server);

// vm.member.team.exitJoin for the team launched from one of the user's court orders
// (team orders answer the method and hand this case on).
Reply courtOrderExitJoin(DevServer &server, const Request &r);
// The list's team and transfer marks of an order (defined with the order list handlers):
// whether a team was launched from it or a transfer was opened, and marking a launch.
bool courtOrderHasTeamOrTransfer(DevServer &server, const QString &orderId);
void setCourtOrderTeam(DevServer &server, const QString &orderId, const QString &teamId);

} // namespace devserver
