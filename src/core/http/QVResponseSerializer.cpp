/*
 * Turns a received response into a QVariant in two steps: the status code is checked against the
 * accepted set, then the body is parsed. A failure returns an invalid QVariant, but so does an
 * empty JSON body, so a caller needs the error to tell them apart.
 */
#include "core/http/QVResponseSerializer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

QVResponseSerializer::QVResponseSerializer(QSet<int> acceptableStatusCodes)
    : m_acceptableStatusCodes(std::move(acceptableStatusCodes))
{
}

bool QVResponseSerializer::validateResponse(const QVHttpResponse &response, QVNetworkError *error) const
{
    // error is left untouched on success, so a caller that reuses one has to clear it first.
    if (m_acceptableStatusCodes.contains(response.statusCode))
        return true;
    if (error)
        *error = QVNetworkError::serialization(
            QVNetworkError::BadServerResponse,
            QStringLiteral("Request failed: unacceptable status (%1)").arg(response.statusCode));
    return false;
}

QVariant QVJSONResponseSerializer::responseObjectForResponse(const QVHttpResponse &response,
                                                             const QByteArray &data,
                                                             QVNetworkError *error) const
{
    if (!validateResponse(response, error))
        return {};
    // Blank text is not valid JSON and would fail in fromJson, so it is answered before parsing.
    if (data.trimmed().isEmpty())
        return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error =
                QVNetworkError::serialization(QVNetworkError::CannotParseResponse, parseError.errorString());
        return {};
    }
    return QVariant::fromValue(document.isObject() ? QJsonValue(document.object())
                                                   : QJsonValue(document.array()));
}

QVariant QVXMLParserResponseSerializer::responseObjectForResponse(const QVHttpResponse &response,
                                                                  const QByteArray &data,
                                                                  QVNetworkError *error) const
{
    if (!validateResponse(response, error))
        return {};
    // QXmlStreamReader reports a fault only on reaching it, so a first reader runs through the
    // whole body. atEnd() also turns true on an error, which ends the loop for malformed input.
    QXmlStreamReader check(data);
    while (!check.atEnd())
        check.readNext();
    if (check.hasError()) {
        if (error)
            *error = QVNetworkError::serialization(QVNetworkError::CannotParseResponse, check.errorString());
        return {};
    }
    // The first reader is used up, so a fresh one is returned. It is shared because a QVariant
    // needs a copyable value and the reader is not copyable.
    return QVariant::fromValue(std::make_shared<QXmlStreamReader>(data));
}
