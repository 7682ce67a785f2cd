#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <set>

namespace devserver {

class DevServer;

// The organiser's side of teams: the teams seeded for the fixture user to manage
// (launched 5401–5424, assigned 5501–5503) and the teams their leaders cancelled.
struct TeamManageState {
    bool seeded = false;
    std::map<QString, QJsonObject> teams; // by team id, absolute times
    std::set<QString> cancelled;          // for good: no join, edit or second cancel
};

// A seeded team with its times; empty when the id is not one of them.
QJsonObject managedSeedTeam(DevServer &server, const QString &teamId);

// The team as it stands after a leader's cancel: "status" 2 once cancelled, else as given.
QJsonObject withLeaderCancel(DevServer &server, QJsonObject team);

// A team's status from the clock: 2 stays; else 5 after the end, 4 after the sign-up
// deadline, 3 when every place is taken, otherwise 1.
int teamStatusByClock(const QJsonObject &team, qint64 now);

// The team as its organiser sees it: sign-ups added, status from the clock, and the fee
// income: "settlement_amount" (fees paid less refunds), "settlement_state", "settlement_remark".
QJsonObject teamForOrganiser(DevServer &server, QJsonObject team, qint64 uid);

// "vm.member.team.myDetail" for the teams seeded here and the fixture's, for their leader.
struct Request;
struct Reply;
Reply organiserTeamDetail(DevServer &server, const Request &r);

} // namespace devserver
