/*
 * Looks up the outside services' ids in the bundle's config on every call; a missing entry gives
 * an empty string, not an error.
 */
#include "core/services/QVServiceKeys.h"

#include "platform/Bundle.h"

namespace QVServiceKeys {

QString wechatAppId()
{
    return platform::Bundle::config().value(QStringLiteral("wechatAppId")).toString();
}

QString wechatUniversalLink()
{
    return platform::Bundle::config().value(QStringLiteral("wechatUniversalLink")).toString();
}

QString wechatMiniProgramId()
{
    return platform::Bundle::config().value(QStringLiteral("wechatMiniProgramId")).toString();
}

} // namespace QVServiceKeys
