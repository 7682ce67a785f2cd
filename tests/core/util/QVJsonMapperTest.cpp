/*
 * Maps JSON objects to structs and back through tables of member pointers and key names, and
 * checks the results. Each sample struct builds its table once in a static jsonMapper(), and
 * tables nest: a Team reads its members and leader through Member's table. The tests parse literal
 * JSON with obj(), fill a struct and look at coercion, key precedence, skipped elements,
 * inheritance and number limits. They share nothing but these constant tables, so they can run in
 * any order.
 */
#include "core/util/QVJsonMapper.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Member {
    QString uid;
    QString nickName;
    bool isLeader = false;
    static const QVJsonMapper<Member> &jsonMapper()
    {
        // Built on the first call and kept until exit, so the returned reference stays valid. The
        // list after a member pointer holds its JSON keys in order of preference; nickName lists
        // none and is still found under nick_name.
        static const auto m = QVJsonMapper<Member>()
                                  .field("uid", &Member::uid, {"guid", "uid"})
                                  .field("nickName", &Member::nickName)
                                  .field("isLeader", &Member::isLeader, {"is_leader"});
        return m;
    }
};

struct Team {
    QString teamId;
    QString area;
    QString price;
    int maxNumber = 0;
    quint32 status = 0;
    qint64 startTime = 0;
    double ratio = 0;
    bool isRefundEnable = false;
    QStringList galleryList;
    // Kept as raw JSON, so an object or array arrives here without being turned into text.
    QJsonValue extra;
    std::vector<std::shared_ptr<Member>> membersList;
    std::shared_ptr<Member> leader;
    static const QVJsonMapper<Team> &jsonMapper()
    {
        static const auto m = QVJsonMapper<Team>()
                                  .field("teamId", &Team::teamId, {"team_id"})
                                  .field("area", &Team::area, {"area", "address"})
                                  .field("price", &Team::price)
                                  .field("maxNumber", &Team::maxNumber)
                                  .field("status", &Team::status)
                                  .field("startTime", &Team::startTime, {"s_time"})
                                  .field("ratio", &Team::ratio)
                                  .field("isRefundEnable", &Team::isRefundEnable, {"is_refund"})
                                  .field("galleryList", &Team::galleryList, {"gallery"})
                                  .field("extra", &Team::extra)
                                  .field("membersList", &Team::membersList, {"members"})
                                  .field("leader", &Team::leader);
        return m;
    }
};

