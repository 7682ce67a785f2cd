#pragma once

#include "core/link/QVUdpNetworkCallbackDelegate.h"
#include "core/link/QVUdpNetworkTask.h"
#include "core/util/Params.h"
#include "sdk/ReqClient.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class DispatchQueue;
}

// The one road to the server: sends a method with text parameters through the request
// channel and calls the caller's completion on the main thread with the parsed envelope
// {"code", "msg", "data"}. Ids are handed out at once; a cancelled request's completion
// never runs.
class QVUdpNetwork : public QObject, public ReqClientDelegate {
    Q_OBJECT
public:
    static QVUdpNetwork &shared();
    // Lets the request queue drain first, so a send in flight never meets a channel that is gone.
    ~QVUdpNetwork() override;

    // Returns the request id at once; -1 (and no completion) for an empty method name.
    // Any thread; the completion runs on the main thread.
    qint32 reqWithInterface(const QString &method, const Params &paramer = {},
                            QVUdpNetworkCompletion completionHandler = {});
    // Drops the pending request: once this returns its completion never runs, also when
    // the reply is already on its way to the main thread. Any thread: called off the main
    // thread while that completion is running, it waits for the completion to return (so
    // a completion must not wait for the thread that cancels it).
    void reqCancel(qint32 reqGuid);

    // ReqClientDelegate: on the channel's thread (or any other); the reply is read and
    // handled on the main thread.
    void onResponce(quint32 reqId, quint32 code, const QString &data) override;
    void onResponceUtf8(quint32 reqId, quint32 code, const QByteArray &data) override;

    // Trims line breaks at both ends and hands the line to the delegate.
    void outPutLog(const QString &line);

    QVUdpNetworkCallbackDelegate *callbackDelegate() const { return m_callbackDelegate.load(); }
    void setCallbackDelegate(QVUdpNetworkCallbackDelegate *delegate) { m_callbackDelegate.store(delegate); }

    qint32 reqGuid() const { return m_reqGuid.load(); } // the last id issued
    int pendingCount() const;

    // The parameters as pretty-printed JSON text; "" for none.
    static QString stringWithDictionary(const Params &paramer);
    // Request signature (app type 2 only): salted MD5 of the keys and values in natural
    // key order, 32 upper-case hex digits.
    static QString secretKeyWithParamer(const Params &paramer);
    static QString udpNetHash(const QString &text);

private:
    using FinishParser =
        std::function<void(uint status, int code, const QJsonValue &data, const QString &msg)>;
    // A reply's envelope as read, before its finish.
    struct ReadReply {
        uint status = 0;
        int code = 0;
        QJsonValue data;
        QString msg;
        QString codeText;        // for the delegate
        bool reportCode = false; // a code other than "0"
    };

    QVUdpNetwork();
    void commonInit();
    qint32 backReqGuid();
    std::shared_ptr<platform::DispatchQueue> requestQueue();
    void handleReply(const std::shared_ptr<QVUdpNetworkTask> &task, quint32 code, const QByteArray &data);
    void handleIncoming();
    void sendQueued();
    void udpParserData(const QByteArray &data, const FinishParser &finishParser);
    static ReadReply readReply(const QByteArray &data); // any thread
    void finishReply(const ReadReply &reply, const FinishParser &finishParser);
    void complete(const std::shared_ptr<QVUdpNetworkTask> &task, uint status, int code, const QString &msg,
                  const QJsonValue &data);
    void removeTask(const std::shared_ptr<QVUdpNetworkTask> &task);
    void didApplicationDidBecomeActive();

    std::atomic<qint32> m_reqGuid{0};
    std::atomic<QVUdpNetworkCallbackDelegate *> m_callbackDelegate{nullptr};
    std::unique_ptr<ReqClient> m_reqClient;

    mutable std::mutex m_lock; // "com.keltor.common.networking.manager.lock": the two tables below
    QHash<qint32, std::shared_ptr<QVUdpNetworkTask>> m_mutableTaskDelegatesKeyedByGuid;
    // Ids handed out whose send block has not stored its entry yet; a cancel removes the
    // id here so that the block drops the request.
    QSet<qint32> m_unstoredGuids;

    struct Outgoing {
        qint32 guid;
        QString method;
        Params params;
        QVUdpNetworkCompletion completion;
    };
    std::vector<Outgoing> m_outbox; // under m_lock: sends not yet taken by the request queue

    struct Incoming {
        std::shared_ptr<QVUdpNetworkTask> task;
        quint32 code;
        QByteArray data; // the reply's text in UTF-8
    };
    std::mutex m_inboxLock; // "com.keltor.common.networking.inbox": replies not yet on the main thread
    std::vector<Incoming> m_inbox;

    std::once_flag m_queueOnce;
    std::shared_ptr<platform::DispatchQueue> m_queue;
};
