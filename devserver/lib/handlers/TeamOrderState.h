#pragma once

#include <QString>
#include <map>

namespace devserver {

class DevServer;

// A team order: places taken in a team, paid or awaiting payment.
struct TeamOrder {
    QString tmId;
    qint64 uid = 0;
    QString teamId;
    QString payAmount; // "30.00"
    bool paid = false;
    QString payId;
    // teammanage: a leader's cancel refunds a paid order in full (state 5) and cancels an
    // unpaid one (state 7); 0 while the order stands.
    int state = 0;
    QString refundAmount;
};

// Team orders per user for the server's life; the fixture user 10001 starts with the
// unpaid order "700001" of team "5001".
struct TeamOrderState {
    bool seeded = false;
    std::map<QString, TeamOrder> orders; // by tm_id
    TeamOrder *find(qint64 uid, const QString &tmId);
};

TeamOrderState &teamOrders(DevServer &server);

} // namespace devserver
