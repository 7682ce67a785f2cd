#include "core/link/QVUdpNetwork.h"

#include "core/link/QVUdpConfig.h"
#include "core/util/Foundation.h"
#include "core/util/Hash.h"
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "sdk/JsonRead.h"
#include "sdk/JsonText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace {

const QString kQueueLabel = QStringLiteral("com.keltor.upd.common.req.queue");
const QString kMsgBadParams = QStringLiteral("参数错误");
const QString kMsgTimeout = QStringLiteral("请求超时，请稍后重试");
const QString kMsgFailed = QStringLiteral("请求失败，请稍后重试");
const QString kMsgBadJson = QStringLiteral("Json解析错误");
const QString kLogEmptyMethod = QStringLiteral("UDP_CommonReq_Interface = nil!!!");
const QString kLogSwallowed = QStringLiteral("UDP_CommonReq_接口请求异地登录");

constexpr uint kStatusSuccess = 0;
constexpr uint kStatusFailure = 3;
constexpr quint32 kTransportReply = 0;
constexpr quint32 kTransportRefused = 1;
constexpr uint kAppTypeSigned = 2;
constexpr quint32 kGuidRange = 100000000;
// Longer than the rest of a round trip on loopback; short enough to cost nothing when idle.
constexpr std::chrono::microseconds kRequestQueueSpin{200};

// Codes the session handles on its own (forced exits and the like): the caller hears nothing.
bool isSwallowedCode(int code)
{
    return code == 10002 || code == 100010 || code == 110105 || code == 110111;
}

// Keys in the order of a numeric-aware comparison: digit runs by their value ("a2" < "a10").
bool numericLess(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            QStringView ra = QStringView(a).mid(i, ie - i);
            QStringView rb = QStringView(b).mid(j, je - j);
            while (ra.size() > 1 && ra.front() == QLatin1Char('0'))
                ra = ra.mid(1);
            while (rb.size() > 1 && rb.front() == QLatin1Char('0'))
                rb = rb.mid(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size();
            if (const int c = ra.compare(rb); c != 0)
                return c < 0;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return (a.size() - i) < (b.size() - j);
}

QString replyMsg(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return QString();
    return Foundation::formatValue(value);
}

} // namespace

QVUdpNetwork &QVUdpNetwork::shared()
{
    static QVUdpNetwork instance;
    return instance;
}

QVUdpNetwork::QVUdpNetwork()
{
    commonInit();
}

QVUdpNetwork::~QVUdpNetwork()
{
    if (m_queue)
        m_queue->waitForIdle();
    if (m_reqClient)
        m_reqClient->setDelegate(nullptr);
    m_reqClient.reset();
}

void QVUdpNetwork::commonInit()
{
    m_reqClient = std::make_unique<ReqClient>();
    m_reqClient->setDelegate(this);
    m_reqGuid.store(qint32(QRandomGenerator::global()->generate() % kGuidRange));
    // Notification observers are owned by a main-thread object.
    if (auto *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::UIApplicationDidBecomeActiveNotification,
        [this](const platform::Notification &) { didApplicationDidBecomeActive(); });
}

qint32 QVUdpNetwork::backReqGuid()
{
    // Wraps like the 32-bit counter it is.
    return qint32(quint32(m_reqGuid.fetch_add(1)) + 1u);
}

std::shared_ptr<platform::DispatchQueue> QVUdpNetwork::requestQueue()
{
    std::call_once(m_queueOnce, [this] {
        m_queue = platform::DispatchQueue::concurrent(kQueueLabel);
        // The next send of a series (a screen's requests, one after the other's reply)
        // then starts without waking a thread, the largest step of a round trip.
        m_queue->setWakeSpin(kRequestQueueSpin);
    });
    return m_queue;
}

