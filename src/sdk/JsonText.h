#pragma once

#include "sdk/WireStrings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

// JSON text written straight into bytes, without building a QJsonDocument: byte for byte
// what QJsonDocument writes for the same object (its escapes, its key order for text keys,
// its indentation), so both ends read it as before.
namespace jsontext {

// An ASCII code inside a JSON string: as it is, or one of the escapes \" \\ \b \f \n \r \t,
// or \u00xx for the other control characters.
constexpr int asciiLength(unsigned u)
{
    return (u >= 0x20 && u != '"' && u != '\\')                                                       ? 1
           : (u == '"' || u == '\\' || u == 0x08 || u == 0x0c || u == 0x0a || u == 0x0d || u == 0x09) ? 2
                                                                                                      : 6;
}

inline char *writeAscii(char *o, unsigned u)
{
    static constexpr char kHex[] = "0123456789abcdef";
    if (u >= 0x20 && u != '"' && u != '\\') {
        *o++ = char(u);
        return o;
    }
    *o++ = '\\';
    switch (u) {
    case '"':
        *o++ = '"';
        break;
    case '\\':
        *o++ = '\\';
        break;
    case 0x08:
        *o++ = 'b';
        break;
    case 0x0c:
        *o++ = 'f';
        break;
    case 0x0a:
        *o++ = 'n';
        break;
    case 0x0d:
        *o++ = 'r';
        break;
    case 0x09:
        *o++ = 't';
        break;
    default:
        *o++ = 'u';
        *o++ = '0';
        *o++ = '0';
        *o++ = kHex[u >> 4];
        *o++ = kHex[u & 0xf];
    }
    return o;
}

// Compact JSON written straight into the spare room of a byte array (grown as needed, cut
// to what was written when the writer goes), as QJsonDocument's compact text writes it:
// objects in their key order. Quoted, the text goes in as the content of a JSON string (its
// quotes and backslashes escaped), as a reply's body sits in the reply: one pass instead of
// the text and then its escaped copy.
class CompactWriter {
public:
    CompactWriter(QByteArray &out, bool quoted) : m_out(out), m_used(out.size()), m_quoted(quoted) {}
    ~CompactWriter() { m_out.resize(m_used); }
    CompactWriter(const CompactWriter &) = delete;
    CompactWriter &operator=(const CompactWriter &) = delete;

