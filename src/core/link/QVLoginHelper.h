#pragma once

#include <QString>
#include <functional>

// The two user agents the server reads: the request user agent (given to ConfigApi) and
// the web user agent (the in-app web page's), built from the app type's row, the device's
// model name, the app version, the session id and the uid. Main thread.
class QVLoginHelper {
public:
    // "PendroReqUAID/<code>/<project id>/<device>/<session>/IOS/<version>/0/<uid>", with
    // empty fields for an empty session and a uid of 0.
    static QString resetReqUseragentWithUid(int uid, const QString &sessionId);

    // The web user agent: the platform's own text (cached in user defaults, read again
    // when the cache is empty) plus one "/PendroUAID/…" suffix. The callback runs with
    // the text, or with an empty text when the platform gave none.
    using UserAgentBlock = std::function<void(const QString &userAgent)>;
    static void resetUseragentWithUid(int uid, const QString &sessionId, UserAgentBlock complication);
    static void clearUseragentCache();

    static QString currentVersion();
    static QString currentDeviceName();
    // The model name for a hardware identifier; an unknown one names itself.
    static QString deviceNameForMachine(const QString &machine);

    // Stand-in for reading "navigator.userAgent" in a fresh web view: the platform's
    // text, read asynchronously on the main thread. Tests may give another source
    // (an empty function restores the platform's).
    static QString platformWebUserAgent();
    static void setWebUserAgentSource(std::function<QString()> source);
};
