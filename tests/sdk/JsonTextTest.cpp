/*
 * Holds the JSON writers and readers of jsontext and jsonread to what Qt's QJsonDocument does with
 * the same input. The writers must produce the very bytes toJson gives, for parameter objects as
 * well as request and reply envelopes, and the UTF-8 variants must match the QString ones. The
 * readers are fed hand-made texts, and some envelopes from the writers too: the object check must
 * agree with Qt on each text, while the flat and reply readers may turn a text down but must read
 * what they accept as Qt does.
 */
#include "sdk/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Texts that take each escape and each UTF-8 length, and keys whose order differs between
// code units and code points.
const std::vector<QString> kTexts = {
    QString(),
    QStringLiteral("plain"),
    QStringLiteral("引号\"反斜杠\\斜杠/"),
    QStringLiteral("\b\f\n\r\t"),
    QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f) + QChar(0x80) + QChar(0x7ff) + QChar(0x800),
    QStringLiteral("合肥 😀 𠀀 \uffff \ue000"),
    QString(QChar(0xd800)) + QStringLiteral("lone") + QChar(0xdc00),
    QString(QChar(0xdbff)), // a high surrogate at the very end
    QStringLiteral("<script>&amp;</script>"),
    QString(3000, QLatin1Char('x')),
};

TEST(JsonText, ParametersAreWhatQJsonDocumentWrites)
{
    // An empty map gives no bytes at all, whereas QJsonDocument would write a pair of braces for
    // an empty object. That is why it is checked apart from the cases below.
    EXPECT_EQ(jsontext::indentedTextObject({}), QByteArray());
    std::vector<QMap<QString, QString>> cases;
    for (const QString &t : kTexts)
        cases.push_back({{QStringLiteral("k"), t}});
    QMap<QString, QString> keys;
    // By code units 😀 starts with 0xD83D and sorts before U+E000 and U+FFFF; by code point it
    // comes after both. Likewise "a10" sorts before "a2". The empty key and the keys with a quote
    // or a tab test escaping on the key side.
    const QStringList names = {
        "b",      "a",       "a10", "a2",         "B",        "\uffff", QStringLiteral("😀"),
        "\ue000", "city_id", "",    "\"quoted\"", "tab\tkey", "中文"};
    for (const QString &n : names)
        keys.insert(n, n + QStringLiteral("值"));
    cases.push_back(keys);
    for (const auto &params : cases) {
        QJsonObject object;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            object.insert(it.key(), it.value());
        const QByteArray expected = QJsonDocument(object).toJson(QJsonDocument::Indented);
        EXPECT_EQ(jsontext::indentedTextObject(params), expected) << expected.constData();
    }
}