    // ASCII without quotes or backslashes (punctuation, literals, digits): the same either way.
    void plain(const char *s, qsizetype n)
    {
        std::memcpy(room(n), s, size_t(n));
        m_used += n;
    }
    void plain(char c)
    {
        *room(1) = c;
        ++m_used;
    }
    // Bytes as they are: for text already written as JSON, into a writer that is not quoted.
    void raw(QByteArrayView bytes) { plain(bytes.data(), bytes.size()); }
    void key(const char *plainKey)
    {
        quote();
        plain(plainKey, qsizetype(qstrlen(plainKey)));
        quote();
        plain(':');
    }
    void number(qint64 n)
    {
        char *const o = room(24);
        m_used += std::to_chars(o, o + 24, n).ptr - o;
    }
    void string(QStringView s)
    {
        // At most seven bytes a code unit: a control character's \u00xx, escaped again when quoted.
        char *const start = room(7 * s.size() + 4);
        char *o = quoteAt(start);
        const char16_t *p = s.utf16();
        const char16_t *const end = p + s.size();
        while (p != end) {
            const char16_t u = *p++;
            if (u < 0x80) {
                if (u >= 0x20 && u != '"' && u != '\\') {
                    *o++ = char(u);
                } else {
                    char escape[6];
                    o = escaped(o, escape, writeAscii(escape, u));
                }
            } else if (u < 0x800) {
                *o++ = char(0xc0 | (u >> 6));
                *o++ = char(0x80 | (u & 0x3f));
            } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
                const char32_t c = QChar::surrogateToUcs4(u, *p++);
                *o++ = char(0xf0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3f));
                *o++ = char(0x80 | ((c >> 6) & 0x3f));
                *o++ = char(0x80 | (c & 0x3f));
            } else if (QChar::isSurrogate(u)) {
                static constexpr char kHex[] = "0123456789abcdef";
                char escape[6] = {
                    '\\', 'u', kHex[u >> 12], kHex[(u >> 8) & 0xf], kHex[(u >> 4) & 0xf], kHex[u & 0xf]};
                o = escaped(o, escape, escape + 6);
            } else {
                *o++ = char(0xe0 | (u >> 12));
                *o++ = char(0x80 | ((u >> 6) & 0x3f));
                *o++ = char(0x80 | (u & 0x3f));
            }
        }
        o = quoteAt(o);
        m_used += o - start;
    }
    // Text already in UTF-8 that QString would give back unchanged (as these writers make
    // it: lone surrogates escaped): its bytes as they are, ASCII escaped as above.
    void utf8String(QByteArrayView s)
    {
        char *const start = room(7 * s.size() + 4);
        char *o = quoteAt(start);
        for (const char c : s) {
            const uchar u = uchar(c);
            if (u >= 0x80 || (u >= 0x20 && u != '"' && u != '\\')) {
                *o++ = c;
            } else {
                char escape[6];
                o = escaped(o, escape, writeAscii(escape, u));
            }
        }
        o = quoteAt(o);
        m_used += o - start;
    }
    void value(const QJsonValue &v)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            plain("null", 4);
            return;
        case QJsonValue::Bool:
            v.toBool() ? plain("true", 4) : plain("false", 5);
            return;
        case QJsonValue::String:
            string(v.toString());
            return;
        case QJsonValue::Double: {
            // Whole numbers are kept as integers; other numbers in the writer's own form.
            const qint64 n = v.toInteger(0);
            if (n != 0 || v.toInteger(1) == 0) {
                number(n);
            } else {
                const QByteArray one = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
                plain(one.constData() + 1, one.size() - 2);
            }
            return;
        }
        case QJsonValue::Array: {
            plain('[');
            bool first = true;
            for (const QJsonValue &item : v.toArray()) {
                if (!first)
                    plain(',');
                first = false;
                value(item);
            }
            plain(']');
            return;
        }
        case QJsonValue::Object: {
            plain('{');
            const QJsonObject object = v.toObject();
            bool first = true;
            for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
                if (!first)
                    plain(',');
                first = false;
                string(it.key());
                plain(':');
                // A text member read in place, without a QJsonValue of its own.
                if (const QJsonValueConstRef member = it.value(); member.isString())
                    string(member.toString());
                else
                    value(member);
            }
            plain('}');
            return;
        }
        }
    }

private:
    char *room(qsizetype n)
    {
        if (m_out.size() - m_used < n)
            m_out.resize(std::max(m_used + n, m_out.size() * 2 + 64));
        return m_out.data() + m_used;
    }
    void quote() { m_quoted ? plain("\\\"", 2) : plain('"'); }
    char *quoteAt(char *o) const
    {
        if (m_quoted)
            *o++ = '\\';
        *o++ = '"';
        return o;
    }
    // An escape as it is, or with its backslash and quote escaped again when quoted.
    char *escaped(char *o, const char *from, const char *to) const
    {
        for (; from != to; ++from) {
            if (m_quoted && (*from == '"' || *from == '\\'))
                *o++ = '\\';
            *o++ = *from;
        }
        return o;
    }

    QByteArray &m_out;
    qsizetype m_used;
    bool m_quoted;
};

// A JSON string: quotes, the escapes above for ASCII, UTF-8 for the rest; a lone surrogate
// as \uxxxx.
inline void appendString(QByteArray &out, QStringView s)
{
    CompactWriter(out, false).string(s);
}

// The same for text already in UTF-8 that QString would give back unchanged (as this
// file's writers make it: lone surrogates escaped): its bytes as they are, the escapes above.
inline void appendUtf8String(QByteArray &out, QByteArrayView s)
{
    CompactWriter(out, false).utf8String(s);
}

inline void appendKey(QByteArray &out, const char *key)
{
    out.append('"');
    out.append(key);
    out.append("\":", 2);
}

// An object of text values as QJsonDocument's indented form ("" for none): one entry a
// line, four spaces in, a line break at the end.
inline QByteArray indentedTextObject(const QMap<QString, QString> &values)
{
    if (values.isEmpty())
        return QByteArray();
    QByteArray out;
    out.reserve(16 + values.size() * 32);
    {
        CompactWriter w(out, false); // cuts out to length as it goes
        w.plain("{\n", 2);
        bool first = true;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!first)
                w.plain(",\n", 2);
            first = false;
            w.plain("    ", 4);
            w.string(it.key());
            w.plain(": ", 2);
            w.string(it.value());
        }
        w.plain("\n}\n", 3);
    }
    return out;
}

} // namespace jsontext

