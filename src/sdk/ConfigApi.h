#pragma once

#include <QString>

// Stand-in for the IM client library's configuration class. It keeps the last value of
// each setting; ReqClient and IMClient read them at send time and carry them with every
// request and IM message.
class ConfigApi {
public:
    static void setProject(const QString &project);
    static void setEnv(const QString &env);       // "release" or "test"
    static void setCookie(const QString &cookie); // empty = none
    static void setUserAgent(const QString &userAgent);
    static void setUid(quint32 uid);

    static QString project();
    static QString env();
    static QString cookie();
    static QString userAgent();
    static quint32 uid();

    // Where the request channel and the IM connect, as "host:port". Environment "test"
    // is the local server on loopback unless VESMAR_SERVER names another; "release"
    // comes from resources/config.json.
    static QString requestServer();
    static QString imServer();
    // Tests point the library at an in-process server.
    static void setServerOverride(const QString &requestHostPort, const QString &imHostPort);
};
