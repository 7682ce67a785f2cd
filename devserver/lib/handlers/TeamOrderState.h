#pragma once

#include "platform/Clock.h"

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

namespace devserver {

class DevServer;
struct Reply;
struct Request;

// A team order: places taken in a team, paid or awaiting payment.
struct TeamOrder {
    QString tmId;
    qint64 uid = 0;
    QString teamId;
    QString payAmount; // "30.00"
    bool paid = false;
    QString payId;
    // The sign-up time: orders made without one (a sign-up) start their payment clock now.
    qint64 applyTime = qint64(platform::Clock::now());
    bool cancelled = false; // unpaid and given up, by the user or the payment clock
    bool refunded = false;  // paid and left with a refund
    QString refundAmount;
    bool leader = false; // the leader's own place ("0.00")
    // Places of an order without a sign-up record (seeded ones); -1: from the sign-up.
    int boys = -1;
    int girls = -1;
    // teammanage: a leader's cancel refunds a paid order in full (state 5) and cancels an
    // unpaid one (state 7); 0 while the order stands.
    int state = 0;
};

// Team orders per user for the server's life; the fixture user 10001 starts with the
// unpaid order "700001" of team "5001" and the seeded 700101–700123.
struct TeamOrderState {
    bool seeded = false;
    std::map<QString, TeamOrder> orders; // by tm_id
    // Teams that exist only for seeded orders (times fixed against the seed's clock).
    std::map<QString, QJsonObject> seedTeams;
    TeamOrder *find(qint64 uid, const QString &tmId);
};

TeamOrderState &teamOrders(DevServer &server);

// Cancels the unpaid orders whose payment window has closed, freeing their places.
void expireUnpaidTeamOrders(DevServer &server);

// A team's leader holds its first place as a paid team order of "0.00".
void addLeaderOrder(DevServer &server, const QString &teamId, qint64 uid);

// Seeds the fixture user's orders 700101–700123 (called once, from teamOrders()).
void seedTeamOrderFixtures(DevServer &server, TeamOrderState &state);

// A member leaving a team with the refund its rules allow; nothing when the user holds no
// member's order of "team_id" (the leader's and the court order's paths answer then).
std::optional<Reply> memberExitJoin(DevServer &server, const Request &r);

// A team that exists only for seeded orders (5701–5723), as seeded; empty for other ids.
QJsonObject teamOrderSeedTeam(DevServer &server, const QString &teamId);

// Seconds an unpaid order may wait for its payment.
inline constexpr qint64 kTeamPayWindow = 15 * 60;

} // namespace devserver
