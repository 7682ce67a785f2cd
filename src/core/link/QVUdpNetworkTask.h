#pragma once

#include <QJsonValue>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

// A request's completion, on the main thread: status (0 success, 3 failure), code (the
// reply's "code", or -1 / -2 for local failures), msg (the text to show) and data (the
// reply's "data"; undefined on local failures).
using QVUdpNetworkCompletion =
    std::function<void(uint status, int code, const QString &msg, const QJsonValue &data)>;

// One pending request of the link.
struct QVUdpNetworkTask {
    qint32 reqGuid = 0;
    QVUdpNetworkCompletion completionHandler; // may be empty

    // Set by a cancel; checked on the main thread right before the completion runs.
    std::atomic<bool> cancelled{false};
    // Held on the main thread from that check until the completion returns, and by a cancel
    // from another thread while it sets the flag: the check and the call are one step.
    std::mutex callLock;
    // Set when the first reply for the id is handled, so a second one calls nothing.
    std::atomic<bool> handled{false};
};
