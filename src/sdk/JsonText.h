#pragma once

#include "sdk/WireStrings.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// JSON text written straight into bytes, without building a QJsonDocument: byte for byte
// what QJsonDocument writes for the same object (its escapes, its key order for text keys,
// its indentation), so both ends read it as before.
namespace jsontext {

// A JSON string: quotes, the escapes \" \\ \b \f \n \r \t and \u00xx for other control
// characters, UTF-8 for the rest; a lone surrogate as \uxxxx.
inline void appendString(QByteArray &out, QStringView s)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const char16_t *const begin = s.utf16();
    const char16_t *const end = begin + s.size();
    // Exact length first, so the text is written into place in one pass.
    qsizetype length = 2;
    for (const char16_t *p = begin; p != end; ++p) {
        const char16_t u = *p;
        if (u < 0x80)
            length +=
                (u >= 0x20 && u != '"' && u != '\\') ? 1
                : (u == '"' || u == '\\' || u == 0x08 || u == 0x0c || u == 0x0a || u == 0x0d || u == 0x09)
                    ? 2
                    : 6;
        else if (u < 0x800)
            length += 2;
        else if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1]))
            length += 4, ++p;
        else if (QChar::isSurrogate(u))
            length += 6;
        else
            length += 3;
    }
    const qsizetype start = out.size();
    out.resize(start + length);
    char *o = out.data() + start;
    *o++ = '"';
    const char16_t *p = begin;
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                *o++ = char(u);
                continue;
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
            *o++ = '\\';
            *o++ = 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                *o++ = kHex[(u >> shift) & 0xf];
        } else {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        }
    }
    *o++ = '"';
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
    out.append("{\n", 2);
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!first)
            out.append(",\n", 2);
        first = false;
        out.append("    ", 4);
        appendString(out, it.key());
        out.append(": ", 2);
        appendString(out, it.value());
    }
    out.append("\n}\n", 3);
    return out;
}

} // namespace jsontext

namespace jsontext {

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
};

inline QByteArray requestEnvelope(const Envelope &e)
{
    QByteArray out;
    out.reserve(96 + e.data.size() + e.cmd.size() + e.cookie.size() + e.userAgent.size());
    char separator = '{';
    auto text = [&](const char *key, QStringView value) {
        out.append(separator);
        separator = ',';
        appendKey(out, key);
        appendString(out, value);
    };
    auto number = [&](const char *key, qint64 value) {
        out.append(separator);
        separator = ',';
        appendKey(out, key);
        out.append(QByteArray::number(value));
    };
    text(wire::kCmd, e.cmd);
    text(wire::kCookie, e.cookie);
    text(wire::kData, e.data);
    text(wire::kEnv, e.env);
    number(wire::kId, e.id);
    text(wire::kProject, e.project);
    text(wire::kUa, e.userAgent);
    number(wire::kUid, e.uid);
    out.append('}');
    return out;
}

// The server's reply to one request: {"body": <text>, "id": <id>}, compact.
inline QByteArray replyEnvelope(qint32 id, QStringView body)
{
    QByteArray out;
    out.reserve(24 + body.size() * 5 / 4);
    out.append('{');
    appendKey(out, wire::kBody);
    appendString(out, body);
    out.append(',');
    appendKey(out, wire::kId);
    out.append(QByteArray::number(id));
    out.append('}');
    return out;
}

} // namespace jsontext
