/*
 * Keeps teams, their members and team orders as rows of the server's store and turns them back
 * into JSON teams and TeamOrder values. Team reads go through teamsWhere, which hands a row to
 * teamOfRow to add the members and their sum, and then to withTimes, which dates weekly teams.
 * Order reads go through ordersWhere and orderOfRow, writes through saveTeamOrder. A sign-up ties
 * the two sides together: its member row carries the order's tm_id, so giving up an order can find
 * and delete the places it held. Changes run inside the store's write().
 */
#include "devserver/lib/handlers/TeamRecords.h"

#include "devserver/lib/DevServer.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace devserver {

namespace {

// The order of these names is a contract: orderOfRow reads the columns by position and
// saveTeamOrder binds its values in the same sequence. A new column has to be added at the same
// place in all three, with one more placeholder in the INSERT.
const QString kOrderColumns =
    QStringLiteral("tm_id, uid, team_id, pay_amount, paid, pay_id, apply_time, cancelled, refunded, "
                   "refund_amount, leader, number_boy, number_girl, state");
// Keys of a member that are columns of its row; the rest is its profile ("info").
const char *const kMemberColumns[] = {"uid", "number_boy", "number_girl", "is_leader", "is_contact"};
// Keys of a team that are not its record: the members' rows and the status column.
const char *const kDerived[] = {"members", "number", "status"};

QTimeZone zone()
{
    // The "from" and "to" hours of a weekly team are read in this zone, whatever zone the host
    // machine is set to.
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

// Records keep "{httpBase}" for the server's address, which a restart may change.
QString toText(DevServer &server, const QJsonObject &o)
{
    // The replacement works on the serialised text, so an address is caught at any depth of the
    // object. The check for an empty address matters because QString::replace with an empty search
    // string inserts the replacement at every position, which would ruin the JSON.
    QString text = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    if (!server.httpBaseUrl().isEmpty())
        text.replace(server.httpBaseUrl(), QStringLiteral("{httpBase}"));
    return text;
}

QJsonObject fromText(DevServer &server, QString text)
{
    // The text is taken by value, so the caller's string keeps its placeholder. Text that doesn't
    // parse gives an empty object.
    text.replace(QStringLiteral("{httpBase}"), server.httpBaseUrl());
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A weekly team runs on its weekday within the coming week, so it matches the court
// grid's open-team slot of that day; other teams keep the times they were given.
QJsonObject withTimes(QJsonObject team)
{
    if (!team.contains("weekday"))
        return team;
    // Steps forward from today to the team's weekday, in Qt's numbering of Monday 1 to Sunday 7.
    // With today a Wednesday (3) and weekday 1, five steps reach next Monday; with weekday 3 the
    // loop doesn't run and the team is today's, even if its hour has passed. A weekday that isn't
    // a number falls back to the day at hand, which ends the loop.
    const QDate today = serverToday();
    QDate day = today;
    while (day.dayOfWeek() != team.value("weekday").toInt(day.dayOfWeek()))
        day = day.addDays(1);
    const qint64 start = QDateTime(day, QTime(team.value("from").toInt(19), 0), zone()).toSecsSinceEpoch();
    const qint64 end = QDateTime(day, QTime(team.value("to").toInt(21), 0), zone()).toSecsSinceEpoch();
    // The weekly keys give way to fixed times in the result only; the stored record still has
    // them, so the next read works out the day afresh.
    team.remove("weekday");
    team.remove("from");
    team.remove("to");
    // Start and end are strings of epoch seconds while the deadline is a number, so readers must
    // convert them differently.
    team.insert("s_time", QString::number(start));
    team.insert("e_time", QString::number(end));
    // Sign-up closes two hours before the start.
    team.insert("deadline", start - 7200);
    return team;
}

QJsonObject teamOfRow(DevServer &server, const QSqlQuery &q)
{
    // Expects the columns in the order teamsWhere selects them: team_id, status, record. The id
    // and status columns are inserted over the parsed record, so they win over anything of that
    // name in it.
    QJsonObject team = fromText(server, q.value(2).toString());
    const QString id = q.value(0).toString();
    team.insert("team_id", id);
    team.insert("status", q.value(1).toInt());
    QJsonArray members;
    int number = 0;
    QSqlQuery m = server.store().run(
        QStringLiteral("SELECT uid, number_boy, number_girl, is_leader, is_contact, info FROM team_members "
                       "WHERE team_id = ? ORDER BY id"),
        {id});
    while (m.next()) {
        // The stored profile comes first and the row's columns go over it, undoing the split made
        // by insertMember. The uid becomes a string again because insertMember reads it as one.
        QJsonObject o = fromText(server, m.value(5).toString());
        o.insert("uid", QString::number(m.value(0).toLongLong()));
        o.insert("number_boy", m.value(1).toInt());
        o.insert("number_girl", m.value(2).toInt());
        o.insert("is_leader", m.value(3).toInt());
        o.insert("is_contact", m.value(4).toInt());
        // Counts places, not people: a leader with one boy's place and a sign-up for two boys and
        // one girl make 4.
        number += m.value(1).toInt() + m.value(2).toInt();
        members.append(o);
    }
    team.insert("members", members);
    team.insert("number", number);
    return withTimes(team);
}

// The clause is appended to the SQL as it stands and may hold an ORDER BY; anything variable
// belongs in the values, one for each placeholder.
QList<QJsonObject> teamsWhere(DevServer &server, const QString &where, const QVariantList &values)
{
    QList<QJsonObject> out;
    QSqlQuery q =
        server.store().run(QStringLiteral("SELECT team_id, status, record FROM teams ") + where, values);
    while (q.next())
        out << teamOfRow(server, q);
    return out;
}

// Opens no write of its own, so callers wrap it in one. The member's "uid" must be a JSON string,
// since another type would read as 0. The order id is passed apart from the member and stays out
// of its profile; members without an order pass an empty one.
void insertMember(DevServer &server, const QString &teamId, const QJsonObject &member, const QString &tmId)
{
    QJsonObject info = member;
    for (const char *key : kMemberColumns)
        info.remove(QLatin1String(key));
    server.store().run(QStringLiteral("INSERT INTO team_members (team_id, uid, number_boy, number_girl, "
                                      "is_leader, is_contact, tm_id, info) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {teamId, member.value("uid").toString().toLongLong(),
                        member.value("number_boy").toInt(), member.value("number_girl").toInt(),
                        member.value("is_leader").toInt(), member.value("is_contact").toInt(), tmId,
                        toText(server, info)});
}

TeamOrder orderOfRow(const QSqlQuery &q)
{
    TeamOrder o;
    // One running index walks the columns, so these statements must keep the sequence of
    // kOrderColumns.
    int i = 0;
    o.tmId = q.value(i++).toString();
    o.uid = q.value(i++).toLongLong();
    o.teamId = q.value(i++).toString();
    o.payAmount = q.value(i++).toString();
    o.paid = q.value(i++).toBool();
    o.payId = q.value(i++).toString();
    o.applyTime = q.value(i++).toLongLong();
    o.cancelled = q.value(i++).toBool();
    o.refunded = q.value(i++).toBool();
    o.refundAmount = q.value(i++).toString();
    o.leader = q.value(i++).toBool();
    o.boys = q.value(i++).toInt();
    o.girls = q.value(i++).toInt();
    o.state = q.value(i++).toInt();
    return o;
}

QList<TeamOrder> ordersWhere(DevServer &server, const QString &where, const QVariantList &values)
{
    QList<TeamOrder> out;
    QSqlQuery q =
        server.store().run(QStringLiteral("SELECT %1 FROM team_orders ").arg(kOrderColumns) + where, values);
    while (q.next())
        out << orderOfRow(q);
    return out;
}

} // namespace

QJsonObject findTeam(DevServer &server, const QString &teamId)
{
    const QList<QJsonObject> teams = teamsWhere(server, QStringLiteral("WHERE team_id = ?"), {teamId});
    return teams.isEmpty() ? QJsonObject() : teams.first();
}

// An unknown team gives an empty string, which matches none of the kinds.
QString teamKind(DevServer &server, const QString &teamId)
{
    return server.store()
        .value(QStringLiteral("SELECT kind FROM teams WHERE team_id = ?"), {teamId})
        .toString();
}

QList<QJsonObject> listedTeams(DevServer &server)
{
    // The comparison "kind <> ?" is 0 for built teams and 1 for listed ones, which puts the built
    // first. Their ids are text and are cast so that 10000 sorts after 6001, not before it. Listed
    // teams follow by rowid, which an update through saveTeam leaves unchanged.
    return teamsWhere(server,
                      QStringLiteral("WHERE kind IN (?, ?) ORDER BY kind <> ?, "
                                     "CASE WHEN kind = ? THEN CAST(team_id AS INTEGER) ELSE rowid END"),
                      {kTeamBuilt, kTeamListed, kTeamBuilt, kTeamBuilt});
}

QList<QJsonObject> teamsLedBy(DevServer &server, qint64 uid)
{
    // The same 0-or-1 sort key is used here with the managed kind, so those teams lead.
    return teamsWhere(server,
                      QStringLiteral("WHERE create_uid = ? AND kind IN (?, ?) ORDER BY kind <> ?, "
                                     "CAST(team_id AS INTEGER)"),
                      {uid, kTeamManaged, kTeamBuilt, kTeamManaged});
}

bool saveTeam(DevServer &server, const QJsonObject &team, const QString &kind)
{
    Store &store = server.store();
    const QString id = team.value("team_id").toString();
    QJsonObject record = team;
    for (const char *key : kDerived)
        record.remove(QLatin1String(key));
    return store.write([&] {
        // Must be asked before the insert below, after which the row exists either way.
        const bool isNew =
            !store.value(QStringLiteral("SELECT 1 FROM teams WHERE team_id = ?"), {id}).isValid();
        // On an existing team the kind is left as first stored, whatever is passed in. The
        // creator's uid is read from a string, and a team without a status gets 1.
        store.run(QStringLiteral("INSERT INTO teams (team_id, kind, create_uid, status, record) VALUES "
                                 "(?, ?, ?, ?, ?) ON CONFLICT (team_id) DO UPDATE SET create_uid = "
                                 "excluded.create_uid, status = excluded.status, record = excluded.record"),
                  {id, kind, team.value("create_uid").toString().toLongLong(), team.value("status").toInt(1),
                   toText(server, record)});
        // An existing team keeps its member rows and the "members" passed in are ignored; changes
        // to them go through addTeamMember and freeOrderPlaces.
        if (isNew)
            for (const QJsonValue &m : team.value("members").toArray())
                insertMember(server, id, m.toObject(), QString());
        return true;
    });
}

// Changing the column is enough, because saveTeam strips "status" from the record and teamOfRow
// takes it from the column.
void setTeamStatus(DevServer &server, const QString &teamId, int status)
{
    server.store().write([&] {
        server.store().run(QStringLiteral("UPDATE teams SET status = ? WHERE team_id = ?"), {status, teamId});
        return true;
    });
}

QString nextTeamId(DevServer &server)
{
    Store &store = server.store();
    QString id;
    // Draws again while the number belongs to a stored team; saveTeam would update that team's row
    // instead of adding a new one.
    do
        id = QString::number(store.next(QStringLiteral("team"), 6001));
    while (store.value(QStringLiteral("SELECT 1 FROM teams WHERE team_id = ?"), {id}).isValid());
    return id;
}

QJsonObject memberRecord(DevServer &server, const TeamSignUp &s, bool leader)
{
    const QJsonObject user = server.user(s.uid);
    return QJsonObject{{"uid", QString::number(s.uid)},
                       {"nickname", user.value("nickname")},
                       {"head_url", user.value("head_url")},
                       {"phone", user.value("phone")},
                       {"level_id", "1"},
                       {"level_name", user.value("user_level_name")},
                       {"gender", user.value("gender")},
                       {"is_leader", leader ? 1 : 0},
                       {"is_contact", s.contact ? 1 : 0},
                       {"number_boy", s.boys},
                       {"number_girl", s.girls}};
}

// Adds a row on each call without looking for an earlier one of the same user. The profile is a
// copy, so a later change to the user doesn't reach it.
void addTeamMember(DevServer &server, const QString &teamId, const TeamSignUp &s, bool leader)
{
    const QJsonObject member = memberRecord(server, s, leader);
    server.store().write([&] {
        insertMember(server, teamId, member, s.tmId);
        return true;
    });
}

std::optional<TeamSignUp> signUpOf(DevServer &server, const QString &teamId, qint64 uid)
{
    // Rows without an order id, such as the first members written by saveTeam, don't count as
    // sign-ups. If the user has several, the earliest row is taken.
    QSqlQuery q = server.store().run(
        QStringLiteral(
            "SELECT number_boy, number_girl, is_contact, tm_id FROM team_members WHERE team_id = ? "
            "AND uid = ? AND is_leader = 0 AND tm_id <> '' ORDER BY id LIMIT 1"),
        {teamId, uid});
    if (!q.next())
        return std::nullopt;
    return TeamSignUp{uid, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toBool(),
                      q.value(3).toString()};
}

// No counter needs adjusting, since the team's "number" is summed from the remaining rows at the
// next read. The leader's row stays even if it carries this order id.
void freeOrderPlaces(DevServer &server, const QString &tmId)
{
    server.store().write([&] {
        server.store().run(QStringLiteral("DELETE FROM team_members WHERE tm_id = ? AND is_leader = 0"),
                           {tmId});
        return true;
    });
}

std::optional<TeamOrder> findTeamOrder(DevServer &server, const QString &tmId)
{
    const QList<TeamOrder> found = ordersWhere(server, QStringLiteral("WHERE tm_id = ?"), {tmId});
    return found.isEmpty() ? std::nullopt : std::optional<TeamOrder>(found.first());
}

// An order of another user and an unknown id give the same empty result, so callers can't tell
// them apart.
std::optional<TeamOrder> findTeamOrder(DevServer &server, qint64 uid, const QString &tmId)
{
    std::optional<TeamOrder> o = findTeamOrder(server, tmId);
    if (!o || o->uid != uid)
        return std::nullopt;
    return o;
}

QList<TeamOrder> teamOrdersOf(DevServer &server, qint64 uid)
{
    // The second key settles the order of sign-ups made within the same second.
    return ordersWhere(server, QStringLiteral("WHERE uid = ? ORDER BY apply_time DESC, tm_id DESC"), {uid});
}

QList<TeamOrder> teamOrdersOfTeam(DevServer &server, const QString &teamId)
{
    return ordersWhere(server, QStringLiteral("WHERE team_id = ? ORDER BY tm_id"), {teamId});
}

// Writes all the columns, not just changed ones, so an update should start from an order that was
// read in full; fields left at their defaults would overwrite the stored values.
bool saveTeamOrder(DevServer &server, const TeamOrder &o)
{
    return server.store().write([&] {
        server.store().run(
            QStringLiteral(
                "INSERT OR REPLACE INTO team_orders (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(kOrderColumns),
            {o.tmId, o.uid, o.teamId, o.payAmount, o.paid ? 1 : 0, o.payId, o.applyTime, o.cancelled ? 1 : 0,
             o.refunded ? 1 : 0, o.refundAmount, o.leader ? 1 : 0, o.boys, o.girls, o.state});
        return true;
    });
}

QString nextTeamOrderId(DevServer &server)
{
    Store &store = server.store();
    QString id;
    do
        id = QString::number(store.next(QStringLiteral("team_order"), 800001));
    while (findTeamOrder(server, id));
    return id;
}

void expireUnpaidTeamOrders(DevServer &server)
{
    Store &store = server.store();
    // The limit is inclusive: with the clock at 10000 the bound is 9100, so an order of 9100
    // lapses and one of 9101 still waits. Orders already cancelled are left out, so a repeated
    // call finds nothing more to do for them.
    const QList<TeamOrder> lapsed = ordersWhere(
        server,
        QStringLiteral("WHERE paid = 0 AND cancelled = 0 AND refunded = 0 AND state = 0 AND apply_time <= ?"),
        {serverNow() - kTeamPayWindow});
    if (lapsed.isEmpty())
        return;
    // Cancelling and freeing the places share one write, so that they belong to the same change.
    // Both helpers enter write() again from inside it.
    store.write([&] {
        for (TeamOrder o : lapsed) {
            o.cancelled = true;
            saveTeamOrder(server, o);
            freeOrderPlaces(server, o.tmId);
        }
        return true;
    });
}

void addLeaderOrder(DevServer &server, const QString &teamId, qint64 uid)
{
    // Any leader order of the team, whoever holds it and whatever its state, stops a second one
    // from being made.
    for (const TeamOrder &o : teamOrdersOfTeam(server, teamId))
        if (o.leader)
            return;
    TeamOrder o;
    o.tmId = nextTeamOrderId(server);
    o.uid = uid;
    o.teamId = teamId;
    o.payAmount = QStringLiteral("0.00");
    // Marked as paid so that expireUnpaidTeamOrders passes it over.
    o.paid = true;
    o.leader = true;
    // Gender 2 takes a girl's place; any other value, a missing one included, takes a boy's. These
    // counts go on the order alone: the leader's row among the members is written elsewhere, by
    // saveTeam or addTeamMember.
    const bool woman = server.user(uid).value("gender").toInt() == 2;
    o.boys = woman ? 0 : 1;
    o.girls = woman ? 1 : 0;
    saveTeamOrder(server, o);
}

} // namespace devserver
