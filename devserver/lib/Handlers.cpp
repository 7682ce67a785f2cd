/*
 * Registers every feature's server methods on a DevServer and fills a new store with its starting
 * records. Seeding reads JSON fixtures from the server's fixtures folder, turns them into rows
 * through Store::run, then lets the feature seeders add orders and teams. All of it runs inside
 * one Store::write, so a failed statement leaves no half-made seed behind. Install order matters
 * too, since a later handler can take over a method from an earlier one.
 */
#include "devserver/lib/Handlers.h"

#include "devserver/lib/DevServer.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "devserver/lib/handlers/TeamRecords.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

void installAllHandlers(DevServer &server)
{
    installBasicHandlers(server);
    installAccountHandlers(server);
    installVenueHandlers(server);
    installBookingHandlers(server);
    installTeamHandlers(server);
    installTeamJoinHandlers(server);
    installCourtOrderHandlers(server);
    installPayHandlers(server);
    installOrderDetailHandlers(server);
    installCourtOrderListHandlers(server);
    installTeamBuildHandlers(server);
    // After the court order lists: its "vm.member.team.exitJoin" answers for leaders first.
    installTeamManageHandlers(server);
    // After the joining and court order lists: takes over their orderDetail.
    installTeamOrderHandlers(server);
}

namespace {

// The fixture file's "data" as written, "{httpBase}" left in place for the reader.
QJsonObject rawFixture(DevServer &server, const QString &name)
{
    QFile file(server.fixturesDir() + QLatin1Char('/') + name + QStringLiteral(".json"));
    // A file that cannot be opened gives an empty object, as does bad JSON or a missing "data", so
    // loops over the result simply do nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("data")).toObject();
}

void seedNames(Store &store, const QString &kind, const QList<QPair<int, QString>> &names)
{
    for (const auto &[state, name] : names)
        store.run(QStringLiteral("INSERT OR REPLACE INTO state_names (kind, state, name) VALUES (?, ?, ?)"),
                  {kind, state, name});
}

} // namespace

void seedStore(DevServer &server)
{
    Store &store = server.store();
    // Returning true is not enough to commit: a failed run() inside marks the transaction failed,
    // and write rolls everything back.
    store.write([&] {
        seedNames(store, QStringLiteral("court"),
                  {{1, QStringLiteral("待支付")},
                   {2, QStringLiteral("进行中")},
                   {3, QStringLiteral("待使用")},
                   {4, QStringLiteral("已完成")},
                   {5, QStringLiteral("已取消")},
                   {6, QStringLiteral("已退场")},
                   {7, QStringLiteral("处理中")}});
        // States 1 and 2 share one text, as do 5 and 6; no row is written for 3.
        seedNames(store, QStringLiteral("transfer"),
                  {{1, QStringLiteral("转让中")},
                   {2, QStringLiteral("转让中")},
                   {4, QStringLiteral("已转让")},
                   {5, QStringLiteral("转让已关闭")},
                   {6, QStringLiteral("转让已关闭")}});
        const QJsonObject venues = rawFixture(server, QStringLiteral("venues"));
        // Each member's key becomes the gym_id. The whole object is kept as compact JSON in
        // record, with gym_name also copied to its own column.
        for (auto it = venues.begin(); it != venues.end(); ++it) {
            const QJsonObject v = it.value().toObject();
            store.run(
                QStringLiteral("INSERT OR REPLACE INTO venues (gym_id, gym_name, record) VALUES (?, ?, ?)"),
                {it.key(), v.value("gym_name").toString(),
                 QString::fromUtf8(QJsonDocument(v).toJson(QJsonDocument::Compact))});
            // Venues repeat the same sports, so a ball_id already present is left as it is.
            for (const QJsonValue &b : v.value("ball").toArray())
                store.run(QStringLiteral("INSERT OR IGNORE INTO sports (ball_id, ball_name) VALUES (?, ?)"),
                          {b["ball_id"].toString(), b["ball_name"].toString()});
        }
        // Runs after the venues and replaces, so where both name a sport, the name from the index
        // data wins.
        for (const QJsonValue &b :
             rawFixture(server, QStringLiteral("vm.basic.getIndexData")).value("ball").toArray())
            store.run(QStringLiteral("INSERT OR REPLACE INTO sports (ball_id, ball_name) VALUES (?, ?)"),
                      {b["ball_id"].toString(), b["ball_name"].toString()});
        const QJsonObject orders = rawFixture(server, QStringLiteral("courtOrders"));
        store.run(QStringLiteral("INSERT OR IGNORE INTO users (uid, phone, info) VALUES (?, ?, '{}')"),
                  {orders.value("uid").toInteger(), orders.value("phone").toString()});
        seedCourtOrders(server);
        seedListedTeams(server);
        seedBuiltTeams(server);
        seedManagedTeams(server);
        seedTeamOrders(server);
        // Written last and in the same transaction: Store::seeded() looks for this key, so a seed
        // that was rolled back does not count as done.
        store.setMeta(QStringLiteral("seeded_at"), QString::number(serverNow()));
        return true;
    });
}

} // namespace devserver
