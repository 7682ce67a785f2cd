#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QVarLengthArray>
#include <QtGlobal>
#include <cmath>
#include <cstring>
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

// A flat object of texts and whole numbers (the wire's own envelopes), read in one pass
// without a document: texts that need no unescaping stay where they are. read() is false
// for anything else (nesting, other values or numbers, a key twice, an escaped key, a lone
// surrogate, bad syntax): the caller then reads the text the long way, so every answer
// stays that of the long way.
class FlatObject {
public:
    struct Field {
        QByteArrayView key;
        QByteArrayView text;  // UTF-8, unescaped
        QByteArray unescaped; // holds text when it had escapes
        qint64 number = 0;
        bool isText = false;
        QByteArrayView raw; // rawKey's object, array or null, as it stands in the text
    };

    // With rawKey, that key may also hold an object, an array or null, taken whole and
    // unread (the caller reads it).
    bool read(QByteArrayView json, const char *rawKey = nullptr)
    {
        m_fields.clear();
        p = json.data();
        end = p + json.size();
        skipSpace();
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return atEnd();
        for (;;) {
            Field f;
            if (!readPlainKey(&f.key))
                return false;
            for (const Field &other : m_fields)
                if (other.key == f.key)
                    return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (p != end && *p == '"') {
                f.isText = true;
                if (!readText(&f))
                    return false;
            } else if (rawKey && p != end && (*p == '{' || *p == '[' || *p == 'n') &&
                       f.key == QByteArrayView(rawKey)) {
                if (!readRaw(&f.raw))
                    return false;
            } else if (!readInteger(&f.number)) {
                return false;
            }
            m_fields.push_back(std::move(f));
            skipSpace();
            if (take('}'))
                return atEnd();
            if (!take(','))
                return false;
            skipSpace();
        }
    }

