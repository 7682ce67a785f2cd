#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <map>

namespace devserver {

class DevServer;

// Teams opened on this server ("vm.member.team.setUp", "vm.member.team.orderLaunch") and
// the seed team 5101, kept as "vm.team.detail" shows them before any sign-up: absolute
// "s_time"/"e_time" (text seconds), "deadline" (seconds), "create_uid" the leader.
struct TeamBuildState {
    bool seeded = false;
    std::map<QString, QJsonObject> teams; // by team id
    int nextTeam = 6001;
};

// Seeds 5101 on first use.
TeamBuildState &builtTeams(DevServer &server);
// Every team made here, in id order (the team list and detail read them).
QList<QJsonObject> builtTeamList(DevServer &server);
// The team made here, or none (for edits of its status by the team management).
QJsonObject *builtTeam(DevServer &server, const QString &teamId);

// A venue by id as the venue list has it (fixture or listed), empty when unknown; defined
// with the venue handlers.
QJsonObject listedVenue(DevServer &server, const QString &gymId);

} // namespace devserver
