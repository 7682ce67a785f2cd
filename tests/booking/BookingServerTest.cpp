/*
 * Sends booking requests to a local server and checks the replies field by field: the slot grid of
 * a venue, the check of chosen slots before an order, and the details of a team. The grid comes as
 * one column per court, and its slots supply most of the ids that the order check is then fed, so
 * those tests follow the grid's contents. Expected dates and hours rest on a test clock standing
 * at 10:00 on 2026-03-02. Slots are told apart by a state number: 1 is sold, 2 free, 3 transfer
 * and 4 an open team.
 */
#include "booking/BookingTestSupport.h"

#include "devserver/lib/handlers/CourtRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

using booking_test::ServerTest;

namespace {

// The test clock's day (2026-03-02, a Monday) and the Wednesday after it.
const QString kToday = QStringLiteral("2026-03-02");
const QString kWednesday = QStringLiteral("2026-03-04");

// Takes a zero-based index, while slotWithState counts courts from 1. A missing partList or an
// index past the end gives an empty array, because Qt's JSON lookups return Undefined instead of
// failing.
QJsonArray column(const QJsonValue &data, int court)
{
    return data[QStringLiteral("partList")].toArray().at(court).toArray();
}

// The first slot of the column (court numbers from 1) with that state, starting at or after
// `fromHour`.
QJsonObject slotWithState(const QJsonValue &data, int court, int state, int fromHour = 0)
{
    // The hour is the first two characters of show_time: "08:00-09:00" reads as 8, which passes a
    // fromHour of 8 but not one of 11.
    for (const QJsonValue &s : column(data, court - 1))
        if (s["state"].toInt() == state && s["show_time"].toString().left(2).toInt() >= fromHour)
            return s.toObject();
    // No match gives an empty object, whose fields read as empty strings and zeros, so a caller
    // must test isEmpty() or check a field.
    return {};
}

} // namespace

class BookingServerTest : public ServerTest {};

TEST_F(BookingServerTest, GridOfTheSwanLakeVenue)
{
    const auto a =
        call("vm.placePart.getPlacePartList", {{"gym_id", "101"}, {"ball_id", "1"}, {"day", kToday}});
    ASSERT_EQ(a.status, 0u) << a.msg.toStdString();
    const QJsonArray days = a.data["dayList"].toArray();
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days.first().toString(), kToday);
    // The window counts today as its first day, so seven days from 2 March end on 8 March.
    EXPECT_EQ(days.last().toString(), "2026-03-08");
    EXPECT_EQ(a.data["place_limit"].toInt(), 4);
    const QJsonArray times = a.data["timeList"].toArray();
    EXPECT_EQ(times.first().toString(), "08:00");
    // From 08:00 to 22:00 is 14 hours, the row total that the columns are held to below.
    EXPECT_EQ(times.last().toString(), "22:00");
    EXPECT_EQ(a.data["placeList"].toArray().size(), 8);
    EXPECT_EQ(a.data["placeList"].toArray().first().toString(), "1号场");
    ASSERT_EQ(a.data["partList"].toArray().size(), 8);
    // Every column covers the day's 14 rows; court 1's evening is two two-row slots.
    for (int c = 0; c < 8; ++c) {
        // A slot counts by its height in rows, so court 1's evening adds 2 + 2 = 4 of the 14. A
        // gap or an overlap in a column would change the sum.
        int rows = 0;
        for (const QJsonValue &s : column(a.data, c))
            rows += s["row"].toInt();
        EXPECT_EQ(rows, 14) << c;
    }
    const QJsonArray c1 = column(a.data, 0);
    const QJsonObject morning = c1.first().toObject();
    EXPECT_EQ(morning["show_time"].toString(), "08:00-09:00");
    EXPECT_EQ(morning["place_name"].toString(), "1号场");
    // The evening is the last two slots of the column, so the second from the end is the one that
    // starts at 18:00.
    const QJsonObject evening = c1.at(c1.size() - 2).toObject();
    EXPECT_EQ(evening["show_time"].toString(), "18:00-20:00");
    EXPECT_EQ(evening["row"].toInt(), 2);
    // Two evening hours at 60.00 make 120.00; the single-row evening slot looked for below carries
    // the hourly price.
    EXPECT_EQ(evening["price"].toString(), "120.00");
    // A two-row slot carries one id per row, and an order has to name both.
    EXPECT_EQ(evening["list_id"].toArray().size(), 2);
    // These flags gather over the eight courts, so the test asks that such a slot exists somewhere
    // and not on which court.
    bool sold = false, transfer = false, day = false, evening60 = false;
    for (int c = 0; c < 8; ++c)
        for (const QJsonValue &s : column(a.data, c)) {
            sold = sold || s["state"].toInt() == 1;
            transfer = transfer || s["state"].toInt() == 3;
            day = day || (s["row"].toInt() == 1 && s["price"].toString() == "40.00");
            evening60 = evening60 || (s["row"].toInt() == 1 && s["show_time"].toString() == "18:00-19:00" &&
                                      s["price"].toString() == "60.00");
            EXPECT_NE(s["state"].toInt(), 4) << "the open team plays on Wednesday";
        }
    EXPECT_TRUE(sold && transfer && day && evening60);

    const auto wed =
        call("vm.placePart.getPlacePartList", {{"gym_id", "101"}, {"ball_id", "1"}, {"day", kWednesday}});
    const QJsonObject team = slotWithState(wed.data, 3, 4);
    EXPECT_EQ(team["team_id"].toString(), "5001");
    EXPECT_EQ(team["team_info"].toString(), "周三晚羽毛球畅打");
    EXPECT_EQ(team["show_time"].toString(), "19:00-21:00");
    // Compares the two days as JSON text, so a difference in one slot is enough.
    EXPECT_NE(QJsonDocument(wed.data["partList"].toArray()).toJson(),
              QJsonDocument(a.data["partList"].toArray()).toJson())
        << "sold and transfer slots move with the day";
}

