#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <vector>

namespace devserver {

class DevServer;

// A user's sign-up in a team: the places held and the team order paying for them.
struct TeamSignUp {
    qint64 uid = 0;
    int boys = 0;
    int girls = 0;
    bool contact = false;
    QString tmId;
};

// Sign-ups made on this server, per team id, on top of the fixture's members.
struct TeamJoinState {
    std::map<QString, std::vector<TeamSignUp>> signUps;
    int nextOrder = 800001;
};

// The team with its times, before any sign-up made here; empty when unknown.
QJsonObject fixtureTeam(DevServer &server, const QString &teamId);

// The team as `viewerUid` (0: signed out) sees it: sign-ups made here added to "members"
// and "number", "status" 3 once full, "can_join", "my_apply" of the viewer, and members'
// "phone" only where the viewer is entitled to it.
QJsonObject teamForViewer(DevServer &server, QJsonObject team, qint64 viewerUid);

} // namespace devserver
