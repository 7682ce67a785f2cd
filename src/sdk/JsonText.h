#pragma once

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
    out.append('"');
    const char16_t *p = s.utf16();
    const char16_t *const end = p + s.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                out.append(char(u));
                continue;
            }
            out.append('\\');
            switch (u) {
            case '"':
                out.append('"');
                break;
            case '\\':
                out.append('\\');
                break;
            case 0x08:
                out.append('b');
                break;
            case 0x0c:
                out.append('f');
                break;
            case 0x0a:
                out.append('n');
                break;
            case 0x0d:
                out.append('r');
                break;
            case 0x09:
                out.append('t');
                break;
            default:
                out.append("u00", 3);
                out.append(kHex[u >> 4]);
                out.append(kHex[u & 0xf]);
            }
        } else if (u < 0x800) {
            out.append(char(0xc0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3f)));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            out.append(char(0xf0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3f)));
            out.append(char(0x80 | ((c >> 6) & 0x3f)));
            out.append(char(0x80 | (c & 0x3f)));
        } else if (QChar::isSurrogate(u)) {
            out.append("\\u", 2);
            for (int shift = 12; shift >= 0; shift -= 4)
                out.append(kHex[(u >> shift) & 0xf]);
        } else {
            out.append(char(0xe0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3f)));
            out.append(char(0x80 | (u & 0x3f)));
        }
    }
    out.append('"');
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
    out.append('{');
    appendKey(out, "cmd");
    appendString(out, e.cmd);
    out.append(',');
    appendKey(out, "cookie");
    appendString(out, e.cookie);
    out.append(',');
    appendKey(out, "data");
    appendString(out, e.data);
    out.append(',');
    appendKey(out, "env");
    appendString(out, e.env);
    out.append(',');
    appendKey(out, "id");
    out.append(QByteArray::number(e.id));
    out.append(',');
    appendKey(out, "project");
    appendString(out, e.project);
    out.append(',');
    appendKey(out, "ua");
    appendString(out, e.userAgent);
    out.append(',');
    appendKey(out, "uid");
    out.append(QByteArray::number(e.uid));
    out.append('}');
    return out;
}

// The server's reply to one request: {"body": <text>, "id": <id>}, compact.
inline QByteArray replyEnvelope(qint32 id, QStringView body)
{
    QByteArray out;
    out.reserve(24 + body.size() * 5 / 4);
    out.append('{');
    appendKey(out, "body");
    appendString(out, body);
    out.append(',');
    appendKey(out, "id");
    out.append(QByteArray::number(id));
    out.append('}');
    return out;
}

} // namespace jsontext
