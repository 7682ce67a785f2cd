/*
 * Checks how a slot read from JSON turns into ids, row counts, states and price text, and what the
 * grid's default sizes are. The slots go through the model's own mapper, so the tests cover the
 * reading of numbers given as text as well as the rules built on it.
 */
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
std::shared_ptr<QVCourtSelectItem> slot(const char *json)
{
    return QVCourtSelectItem::jsonMapper().fromJson(QJsonDocument::fromJson(json).object());
}
} // namespace

TEST(CourtSlotModelTest, MapsASlotAndItsOrderCheckIds)
{
    auto two =
        slot(R"({"pt_id":"305","place_name":"1号场","show_time":"18:00-20:00","price":"60.00","state":2,
                        "row":2,"list_id":[305,306],"team_id":"","team_info":"","role_id":"9"})");
    // The mapper returns a pointer, so it is checked before use.
    ASSERT_TRUE(two);
    EXPECT_EQ(two->placeName(), "1号场");
    EXPECT_EQ(two->status(), 2u);
    EXPECT_EQ(two->cellCount(), 2);
    // A slot of two rows is ordered by its id list, here 305 and 306. A slot of one row uses its
    // own pt_id and ignores the list, so 11 and 12 below do not appear.
    EXPECT_EQ(two->orderCheckIds(), "305,306");
    auto one = slot(R"({"pt_id":301,"row":1,"list_id":["11","12"]})");
    EXPECT_EQ(one->orderCheckIds(), "301");
    EXPECT_EQ(QVCourtSelectItem::orderCheckIds({one, two}), "301,305,306");
    EXPECT_EQ(QVCourtSelectItem::orderCheckIds({}), "");
}

TEST(CourtSlotModelTest, StatesAndRows)
{
    // States 2 and 3 can be booked, also when the number comes as text. A row count that is
    // missing, zero or negative reads as 1, so a slot takes up at least one row.
    const struct {
        const char *json;
        bool bookable;
        int rows;
    } cases[] = {
        {R"({"state":2,"row":1})", true, 1},    {R"({"state":3,"row":3})", true, 3},
        {R"({"state":4,"row":1})", false, 1},   {R"({"state":0,"row":1})", false, 1},
        {R"({"state":1})", false, 1},           {R"({"state":5,"row":0})", false, 1},
        {R"({"state":"2","row":-2})", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        auto s = slot(c.json);
        EXPECT_EQ(s->isBookable(), c.bookable);
        EXPECT_EQ(s->cellCount(), c.rows);
    }
}

TEST(CourtSlotModelTest, TeamPriceTextUsesTheAmountFormatter)
{
    // Trailing zeros are dropped but real decimals stay, and an empty price counts as 0.
    const struct {
        const char *price, *text;
    } cases[] = {{"30.00", "¥30/人"}, {"7.50", "¥7.5/人"}, {"7.25", "¥7.25/人"}, {"", "¥0/人"}};
    for (const auto &c : cases) {
        QVCourtSelectItem s;
        s.setPrice(c.price);
        EXPECT_EQ(s.teamPriceText(), c.text) << c.price;
    }
}

TEST(CourtSlotModelTest, ConfigDefaultsAndRowHeights)
{
    QVCourtSelectConfig c;
    EXPECT_EQ(c.maxSelectCount(), 4);
    EXPECT_EQ(c.itemWidth(), 59);
    EXPECT_EQ(c.headHeight(), 25);
    EXPECT_EQ(c.leftWidth(), 54);
    EXPECT_EQ(c.bottomSpace(), 42);
    EXPECT_DOUBLE_EQ(c.heightForRows(1), 27);
    // Two rows of 27 with a gap of 1 between them: 27 + 1 + 27 = 55.
    EXPECT_DOUBLE_EQ(c.heightForRows(2), 55);
    c.setItemWidth(86);
    c.setItemHeight(39);
    c.setFont(14);
    // Resets width and height only; the font of 14 set above stays.
    c.setSizeToDefault();
    EXPECT_EQ(c.itemWidth(), 59);
    EXPECT_EQ(c.itemHeight(), 27);
    EXPECT_EQ(c.font(), 14);
}
