/*
 * Checks the MD5 text that Hash gives for a string, and the JSONConvert calls that turn values
 * into JSON text or bytes and back. Only arrays and objects count as JSON documents; other input
 * gives an empty optional.
 */
#include "core/util/Hash.h"
#include "core/util/JSONConvert.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(Hash, LowerCaseMd5OfAllUtf8Bytes)
{
    EXPECT_EQ(Hash::Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hash::Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hash::Hash(QString::fromUtf8("体育")), "b0dc2f50672971ce20ffc144c520476f");
    // Bytes after an embedded zero count: "a\0b" is not "a".
    const QString withZero = QString("a") + QChar(0) + QString("b");
    EXPECT_EQ(Hash::Hash(withZero), "70350f6027bce3713f6b76473084309b");
    EXPECT_NE(Hash::Hash(withZero), Hash::Hash("a"));
}

TEST(JSONConvert, ConvertsBetweenValuesTextAndBytes)
{
    using namespace JSONConvert;
    // The "-" given to value_or equals none of the expected texts, so an empty optional fails the
    // comparison instead of being read.
    const QVariantMap dict{{"a", 1}, {"b", QVariantList{1, "x"}}};
    EXPECT_EQ(qv_JSONString(dict).value_or("-"), R"({"a":1,"b":[1,"x"]})");
    EXPECT_EQ(qv_JSONData(QJsonArray{1, 2}).value_or("-"), "[1,2]");
    // A string is taken as finished text: its UTF-8 bytes come back without added quotes.
    EXPECT_EQ(qv_JSONData(QString("体")).value_or("-"), QString("体").toUtf8());
    EXPECT_EQ(qv_JSONString(QByteArray("raw")).value_or("-"), "raw");
    EXPECT_FALSE(qv_JSONData(42).has_value()); // a bare number is no JSON document
    EXPECT_FALSE(qv_JSONData(QVariant()).has_value());

    const auto arr = qv_JSONObject(QString("[1, 2]"));
    ASSERT_TRUE(arr && arr->isArray());
    EXPECT_EQ(arr->toArray().size(), 2);
    const auto obj = qv_JSONObject(QVariant::fromValue(QJsonObject{{"k", "v"}}));
    ASSERT_TRUE(obj && obj->isObject());
    EXPECT_FALSE(qv_JSONObject(QString("not json")).has_value());
    EXPECT_FALSE(qv_JSONObject(QByteArray()).has_value());
    // Valid JSON, but neither an array nor an object.
    EXPECT_FALSE(qv_JSONObject(QString("12")).has_value());
    EXPECT_FALSE(qv_JSONObject(3.5).has_value());
}
