#include "sdk/ReqClient.h"

#include "sdk/ConfigApi.h"
#include "sdk/EnetClientLoop.h"
#include "sdk/JsonRead.h"
#include "sdk/JsonText.h"
#include "sdk/WireStrings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

std::atomic<double> g_timeoutSeconds{15.0};

constexpr quint32 kCodeReply = 0;
constexpr quint32 kCodeRefused = 1;
constexpr quint32 kCodeNoReply = 2;
// Longer than a round trip on loopback: the reply, and the next request of a series, find
// the library's thread awake.
constexpr std::chrono::microseconds kWakeSpin{200};
// Cancelled ids not seen yet: a cancel may overtake its request across threads.
constexpr size_t kMaxEarlyCancels = 1024;

bool acceptableData(const QString &data)
{
    if (data.isEmpty())
        return true;
    const QByteArray bytes = data.toUtf8();
    if (bytes.size() > ReqClient::kMaxRequestBytes)
        return false;
    return jsonread::isObjectText(bytes);
}

} // namespace

// The pending table lives under the loop's host lock: requests and cancels from any
// thread go straight to it (and the request straight out), the loop's own turns read
// replies and time-outs. Deliveries are collected there and handed to the delegate on the
// library's thread after the turn, with no lock held.
struct ReqClient::Impl {
    struct Pending {
        QByteArray packet;
        SteadyClock::time_point deadline;
        bool sent = false;
    };
    struct Delivery {
        qint32 id;
        quint32 code;
        QByteArray data; // UTF-8
    };

    std::atomic<ReqClientDelegate *> delegate{nullptr};

    // The configuration's part of the envelope, written again only when it changes.
    std::mutex partsLock; // "sdk.req.envelope"
    jsontext::Envelope partsOf;
    jsontext::EnvelopeParts parts;
    bool hasParts = false;

    jsontext::EnvelopeParts partsFor(const jsontext::Envelope &e)
    {
        std::lock_guard lock(partsLock);
        if (!hasParts || e.cookie != partsOf.cookie || e.env != partsOf.env || e.project != partsOf.project ||
            e.userAgent != partsOf.userAgent || e.uid != partsOf.uid) {
            parts = jsontext::envelopeParts(e);
            partsOf.cookie = e.cookie;
            partsOf.env = e.env;
            partsOf.project = e.project;
            partsOf.userAgent = e.userAgent;
            partsOf.uid = e.uid;
            hasParts = true;
        }
        return parts;
    }

    // Under the host lock.
    std::map<qint32, Pending> pending;
    std::set<std::pair<SteadyClock::time_point, qint32>> deadlines; // earliest first
    std::set<qint32> earlyCancels;
    std::deque<qint32> earlyCancelOrder;

    std::mutex outboxLock; // "sdk.req.outbox"
    std::vector<Delivery> outbox;
    std::atomic<bool> hasOutbox{false};

    EnetClientLoop loop{EnetClientLoop::Hooks{
        [this] { sendWaiting(); },
        [this] { failAll(); },
        [this](const QByteArray &text) { received(text); },
        [this] { expire(); },
        [this] { return deadlines.empty() ? SteadyClock::time_point::max() : deadlines.begin()->first; },
        [this] { deliverOutbox(); },
    }};

    void deliver(qint32 id, quint32 code, QByteArray data)
    {
        std::lock_guard lock(outboxLock);
        outbox.push_back({id, code, std::move(data)});
        hasOutbox = true;
    }

    // The library's thread, after a turn.
    void deliverOutbox()
    {
        if (!hasOutbox.load())
            return;
        std::vector<Delivery> batch;
        {
            std::lock_guard lock(outboxLock);
            batch.swap(outbox);
            hasOutbox = false;
        }
        ReqClientDelegate *dg = delegate.load();
        for (Delivery &d : batch)
            if (dg)
                dg->onResponceUtf8(quint32(d.id), d.code, d.data);
    }

    void forget(std::map<qint32, Pending>::iterator it)
    {
        deadlines.erase({it->second.deadline, it->first});
        pending.erase(it);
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
        deadlines.clear();
        for (const auto &entry : failed)
            deliver(entry.first, kCodeNoReply, QByteArray());
    }

    // Only the due ones are looked at: the deadlines are kept in order.
    void expire()
    {
        const auto now = SteadyClock::now();
        while (!deadlines.empty() && deadlines.begin()->first <= now) {
            const qint32 id = deadlines.begin()->second;
            deadlines.erase(deadlines.begin());
            pending.erase(id);
            deliver(id, kCodeNoReply, QByteArray());
        }
    }

