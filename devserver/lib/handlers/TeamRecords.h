#pragma once

#include "platform/Clock.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Teams, their members and team orders in the server's store: one row per team ("teams"),
// one per member's places ("team_members": "number" is their sum), one per team order
// ("team_orders"). Every team method, list and detail alike, reads these rows.
namespace devserver {

class DevServer;
struct Reply;
struct Request;

// Where a team came from, which decides where it is listed: "listed" (the teams tab's),
// "built" (opened here, 5101 too: listed first), "managed" (the fixture user leads them;
// found, not listed), "order" (exists for a seeded team order; found, not listed).
inline const QString kTeamListed = QStringLiteral("listed");
inline const QString kTeamBuilt = QStringLiteral("built");
inline const QString kTeamManaged = QStringLiteral("managed");
inline const QString kTeamOfOrder = QStringLiteral("order");

// One member's places in a team; a sign-up names the team order paying for them.
struct TeamSignUp {
    qint64 uid = 0;
    int boys = 0;
    int girls = 0;
    bool contact = false;
    QString tmId;
};

// A team order: places taken in a team, paid or awaiting payment. A row of "team_orders".
struct TeamOrder {
    QString tmId;
    qint64 uid = 0;
    QString teamId;
    QString payAmount; // "30.00"
    bool paid = false;
    QString payId;
    qint64 applyTime = qint64(platform::Clock::now()); // the sign-up; its payment clock starts here
    bool cancelled = false; // unpaid and given up, by the user or the payment clock
    bool refunded = false;  // paid and left with a refund
    QString refundAmount;
    bool leader = false; // the leader's own place ("0.00")
    int boys = 0;        // the places it pays for
    int girls = 0;
    // A leader's cancel refunds a paid order in full (5) and cancels an unpaid one (7);
    // 0 while the order stands.
    int state = 0;
};

// Seconds an unpaid order may wait for its payment.
inline constexpr qint64 kTeamPayWindow = 15 * 60;

// The team as stored, with its times (a weekly team on its day within the coming week),
// "status" as stored, "members" and "number" from its members; empty when unknown.
QJsonObject findTeam(DevServer &server, const QString &teamId);
QString teamKind(DevServer &server, const QString &teamId);
// The teams of the teams tab and the team detail: built ones first, in id order.
QList<QJsonObject> listedTeams(DevServer &server);
// The teams `uid` leads: the managed seeds, then the ones built here.
QList<QJsonObject> teamsLedBy(DevServer &server, qint64 uid);
// Writes the team's fields ("members" and "number" are the members' rows: a new team's
// "members" become its first rows). Tests change teams with it.
bool saveTeam(DevServer &server, const QJsonObject &team, const QString &kind);
void setTeamStatus(DevServer &server, const QString &teamId, int status);
QString nextTeamId(DevServer &server);

// Places in a team: a sign-up (or, tests, a member with places) is one row; the user's
// profile is copied in.
void addTeamMember(DevServer &server, const QString &teamId, const TeamSignUp &s, bool leader = false);
// A member as the team replies list it, the user's profile with the places.
QJsonObject memberRecord(DevServer &server, const TeamSignUp &s, bool leader);
// The viewer's sign-up in the team (not the leader's place), or none.
std::optional<TeamSignUp> signUpOf(DevServer &server, const QString &teamId, qint64 uid);
// The places an order held go back to the team.
void freeOrderPlaces(DevServer &server, const QString &tmId);

// Team orders. Another user's order is not found by the uid form.
std::optional<TeamOrder> findTeamOrder(DevServer &server, const QString &tmId);
std::optional<TeamOrder> findTeamOrder(DevServer &server, qint64 uid, const QString &tmId);
QList<TeamOrder> teamOrdersOf(DevServer &server, qint64 uid); // newest sign-up first
QList<TeamOrder> teamOrdersOfTeam(DevServer &server, const QString &teamId);
bool saveTeamOrder(DevServer &server, const TeamOrder &o);
QString nextTeamOrderId(DevServer &server);

// Cancels the unpaid orders whose payment window has closed, freeing their places.
void expireUnpaidTeamOrders(DevServer &server);
// A team's leader holds its first place as a paid team order of "0.00" (once).
void addLeaderOrder(DevServer &server, const QString &teamId, qint64 uid);

// A member leaving a team with the refund its rules allow; nothing when the user holds no
// member's order of "team_id" (the leader's and the court order's paths answer then).
std::optional<Reply> memberExitJoin(DevServer &server, const Request &r);

// The team as `viewerUid` (0: signed out) sees it: "status" 3 once full, 4 after the
// deadline, "can_join", "my_apply" of the viewer, members' "phone" only where entitled.
QJsonObject teamForViewer(DevServer &server, QJsonObject team, qint64 viewerUid);

// A team's status from the clock: 2 stays; else 5 after the end, 4 after the sign-up
// deadline, 3 when every place is taken, otherwise 1.
int teamStatusByClock(const QJsonObject &team, qint64 now);

// The team as its organiser sees it: status from the clock and the fee income:
// "settlement_amount" (fees paid less refunds), "settlement_state", "settlement_remark".
QJsonObject teamForOrganiser(DevServer &server, QJsonObject team, qint64 uid);
// "vm.member.team.myDetail" for the team's leader.
Reply organiserTeamDetail(DevServer &server, const Request &r);

// A venue by id as the venue list has it, empty when unknown (the venue handlers').
QJsonObject listedVenue(DevServer &server, const QString &gymId);

// The seed, written once into a new store (from seedStore), in this order: the teams
// tab's, the team form's 5101, the organiser's, the team orders and their teams.
void seedListedTeams(DevServer &server);
void seedBuiltTeams(DevServer &server);
void seedManagedTeams(DevServer &server);
void seedTeamOrders(DevServer &server);

} // namespace devserver
