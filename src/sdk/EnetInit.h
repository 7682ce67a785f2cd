#pragma once

#include <cstdlib>
#include <enet/enet.h>

// ENet for the whole process, set up once on first use and torn down at exit. Inline, so
// the client library and the local server in one process share the one flag.
inline bool vesmarInitializeEnet()
{
    static const bool ok = [] {
        if (enet_initialize() != 0)
            return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}
