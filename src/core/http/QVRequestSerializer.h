#pragma once

#include "core/http/QVHttpTransport.h"
#include "core/http/QVMultipartFormData.h"

#include <QMap>
#include <QVariantMap>
#include <functional>
#include <optional>

// Turns a method, a URL and arguments into a transfer request. GET, HEAD and DELETE put
// the arguments in the query; the other methods in the body: form-encoded here, JSON in
// the subclass.
class QVRequestSerializer {
public:
    virtual ~QVRequestSerializer() = default;

    double timeoutInterval = 60.0;
    bool allowsCellularAccess = true;
    QMap<QString, QString> headerFields;

    // nullopt (and error set) when the URL is not usable or the body cannot be built.
    std::optional<QVHttpTransferRequest> requestWithMethod(const QByteArray &method, const QString &urlString,
                                                           const std::optional<QVariantMap> &parameters,
                                                           QVNetworkError *error) const;
    // POST with a multipart body: the arguments as form parts first, then what block adds.
    std::optional<QVHttpTransferRequest> multipartFormRequestWithMethod(
        const QByteArray &method, const QString &urlString, const std::optional<QVariantMap> &parameters,
        const std::function<void(QVMultipartFormData &)> &block, QVNetworkError *error) const;

    // key=value pairs in ascending key order joined by "&"; nested maps as key[sub]=…,
    // lists as key[]=…; everything percent-escaped the way form encoders write it.
    static QString queryStringFromParameters(const QVariantMap &parameters);
    static QString percentEscapedString(const QString &text);

    static bool encodesParametersInURI(const QByteArray &method);

protected:
    virtual bool encodeBody(QVHttpTransferRequest &request, const QVariantMap &parameters,
                            QVNetworkError *error) const;
    std::optional<QVHttpTransferRequest> baseRequest(const QByteArray &method, const QString &urlString,
                                                     QVNetworkError *error) const;
};

class QVJSONRequestSerializer : public QVRequestSerializer {
protected:
    bool encodeBody(QVHttpTransferRequest &request, const QVariantMap &parameters,
                    QVNetworkError *error) const override;
};