TEST(JsonText, EnvelopesAreWhatQJsonDocumentWrites)
{
    std::vector<jsontext::Envelope> rows;
    // The same text fills all six string fields, so an escape missed in just one of them shows.
    for (const QString &t : kTexts)
        rows.push_back({7, t, t, t, t, t, t, 0});
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    // The uid, 4294967295, is beyond a signed 32-bit range, so it must not pass through an int.
    // The data is itself JSON, whose quotes and newlines have to be escaped again.
    rows.push_back({-2147483647 - 1, "vm.basic.getIndexData", "{\n    \"a\": \"1\"\n}\n", "vm", "test",
                    "session_id=abc", "PendroReqUAID/vm/32", 4294967295LL});
    rows.push_back({2147483647, "m", QString(), QString(), QString(), QString(), QString(), 0});
    for (const jsontext::Envelope &e : rows) {
        // QJsonObject sorts its keys, so the order here does not matter, but the writer has to
        // emit them sorted: cmd, cookie, data, env, id, project, ua, uid.
        const QJsonObject object{
            {"id", e.id},   {"cmd", e.cmd},       {"data", e.data},    {"project", e.project},
            {"env", e.env}, {"cookie", e.cookie}, {"ua", e.userAgent}, {"uid", e.uid},
        };
        const QByteArray expected = QJsonDocument(object).toJson(QJsonDocument::Compact);
        EXPECT_EQ(jsontext::requestEnvelope(e), expected) << expected.constData();
    }
    for (const QString &t : kTexts) {
        const QJsonObject reply{{"id", 42}, {"body", t}};
        EXPECT_EQ(jsontext::replyEnvelope(42, t), QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
}

// Text already in UTF-8 (as the writers make it) gives the envelopes the QString text gives.
TEST(JsonText, Utf8TextMakesTheSameEnvelopes)
{
    for (const QString &t : kTexts) {
        // The text serves as a value and also as its own key, so both sides of an entry go through
        // the UTF-8 route.
        const QByteArray params = jsontext::indentedTextObject({{QStringLiteral("k"), t}, {t, t}});
        jsontext::Envelope e{9, "vm.m", QString::fromUtf8(params), "vm", "test", "c", "ua", 5};
        const QByteArray expected = jsontext::requestEnvelope(e);
        // With data emptied, the parameters can come only from utf8Data.
        e.data.clear();
        // The view does not own its bytes; params has to stay alive and unchanged until the
        // envelope is written.
        e.utf8Data = QByteArrayView(params);
        EXPECT_EQ(jsontext::requestEnvelope(e), expected) << expected.constData();
        QByteArray body;
        // The reply body starts as UTF-8 bytes; the other writer gets the same bytes decoded to a
        // QString, and the two envelopes must not differ.
        jsontext::appendString(body, t);
        EXPECT_EQ(jsontext::replyEnvelopeUtf8(3, body), jsontext::replyEnvelope(3, QString::fromUtf8(body)));
    }
}

} // namespace

#include "sdk/JsonRead.h"

namespace {

// The quick reader says what QJsonDocument says about every kind of text.
TEST(JsonRead, ObjectTextIsJudgedAsQJsonDocumentJudgesIt)
{
    // The object counts as one level and the arrays make up the rest, so nested(1024) is 1024
    // levels deep. That is the deepest Qt's parser accepts, and nested(1025) is one too many.
    auto nested = [](int depth) {
        return QByteArray("{\"a\":") + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
    };
    const std::vector<QByteArray> texts = {
        "{}",
        " {\"a\":\"1\"} ",
        "{\"a\":1,\"a\":2}",
        "[1]",
        "\"x\"",
        "1",
        "null",
        "",
        "   ",
        "{",
        "{\"a\":1,}",
        "{\"a\":01}",
        "{\"a\":NaN}",
        "{\"a\":1e400}",
        "{} {}",
        "{}x",
        "{\"a\":\"\\ud800\"}",
        "\xEF\xBB\xBF{}",
        "{\"a\":\"\x01\"}",
        "{/*c*/}",
        "{\"a\":\"\\u0000\"}",
        nested(1024),
        nested(1025),
        nested(3000),
        QByteArray("{\"k\":\"") + QByteArray(60000, 'v') + "\"}",
    };
    for (const QByteArray &text : texts) {
        // Shortened because some texts run to thousands of bytes.
        SCOPED_TRACE(text.left(40).toStdString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        // The list holds no expected answers; Qt supplies them. "[1]" parses without error but is
        // not an object, so both sides must say false.
        EXPECT_EQ(jsonread::isObjectText(text), error.error == QJsonParseError::NoError && doc.isObject());
    }
}

} // namespace

namespace {

// What the flat reader reads, it reads as QJsonDocument does; the wire's envelopes it reads.
TEST(JsonRead, FlatObjectsReadAsQJsonDocumentReadsThem)
{
    // The flag says whether the flat reader takes the text, not whether it is valid JSON.
    // Booleans, null, fractions, exponents and nested values are refused though Qt reads them, as
    // are repeated keys and keys with escapes. Integers of 18 digits pass, while
    // 9223372036854775807, with 19, is refused even though it fits 64 bits.
    const std::vector<std::pair<QByteArray, bool>> texts = {
        {jsontext::requestEnvelope(
             {-7, "vm.m", "{\n    \"k\": \"引号\\\"\"\n}\n", "vm", "test", "c=1", "UA/1", 42}),
         true},
        {jsontext::replyEnvelope(9, QStringLiteral("{\"code\":0,\"msg\":\"好\\u0001😀\"}")), true},
        {R"( { "a" : "\/\b\f\n\r\t\"\\\u0000\u00e9\u4e2d\ud83d\ude00" , "b" : -0 , "c" : 0 } )", true},
        {"{}", true},
        {R"({"a":"前\n中间\"后 x","b":"\\","c":"x\u00e9"})", true},
        {R"({"big":999999999999999999,"neg":-999999999999999999})", true},
        {R"({"a":1,"a":2})", false},
        {R"({"a\u0062":1})", false},
        {R"({"a":"\ud800"})", false},
        {R"({"a":"\udc00x"})", false},
        {R"({"a":1.5})", false},
        {R"({"a":1e2})", false},
        {R"({"a":01})", false},
        {R"({"a":-})", false},
        {R"({"a":9223372036854775807})", false},
        {R"({"a":true})", false},
        {R"({"a":null})", false},
        {R"({"a":{}})", false},
        {R"({"a":[1]})", false},
        {R"({"a":"x",})", false},
        {R"({"a":"x"} x)", false},
        {"{\"a\":\"\x01\"}", false},
        {R"({"a":"\x"})", false},
        {R"({"a":"unterminated)", false},
        {"\xEF\xBB\xBF{}", false},
        {"[]", false},
        {"", false},
    };
    for (const auto &[text, flatOne] : texts) {
        SCOPED_TRACE(text.toStdString());
        jsonread::FlatObject flat;
        // Fatal, because after a wrong answer the fields below would have nothing meaningful to
        // compare.
        ASSERT_EQ(flat.read(text), flatOne);
        if (!flatOne)
            continue;
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        // Qt's object leads the loop, so a field the flat reader lost turns up as a null pointer.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const jsonread::FlatObject::Field *f = flat.field(it.key().toUtf8().constData());
            ASSERT_NE(f, nullptr) << it.key().toStdString();
            if (it.value().isString())
                EXPECT_EQ(jsonread::FlatObject::text(f), it.value().toString());
            else
                EXPECT_EQ(jsonread::FlatObject::integer(f), it.value().toInteger());
        }
    }
}

} // namespace

