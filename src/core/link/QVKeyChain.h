#pragma once

#include <QString>

// The device identifier the IM login sends: the vendor identifier as first stored in the
// keychain (service = the bundle identifier, account "user"), so it stays the same for
// the device.
class QVKeyChain {
public:
    static QString gen_uuid(); // lower case
};
