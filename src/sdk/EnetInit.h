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

// How long a peer can go without a turn of enet_host_service, in milliseconds: until its
// next resend or time-out check while reliable data is unacknowledged, until its next
// ping when idle; short while it connects or has queued work; -1 = it needs none.
inline int enetPeerWaitMs(const ENetPeer *peer, enet_uint32 now)
{
    constexpr int kHandshakeMs = 5;
    if (!peer)
        return -1;
    switch (peer->state) {
    case ENET_PEER_STATE_DISCONNECTED:
        return -1;
    case ENET_PEER_STATE_CONNECTED:
        break;
    default:
        return kHandshakeMs; // connecting or disconnecting: a few quick resends
    }
    if (!enet_list_empty(&peer->outgoingCommands) || !enet_list_empty(&peer->acknowledgements))
        return 1; // held back by the window or the throttle
    if (!enet_list_empty(&peer->sentReliableCommands)) {
        const int left = int(peer->nextTimeout - now);
        return left > 0 ? left : 0;
    }
    const int sinceReceive = int(now - peer->lastReceiveTime);
    const int left = int(peer->pingInterval) - sinceReceive;
    return left > 0 ? left : 0;
}

// The shorter of two waits, where -1 is none.
inline int shorterWaitMs(int a, int b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return a < b ? a : b;
}