qint32 QVUdpNetwork::reqWithInterface(const QString &method, const Params &paramer,
                                      QVUdpNetworkCompletion completionHandler)
{
    if (method.isEmpty()) {
        outPutLog(kLogEmptyMethod);
        return -1;
    }
    Params params = paramer;
    QVUdpNetworkCallbackDelegate *delegate = callbackDelegate();
    if (delegate) {
        if (const std::optional<Params> extra = delegate->udpNetworkPreParamer()) {
            for (auto it = extra->cbegin(); it != extra->cend(); ++it)
                params.insert(it.key(), it.value());
        }
    }
    if (QVUdpConfig::currentApp() == kAppTypeSigned)
        params.insert(QStringLiteral("token"), secretKeyWithParamer(paramer));

    const qint32 guid = backReqGuid();
    bool first;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_unstoredGuids.insert(guid);
        first = m_outbox.empty();
        m_outbox.push_back(Outgoing{guid, method, std::move(params), std::move(completionHandler)});
    }
    // One job on the request queue takes every send queued by then.
    if (first)
        requestQueue()->async([this] { sendQueued(); });
    return guid;
}

// On the request queue: stores each entry, writes its parameters and hands it to the channel.
void QVUdpNetwork::sendQueued()
{
    std::vector<Outgoing> batch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        batch.swap(m_outbox);
    }
    for (Outgoing &out : batch) {
        auto task = std::make_shared<QVUdpNetworkTask>();
        task->reqGuid = out.guid;
        task->completionHandler = std::move(out.completion);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_unstoredGuids.remove(out.guid))
                continue; // cancelled before it left
            m_mutableTaskDelegatesKeyedByGuid.insert(out.guid, task);
        }
        // Written once, in UTF-8; the channel takes it as it is.
        m_reqClient->requestWithObjectText(out.guid, out.method, jsontext::indentedTextObject(out.params));
    }
}

void QVUdpNetwork::reqCancel(qint32 reqGuid)
{
    m_reqClient->cancel(reqGuid);
    std::shared_ptr<QVUdpNetworkTask> task;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_unstoredGuids.remove(reqGuid);
        task = m_mutableTaskDelegatesKeyedByGuid.take(reqGuid);
    }
    if (!task)
        return;
    // On the main thread no completion can be half way between its check and its call,
    // unless it is the one cancelling (and must not wait for itself).
    if (platform::Dispatch::isMainThread()) {
        task->cancelled.store(true);
        return;
    }
    std::lock_guard<std::mutex> call(task->callLock);
    task->cancelled.store(true);
}

void QVUdpNetwork::onResponce(quint32 reqId, quint32 code, const QString &data)
{
    onResponceUtf8(reqId, code, data.toUtf8());
}

void QVUdpNetwork::onResponceUtf8(quint32 reqId, quint32 code, const QByteArray &data)
{
    std::shared_ptr<QVUdpNetworkTask> task;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        task = m_mutableTaskDelegatesKeyedByGuid.value(qint32(reqId));
    }
    // Cancelled, already answered, or never issued: nothing is called.
    if (!task || task->cancelled.load())
        return;
    if (platform::Dispatch::isMainThread()) {
        handleReply(task, code, data);
        return;
    }
    // Replies that come while the main thread is busy go over together; they are read
    // there, which keeps the channel's thread free for the next datagrams and their
    // acknowledgements (read here, a burst of replies went through a third slower).
    bool first;
    {
        std::lock_guard<std::mutex> guard(m_inboxLock);
        first = m_inbox.empty();
        m_inbox.push_back(Incoming{std::move(task), code, data});
    }
    if (first)
        platform::Dispatch::toMain([this] { handleIncoming(); });
}

void QVUdpNetwork::handleIncoming()
{
    std::vector<Incoming> batch;
    {
        std::lock_guard<std::mutex> guard(m_inboxLock);
        batch.swap(m_inbox);
    }
    for (const Incoming &in : batch)
        handleReply(in.task, in.code, in.data);
}

void QVUdpNetwork::handleReply(const std::shared_ptr<QVUdpNetworkTask> &task, quint32 code,
                               const QByteArray &data)
{
    // Cancelled, already answered, or never issued: nothing is called.
    if (!task || task->cancelled.load() || task->handled.exchange(true))
        return;
    if (code == kTransportReply) {
        finishReply(readReply(data), [this, task](uint status, int replyCode, const QJsonValue &replyData,
                                                  const QString &msg) {
            if (task->completionHandler && isSwallowedCode(replyCode))
                outPutLog(kLogSwallowed);
            else
                complete(task, status, replyCode, msg, replyData);
        });
    } else if (code == kTransportRefused) {
        complete(task, kStatusFailure, -1, kMsgBadParams, QJsonValue(QJsonValue::Undefined));
    } else {
        complete(task, kStatusFailure, -1, kMsgTimeout, QJsonValue(QJsonValue::Undefined));
    }
    removeTask(task);
}