TEST_F(BookingServerTest, OtherVenuesAndRefusedParameters)
{
    const auto gym102 =
        call("vm.placePart.getPlacePartList", {{"gym_id", "102"}, {"ball_id", "1"}, {"day", kToday}});
    EXPECT_EQ(gym102.data["placeList"].toArray().size(), 12);
    const auto basketball =
        call("vm.placePart.getPlacePartList", {{"gym_id", "102"}, {"ball_id", "2"}, {"day", kToday}});
    EXPECT_EQ(basketball.data["placeList"].toArray().size(), 4);
    EXPECT_EQ(column(basketball.data, 0).first()["price"].toString(), "120.00");
    // A venue without slots for this ball is not an error: the reply is accepted and still lists
    // the seven days, with an empty partList.
    for (const char *gym : {"103", "999"}) {
        const auto none =
            call("vm.placePart.getPlacePartList", {{"gym_id", gym}, {"ball_id", "1"}, {"day", kToday}});
        EXPECT_EQ(none.status, 0u);
        EXPECT_TRUE(none.data["partList"].toArray().isEmpty()) << gym;
        EXPECT_EQ(none.data["dayList"].toArray().size(), 7);
    }
    // The days stand just outside the window: 9 March is one past the last and 1 March is
    // yesterday. The last row is today itself in another format, and gets the same message as a
    // day out of range.
    const struct {
        Params params;
        QString msg;
    } refused[] = {
        {{{"ball_id", "1"}, {"day", kToday}}, "缺少场馆"},
        {{{"gym_id", "101"}, {"day", kToday}}, "缺少运动项目"},
        {{{"gym_id", "101"}, {"ball_id", "1"}, {"day", "2026-03-09"}}, "日期不在可预订范围内"},
        {{{"gym_id", "101"}, {"ball_id", "1"}, {"day", "2026-03-01"}}, "日期不在可预订范围内"},
        {{{"gym_id", "101"}, {"ball_id", "1"}, {"day", "03/02/2026"}}, "日期不在可预订范围内"},
    };
    for (const auto &r : refused) {
        const auto a = call("vm.placePart.getPlacePartList", r.params);
        EXPECT_EQ(a.code, devserver::kCodeBadParams);
        EXPECT_EQ(a.msg, r.msg);
    }
}

