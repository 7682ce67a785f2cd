#pragma once

#include <QString>

namespace platform {

// Generic passwords by service and account, kept in an owner-only file in the sandbox
// (Library/Keychain/keychain.json).
class Keychain {
public:
    static QString password(const QString &service, const QString &account); // empty when none
    static bool setPassword(const QString &password, const QString &service, const QString &account);
    static bool deletePassword(const QString &service, const QString &account);
};

} // namespace platform
