#pragma once

#include <QString>

// User-defaults keys read and written by the link configuration and the IM login.

// The last web user agent built: the platform's text plus one "/PendroUAID…" suffix.
inline const QString kUserDefaultsKeyOfLoginUserAgentCache =
    QStringLiteral("kUserDefaultsKeyOfLoginUserAgentCache");
// The push token sent with the IM login; nothing in the app stores one yet.
inline const QString QVUserDefaultsKeyOfRemoteNotiToken =
    QStringLiteral("QVUserDefaultsKeyOfRemoteNotiToken");
// Registration-domain key of the web user agent (registered, never stored).
inline const QString kUserDefaultsKeyOfUserAgent = QStringLiteral("UserAgent");