namespace jsontext {

// A value as QJsonDocument's compact text writes it (objects in their key order).
inline void appendCompact(QByteArray &out, const QJsonValue &v)
{
    CompactWriter(out, false).value(v);
}

// The request channel's envelope, compact, in QJsonDocument's key order.
struct Envelope {
    qint32 id = 0;
    QString cmd;
    QString data;
    QString project;
    QString env;
    QString cookie;
    QString userAgent;
    qint64 uid = 0;
    std::optional<QByteArrayView> utf8Data; // UTF-8 written instead of data when set
};

inline void appendNumber(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, qsizetype(end - digits));
}

// What an envelope holds besides its id, method and data: the same from one request to the
// next while the configuration stays, so it can be written once for many.
struct EnvelopeParts {
    QByteArray afterCmd;  // ,"cookie":...,"data":
    QByteArray afterData; // ,"env":...,"id":
    QByteArray afterId;   // ,"project":...,"ua":...,"uid":...}
};

inline EnvelopeParts envelopeParts(const Envelope &e)
{
    EnvelopeParts p;
    p.afterCmd.append(',');
    appendKey(p.afterCmd, wire::kCookie);
    appendString(p.afterCmd, e.cookie);
    p.afterCmd.append(',');
    appendKey(p.afterCmd, wire::kData);
    p.afterData.append(',');
    appendKey(p.afterData, wire::kEnv);
    appendString(p.afterData, e.env);
    p.afterData.append(',');
    appendKey(p.afterData, wire::kId);
    p.afterId.append(',');
    appendKey(p.afterId, wire::kProject);
    appendString(p.afterId, e.project);
    p.afterId.append(',');
    appendKey(p.afterId, wire::kUa);
    appendString(p.afterId, e.userAgent);
    p.afterId.append(',');
    appendKey(p.afterId, wire::kUid);
    appendNumber(p.afterId, e.uid);
    p.afterId.append('}');
    return p;
}

// The envelope of id, cmd and data (e's utf8Data when set) with parts written before.
inline QByteArray requestEnvelope(const Envelope &e, const EnvelopeParts &parts)
{
    QByteArray out;
    out.reserve(32 + (e.utf8Data ? e.utf8Data->size() * 9 / 8 : e.data.size() * 5 / 4) + e.cmd.size() +
                parts.afterCmd.size() + parts.afterData.size() + parts.afterId.size());
    {
        CompactWriter w(out, false);
        w.plain('{');
        w.key(wire::kCmd);
        w.string(e.cmd);
        w.raw(parts.afterCmd);
        if (e.utf8Data)
            w.utf8String(*e.utf8Data);
        else
            w.string(e.data);
        w.raw(parts.afterData);
        w.number(e.id);
        w.raw(parts.afterId);
    }
    // The packet waits for its reply: not with the room its longest escapes might have needed.
    if (out.capacity() > 2 * out.size() + 256)
        out.squeeze();
    return out;
}

inline QByteArray requestEnvelope(const Envelope &e)
{
    return requestEnvelope(e, envelopeParts(e));
}

// The server's reply to one request: {"body": <text>, "id": <id>}, compact.
template <typename WriteBody>
QByteArray replyEnvelopeWith(qint32 id, qsizetype bodyBytes, WriteBody writeBody)
{
    QByteArray out;
    out.reserve(24 + bodyBytes);
    out.append('{');
    appendKey(out, wire::kBody);
    writeBody(out);
    out.append(',');
    appendKey(out, wire::kId);
    appendNumber(out, id);
    out.append('}');
    return out;
}

inline QByteArray replyEnvelope(qint32 id, QStringView body)
{
    return replyEnvelopeWith(id, body.size() * 5 / 4, [body](QByteArray &out) { appendString(out, body); });
}

// The same for a body this file's writers made in UTF-8.
inline QByteArray replyEnvelopeUtf8(qint32 id, QByteArrayView body)
{
    return replyEnvelopeWith(id, body.size() * 9 / 8,
                             [body](QByteArray &out) { appendUtf8String(out, body); });
}

} // namespace jsontext