// Malformed text gives an empty object, not an error: a typo in a literal shows up as fields left
// at their defaults.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(QVJsonMapper, KeysSnakeCaseCoercionAndArrays)
{
    auto t = Team::jsonMapper().fromJson(obj(R"({
        "team_id": 1001, "address": "体育路1号", "price": 25.5, "max_number": "12",
        "status": -4, "s_time": "1772416800", "ratio": "0.75", "is_refund": "1",
        "gallery": ["a.png", 7, {"x":1}], "extra": {"k": [1]},
        "members": [{"guid": "9", "nick_name": "小明", "is_leader": 1}, 5, {"uid": 10, "is_leader": false}],
        "leader": {"uid": "9"}})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->teamId, "1001");    // number → text
    EXPECT_EQ(t->area, "体育路1号"); // second key when the first is absent
    EXPECT_EQ(t->price, "25.5");
    EXPECT_EQ(t->maxNumber, 12); // snake_case key, text → number
    EXPECT_EQ(t->status, 0u);    // negative into unsigned stays 0
    EXPECT_EQ(t->startTime, 1772416800);
    EXPECT_DOUBLE_EQ(t->ratio, 0.75);
    EXPECT_TRUE(t->isRefundEnable);
    // The number 7 becomes text, while the object has no text form and is dropped instead of
    // leaving an empty entry.
    EXPECT_EQ(t->galleryList, (QStringList{"a.png", "7"}));
    EXPECT_TRUE(t->extra.isObject());
    ASSERT_EQ(t->membersList.size(), 2u); // the non-object element is skipped
    EXPECT_EQ(t->membersList[0]->uid, "9");
    EXPECT_EQ(t->membersList[0]->nickName, "小明");
    EXPECT_TRUE(t->membersList[0]->isLeader);
    EXPECT_EQ(t->membersList[1]->uid, "10");
    EXPECT_FALSE(t->membersList[1]->isLeader);
    ASSERT_TRUE(t->leader);
    EXPECT_EQ(t->leader->uid, "9");

    // First listed key wins when both are present; absent keys keep the value; null clears.
    Team::jsonMapper().fill(*t, obj(R"({"area": "A", "address": "B", "team_id": null})"));
    EXPECT_EQ(t->area, "A");
    EXPECT_TRUE(t->teamId.isEmpty());
    EXPECT_EQ(t->maxNumber, 12);

    // Text coercions that must not crash or guess.
    auto u = Team::jsonMapper().fromJson(
        obj(R"({"maxNumber": "3.9", "s_time": 99999999999, "startTime": 1, "price": true,
                                                 "members": "oops", "leader": [1]})"));
    // The fraction is cut off, not rounded.
    EXPECT_EQ(u->maxNumber, 3);
    // The listed key s_time beats the field's own name, whose value here is 1. The number needs
    // more than 32 bits.
    EXPECT_EQ(u->startTime, 99999999999LL);
    EXPECT_EQ(u->price, "1");
    // A value of the wrong shape counts as no value: text gives no list, and an array gives no
    // leader.
    EXPECT_TRUE(u->membersList.empty());
    EXPECT_FALSE(u->leader);
    // 1e12 is past the int range and stops at its upper end instead of wrapping round.
    EXPECT_EQ(Team::jsonMapper().fromJson(obj(R"({"maxNumber": 1e12})"))->maxNumber, INT_MAX);
}

