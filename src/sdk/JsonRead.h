#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

// Reading the wire's small JSON texts quickly. RapidJSON accepts less than QJsonDocument
// (no lone surrogate escapes, no byte-order mark, numbers within range), never more, so
// what it refuses is handed to QJsonDocument and every answer stays QJsonDocument's.
namespace jsonread {

// Qt refuses objects and arrays nested deeper than this.
constexpr int kMaxDepth = 1024;

// True when the text is one JSON object, as QJsonDocument reads it.
inline bool isObjectText(const QByteArray &text)
{
    struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
        int depth = 0;
        bool rootIsObject = false;
        bool seenRoot = false;
        bool Default()
        {
            if (!seenRoot)
                seenRoot = true; // a bare value as the root
            return true;
        }
        bool StartObject()
        {
            if (!seenRoot)
                rootIsObject = seenRoot = true;
            return ++depth <= kMaxDepth;
        }
        bool EndObject(rapidjson::SizeType)
        {
            --depth;
            return true;
        }
        bool StartArray()
        {
            seenRoot = true;
            return ++depth <= kMaxDepth;
        }
        bool EndArray(rapidjson::SizeType)
        {
            --depth;
            return true;
        }
    } handler;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.constData(), size_t(text.size()));
    if (!reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler).IsError())
        return handler.rootIsObject;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}

// A document whose first few kilobytes live on the stack: the wire's texts are small, and
// RapidJSON would otherwise take a 64 KiB block from the heap for each.
class SmallDocument {
public:
    SmallDocument() : m_values(m_valueBuffer, sizeof m_valueBuffer), m_doc(&m_values) {}
    SmallDocument(const SmallDocument &) = delete;
    SmallDocument &operator=(const SmallDocument &) = delete;
    rapidjson::Document &doc() { return m_doc; }

private:
    char m_valueBuffer[4096];
    rapidjson::MemoryPoolAllocator<> m_values;
    rapidjson::Document m_doc;
};

// A parsed object, or false (then the caller reads the text with QJsonDocument).
inline bool parseObject(const QByteArray &text, rapidjson::Document *doc)
{
    doc->Parse<rapidjson::kParseIterativeFlag>(text.constData(), size_t(text.size()));
    return !doc->HasParseError() && doc->IsObject();
}

inline const rapidjson::Value *member(const rapidjson::Value &object, const char *key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// QJsonValue::toString(): the text of a string, "" for anything else.
inline QString text(const rapidjson::Value *v)
{
    if (!v || !v->IsString())
        return QString();
    return QString::fromUtf8(v->GetString(), qsizetype(v->GetStringLength()));
}

// QJsonValue::toInteger(): a whole number within 64 bits, 0 for anything else.
inline qint64 integer(const rapidjson::Value *v)
{
    if (!v || !v->IsNumber())
        return 0;
    if (v->IsInt64())
        return v->GetInt64();
    const double d = v->GetDouble();
    if (std::trunc(d) != d || !(std::fabs(d) < 9223372036854775808.0))
        return 0;
    return qint64(d);
}

} // namespace jsonread
