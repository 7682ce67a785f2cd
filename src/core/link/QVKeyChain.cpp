#include "core/link/QVKeyChain.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Keychain.h"

namespace {
const QString kKeychainAccount = QStringLiteral("user");
}

QString QVKeyChain::gen_uuid()
{
    const QString service = platform::Bundle::bundleIdentifier();
    QString uuid = platform::Keychain::password(service, kKeychainAccount);
    if (uuid.isEmpty()) {
        // The stored text keeps the platform's upper case; callers always get lower case.
        uuid = platform::Device::identifierForVendor();
        platform::Keychain::setPassword(uuid, service, kKeychainAccount);
    }
    return uuid.toLower();
}
