/*
 * Pushed texts come in through receivedOnlineMessage, wait in a list guarded by m_lock, and are
 * drained by startParserMessage on a serial queue, which parses each as JSON and passes it to the
 * handler. The atomic state decides whether a drain is scheduled, so texts that arrive while
 * stopped or held wait for the next switch to running. A drain ends when the list is empty, which
 * is also how stopping ends one already under way.
 */
#include "core/link/QVMessageParserManager.h"

#include "core/util/Foundation.h"
#include "platform/Dispatch.h"
#include "platform/Logging.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <chrono>
#include <thread>

namespace {

const QString kQueueLabel = QStringLiteral("com.keltor.message.parser.queue");
constexpr int kStopped = 0;
constexpr int kRunning = 1;
constexpr int kHeld = 2;
// Spacing between two messages, off the main thread: pacing only, no timing depends on it.
constexpr auto kPause = std::chrono::milliseconds(30);

} // namespace

QVMessageParserManager &QVMessageParserManager::shared()
{
    static QVMessageParserManager instance;
    return instance;
}

QVMessageParserManager::QVMessageParserManager() = default;

std::shared_ptr<platform::DispatchQueue> QVMessageParserManager::parserQueue()
{
    // Both the state change and an arriving message can be the first to need the queue, possibly
    // on different threads, so call_once makes exactly one.
    std::call_once(m_queueOnce, [this] { m_queue = platform::DispatchQueue::serial(kQueueLabel); });
    return m_queue;
}

void QVMessageParserManager::updateParserState(uint state)
{
    if (state == kRunning) {
        m_parserState.store(kRunning);
        parserQueue()->async([this] { startParserMessage(); });
        return;
    }
    if (state == kHeld) {
        m_parserState.store(kHeld);
        return;
    }
    // A failed exchange overwrites its expected value, hence the local copy. Only 1 becomes 0
    // here; the list is emptied whichever state was set.
    int running = kRunning;
    m_parserState.compare_exchange_strong(running, kStopped);
    std::lock_guard<std::mutex> guard(m_lock);
    m_messageList.clear();
}

void QVMessageParserManager::receivedOnlineMessage(const QString &message)
{
    if (message.isEmpty())
        return;
    qCInfo(lcLink).noquote() << QStringLiteral("status = %1, 在线消息 =%2").arg(parserState(), message);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messageList.append(message);
    }
    // The text is appended before the state is read, and updateParserState stores the state before
    // scheduling, so a text racing with the start is picked up by one drain or the other.
    if (m_parserState.load() == kRunning)
        parserQueue()->async([this] { startParserMessage(); });
}

void QVMessageParserManager::startParserMessage()
{
    for (;;) {
        QString message;
        MessageHandler handler;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_messageList.isEmpty())
                return;
            message = m_messageList.first();
            // Identical texts waiting together are one message.
            m_messageList.removeAll(message);
            // Copied under the lock and called after it is released, so the handler may itself
            // call setMessageHandler or messageList without deadlocking.
            handler = m_handler;
        }
        if (message.isEmpty())
            return;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            qCInfo(lcLink).noquote() << QStringLiteral("Message_Parser_Error = %1").arg(message);
        } else {
            // A top-level array is valid JSON but gives an empty object, and the handler still
            // hears it.
            const QJsonObject object = doc.object();
            const int msgType = Foundation::intValueOf(object.value(QLatin1String("msgType")));
            if (handler)
                handler(msgType, object);
        }
        std::this_thread::sleep_for(kPause);
    }
}

QString QVMessageParserManager::parserState() const
{
    return QString::number(m_parserState.load());
}

QStringList QVMessageParserManager::messageList() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messageList;
}

void QVMessageParserManager::setMessageHandler(MessageHandler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
}
