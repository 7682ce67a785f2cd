#include "booking/BookingTestSupport.h"
#include "devserver/lib/handlers/CourtRecords.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <cmath>

using booking_test::ServerTest;

namespace {

const QString kToday = QStringLiteral("vm.member.team.todayRelevant");

QStringList ids(const QJsonValue &list, const char *key)
{
    QStringList out;
    for (const QJsonValue &v : list.toArray())
        out << v[QLatin1String(key)].toString();
    return out;
}

class TeamTodayServerTest : public ServerTest {
protected:
    // A court order of the fixture user starting `fromNow` seconds from now, for an hour.
    void addCourtOrder(const QString &id, qint64 fromNow, int state)
    {
        devserver::CourtOrder o;
        o.orderId = id;
        o.uid = 10001;
        o.gymId = QStringLiteral("101");
        o.placeName = QStringLiteral("8号场");
        o.startTime = qint64(std::floor(platform::Clock::now())) + fromNow;
        o.endTime = o.startTime + 3600;
        o.orderState = state;
        o.payEndTime = o.startTime - 1800;
        o.payAmount = QStringLiteral("60.00");
        devserver::saveCourtOrder(server, o);
    }
};

// Only what is paid, plays that day and has not ended; teams carry their order's tm_id.
TEST_F(TeamTodayServerTest, TheDaysPaidUnfinishedTeamsAndCourtOrders)
{
    signIn(10001);
    addCourtOrder(QStringLiteral("390001"), 3 * 3600, 3);  // today 13:00, paid
    addCourtOrder(QStringLiteral("390002"), 2 * 3600, 1);  // today, awaiting payment
    addCourtOrder(QStringLiteral("390003"), -3 * 3600, 3); // ended at 08:00
    addCourtOrder(QStringLiteral("390004"), 3600, 3);      // today 11:00, paid
    const auto a = call(kToday, {});
    ASSERT_EQ(a.status, 0u) << a.msg.toStdString();
    // 700103 is under way; 700104 ended this morning; 700101 is unpaid and later.
    EXPECT_EQ(ids(a.data["team"], "tm_id"), QStringList{"700103"});
    EXPECT_EQ(a.data["team"][0]["team_name"].toString().isEmpty(), false);
    // The seed's 210002 is under way since 09:00.
    EXPECT_EQ(ids(a.data["place"], "order_id"), (QStringList{"210002", "390004", "390001"}));

    // Tomorrow: the paid team 700102 and the user's own team 700108 by start time, and the
    // seed's paid court orders by start time.
    const QString tomorrow =
        QDateTime::fromSecsSinceEpoch(qint64(platform::Clock::now()) + 86400, platform::Clock::timeZone())
            .toString(QStringLiteral("yyyy-MM-dd"));
    const auto b = call(kToday, {{"date", tomorrow}});
    EXPECT_EQ(ids(b.data["team"], "tm_id"), (QStringList{"700108", "700102"}));
    // Paid; 200001 and 210001 are not, 210012 is cancelled.
    EXPECT_EQ(ids(b.data["place"], "order_id"), (QStringList{"210003", "200004", "200101"}));
}

TEST_F(TeamTodayServerTest, ABadDayOrNoSessionIsRefused)
{
    signIn(10001);
    for (const char *bad : {"2026-3-2", "2026-02-30", "today", "2026-03-02 10:00"}) {
        const auto a = call(kToday, {{"date", bad}});
        EXPECT_EQ(a.code, 400) << bad;
        EXPECT_EQ(a.msg, QStringLiteral("日期不正确")) << bad;
    }
    // Another user sees none of the fixture user's orders.
    signIn(10002);
    const auto other = call(kToday, {});
    EXPECT_TRUE(other.data["team"].toArray().isEmpty());
    EXPECT_TRUE(other.data["place"].toArray().isEmpty());
    signOut();
    EXPECT_EQ(call(kToday, {}).code, 401);
}

} // namespace
