/*
 * Picks and applies a response's text encoding, checks the form of resume data, and blanks secret
 * values in text meant for the log. Both redaction functions rely on isSecretKey() for what to
 * hide. log() does not redact, so its callers must do that first. The log sink is shared by the
 * whole process and guarded by a lock.
 */
#include "core/http/QVNetworkUtils.h"

#include "core/http/QVBaseRequest.h"
#include "core/util/Hash.h"
#include "platform/Logging.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <mutex>

namespace {
std::mutex g_sinkLock; // "http.log.sink"
std::function<void(const QString &)> g_sink;
const QString kRedacted = QStringLiteral("***");
} // namespace

QString QVNetworkUtils::md5StringFromString(const QString &string)
{
    return Hash::Hash(string).toLower();
}

QString QVNetworkUtils::stringEncodingWithRequest(const QVBaseRequest &request)
{
    const auto response = request.response();
    const QString name = response ? response->textEncodingName() : QString();
    // Building a decoder is the test whether Qt knows the name; the result can go straight to
    // decodedString().
    if (!name.isEmpty() && QStringDecoder(name.toLatin1().constData()).isValid())
        return name;
    return QStringLiteral("UTF-8");
}

QString QVNetworkUtils::decodedString(const QByteArray &data, const QString &encodingName)
{
    QStringDecoder decoder(encodingName.toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(data);
    return decoder.decode(data);
}

bool QVNetworkUtils::validateResumeData(const QByteArray &data)
{
    // Only the form is checked: {} passes, [] does not. Whether the fields fit the request is
    // decided when the download starts.
    if (data.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

bool QVNetworkUtils::isSecretKey(const QString &key)
{
    // The whole key must match, ignoring case. Entries must be lower case because the key is
    // lowered before the lookup.
    static const QSet<QString> keys{
        QStringLiteral("session_token"), QStringLiteral("token"),         QStringLiteral("code"),
        QStringLiteral("access_token"),  QStringLiteral("refresh_token"), QStringLiteral("openid"),
        QStringLiteral("unionid"),       QStringLiteral("secret"),        QStringLiteral("session_id"),
        QStringLiteral("sessionid"),     QStringLiteral("phone"),         QStringLiteral("mobile"),
        QStringLiteral("password"),      QStringLiteral("smscode"),       QStringLiteral("verifycode"),
    };
    return keys.contains(key.toLower());
}

QString QVNetworkUtils::redactedUrl(const QString &url)
{
    QUrl parsed(url);
    if (!parsed.hasQuery())
        return url;
    QUrlQuery query(parsed);
    // Taken in encoded form so that an escaped separator inside a value survives being put back;
    // names are decoded for the check. "token=abc&page=2" becomes "token=***&page=2".
    QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (auto &item : items)
        if (isSecretKey(QUrl::fromPercentEncoding(item.first.toUtf8())))
            item.second = kRedacted;
    query.setQueryItems(items);
    parsed.setQuery(query);
    parsed.setUserInfo({});
    return parsed.toString();
}

QString QVNetworkUtils::redactedArguments(const QVariantMap &arguments)
{
    QStringList pairs;
    // A map holding page 2 and token abc gives "{page = 2; token = ***}"; a nested map has no
    // string form and shows as empty.
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        pairs.append(it.key() + QStringLiteral(" = ") +
                     (isSecretKey(it.key()) ? kRedacted : it.value().toString()));
    return QLatin1Char('{') + pairs.join(QStringLiteral("; ")) + QLatin1Char('}');
}

void QVNetworkUtils::log(const QString &line)
{
    std::function<void(const QString &)> sink;
    {
        // Copied under the lock but called outside it, so a sink may itself call log() or
        // setLogSink() without deadlock. A replaced sink can therefore still receive a line
        // already on its way.
        std::lock_guard<std::mutex> guard(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        sink(line);
    qCDebug(lcHttp).noquote() << line;
}

void QVNetworkUtils::setLogSink(std::function<void(const QString &)> sink)
{
    std::lock_guard<std::mutex> guard(g_sinkLock);
    g_sink = std::move(sink);
}