TEST(QVJsonMapper, BuildsFromTextAndListsAndWritesBack)
{
    // No object can be had from broken text or from a number, so the result is a null pointer.
    // Text that holds a JSON object, as in the next case, is parsed and read.
    EXPECT_FALSE(Member::jsonMapper().fromJson(QJsonValue("not json")));
    EXPECT_FALSE(Member::jsonMapper().fromJson(QJsonValue(3)));
    auto m = Member::jsonMapper().fromJson(QJsonValue(R"({"guid":"5"})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->uid, "5");

    const auto list = Member::jsonMapper().listFromJson(
        QJsonDocument::fromJson(R"([{"uid":"1"},null,{"uid":"2"}])").array());
    // The null element is skipped, so uid 2 moves up from index 2 to index 1.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->uid, "2");

    Team t;
    t.teamId = "7";
    t.maxNumber = 4;
    t.membersList = list;
    const QJsonObject back = Team::jsonMapper().toJson(t);
    // Writing uses the first listed key, here team_id; a field without a list, such as maxNumber,
    // is written under its own name. Reading the result back therefore finds both.
    EXPECT_EQ(back.value("team_id").toString(), "7");
    EXPECT_EQ(back.value("maxNumber").toInt(), 4);
    auto again = Team::jsonMapper().fromJson(back);
    ASSERT_EQ(again->membersList.size(), 2u);
    EXPECT_EQ(again->membersList[0]->uid, "1");
    EXPECT_EQ(QVJsonSnakeCase("placeNumber"), "place_number");
}

namespace {
// Leaves count out of its table on purpose of the test below: only the derived table maps it.
struct BaseItem {
    QString itemId;
    int count = 0;
    static const QVJsonMapper<BaseItem> &jsonMapper()
    {
        static const auto m = QVJsonMapper<BaseItem>().field("itemId", &BaseItem::itemId, {"item_id"});
        return m;
    }
};
struct DerivedItem : BaseItem {
    bool selected = false;
    static const QVJsonMapper<DerivedItem> &jsonMapper()
    {
        // Takes over the base rows, then adds its own. &DerivedItem::count has the type int
        // BaseItem::*, so field() must accept a pointer to a member of a base class.
        static const auto m = QVJsonMapper<DerivedItem>()
                                  .inherit(BaseItem::jsonMapper())
                                  .field("count", &DerivedItem::count, {"num"}) // a base member
                                  .field("selected", &DerivedItem::selected);
        return m;
    }
};
} // namespace

TEST(QVJsonMapper, SubclassTableStartsFromItsBase)
{
    auto d = DerivedItem::jsonMapper().fromJson(obj(R"({"item_id": 3, "num": "4", "selected": true})"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->itemId, "3");
    EXPECT_EQ(d->count, 4);
    EXPECT_TRUE(d->selected);
    // Adding count to the derived table must not reach back into the base table, which both
    // structs use.
    EXPECT_EQ(BaseItem::jsonMapper().keysForField("count"), QStringList());
}

namespace {
struct Wide {
    quint64 count = 0;
    qint64 signedCount = 0;
    double ratio = 0;
    float share = 0;
    static const QVJsonMapper<Wide> &jsonMapper()
    {
        static const auto m = QVJsonMapper<Wide>()
                                  .field("count", &Wide::count)
                                  .field("signedCount", &Wide::signedCount)
                                  .field("ratio", &Wide::ratio)
                                  .field("share", &Wide::share);
        return m;
    }
};
} // namespace

// Every value of each number field reads back as itself, through the object and its text.
TEST(QVJsonMapper, NumberFieldsRoundTripAtTheirEnds)
{
    constexpr quint64 kUMax = std::numeric_limits<quint64>::max();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        quint64 count;
        qint64 signedCount;
        double ratio;
        float share;
    };
    // The rows sit where conversions break: 2^63 is the first count past the signed range and 2^63
    // - 1 the last within it. JSON has no number for infinity, so those rows need a form that
    // survives being written as text.
    const std::vector<Row> rows = {
        {kUMax, std::numeric_limits<qint64>::max(), kInf, std::numeric_limits<float>::infinity()},
        {9223372036854775808ull, std::numeric_limits<qint64>::min(), -kInf,
         -std::numeric_limits<float>::infinity()},
        {9223372036854775807ull, -1, 1e300, std::numeric_limits<float>::max()},
        {0, 0, -0.5, 0.25f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.count));
        Wide w;
        w.count = row.count;
        w.signedCount = row.signedCount;
        w.ratio = row.ratio;
        w.share = row.share;
        const QJsonObject json = Wide::jsonMapper().toJson(w);
        const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
        // Reads the object directly and again after a trip through text, since a value can survive
        // in memory and still be lost in writing.
        for (const auto &back : {Wide::jsonMapper().fromJson(json),
                                 Wide::jsonMapper().fromJson(QJsonDocument::fromJson(text).object())}) {
            ASSERT_TRUE(back);
            EXPECT_EQ(back->count, row.count) << text.constData();
            EXPECT_EQ(back->signedCount, row.signedCount) << text.constData();
            // Exact comparison is intended: a round trip may not change the last bit, and infinity
            // equals itself.
            EXPECT_EQ(back->ratio, row.ratio) << text.constData();
            EXPECT_EQ(back->share, row.share) << text.constData();
        }
    }
    // Read from what a server sends: the unsigned maximum as a number and as text.
    EXPECT_EQ(Wide::jsonMapper().fromJson(obj(R"({"count": 18446744073709551615})"))->count, kUMax);
    EXPECT_EQ(Wide::jsonMapper().fromJson(obj(R"({"count": "18446744073709551615"})"))->count, kUMax);
    // Twenty nines exceed 2^64 - 1 and stop at the maximum; a negative text stops at 0.
    EXPECT_EQ(Wide::jsonMapper().fromJson(obj(R"({"count": "99999999999999999999"})"))->count, kUMax);
    EXPECT_EQ(Wide::jsonMapper().fromJson(obj(R"({"count": "-5"})"))->count, 0u);
}
