/*
 * Checks how an order is read from the server's JSON and what it works out from its time texts:
 * the seconds left until the start and the lines shown for date and time. Orders are built through
 * jsonMapper and measured against the test clock. These tests move that clock but don't set it
 * back, so expectations either start from the current time or leave hours of slack.
 */
#include "model/QVCourtOrderListItem.h"
#include "platform/Clock.h"

#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// The test clock starts at 2026-03-02 10:00 Shanghai (1772416800).
namespace {
constexpr qint64 kNow = 1772416800;

std::shared_ptr<QVCourtOrderListItem> orderStarting(qint64 start, qint64 end)
{
    return QVCourtOrderListItem::jsonMapper().fromJson(QJsonObject{
        {"order_id", "11"}, {"start_time", QString::number(start)}, {"end_time", QString::number(end)}});
}
} // namespace

TEST(CourtOrderListItemTest, MapsTheServersKeys)
{
    // The input mixes types on purpose: order_id comes as a number and is read as text, while
    // order_state comes as the text "3" and is read as a number.
    const auto o = QVCourtOrderListItem::jsonMapper().fromJson(QJsonObject{{"order_id", 200001},
                                                                           {"pt_code", "8831,8832"},
                                                                           {"place_name", "3号场"},
                                                                           {"gym_name", "天鹅湖羽毛球馆"},
                                                                           {"ball_name", "羽毛球"},
                                                                           {"pay_amount", "60.00"},
                                                                           {"order_type", 2},
                                                                           {"order_state", "3"},
                                                                           {"is_make", 2},
                                                                           {"make_state", 4},
                                                                           {"third_pt", true},
                                                                           {"ctime", 1772413200}});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->orderId(), "200001");
    EXPECT_EQ(o->courtCodes(), "8831,8832");
    EXPECT_EQ(o->placeName(), "3号场");
    EXPECT_EQ(o->stadiumName(), "天鹅湖羽毛球馆");
    EXPECT_EQ(o->orderType(), 2);
    EXPECT_EQ(o->orderstate(), 3);
    EXPECT_EQ(o->isTransfer(), 2);
    EXPECT_EQ(o->transferState(), 4);
    EXPECT_TRUE(o->incloudThirdStadium());
    EXPECT_EQ(o->ctime(), 1772413200);
    // A key the reply lacks leaves the field empty.
    EXPECT_TRUE(o->orderStateName().isEmpty());
    EXPECT_EQ(o->payState(), 0);
}

TEST(CourtOrderListItemTest, DeadlineRemainIsTruncatedAndNeverNegative)
{
    platform::Clock::advance(0.4); // the clock is not on a whole second
    // The expected values count from the whole second below the clock. A start at whole + 91 is
    // then 90.6 s away and must give 90, not 91.
    const qint64 whole = qint64(std::floor(platform::Clock::now()));
    struct Case {
        QJsonObject json;
        qint32 expected;
    };
    // For 2200000000 the 0.4 s costs one second after truncation, hence the - 1; with whole at
    // kNow that is 427583199. That start doesn't fit in 32 bits, though the difference does. For
    // the last start even the difference doesn't fit, so it stops at the largest qint32.
    const Case cases[] = {
        {{{"start_time", QString::number(whole + 91)}}, 90}, // 90.6 s away
        {{{"start_time", QString::number(whole)}}, 0},
        {{{"start_time", QString::number(whole - 50)}}, 0},
        {{}, 0},
        // Past 2038: 64-bit seconds, as a text or a number.
        {{{"start_time", "2200000000"}}, qint32(2200000000 - whole - 1)},
        {{{"start_time", 2200000000.0}}, qint32(2200000000 - whole - 1)},
        {{{"start_time", "99999999999999"}}, std::numeric_limits<qint32>::max()},
    };
    for (const Case &c : cases) {
        auto o = QVCourtOrderListItem::jsonMapper().fromJson(c.json);
        EXPECT_EQ(o->deadlineRemain(), c.expected) << o->startTime().toStdString();
    }
}

TEST(CourtOrderListItemTest, DisplayTimesAreKeptFromTheFirstRead)
{
    // Tomorrow 19:00-21:00, and eight days ahead (the clock may have moved a little).
    const qint64 tomorrow19 = kNow + 33 * 3600;
    auto o = orderStarting(tomorrow19, tomorrow19 + 7200);
    EXPECT_EQ(o->displayTiem(), "明天 3月3日 19:00-21:00");
    EXPECT_EQ(o->displayTodayTime(), "19:00-21:00");
    // The text is built at the first read and kept, so a new start time no longer changes it. Code
    // that needs the new time must use a fresh order.
    o->setStartTime(QString::number(kNow));
    EXPECT_EQ(o->displayTiem(), "明天 3月3日 19:00-21:00") << "kept";
    const qint64 later = tomorrow19 + 7 * 86400;
    // Seven days after tomorrow is 10 March. The text then opens with the weekday in place of 明天.
    EXPECT_EQ(orderStarting(later, later + 3600)->displayTiem(), "星期二 3月10日 19:00-20:00");
}
