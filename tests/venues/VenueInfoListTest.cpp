// The "门店信息" list, filled from the local server's venue records.
#include "devserver/lib/DevServer.h"
#include "platform/ui/ScrollView.h"
#include "support/Pump.h"
#include "venues/detail/QVStadiumInfoCell.h"
#include "venues/detail/QVStadiumInfoController.h"
#include "venues/detail/QVStadiumInfoServiceCell.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using platform::IndexPath;

namespace {

// The server is a function-local static, so it is created on the first call and the later calls
// read their records from the same one. The id is a key of the "venues" fixture, such as "101".
std::shared_ptr<QVMapStadiumItem> fixtureVenue(const QString &id)
{
    static devserver::DevServer server(devserver::Options::forTests());
    return QVMapStadiumItem::jsonMapper().fromJson(
        server.fixture(QStringLiteral("venues")).toObject().value(id));
}

// Text that doesn't parse gives an empty object here, so a slip in the literal shows up as wrong
// row texts and not as a parse error.
std::shared_ptr<QVMapStadiumItem> venue(const char *json)
{
    return QVMapStadiumItem::jsonMapper().fromJson(QJsonDocument::fromJson(json).object());
}

std::shared_ptr<QVBaseBallItem> sport(const QString &id)
{
    auto b = std::make_shared<QVBaseBallItem>();
    b->setBallId(id);
    return b;
}

// Serves as both the result of show() and the expected value of a case. The cases fill it by
// position, so the order must stay four texts, then spacing, then row count.
struct Shown {
    QString courts, facilities, booking, parking;
    double courtsSpacing = 0;
    int section1Rows = 0;
};

// Sets the venue and sport before the first call of view(), lays the list out and copies the texts
// out, since the controller and its cells end with this call. An empty ballId means no current
// sport.
Shown show(const std::shared_ptr<QVMapStadiumItem> &item, const QString &ballId)
{
    QVStadiumInfoController list;
    list.setStadiumItem(item);
    list.setCurrentBallItem(ballId.isEmpty() ? nullptr : sport(ballId));
    list.view()->resize(375, 800);
    list.view()->show();
    vesmar::test::pumpEvents();
    platform::TableView *t = list.listTableView();
    Shown s;
    s.section1Rows = t->numberOfRowsInSection(1);
    auto text = [&](IndexPath p) {
        // The cast gives null for a missing row or a cell of another class. The text is then
        // empty, so the comparison in the test fails instead of the helper crashing.
        auto *cell = qobject_cast<QVStadiumInfoCell *>(t->cellForRow(p));
        return cell ? cell->infoLabel()->attributedText() : platform::AttributedString();
    };
    const auto courts = text({1, 0});
    s.courts = courts.string();
    s.courtsSpacing = courts.lineSpacing();
    // The facilities row exists only when the section has three rows. With two, row 1 is already
    // the booking row, so facilities stays empty.
    if (s.section1Rows == 3)
        s.facilities = text({1, 1}).string();
    // Booking is the last row: index 2 of three rows, index 1 of two.
    s.booking = text({1, s.section1Rows - 1}).string();
    if (auto *parking = qobject_cast<QVStadiumInfoServiceCell *>(t->cellForRow({2, 0})))
        s.parking = parking->partLabel()->text();
    return s;
}

TEST(VenueInfoListTest, RowsOfEachVenue)
{
    const QString booking = QStringLiteral("预定方式：APP、小程序\n预定时间：可提前7天\n");
    // Spacing goes with other sports being listed, not with the number of lines: venue 103 shows
    // one line and still expects 6, while the venue with just its current sport expects 0. In that
    // last case the parking_service text "不显示" must not appear in either parking text.
    const struct {
        const char *name;
        std::shared_ptr<QVMapStadiumItem> venue;
        QString ballId;
        Shown expected;
    } cases[] = {
        {"101 badminton: other sports, empty category, two rules, parking text",
         fixtureVenue("101"),
         "1",
         {"羽毛球场地数：8片\n其他项目：乒乓球",
          "有偿停车：暂无描述\n场馆设施：淋浴、更衣室、储物柜\n增值服务：器材租赁\n配套餐饮：暂无描述",
          booking + "退订规则：开场前 24 小时以上退订，全额退款\n开场前 2 至 24 小时退订，退款 50%",
          "地下停车场 5元/小时", 6, 3}},
        {"102 seven sports in order, no facilities from the server, refund 0, paid without text",
         fixtureVenue("102"),
         "1",
         {"羽毛球场地数：12片\n其他项目：篮球、乒乓球、网球、足球、排球、游泳", "有偿停车：暂无描述",
          booking + "退订规则：不可退", "有偿停车", 6, 3}},
        {"103 opened without its sport: all under other sports; refund 1 without rules; free",
         fixtureVenue("103"),
         "1",
         {"其他项目：乒乓球、网球", "免费停车：暂无描述", booking + "退订规则：不可退", "免费停车", 6, 3}},
        {"only the current sport: one line, no spacing; no cancellation settings",
         venue(R"({"ball":[{"ball_id":"4","ball_name":"网球","place_num":2}],"parking_free":1,
                   "parking_service":"不显示","bookingTime":3})"),
         "4",
         {"网球场地数：2片", "免费停车：暂无描述",
          "预定方式：APP、小程序\n预定时间：可提前3天\n退订规则：不可退", "免费停车", 0, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Shown s = show(c.venue, c.ballId);
        EXPECT_EQ(s.courts, c.expected.courts);
        EXPECT_EQ(s.courtsSpacing, c.expected.courtsSpacing);
        EXPECT_EQ(s.facilities, c.expected.facilities);
        EXPECT_EQ(s.booking, c.expected.booking);
        EXPECT_EQ(s.parking, c.expected.parking);
        EXPECT_EQ(s.section1Rows, c.expected.section1Rows);
    }
}

TEST(VenueInfoListTest, OpeningHoursAndTheListHeader)
{
    QVStadiumInfoController list;
    list.setStadiumItem(fixtureVenue("101"));
    list.view()->resize(375, 800);
    list.view()->show();
    vesmar::test::pumpEvents();
    auto *hours = qobject_cast<QVStadiumInfoCell *>(list.listTableView()->cellForRow({0, 0}));
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->titleLabel()->text(), QStringLiteral("营业时间"));
    EXPECT_EQ(hours->infoLabel()->attributedText().string(),
              QStringLiteral("周一至周五 09:00-22:00\n周六至周日 08:00-22:00"));
    EXPECT_EQ(hours->infoLabel()->attributedText().lineSpacing(), 6);
    EXPECT_EQ(list.mParamers().value(QStringLiteral("city_code")), QStringLiteral("340100"));
    EXPECT_EQ(list.listTableView()->tableHeaderView()->height(), 45);
}

TEST(VenueInfoListTest, AReusedRowSetsEveryPartAgain)
{
    auto item = fixtureVenue("101");
    QVStadiumInfoCell cell;
    cell.resize(375, 120);
    // The order matters, because one cell object takes all four fills. The first shows every part,
    // the second must hide them all again, and the last two must bring some back.
    const struct {
        IndexPath at;
        bool icon, title, top, bottom;
    } fills[] = {
        {{1, 0}, true, true, true, true},     // courts
        {{1, 2}, false, false, false, false}, // booking, in the same row object
        {{1, 1}, false, false, false, true},  // facilities
        {{0, 0}, true, true, false, false},   // opening hours
    };
    for (const auto &f : fills) {
        cell.configList(item, QStringLiteral("1"), f.at);
        // The cell itself is never shown, so isVisible() would be false for its parts whatever
        // configList did. isHidden() tells whether a part was hidden itself.
        EXPECT_EQ(!cell.iconView()->isHidden(), f.icon) << f.at.section << "," << f.at.row;
        EXPECT_EQ(!cell.titleLabel()->isHidden(), f.title);
        EXPECT_EQ(!cell.topLineView()->isHidden(), f.top);
        EXPECT_EQ(!cell.bottomLineView()->isHidden(), f.bottom);
    }
}

TEST(VenueInfoListTest, ScrollsReachTheCallback)
{
    QVStadiumInfoController list;
    list.setStadiumItem(fixtureVenue("101"));
    list.view()->resize(375, 200);
    list.view()->show();
    vesmar::test::pumpEvents();
    platform::ScrollView *table = list.listScrollView();
    table->setContentOffset(QPointF(0, 10)); // no callback yet: nothing to call
    int calls = 0;
    list.listViewDidScrollCallback([&](platform::ScrollView *sv) {
        EXPECT_EQ(sv, table);
        ++calls;
    });
    table->setContentOffset(QPointF(0, 20));
    table->setContentOffset(QPointF(0, 30));
    // One call for each of the two moves made after registering. The earlier move to 10 is not
    // reported afterwards, and registering makes no call itself, or the count would be 3.
    EXPECT_EQ(calls, 2);
}

} // namespace
