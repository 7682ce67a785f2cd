#pragma once

#include "core/link/QVUdpNetworkTask.h"
#include "core/util/Params.h"

#include <QSet>
#include <QString>

// A screen's requests: a member that sends through the shared link, keeps the ids still
// pending and cancels them all when it goes, so no completion runs for a closed screen.
// Main thread only. Handlers may use the owning screen's `this`.
class RequestScope {
public:
    RequestScope() = default;
    ~RequestScope();
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;

    // The link's request id (0 when nothing was sent). The completion runs at most once,
    // on the main thread, only while this scope lives and the id was not cancelled.
    qint32 send(const QString &method, const Params &params, QVUdpNetworkCompletion completion);
    // Cancels one pending request; 0 or an id not of this scope does nothing.
    void cancel(qint32 reqId);
    void cancelAll();

    bool isPending(qint32 reqId) const { return m_pending.contains(reqId); }
    int pendingCount() const { return int(m_pending.size()); }

private:
    QSet<qint32> m_pending;
};
