#include "sdk/ReqClient.h"

#include "sdk/ConfigApi.h"
#include "sdk/EnetClientLoop.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <set>

namespace {

using SteadyClock = std::chrono::steady_clock;

std::atomic<double> g_timeoutSeconds{15.0};

constexpr quint32 kCodeReply = 0;
constexpr quint32 kCodeRefused = 1;
constexpr quint32 kCodeNoReply = 2;
// Cancelled ids not seen yet: a cancel may overtake its request across threads.
constexpr size_t kMaxEarlyCancels = 1024;

bool acceptableData(const QString &data)
{
    if (data.isEmpty())
        return true;
    const QByteArray bytes = data.toUtf8();
    if (bytes.size() > ReqClient::kMaxRequestBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && doc.isObject();
}

} // namespace

struct ReqClient::Impl {
    struct Pending {
        QByteArray packet;
        SteadyClock::time_point deadline;
        bool sent = false;
    };

    std::atomic<ReqClientDelegate *> delegate{nullptr};

    // Loop thread only.
    std::map<qint32, Pending> pending;
    std::set<qint32> earlyCancels;
    std::deque<qint32> earlyCancelOrder;

    EnetClientLoop loop{EnetClientLoop::Hooks{
        [this] { sendWaiting(); },
        [this] { failAll(); },
        [this](const QByteArray &text) { received(text); },
        [this] { expire(); },
    }};

    void deliver(qint32 id, quint32 code, const QString &data)
    {
        if (ReqClientDelegate *dg = delegate.load())
            dg->onResponce(quint32(id), code, data);
    }

    void sendWaiting()
    {
        for (auto &[id, p] : pending)
            if (!p.sent)
                p.sent = loop.send(p.packet);
    }

    // A lost connection fails everything at once; the next request reconnects.
    void failAll()
    {
        std::map<qint32, Pending> failed;
        failed.swap(pending);
        for (const auto &entry : failed)
            deliver(entry.first, kCodeNoReply, QString());
    }

    void expire()
    {
        const auto now = SteadyClock::now();
        std::vector<qint32> due;
        for (const auto &[id, p] : pending)
            if (p.deadline <= now)
                due.push_back(id);
        for (qint32 id : due) {
            pending.erase(id);
            deliver(id, kCodeNoReply, QString());
        }
    }

    void received(const QByteArray &text)
    {
        const QJsonObject reply = QJsonDocument::fromJson(text).object();
        if (!reply.contains(QLatin1String("id")))
            return;
        const qint32 id = qint32(reply.value(QLatin1String("id")).toInteger());
        auto it = pending.find(id);
        if (it == pending.end())
            return; // cancelled, timed out, or never ours
        pending.erase(it);
        deliver(id, kCodeReply, reply.value(QLatin1String("body")).toString());
    }

    void start(qint32 id, QByteArray packet, double timeout)
    {
        if (earlyCancels.erase(id))
            return;
        pending.erase(id);
        const auto link = loop.ensureLink(ConfigApi::requestServer());
        if (link == EnetClientLoop::Link::Failed) {
            deliver(id, kCodeNoReply, QString());
            return;
        }
        Pending p;
        p.packet = std::move(packet);
        p.deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                              std::chrono::duration<double>(timeout));
        p.sent = loop.send(p.packet);
        pending.emplace(id, std::move(p));
    }

    void cancel(qint32 id)
    {
        if (pending.erase(id))
            return;
        if (earlyCancels.insert(id).second) {
            earlyCancelOrder.push_back(id);
            if (earlyCancelOrder.size() > kMaxEarlyCancels) {
                earlyCancels.erase(earlyCancelOrder.front());
                earlyCancelOrder.pop_front();
            }
        }
    }

    void keepAlive() { loop.ensureLink(ConfigApi::requestServer()); }
};

ReqClient::ReqClient() : d(std::make_unique<Impl>())
{
    d->loop.start();
}

ReqClient::~ReqClient()
{
    d->loop.stop();
}

void ReqClient::setDelegate(ReqClientDelegate *delegate)
{
    d->delegate = delegate;
}

void ReqClient::requestWithId(qint32 reqId, const QString &cmd, const QString &data)
{
    if (cmd.isEmpty() || !acceptableData(data)) {
        d->loop.post([impl = d.get(), reqId] { impl->deliver(reqId, kCodeRefused, QString()); });
        return;
    }
    // The configuration is read now, so a request carries the values of its own moment.
    QJsonObject envelope{
        {QStringLiteral("id"), reqId},
        {QStringLiteral("cmd"), cmd},
        {QStringLiteral("data"), data},
        {QStringLiteral("project"), ConfigApi::project()},
        {QStringLiteral("env"), ConfigApi::env()},
        {QStringLiteral("cookie"), ConfigApi::cookie()},
        {QStringLiteral("ua"), ConfigApi::userAgent()},
        {QStringLiteral("uid"), qint64(ConfigApi::uid())},
    };
    QByteArray packet = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    const double timeout = timeoutSeconds();
    d->loop.post([impl = d.get(), reqId, packet = std::move(packet), timeout]() mutable {
        impl->start(reqId, std::move(packet), timeout);
    });
}

void ReqClient::cancel(qint32 reqId)
{
    d->loop.post([impl = d.get(), reqId] { impl->cancel(reqId); });
}

void ReqClient::keepAlive()
{
    d->loop.post([impl = d.get()] { impl->keepAlive(); });
}

void ReqClient::setTimeoutSeconds(double seconds)
{
    g_timeoutSeconds = seconds > 0 ? seconds : 15.0;
}

double ReqClient::timeoutSeconds()
{
    return g_timeoutSeconds;
}