TEST_F(BookingServerTest, OrderCheckAcceptsFreeWholeSlotsWithinTheLimit)
{
    // verifyOrder needs a session; the end of this test shows the refusal without one.
    signIn();
    const auto grid =
        call("vm.placePart.getPlacePartList", {{"gym_id", "101"}, {"ball_id", "1"}, {"day", kToday}});
    const QJsonArray c1 = column(grid.data, 0);
    const QJsonObject two = c1.at(c1.size() - 2).toObject();
    const QString twoIds =
        two["list_id"].toArray().at(0).toString() + "," + two["list_id"].toArray().at(1).toString();
    // Collects a free one-hour slot from five different courts. Five is one more than the limit of
    // 4, so the joined list trips the limit, while single entries serve the other cases.
    QStringList free;
    for (int c = 1; c <= 8 && free.size() < 5; ++c) {
        const QJsonObject s = slotWithState(grid.data, c, 2);
        if (!s.isEmpty() && s["row"].toInt() == 1)
            free << s["pt_id"].toString();
    }
    ASSERT_EQ(free.size(), 5);
    // Searching from 11:00 keeps out slots that have begun, so the refusal expected below is for
    // the sale and not for the time. An empty result is caught by the assertion that follows.
    const QString soldId = [&] {
        for (int c = 1; c <= 8; ++c)
            if (auto s = slotWithState(grid.data, c, 1, 11); !s.isEmpty()) // the test clock is 10:00
                return s["pt_id"].toString();
        return QString();
    }();
    ASSERT_FALSE(soldId.isEmpty());

    const auto ok = call("vm.place.verifyOrder", {{"pt_id", free[0] + "," + twoIds}});
    ASSERT_EQ(ok.status, 0u) << ok.msg.toStdString();
    const QJsonObject info = ok.data["info"].toObject();
    EXPECT_EQ(info["gym_info"]["gym_id"].toString(), "101");
    EXPECT_EQ(info["gym_info"]["gym_name"].toString(), "天鹅湖羽毛球馆");
    // One daytime hour at 40.00 plus the two-row evening slot at 120.00.
    EXPECT_EQ(info["pay_amount_count"].toString(), "160.00");
    const QJsonArray pay = info["pay_conf"].toArray();
    ASSERT_EQ(pay.size(), 3);
    EXPECT_EQ(pay.at(2)["name"].toString(), "会员卡");
    EXPECT_FALSE(pay.at(2)["on"].toBool());

    // Code 1002 goes with real slots that can't be bought now, 400 with ids that are missing,
    // unknown, repeated or half of a two-row slot, and 1003 with five ids against the limit of
    // four.
    const struct {
        QString ptId;
        int code;
        QString msg;
    } refused[] = {
        {soldId, 1002, "所选场地已售出，请重新选择"},
        {column(grid.data, 0).at(0)["pt_id"].toString(), 1002, "所选场地已过开场时间，请重新选择"}, // 08:00
        {two["list_id"].toArray().at(0).toString(), 400, "场地不存在"}, // half a two-row slot
        {"1010126030299", 400, "场地不存在"},
        {"abc", 400, "场地不存在"},
        {"", 400, "请选择场地"},
        {free[0] + "," + free[0], 400, "场地重复"},
        {free.join(","), 1003, "最多可选4片场地"},
    };
    for (const auto &r : refused) {
        const auto a = call("vm.place.verifyOrder", {{"pt_id", r.ptId}});
        // The refusals share status 3; the code and message tell them apart.
        EXPECT_EQ(a.status, 3u) << r.ptId.toStdString();
        EXPECT_EQ(a.code, r.code) << r.ptId.toStdString();
        EXPECT_EQ(a.msg, r.msg);
    }
    // free[0] passed the check above, so the new refusal comes from this sale. It has to follow
    // the table, whose rows still use free[0] as a free slot.
    devserver::sellParts(server, {free[0]});
    EXPECT_EQ(call("vm.place.verifyOrder", {{"pt_id", free[0]}}).code, 1002) << "a booked part stays sold";
    signOut();
    // free[1] is still unsold, which leaves the missing session as the reason for the refusal.
    EXPECT_EQ(call("vm.place.verifyOrder", {{"pt_id", free[1]}}).code, devserver::kCodeNotLoggedIn);
}

// The expected start is a Unix time: 19:00 in Shanghai is 11:00 UTC, so 20516 days of 86400
// seconds plus 39600 gives 1772622000.
TEST_F(BookingServerTest, TeamDetailRunsOnTheGridDayAndHidesPhonesFromStrangers)
{
    const auto a = call("vm.team.detail", {{"team_id", "5001"}});
    ASSERT_EQ(a.status, 0u);
    EXPECT_EQ(a.data["team_name"].toString(), "周三晚羽毛球畅打");
    EXPECT_EQ(a.data["price_boy"].toString(), "30");
    EXPECT_EQ(a.data["price_girl"].toString(), "20");
    EXPECT_EQ(a.data["max_number"].toInt(), 8);
    EXPECT_EQ(a.data["number"].toInt(), 3);
    EXPECT_EQ(a.data["supplies"].toInt(), 2);
    // Wednesday 2026-03-04 19:00 Shanghai.
    EXPECT_EQ(a.data["s_time"].toString(), "1772622000");
    const QJsonArray members = a.data["members"].toArray();
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members.first()["nickname"].toString(), "张教练");
    // SetUp leaves the test signed out, so this first reply is what a stranger gets; the same
    // request is repeated after signIn().
    EXPECT_TRUE(members.first()["phone"].toString().isEmpty());
    EXPECT_EQ(a.data["pay_cfg"].toArray().size(), 3);
    signIn();
    EXPECT_FALSE(
        call("vm.team.detail", {{"team_id", "5001"}}).data["members"][0]["phone"].toString().isEmpty());
    EXPECT_EQ(call("vm.team.detail", {{"team_id", "5002"}}).data["sex"].toInt(), 2);
    EXPECT_EQ(call("vm.team.detail", {{"team_id", "9"}}).msg, "组队不存在");
    EXPECT_EQ(call("vm.team.detail", {}).code, devserver::kCodeBadParams);
}
