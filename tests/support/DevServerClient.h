#pragma once

#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "sdk/PayProviderNotify.h"
#include "sdk/QVFileTransfer.h"

namespace vesmar::test {

// Points this process's client library (requests, IM and uploads) at the given local server.
inline void useForClientLibrary(const devserver::DevServer &server)
{
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVFileTransfer::setServerOverride(server.uploadAddress());
    sdk::PayProviderNotify::setNotifyUrl(QUrl(server.httpBaseUrl() + QStringLiteral("/pay/notify")));
}

} // namespace vesmar::test