void QVUdpNetwork::complete(const std::shared_ptr<QVUdpNetworkTask> &task, uint status, int code,
                            const QString &msg, const QJsonValue &data)
{
    // A cancel may have come after the reply was looked up; one from another thread waits
    // here until the completion has returned.
    std::lock_guard<std::mutex> call(task->callLock);
    if (task->completionHandler && !task->cancelled.load())
        task->completionHandler(status, code, msg, data);
}

void QVUdpNetwork::removeTask(const std::shared_ptr<QVUdpNetworkTask> &task)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_mutableTaskDelegatesKeyedByGuid.value(task->reqGuid) == task)
        m_mutableTaskDelegatesKeyedByGuid.remove(task->reqGuid);
}

void QVUdpNetwork::udpParserData(const QByteArray &data, const FinishParser &finishParser)
{
    finishReply(readReply(data), finishParser);
}

QVUdpNetwork::ReadReply QVUdpNetwork::readReply(const QByteArray &data)
{
    ReadReply r;
    r.status = kStatusFailure;
    r.data = QJsonValue(QJsonValue::Undefined);
    if (data.isEmpty()) {
        r.code = -1;
        r.msg = kMsgFailed;
        return r;
    }
    // The envelope read in one pass, only its data by QJsonDocument; anything else the long way.
    jsonread::ReplyEnvelope reply;
    if (!jsonread::readReplyEnvelope(data, &reply)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
        // Valid JSON that is not an object is as unreadable as broken JSON.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            r.code = -2;
            r.msg = kMsgBadJson;
            return r;
        }
        const QJsonObject object = doc.object();
        reply.code = object.value(QLatin1String("code"));
        reply.msg = object.value(QLatin1String("msg"));
        reply.data = object.value(QLatin1String("data"));
    }
    r.codeText = Foundation::formatValue(reply.code);
    r.msg = replyMsg(reply.msg);
    r.data = std::move(reply.data);
    r.code = Foundation::intValue(r.codeText);
    if (r.codeText == QLatin1String("0"))
        r.status = kStatusSuccess;
    else
        r.reportCode = true;
    return r;
}

void QVUdpNetwork::finishReply(const ReadReply &reply, const FinishParser &finishParser)
{
    if (reply.reportCode) {
        if (QVUdpNetworkCallbackDelegate *delegate = callbackDelegate())
            delegate->udpNetworkCommonReqErrorCallback(reply.codeText);
    }
    finishParser(reply.status, reply.code, reply.data, reply.msg);
}

void QVUdpNetwork::outPutLog(const QString &line)
{
    qsizetype begin = 0, end = line.size();
    // Every line-break character counts, not only CR and LF.
    auto isBreak = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    };
    while (begin < end && isBreak(line[begin]))
        ++begin;
    while (end > begin && isBreak(line[end - 1]))
        --end;
    if (QVUdpNetworkCallbackDelegate *delegate = callbackDelegate())
        delegate->udpNetworkOutputLog(line.mid(begin, end - begin));
}

int QVUdpNetwork::pendingCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_mutableTaskDelegatesKeyedByGuid.size());
}

QString QVUdpNetwork::stringWithDictionary(const Params &paramer)
{
    // QJsonDocument's indented text, written directly.
    return QString::fromUtf8(jsontext::indentedTextObject(paramer));
}

QString QVUdpNetwork::secretKeyWithParamer(const Params &paramer)
{
    QStringList keys = paramer.keys();
    std::stable_sort(keys.begin(), keys.end(), numericLess);
    QString joined;
    for (const QString &key : keys)
        joined += key + paramer.value(key);
    const QString salt = platform::Bundle::config().value(QStringLiteral("requestSignatureSalt")).toString();
    return udpNetHash(salt + joined + salt).toUpper();
}

QString QVUdpNetwork::udpNetHash(const QString &text)
{
    return Hash::Hash(text).toLower();
}

void QVUdpNetwork::didApplicationDidBecomeActive()
{
    m_reqClient->keepAlive();
}
