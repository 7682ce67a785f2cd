#pragma once

#include "core/link/QVUdpNetworkTask.h"

// A pending IM request record, shaped like the request link's. The IM channel sends no
// requests of its own, so nothing creates one yet.
struct QVIMClientReqDelegate {
    qint32 reqGuid = 0;
    QVUdpNetworkCompletion completionHandler;
};
