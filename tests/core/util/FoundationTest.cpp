/*
 * Pins down how the Foundation helpers print JSON values as text and read text and JSON values as
 * numbers or booleans. Reading takes the longest usable start of a text and gives 0 or false when
 * there is none, so bad input is not an error.
 */
#include "core/util/Foundation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <gtest/gtest.h>

using namespace Foundation;

TEST(Foundation, FormatValuePrintsAsPercentAt)
{
    const QJsonObject o =
        QJsonDocument::fromJson(
            R"({"i":12,"neg":-3,"big":1234567890123456789,"d":2.5,"tenth":0.1,"whole":3.0,"tiny":1e-7,
            "s":"abc","t":true,"f":false,"n":null,"a":[1,"x"],"zero":0})")
            .object();
    // An absent key prints (null) while a JSON null prints <null>. The big value lies above 2^53,
    // so it keeps its last digits only if it is not passed through a double.
    const struct {
        const char *key;
        const char *expected;
    } rows[] = {
        {"i", "12"},         {"neg", "-3"},    {"big", "1234567890123456789"},
        {"d", "2.5"},        {"tenth", "0.1"}, {"whole", "3"},
        {"tiny", "1e-07"},   {"s", "abc"},     {"t", "1"},
        {"f", "0"},          {"n", "<null>"},  {"missing", "(null)"},
        {"a", R"([1,"x"])"}, {"zero", "0"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(formatValue(o.value(r.key)), QString::fromUtf8(r.expected)) << r.key;
    EXPECT_EQ(formatValue(QJsonValue(1.0 / 3)), "0.3333333333333333");
}

TEST(Foundation, TextReadsAsNumberLikeFoundation)
{
    // The three readers can disagree on one text: "1e3" is 1 as an integer, which stops at the e,
    // but 1000 as a double. " .5" is false although its double is 0.5, and "yes" is true although
    // both numbers are 0.
    const struct {
        const char *text;
        qint64 integer;
        double real;
        bool boolean;
    } rows[] = {
        {"42", 42, 42, true},        {"  -17abc", -17, -17, true},
        {"+8", 8, 8, true},          {"3.9", 3, 3.9, true},
        {"abc", 0, 0, false},        {"", 0, 0, false},
        {" .5", 0, 0.5, false},      {"1e3", 1, 1000, true},
        {"2e", 2, 2, true},          {"0012", 12, 12, true},
        {"yes", 0, 0, true},         {"- 5", 0, 0, false},
        {"\t\n7", 7, 7, true},       {"00", 0, 0, false},
        {"1.5e-2x", 1, 0.015, true}, {"99999999999999999999", LLONG_MAX, 1e20, true},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(integerValue(r.text), r.integer) << r.text;
        EXPECT_DOUBLE_EQ(doubleValue(r.text), r.real) << r.text;
        EXPECT_EQ(boolValue(r.text), r.boolean) << r.text;
    }
    // Values out of range stop at the nearest limit instead of wrapping round.
    EXPECT_EQ(intValue("3000000000"), INT_MAX);
    EXPECT_EQ(intValue("-3000000000"), INT_MIN);
    EXPECT_FLOAT_EQ(floatValue("19.9"), 19.9f);

    // Fractions are cut towards zero, so -7.9 gives -7 and not -8.
    EXPECT_EQ(intValueOf(QJsonValue(7.9)), 7);
    EXPECT_EQ(intValueOf(QJsonValue(-7.9)), -7);
    EXPECT_EQ(intValueOf(QJsonValue("12x")), 12);
    EXPECT_EQ(intValueOf(QJsonValue(true)), 1);
    EXPECT_EQ(intValueOf(QJsonValue(QJsonValue::Null)), 0);
    EXPECT_EQ(intValueOf(QJsonValue(1e12)), INT_MAX);
    EXPECT_DOUBLE_EQ(doubleValueOf(QJsonValue("2.25")), 2.25);
    EXPECT_TRUE(boolValueOf(QJsonValue("true")));
    EXPECT_FALSE(boolValueOf(QJsonValue(0)));
}
