#pragma once

#include "core/util/Params.h"

#include <QString>
#include <optional>

// What the request link tells its owner (the application delegate): log lines and every
// reply code that is not "0". Held weakly; the owner outlives the link's use of it.
class QVUdpNetworkCallbackDelegate {
public:
    virtual ~QVUdpNetworkCallbackDelegate() = default;

    // Extra parameters merged into every request (the delegate's win over the caller's);
    // nullopt = the delegate does not answer, so requests carry only their own.
    virtual std::optional<Params> udpNetworkPreParamer() { return std::nullopt; }
    // One log line, without line breaks at either end. Caller's thread.
    virtual void udpNetworkOutputLog(const QString &line) {}
    // The reply code as text ("(null)" when missing), for every parsed reply whose code
    // is not "0". Main thread, before the request's completion would run.
    virtual void udpNetworkCommonReqErrorCallback(const QString &code) {}
};