    const Field *field(const char *key) const
    {
        for (const Field &f : m_fields)
            if (f.key == QByteArrayView(key))
                return &f;
        return nullptr;
    }
    static QString text(const Field *f) { return f && f->isText ? QString::fromUtf8(f->text) : QString(); }
    qsizetype size() const { return m_fields.size(); }
    static qint64 integer(const Field *f) { return f && !f->isText ? f->number : 0; }

private:
    bool take(char c)
    {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }
    void skipSpace()
    {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    bool atEnd()
    {
        skipSpace();
        return p == end;
    }
    bool readPlainKey(QByteArrayView *key)
    {
        if (!take('"'))
            return false;
        const char *start = p;
        while (p != end && *p != '"') {
            if (*p == '\\' || uchar(*p) < 0x20)
                return false;
            ++p;
        }
        if (p == end)
            return false;
        *key = QByteArrayView(start, p - start);
        ++p;
        return true;
    }
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    bool readHex4(char32_t *out)
    {
        if (end - p < 4)
            return false;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p[i]);
            if (d < 0)
                return false;
            v = v << 4 | char32_t(d);
        }
        p += 4;
        *out = v;
        return true;
    }
    bool readText(Field *f)
    {
        ++p; // the opening quote
        const char *start = p;
        while (p != end && *p != '"' && *p != '\\') {
            if (uchar(*p) < 0x20)
                return false;
            ++p;
        }
        if (p == end)
            return false;
        if (*p == '"') {
            f->text = QByteArrayView(start, p - start);
            ++p;
            return true;
        }
        // Unescaped text is never longer than its escaped form: written into place, the
        // runs between escapes copied whole.
        QByteArray &out = f->unescaped;
        out.resize(end - start);
        char *const first = out.data();
        char *o = first;
        std::memcpy(o, start, size_t(p - start));
        o += p - start;
        while (p != end && *p != '"') {
            if (*p != '\\') {
                const char *run = p;
                while (p != end && *p != '"' && *p != '\\') {
                    if (uchar(*p) < 0x20)
                        return false;
                    ++p;
                }
                std::memcpy(o, run, size_t(p - run));
                o += p - run;
                continue;
            }
            if (++p == end)
                return false;
            switch (*p++) {
            case '"':
                *o++ = '"';
                break;
            case '\\':
                *o++ = '\\';
                break;
            case '/':
                *o++ = '/';
                break;
            case 'b':
                *o++ = '\b';
                break;
            case 'f':
                *o++ = '\f';
                break;
            case 'n':
                *o++ = '\n';
                break;
            case 'r':
                *o++ = '\r';
                break;
            case 't':
                *o++ = '\t';
                break;
            case 'u': {
                char32_t u = 0;
                if (!readHex4(&u))
                    return false;
                if (u >= 0xdc00 && u <= 0xdfff)
                    return false;
                if (u >= 0xd800 && u <= 0xdbff) {
                    char32_t low = 0;
                    if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                        return false;
                    p += 2;
                    if (!readHex4(&low) || low < 0xdc00 || low > 0xdfff)
                        return false;
                    u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
                }
                o = writeUtf8(o, u);
                break;
            }
            default:
                return false;
            }
        }
        if (p == end)
            return false;
        ++p;
        out.truncate(o - first);
        f->text = QByteArrayView(out);
        return true;
    }
    // An escape \uXXXX (six bytes, twelve for a pair) is longer than the UTF-8 it stands for.
    static char *writeUtf8(char *o, char32_t u)
    {
        if (u < 0x80) {
            *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xc0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (u < 0x10000) {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        } else {
            *o++ = char(0xf0 | (u >> 18));
            *o++ = char(0x80 | ((u >> 12) & 0x3f));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        }
        return o;
    }
    // null, or an object or array up to its matching bracket (strings skipped whole); its
    // syntax is left to its reader. Nesting near Qt's limit is refused: nested here one
    // deeper, Qt would refuse the whole text.
    bool readRaw(QByteArrayView *raw)
    {
        constexpr int kMaxRawDepth = kMaxDepth - 24;
        const char *const start = p;
        if (*p == 'n') {
            if (end - p < 4 || std::memcmp(p, "null", 4) != 0)
                return false;
            p += 4;
            *raw = QByteArrayView(start, p - start);
            return true;
        }
        int depth = 0;
        while (p != end) {
            const char c = *p++;
            if (c == '"') {
                while (p != end && *p != '"') {
                    if (*p == '\\' && ++p == end)
                        return false;
                    ++p;
                }
                if (p == end)
                    return false;
                ++p;
            } else if (c == '{' || c == '[') {
                if (++depth > kMaxRawDepth)
                    return false;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                *raw = QByteArrayView(start, p - start);
                return true;
            }
        }
        return false;
    }
    // -?(0|[1-9][0-9]*) within 64 bits; fractions, exponents and larger numbers go the long way.
    bool readInteger(qint64 *out)
    {
        const bool minus = take('-');
        if (p == end || *p < '0' || *p > '9')
            return false;
        if (*p == '0' && p + 1 != end && p[1] >= '0' && p[1] <= '9')
            return false;
        quint64 v = 0;
        int digits = 0;
        while (p != end && *p >= '0' && *p <= '9') {
            if (++digits > 18)
                return false;
            v = v * 10 + quint64(*p++ - '0');
        }
        if (p != end && (*p == '.' || *p == 'e' || *p == 'E'))
            return false;
        *out = minus ? -qint64(v) : qint64(v);
        return true;
    }

    QVarLengthArray<Field, 10> m_fields;
    const char *p = nullptr;
    const char *end = nullptr;
};

// A reply's body {"code", "data", "msg"} (each may be missing) read without a document for
// the envelope itself: code and msg as the flat reader reads them, data as text, a number,
// null, or an object or array read by QJsonDocument alone. Values missing are undefined,
// as QJsonObject::value gives them. False for anything else (another key, a key twice,
// text that is no UTF-8, bad syntax ...): the caller then reads the text with
// QJsonDocument, so every answer stays its answer.
struct ReplyEnvelope {
    QJsonValue code{QJsonValue::Undefined};
    QJsonValue data{QJsonValue::Undefined};
    QJsonValue msg{QJsonValue::Undefined};
};

inline bool readReplyEnvelope(const QByteArray &text, ReplyEnvelope *out)
{
    FlatObject flat;
    if (!flat.read(text, "data"))
        return false;
    auto scalar = [](const FlatObject::Field *f, QJsonValue *v) {
        if (!f)
            return true;
        if (f->isText) {
            if (!f->text.isValidUtf8())
                return false;
            *v = QString::fromUtf8(f->text);
        } else {
            *v = f->number;
        }
        return true;
    };
    const FlatObject::Field *code = flat.field("code");
    const FlatObject::Field *data = flat.field("data");
    const FlatObject::Field *msg = flat.field("msg");
    if (flat.size() != (code != nullptr) + (data != nullptr) + (msg != nullptr))
        return false;
    if (!scalar(code, &out->code) || !scalar(msg, &out->msg))
        return false;
    if (!data || data->raw.isNull())
        return scalar(data, &out->data);
    if (data->raw == QByteArrayView("null")) {
        out->data = QJsonValue::Null;
        return true;
    }
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(data->raw.data(), data->raw.size()), &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    out->data = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    return true;
}

} // namespace jsonread
