#include "core/link/RequestScope.h"

#include "core/link/QVUdpNetwork.h"

#include <memory>

RequestScope::~RequestScope()
{
    cancelAll();
}

qint32 RequestScope::send(const QString &method, const Params &params, QVUdpNetworkCompletion completion)
{
    // The completion reaches this scope through a flag the destructor cannot miss: the
    // link checks its own cancel on the main thread, and so does the scope.
    auto id = std::make_shared<qint32>(0);
    const qint32 reqId = QVUdpNetwork::shared().reqWithInterface(
        method, params,
        [this, id, completion = std::move(completion)](uint status, int code, const QString &msg,
                                                       const QJsonValue &data) {
            if (!m_pending.remove(*id))
                return;
            if (completion)
                completion(status, code, msg, data);
        });
    if (reqId <= 0)
        return 0;
    *id = reqId;
    m_pending.insert(reqId);
    return reqId;
}

void RequestScope::cancel(qint32 reqId)
{
    if (reqId == 0 || !m_pending.remove(reqId))
        return;
    QVUdpNetwork::shared().reqCancel(reqId);
}

void RequestScope::cancelAll()
{
    const auto ids = std::exchange(m_pending, {});
    for (qint32 reqId : ids)
        QVUdpNetwork::shared().reqCancel(reqId);
}