    void received(const QByteArray &text)
    {
        qint32 id = 0;
        QByteArray body;
        jsonread::FlatObject flat;
        jsonread::SmallDocument small;
        rapidjson::Document &doc = small.doc();
        if (flat.read(text)) {
            const jsonread::FlatObject::Field *idField = flat.field(wire::kId);
            if (!idField)
                return;
            id = qint32(jsonread::FlatObject::integer(idField));
            if (const jsonread::FlatObject::Field *bodyField = flat.field(wire::kBody);
                bodyField && bodyField->isText)
                body = bodyField->text.isValidUtf8() ? bodyField->text.toByteArray()
                                                     : QString::fromUtf8(bodyField->text).toUtf8();
        } else if (jsonread::parseObject(text, &doc)) {
            const rapidjson::Value *idValue = jsonread::member(doc, wire::kId);
            if (!idValue)
                return;
            id = qint32(jsonread::integer(idValue));
            // As text and back: bytes that are no UTF-8 read as QString reads them.
            const rapidjson::Value *bodyValue = jsonread::member(doc, wire::kBody);
            if (bodyValue && bodyValue->IsString()) {
                const QByteArrayView bytes(bodyValue->GetString(), qsizetype(bodyValue->GetStringLength()));
                body = bytes.isValidUtf8() ? bytes.toByteArray() : QString::fromUtf8(bytes).toUtf8();
            }
        } else {
            const QJsonObject reply = QJsonDocument::fromJson(text).object();
            const QJsonValue idValue = reply.value(QLatin1String(wire::kId));
            if (idValue.isUndefined())
                return;
            id = qint32(idValue.toInteger());
            body = reply.value(QLatin1String(wire::kBody)).toString().toUtf8();
        }
        auto it = pending.find(id);
        if (it == pending.end())
            return; // cancelled, timed out, or never ours
        forget(it);
        deliver(id, kCodeReply, std::move(body));
    }

    void start(qint32 id, QByteArray packet, double timeout)
    {
        if (earlyCancels.erase(id))
            return;
        if (auto it = pending.find(id); it != pending.end())
            forget(it);
        const auto link = loop.ensureLink(ConfigApi::requestServer());
        if (link == EnetClientLoop::Link::Failed) {
            deliver(id, kCodeNoReply, QByteArray());
            return;
        }
        Pending p;
        p.packet = std::move(packet);
        p.deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                              std::chrono::duration<double>(timeout));
        p.sent = loop.send(p.packet);
        deadlines.insert({p.deadline, id});
        pending.emplace(id, std::move(p));
    }

    void cancel(qint32 id)
    {
        if (auto it = pending.find(id); it != pending.end()) {
            forget(it);
            return;
        }
        if (earlyCancels.insert(id).second) {
            earlyCancelOrder.push_back(id);
            if (earlyCancelOrder.size() > kMaxEarlyCancels) {
                earlyCancels.erase(earlyCancelOrder.front());
                earlyCancelOrder.pop_front();
            }
        }
    }

    void keepAlive() { loop.ensureLink(ConfigApi::requestServer()); }

    // Straight to the table (and the request out) on the caller's thread; while the loop is
    // in a turn or before it runs, through its queue. A delivery this made waits for the
    // library's thread.
    void now(std::function<void()> fn)
    {
        if (!loop.withHost(fn)) {
            loop.post(std::move(fn));
            return;
        }
        if (hasOutbox.load())
            loop.post([] {});
    }
};

ReqClient::ReqClient() : d(std::make_unique<Impl>())
{
    d->loop.setWakeSpin(kWakeSpin);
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
        refuse(reqId);
        return;
    }
    send(reqId, cmd, data, std::nullopt);
}

void ReqClient::requestWithObjectText(qint32 reqId, const QString &cmd, const QByteArray &utf8Data)
{
    if (cmd.isEmpty() || utf8Data.size() > kMaxRequestBytes) {
        refuse(reqId);
        return;
    }
    send(reqId, cmd, QString(), QByteArrayView(utf8Data));
}

void ReqClient::refuse(qint32 reqId)
{
    d->loop.post([impl = d.get(), reqId] { impl->deliver(reqId, kCodeRefused, QByteArray()); });
}

void ReqClient::send(qint32 reqId, const QString &cmd, const QString &data,
                     std::optional<QByteArrayView> utf8Data)
{
    // The configuration is read now, so a request carries the values of its own moment.
    jsontext::Envelope e{
        .id = reqId,
        .cmd = cmd,
        .data = data,
        .project = ConfigApi::project(),
        .env = ConfigApi::env(),
        .cookie = ConfigApi::cookie(),
        .userAgent = ConfigApi::userAgent(),
        .uid = qint64(ConfigApi::uid()),
        .utf8Data = utf8Data,
    };
    QByteArray packet = jsontext::requestEnvelope(e, d->partsFor(e));
    const double timeout = timeoutSeconds();
    Impl *impl = d.get();
    impl->now([impl, reqId, packet = std::move(packet), timeout]() mutable {
        impl->start(reqId, std::move(packet), timeout);
    });
}

void ReqClient::cancel(qint32 reqId)
{
    Impl *impl = d.get();
    impl->now([impl, reqId] { impl->cancel(reqId); });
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