namespace {

// A reply's body read in one pass gives what QJsonDocument gives; what it cannot read so,
// it leaves to QJsonDocument.
TEST(JsonRead, ReplyEnvelopesReadAsQJsonDocumentReadsThem)
{
    // Here the object comes on top of depth arrays, one level more than in the earlier helper:
    // nested(1023) is 1024 levels deep. Qt would still read that, but the quick reader leaves it
    // alone.
    auto nested = [](int depth) {
        return QByteArray("{\"code\":0,\"data\":") + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
    };
    // The flag tells whether the quick reader takes the text. At the top level an unknown or
    // repeated key makes it decline, yet a repeated key inside data is accepted and must come out
    // as Qt resolves it. Missing keys are fine, even all three.
    const std::vector<std::pair<QByteArray, bool>> texts = {
        {R"({"code":0,"data":{"city_id":"340100","page":"1"},"msg":""})", true},
        {R"( { "msg" : "好\n\"x\"" , "code" : -7 , "data" : [ 1, "a", null, {"b":[]} ] } )", true},
        {R"({"code":"0","data":null,"msg":"ok"})", true},
        {R"({"code":0,"data":"text","msg":""})", true},
        {R"({"code":0,"data":12,"msg":3})", true},
        {R"({"code":0})", true},
        {"{}", true},
        {R"({"code":0,"data":{"a":"}]\"\\[{","b":{"c":"\u00e9"}},"msg":""})", true},
        {R"({"data":{"x":[{"y":{}}]},"code":1})", true},
        {nested(900), true},
        {nested(1023), false},
        {nested(1024), false},
        {R"({"code":0,"other":1})", false},
        {R"({"code":0,"code":1})", false},
        {R"({"code":0,"data":{"a":}})", false},
        {R"({"code":0,"data":{"a":1,"a":2}})", true},
        {R"({"code":0,"data":{}x})", false},
        {R"({"code":0,"data":nullx})", false},
        {R"({"code":0,"data":true})", false},
        {R"({"code":0,"data":{"a":"\ud800"}})", true},
        {R"({"code":0,"data":{"a":1})", false},
        {"{\"code\":0,\"msg\":\"\xff\"}", false},
        {"{\"code\":0,\"data\":{\"a\":\"\xff\"}}", false},
        {R"({"code":1.5})", false},
        {R"([{"code":0}])", false},
        {"", false},
    };
    for (const auto &[text, quick] : texts) {
        SCOPED_TRACE(text.left(60).toStdString());
        jsonread::ReplyEnvelope reply;
        ASSERT_EQ(jsonread::readReplyEnvelope(text, &reply), quick);
        if (!quick)
            continue;
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(reply.code, object.value("code"));
        EXPECT_EQ(reply.msg, object.value("msg"));
        EXPECT_EQ(reply.data, object.value("data"));
        // Qt gives Undefined for an absent key and Null for a written null. The reader must keep
        // them apart: {"code":0} leaves data Undefined, "data":null makes it Null.
        EXPECT_EQ(reply.data.type(), object.value("data").type());
    }
}

} // namespace
