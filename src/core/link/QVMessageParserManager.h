#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class DispatchQueue;
}

// Collects the messages the IM connection pushes and drains them one at a time on a
// serial background queue while the IM connection is logged in (state 1).
class QVMessageParserManager {
public:
    static QVMessageParserManager &shared();

    // 1 runs (and drains what waits), 2 holds, 0 or anything else stops and empties the
    // list (a held state stays held).
    void updateParserState(uint state);
    // Any thread (the IM library's). Empty texts are ignored.
    void receivedOnlineMessage(const QString &message);
    // On the serial queue only.
    void startParserMessage();

    QString parserState() const; // "0", "1" or "2"
    QStringList messageList() const;

    // Hears each parsed message's "msgType" and object, on the parser's queue. No message
    // type has an action in this app yet; empty = drop after parsing.
    using MessageHandler = std::function<void(int msgType, const QJsonObject &message)>;
    void setMessageHandler(MessageHandler handler);

private:
    QVMessageParserManager();
    std::shared_ptr<platform::DispatchQueue> parserQueue();

    // Written on the main thread, read on the IM library's thread and the parser's queue.
    std::atomic<int> m_parserState{0};
    mutable std::mutex m_lock; // "com.keltor.message.parser.manager.lock": messageList and the handler
    QStringList m_messageList;
    MessageHandler m_handler;
    std::once_flag m_queueOnce;
    std::shared_ptr<platform::DispatchQueue> m_queue;
};
