#pragma once

#include "core/http/QVHttpTransport.h"

#include <QSet>
#include <QVariant>
#include <QXmlStreamReader>
#include <memory>

// An XML response as the XML parser type hands it over: a reader positioned at the start
// of a document already checked to be well-formed.
using QVXMLParser = std::shared_ptr<QXmlStreamReader>;
Q_DECLARE_METATYPE(QVXMLParser)

// Checks a response against its acceptable status codes and turns the body into the
// response object. Stateless after creation, so one instance serves every thread.
class QVResponseSerializer {
public:
    explicit QVResponseSerializer(QSet<int> acceptableStatusCodes);
    virtual ~QVResponseSerializer() = default;

    const QSet<int> &acceptableStatusCodes() const { return m_acceptableStatusCodes; }
    bool validateResponse(const QVHttpResponse &response, QVNetworkError *error) const;
    virtual QVariant responseObjectForResponse(const QVHttpResponse &response, const QByteArray &data,
                                               QVNetworkError *error) const = 0;

private:
    QSet<int> m_acceptableStatusCodes;
};

// A QJsonValue; an empty body gives none without an error.
class QVJSONResponseSerializer : public QVResponseSerializer {
public:
    using QVResponseSerializer::QVResponseSerializer;
    QVariant responseObjectForResponse(const QVHttpResponse &response, const QByteArray &data,
                                       QVNetworkError *error) const override;
};

// A QVXMLParser over the body.
class QVXMLParserResponseSerializer : public QVResponseSerializer {
public:
    using QVResponseSerializer::QVResponseSerializer;
    QVariant responseObjectForResponse(const QVHttpResponse &response, const QByteArray &data,
                                       QVNetworkError *error) const override;
};
