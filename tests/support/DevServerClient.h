#pragma once

#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"

namespace vesmar::test {

// Points this process's client library at the given local server.
inline void useForClientLibrary(const devserver::DevServer &server)
{
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
}

} // namespace vesmar::test
