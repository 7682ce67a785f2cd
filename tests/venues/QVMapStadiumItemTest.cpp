/*
 * Checks how a venue record is read from JSON: which of several keys wins, what an absent key
 * gives, and how nested records are mapped. The venue helper turns a JSON text into an item, and
 * the tests then read it through its getters. Reading the service list is more than a plain read,
 * because a parking entry is put in front of it the first time. The last test covers looking up a
 * price by ball id.
 */
#include "model/QVMapStadiumItem.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A text that is not valid JSON yields an empty object, so a typo in a test's JSON behaves like
// "{}" and not like an error.
std::shared_ptr<QVMapStadiumItem> venue(const char *json)
{
    return QVMapStadiumItem::jsonMapper().fromJson(QJsonDocument::fromJson(json).object());
}

// Takes a non-const item because the first read of the service list inserts the parking entry, and
// so changes the item.
QStringList serviceNames(QVMapStadiumItem &v)
{
    QStringList names;
    for (const auto &s : v.stadiumServiceList())
        names << s->name();
    return names;
}

} // namespace

TEST(QVMapStadiumItemTest, KeysFallbacksAndAbsentKeys)
{
    struct Case {
        const char *json;
        QString area, address;
        QStringList services; // names, parking entry first
    };
    // A missing area falls back to the address. For services, placeServiceList wins over
    // gym_place_service, and that over place_service, whatever their order in the text; the lists
    // are not merged. Parking is free for 1 or "1"; 2 or no value makes it paid.
    const Case cases[] = {
        {R"({"address":"A路1号"})", "A路1号", "A路1号", {"有偿停车"}},
        {R"({"area":"蜀山区","address":"A路1号"})", "蜀山区", "A路1号", {"有偿停车"}},
        {R"({"parking_free":1,"gym_place_service":[{"name":"g"}],"place_service":[{"name":"p"}],
             "placeServiceList":[{"name":"first"}]})",
         "",
         "",
         {"免费停车", "first"}},
        {R"({"parking_free":"1","place_service":[{"name":"p"}],"gym_place_service":[{"name":"g"}]})",
         "",
         "",
         {"免费停车", "g"}},
        {R"({"parking_free":2,"place_service":[{"name":"p"}]})", "", "", {"有偿停车", "p"}},
        {R"({})", "", "", {"有偿停车"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        auto v = venue(c.json);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->area(), c.area);
        EXPECT_EQ(v->address(), c.address);
        EXPECT_EQ(serviceNames(*v), c.services);
    }
    auto empty = venue("{}");
    // isNull() is asked because comparing with "" could not tell a null string from an empty one.
    EXPECT_TRUE(empty->stadiumId().isNull());
    EXPECT_TRUE(empty->ballList().empty());
    EXPECT_EQ(empty->teamCount(), 0);
    // Without its key the nested record is a null pointer, so callers must test it before use.
    EXPECT_FALSE(empty->unsubscribeConfigItem());
    EXPECT_FALSE(empty->selected());
}

TEST(QVMapStadiumItemTest, NestedRecordsReadTheirOwnKeys)
{
    auto v = venue(R"({"gym_id":101,"gym_name":"天鹅湖羽毛球馆","gallery":["a.png","b.png"],"team_count":"3",
        "bookingTime":7,"booking_time":9,
        "business":[{"week_str":"周一至周五","time":"08:00-22:00"}],
        "unsubscribeConfigItem":{"refund":1,"days":2,"rules":[{"hours":"24","rates":"100","text":"提前24小时全额退"}],
                                 "ruleList":[{"text":"wrong"}]},
        "unsubscribe_config_item":{"refund":0},
        "placeServiceList":[{"category_id":"5","name":"淋浴","service":[{"config_id":"9","name":"热水"}],
                             "subList":[{"name":"wrong"}]}]})");
    // Numbers and texts convert both ways: the number 101 is read as "101", and the text "3" below
    // as 3.
    EXPECT_EQ(v->stadiumId(), "101");
    EXPECT_EQ(v->galleryList(), QStringList({"a.png", "b.png"}));
    EXPECT_EQ(v->teamCount(), 3);
    // Both spellings are present, and bookingTime with 7 wins over booking_time with 9. The refund
    // of 1 below shows the same for unsubscribeConfigItem.
    EXPECT_EQ(v->bookingTime(), 7);
    ASSERT_EQ(v->businessList().size(), 1u);
    EXPECT_EQ(v->businessList()[0]->weekStr(), "周一至周五");
    ASSERT_TRUE(v->unsubscribeConfigItem());
    EXPECT_EQ(v->unsubscribeConfigItem()->refund(), 1);
    // The rules are read from "rules"; the decoy under "ruleList", named like the getter, must be
    // ignored. "service" and "subList" are checked the same way further down.
    ASSERT_EQ(v->unsubscribeConfigItem()->ruleList().size(), 1u);
    EXPECT_EQ(v->unsubscribeConfigItem()->ruleList()[0]->text(), "提前24小时全额退");
    const auto services = v->stadiumServiceList();
    // One service from the JSON plus the parking entry in front, so the JSON's own service is at
    // index 1.
    ASSERT_EQ(services.size(), 2u);
    ASSERT_EQ(services[1]->subList().size(), 1u);
    EXPECT_EQ(services[1]->subList()[0]->name(), "热水");
    EXPECT_EQ(services[1]->categoryId(), "5");
    EXPECT_TRUE(services[0]->categoryId().isNull());
    EXPECT_TRUE(services[0]->subList().empty());
}

TEST(QVMapStadiumItemTest, ParkingEntryIsInsertedOnceAndDecidedAtFirstRead)
{
    auto v = venue(R"({"parking_free":1,"place_service":[{"name":"p"}]})");
    EXPECT_EQ(serviceNames(*v), QStringList({"免费停车", "p"}));
    v->setParkingFree(0);
    // The wording was fixed by the first read, so the new parking value does not change it, and a
    // second read adds no second entry.
    EXPECT_EQ(serviceNames(*v), QStringList({"免费停车", "p"}));
    EXPECT_TRUE(v->operateService());

    // A list set after that first read is returned as it is: one service in, one out, with no
    // parking entry added.
    v->setStadiumServiceList({std::make_shared<QVMapStadiumServiceItem>()});
    EXPECT_EQ(v->stadiumServiceList().size(), 1u);
}

TEST(QVMapStadiumItemTest, BallPriceForBallId)
{
    auto v = venue(R"({"ball":[{"ball_id":"1","place_price":"40.00","place_num":8},
                              {"ball_id":2,"place_price":120},{"ball_id":"1","place_price":"99"}]})");
    // Two entries have the id "1" and the first one wins. Its price stays the text "40.00".
    EXPECT_EQ(v->ballPriceForBallId("1"), "40.00");
    EXPECT_EQ(v->ballPriceForBallId("2"), "120");
    // Ids are compared as text, so "01" does not match "1". An id that is not found gives "0", not
    // an empty string.
    EXPECT_EQ(v->ballPriceForBallId("01"), "0");
    EXPECT_EQ(v->ballPriceForBallId("3"), "0");
    EXPECT_EQ(v->ballList()[0]->placeNumber(), 8);
    EXPECT_EQ(venue("{}")->ballPriceForBallId("1"), "0");
}
