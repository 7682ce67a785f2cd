/*
 * Builds transfer requests from a method, a URL string and arguments. Both public builders start
 * at baseRequest, which checks the URL and copies timeout, cellular flag and headers from the
 * serializer. requestWithMethod then either extends the URL's query or calls the virtual
 * encodeBody, the step the JSON subclass replaces. The multipart builder writes the body itself
 * and skips encodeBody. Configured headers go in first, so encodeBody fills in a Content-Type only
 * where none was set.
 */
#include "core/http/QVRequestSerializer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace {

// Flattens one value into pairs by calling itself with a longer key until it reaches a plain
// value. {"a": {"b": [1, 2]}} builds the key a[b][] twice and ends as a%5Bb%5D%5B%5D=1 and
// a%5Bb%5D%5B%5D=2. An empty map or list adds no pair.
void appendPairs(QStringList &pairs, const QString &key, const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            appendPairs(pairs, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
        return;
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        for (const QVariant &item : value.toList())
            appendPairs(pairs, key + QStringLiteral("[]"), item);
        return;
    }
    QString text;
    // Booleans become 1 and 0, where toString would give "true" and "false". A null leaves the
    // text empty, so its pair reads "key=".
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    else if (!value.isNull())
        text = value.toString();
    // Escaping is done once, on the complete key, so the brackets are escaped too and a "&" or "="
    // inside a value cannot split the pair.
    pairs.append(QVRequestSerializer::percentEscapedString(key) + QLatin1Char('=') +
                 QVRequestSerializer::percentEscapedString(text));
}

} // namespace

QString QVRequestSerializer::percentEscapedString(const QString &text)
{
    // The query's allowed characters less the delimiters ":#[]@!$&'()*+,;=": letters,
    // digits and "-._~/?" stay, everything else is escaped from its UTF-8 bytes.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("/?"));
}

QString QVRequestSerializer::queryStringFromParameters(const QVariantMap &parameters)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        appendPairs(pairs, it.key(), it.value());
    return pairs.join(QLatin1Char('&'));
}

bool QVRequestSerializer::encodesParametersInURI(const QByteArray &method)
{
    // The comparison is case-sensitive: "get" does not match, so its arguments would go into the
    // body.
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

std::optional<QVHttpTransferRequest> QVRequestSerializer::baseRequest(const QByteArray &method,
                                                                      const QString &urlString,
                                                                      QVNetworkError *error) const
{
    const QUrl url(urlString, QUrl::StrictMode);
    // Strict parsing refuses malformed text instead of repairing it. The scheme test turns away
    // relative URLs, which parse as valid: "host/path" has none.
    if (urlString.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        if (error)
            *error = QVNetworkError::url(QVNetworkError::BadURL, QStringLiteral("bad URL"));
        return std::nullopt;
    }
    QVHttpTransferRequest request;
    request.method = method;
    request.url = url;
    request.timeoutInterval = timeoutInterval;
    request.allowsCellularAccess = allowsCellularAccess;
    for (auto it = headerFields.cbegin(); it != headerFields.cend(); ++it)
        request.setHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

std::optional<QVHttpTransferRequest>
QVRequestSerializer::requestWithMethod(const QByteArray &method, const QString &urlString,
                                       const std::optional<QVariantMap> &parameters,
                                       QVNetworkError *error) const
{
    std::optional<QVHttpTransferRequest> request = baseRequest(method, urlString, error);
    // Absent arguments leave the request without an added query, body or Content-Type. A map that
    // is present but empty goes on: for POST it still sets the Content-Type, with an empty form
    // body or "{}" in the JSON subclass.
    if (!request || !parameters)
        return request;
    if (encodesParametersInURI(method)) {
        const QString query = queryStringFromParameters(*parameters);
        if (!query.isEmpty()) {
            QString text = request->url.toString(QUrl::FullyEncoded);
            // An existing query is kept: "/p?x=1" with y=2 becomes "/p?x=1&y=2". Both halves are
            // joined in encoded form, so an escaped "&" in a value stays escaped.
            text += (request->url.hasQuery() ? QLatin1Char('&') : QLatin1Char('?')) + query;
            request->url = QUrl(text, QUrl::StrictMode);
        }
        return request;
    }
    if (!encodeBody(*request, *parameters, error))
        return std::nullopt;
    return request;
}

bool QVRequestSerializer::encodeBody(QVHttpTransferRequest &request, const QVariantMap &parameters,
                                     QVNetworkError *) const
{
    if (request.header("Content-Type").isEmpty())
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = queryStringFromParameters(parameters).toUtf8();
    return true;
}

std::optional<QVHttpTransferRequest> QVRequestSerializer::multipartFormRequestWithMethod(
    const QByteArray &method, const QString &urlString, const std::optional<QVariantMap> &parameters,
    const std::function<void(QVMultipartFormData &)> &block, QVNetworkError *error) const
{
    std::optional<QVHttpTransferRequest> request = baseRequest(method, urlString, error);
    if (!request)
        return request;
    QVMultipartFormData form;
    if (parameters) {
        // Each argument becomes one part holding its toString text; nested values are not spread
        // over bracketed keys as in a query.
        for (auto it = parameters->cbegin(); it != parameters->cend(); ++it)
            form.appendPartWithFormData(it.value().toString().toUtf8(), it.key());
    }
    if (block)
        block(form);
    // The block returns nothing, so a part it could not add shows up only in the form's failure
    // text, which becomes the error message.
    if (!form.failure().isEmpty()) {
        if (error)
            *error = QVNetworkError::url(QVNetworkError::CannotOpenFile, form.failure());
        return std::nullopt;
    }
    // Set whatever headerFields holds, unlike in encodeBody, because a receiver can split the body
    // only with the boundary named in the form's own content type.
    request->setHeader("Content-Type", form.contentType());
    request->body = form.body();
    return request;
}

// Writes one compact JSON object, in which nested maps and lists keep their structure instead of
// being flattened into keys.
bool QVJSONRequestSerializer::encodeBody(QVHttpTransferRequest &request, const QVariantMap &parameters,
                                         QVNetworkError *error) const
{
    const QJsonObject object = QJsonObject::fromVariantMap(parameters);
    if (object.size() != parameters.size()) {
        if (error)
            *error = QVNetworkError::serialization(QVNetworkError::CannotParseResponse,
                                                   QStringLiteral("arguments are not JSON"));
        return false;
    }
    if (request.header("Content-Type").isEmpty())
        request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return true;
}
