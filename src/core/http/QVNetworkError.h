#pragma once

#include <QByteArray>
#include <QString>

// A failed HTTP exchange as a value: the transfer's own errors use the URL-loading codes
// callers know (-999 cancelled, -1001 timed out …); parse errors have their own domain.
struct QVNetworkError {
    enum Code {
        None = 0,
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        CannotDecodeContentData = -1016,
        CannotParseResponse = -1017,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
        CannotCreateFile = -3000,
        CannotOpenFile = -3001,
        CannotWriteToFile = -3003,
        CannotMoveFile = -3005,
    };

    QString domain; // empty for no error
    int code = None;
    QString localizedDescription;
    // A download that can continue later hands over what its next start needs.
    QByteArray resumeData;

    bool isNull() const { return domain.isEmpty() && code == None; }
    explicit operator bool() const { return !isNull(); }

    static QString urlDomain() { return QStringLiteral("QVURLErrorDomain"); }
    static QString serializationDomain() { return QStringLiteral("QVResponseSerializationErrorDomain"); }

    static QVNetworkError url(int code, const QString &description, const QByteArray &resumeData = {})
    {
        return {urlDomain(), code, description, resumeData};
    }
    static QVNetworkError serialization(int code, const QString &description)
    {
        return {serializationDomain(), code, description, {}};
    }
};
