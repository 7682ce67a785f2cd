// The request link against a bare ENet echo, like for like: the local server answers the
// bench method on its own network thread (as the echo does), so the difference is the
// link's own cost (its queue, the library's thread, the hand-over to the main thread and
// the JSON on both ends). Beside it the floor the link's thread contract allows: the same
// echo's bytes handed through the same threads as a request (the caller's main thread, the
// request queue, the library's loop, the echo's thread, back to the main thread), with the
// same queue and loop and their wake spins, no JSON and no request tables. Prints, last:
//   link/raw ratio X.XX           sequential round trip, link over raw
//   link/contract ratio X.XX      the same, link over the contract's floor
//   link pipelined N req/s        10,000 requests in flight (the middle of three bursts)
//   raw pipelined N msg/s         10,000 messages in flight, same run
//   idle wake-ups N per second    a client process with the link and the IM connected
// and before them the round trip through the server's ordinary handler path (one hop to
// its main thread) and the medians of every round trip, for the record. The ratio is of
// medians taken in alternating blocks of link and raw round trips, so a busy moment of
// the machine slows both alike; the means of the separate runs are printed for the record.
#include "core/link/QVIMClientCallbackDelegate.h"
#include "core/link/QVIMClientManager.h"
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpNetwork.h"
#include "devserver/lib/DevServer.h"
#include "platform/Dispatch.h"
#include "sdk/ConfigApi.h"
#include "sdk/EnetClientLoop.h"
#include "sdk/EnetInit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <enet/enet.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kWaitMs = 5000; // bound of one round trip
constexpr int kInFlight = 10000;
constexpr double kIdleSeconds = 4.0;
constexpr int kBlock = 50;  // round trips of one kind in a row
constexpr int kBlocks = 80; // blocks of each kind
constexpr int kBursts = 3;  // pipelined bursts of each kind
// The echo's thread sleeps until a datagram comes, as the local server's does. Waking it
// every millisecond kept its processor out of idle and made each send to it ~1.4 us
// cheaper than a send to a server that sleeps: a floor no server that sleeps can reach.
constexpr enet_uint32 kEchoWaitMs = 100;

const Params kParams{{"page", "1"}, {"limit", "20"}, {"city_id", "340100"}, {"version", "1.0.0"}};
const QString kFast = QStringLiteral("vm.bench.echo");         // answered on the network thread
const QString kOrdinary = QStringLiteral("vm.bench.ordinary"); // through the main thread

struct Mean {
    double totalNs = 0;
    long count = 0;
    std::vector<double> samplesNs; // for the median: on a loaded machine a few stalls rule the mean
    void add(SteadyClock::duration d)
    {
        const double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
        totalNs += ns;
        ++count;
        samplesNs.push_back(ns);
    }
    double us() const { return count ? totalNs / double(count) / 1000.0 : 0; }
    double medianUs()
    {
        if (samplesNs.empty())
            return 0;
        const auto mid = samplesNs.begin() + qsizetype(samplesNs.size() / 2);
        std::nth_element(samplesNs.begin(), mid, samplesNs.end());
        return *mid / 1000.0;
    }
};

Mean g_link;
Mean g_ordinary;
Mean g_raw;

bool linkRoundTrip(const QString &method)
{
    bool done = false;
    uint status = 99;
    QVUdpNetwork::shared().reqWithInterface(method, kParams,
                                            [&](uint s, int, const QString &, const QJsonValue &) {
                                                status = s;
                                                done = true;
                                            });
    QDeadlineTimer deadline(kWaitMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done && status == 0;
}

void BM_LinkRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        if (!linkRoundTrip(kFast)) {
            state.SkipWithError("no reply from the local server");
            return;
        }
        g_link.add(SteadyClock::now() - start);
    }
}

void BM_LinkRoundTripOrdinaryHandler(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        if (!linkRoundTrip(kOrdinary)) {
            state.SkipWithError("no reply from the local server");
            return;
        }
        g_ordinary.add(SteadyClock::now() - start);
    }
}

// The request channel alone, without the link: tells the link's own cost from the
// channel's and the server's.
class ChannelWaiter : public ReqClientDelegate {
public:
    void onResponce(quint32 reqId, quint32 code, const QString &) override
    {
        lastCode.store(code);
        lastId.store(qint32(reqId));
    }
    std::atomic<qint32> lastId{0};
    std::atomic<quint32> lastCode{99};
};

Mean g_channel;

void BM_ChannelRoundTrip(benchmark::State &state)
{
    static ChannelWaiter waiter;
    static ReqClient client;
    client.setDelegate(&waiter);
    const QString data = QVUdpNetwork::stringWithDictionary(kParams);
    qint32 id = 1;
    for (auto _ : state) {
        ++id;
        const auto start = SteadyClock::now();
        client.requestWithId(id, kFast, data);
        QDeadlineTimer deadline(kWaitMs);
        while (waiter.lastId.load() != id && !deadline.hasExpired())
            ;
        if (waiter.lastId.load() != id || waiter.lastCode.load() != 0) {
            state.SkipWithError("no reply from the local server");
            return;
        }
        g_channel.add(SteadyClock::now() - start);
    }
}

// A bare ENet echo server on its own thread, and a client on this one.
class RawEcho {
public:
    bool start()
    {
        if (!vesmarInitializeEnet())
            return false;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        m_server = enet_host_create(&address, 4, 1, 0, 0);
        if (!m_server)
            return false;
        ENetAddress bound{};
        enet_socket_get_address(m_server->socket, &bound);
        m_thread = std::thread([this] { serve(); });

        m_client = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress target{};
        enet_address_set_host(&target, "127.0.0.1");
        target.port = bound.port;
        m_peer = enet_host_connect(m_client, &target, 1, 0);
        ENetEvent event;
        const auto until = SteadyClock::now() + std::chrono::milliseconds(kWaitMs);
        while (SteadyClock::now() < until)
            if (enet_host_service(m_client, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                return true;
        return false;
    }
    ~RawEcho()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_client)
            enet_host_destroy(m_client);
        if (m_server)
            enet_host_destroy(m_server);
    }
    void send(const QByteArray &payload)
    {
        ENetPacket *packet =
            enet_packet_create(payload.constData(), size_t(payload.size()), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(m_peer, 0, packet);
    }
    // Sends what is queued and waits for that many echoes.
    bool receive(int count)
    {
        enet_host_flush(m_client);
        ENetEvent event;
        const auto until = SteadyClock::now() + std::chrono::milliseconds(kWaitMs);
        while (count > 0 && SteadyClock::now() < until) {
            if (enet_host_service(m_client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                --count;
            }
        }
        return count == 0;
    }
    bool roundTrip(const QByteArray &payload)
    {
        send(payload);
        return receive(1);
    }
    quint16 port() const
    {
        ENetAddress bound{};
        enet_socket_get_address(m_server->socket, &bound);
        return bound.port;
    }

private:
    void serve()
    {
        ENetEvent event;
        while (!m_quit) {
            if (enet_host_service(m_server, &event, kEchoWaitMs) <= 0 ||
                event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            ENetPacket *echo =
                enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(event.peer, 0, echo);
            enet_host_flush(m_server);
            enet_packet_destroy(event.packet);
        }
    }

    ENetHost *m_server = nullptr;
    ENetHost *m_client = nullptr;
    ENetPeer *m_peer = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
};

// The same echo reached through the link's threads and their hand-overs: the main thread
// queues the bytes on a request queue (a concurrent dispatch queue with the link's wake
// spin), which hands them to a library loop (the link's, with its wake spin); the echo
// comes back on the loop's thread and goes to the main thread as the link's replies do.
class ContractEcho {
public:
    explicit ContractEcho(quint16 port)
        : m_target(QStringLiteral("127.0.0.1:%1").arg(port)),
          m_queue(platform::DispatchQueue::concurrent(QStringLiteral("bench.contract.queue")))
    {
        m_queue->setWakeSpin(std::chrono::microseconds(200));
        m_loop.setWakeSpin(std::chrono::microseconds(200));
        m_loop.start();
    }
    ~ContractEcho() { m_loop.stop(); }
    bool connect()
    {
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            std::atomic<bool> connected{false};
            m_loop.post([&] { connected = m_loop.ensureLink(m_target) == EnetClientLoop::Link::Connected; });
            QThread::msleep(5);
            if (connected)
                return true;
        }
        return false;
    }
    bool roundTrip(const QByteArray &payload)
    {
        const int before = m_echoes;
        {
            std::lock_guard lock(m_outboxLock);
            m_outbox.push_back(payload);
        }
        m_queue->async([this] { sendQueued(); });
        QDeadlineTimer deadline(kWaitMs);
        while (m_echoes == before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return m_echoes != before;
    }

private:
    // On the request queue: straight to the loop when it is between turns, else posted.
    void sendQueued()
    {
        std::vector<QByteArray> batch;
        {
            std::lock_guard lock(m_outboxLock);
            batch.swap(m_outbox);
        }
        for (QByteArray &packet : batch) {
            std::function<void()> fn = [this, packet] { m_loop.send(packet); };
            if (!m_loop.withHost(fn))
                m_loop.post(std::move(fn));
        }
    }
    void received(const QByteArray &)
    {
        platform::Dispatch::toMain([this] { ++m_echoes; });
    }

    QString m_target;
    std::shared_ptr<platform::DispatchQueue> m_queue;
    std::mutex m_outboxLock;
    std::vector<QByteArray> m_outbox;
    int m_echoes = 0; // main thread
    EnetClientLoop m_loop{
        EnetClientLoop::Hooks{{}, {}, [this](const QByteArray &text) { received(text); }, {}, {}, {}}};
};

RawEcho *g_rawEcho = nullptr;
// About the size of one request envelope of the link.
const QByteArray kRawPayload(320, 'x');

void BM_RawEnetRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        if (!g_rawEcho->roundTrip(kRawPayload)) {
            state.SkipWithError("no echo");
            return;
        }
        g_raw.add(SteadyClock::now() - start);
    }
}

BENCHMARK(BM_LinkRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnetRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkRoundTripOrdinaryHandler)->Unit(benchmark::kMicrosecond);

// Link, raw and contract round trips in turn, a block of each at a time.
bool alternating(RawEcho &raw, ContractEcho &contract, Mean *link, Mean *rawTrips, Mean *contractTrips)
{
    for (int block = 0; block < kBlocks; ++block) {
        for (int i = 0; i < kBlock; ++i) {
            const auto start = SteadyClock::now();
            if (!linkRoundTrip(kFast))
                return false;
            link->add(SteadyClock::now() - start);
        }
        for (int i = 0; i < kBlock; ++i) {
            const auto start = SteadyClock::now();
            if (!raw.roundTrip(kRawPayload))
                return false;
            rawTrips->add(SteadyClock::now() - start);
        }
        for (int i = 0; i < kBlock; ++i) {
            const auto start = SteadyClock::now();
            if (!contract.roundTrip(kRawPayload))
                return false;
            contractTrips->add(SteadyClock::now() - start);
        }
    }
    return true;
}

double linkPipelined()
{
    int done = 0, failed = 0;
    const auto start = SteadyClock::now();
    for (int i = 0; i < kInFlight; ++i)
        QVUdpNetwork::shared().reqWithInterface(kFast, kParams,
                                                [&](uint s, int, const QString &, const QJsonValue &) {
                                                    ++done;
                                                    failed += s != 0;
                                                });
    QDeadlineTimer deadline(30000);
    while (done < kInFlight && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    return done == kInFlight && failed == 0 ? kInFlight / seconds : 0;
}

double rawPipelined(RawEcho &raw)
{
    const auto start = SteadyClock::now();
    for (int i = 0; i < kInFlight; ++i)
        raw.send(kRawPayload);
    const bool ok = raw.receive(kInFlight);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    return ok ? kInFlight / seconds : 0;
}

// Every time one of this process's threads went to sleep and was woken again.
long contextSwitches()
{
    long total = 0;
    for (const QString &task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
    }
    return total;
}

class ImReady : public QVIMClientCallbackDelegate {
public:
    void imClientDidOk() override { ok = true; }
    bool ok = false;
};

// The child: connects the link and the IM to the parent's server, then sits idle.
int idleClient(const QStringList &args)
{
    if (args.size() < 4)
        return 2;
    ConfigApi::setServerOverride(args[0], args[1]);
    QVUdpConfig::configApp(8, 0);
    if (!linkRoundTrip(kFast)) {
        std::fprintf(stderr, "idle client: no reply\n");
        return 1;
    }
    ImReady ready;
    QVIMClientManager::shared().setCallbackDelegate(&ready);
    QVIMClientManager::shared().loginWithUid(args[3].toInt(), args[2]);
    QDeadlineTimer deadline(kWaitMs);
    while (!ready.ok && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!ready.ok) {
        std::fprintf(stderr, "idle client: IM not logged in\n");
        return 1;
    }
    // Settle, then count.
    QTimer::singleShot(500, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const long before = contextSwitches();
    const auto start = SteadyClock::now();
    QTimer::singleShot(int(kIdleSeconds * 1000), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const long after = contextSwitches();
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::printf("%.1f\n", double(after - before) / seconds);
    std::fflush(stdout);
    QVIMClientManager::shared().setCallbackDelegate(nullptr);
    return 0;
}

// Runs this program again as an idle client and pumps the server's events meanwhile.
double idleWakeUps(devserver::DevServer &server)
{
    const qint64 uid = 777;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--idle-client"), server.reqAddress(), server.imAddress(),
                 server.createSession(uid), QString::number(uid)});
    if (!child.waitForStarted(kWaitMs))
        return -1;
    QDeadlineTimer deadline(int(kIdleSeconds * 1000) + 15000);
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    bool ok = false;
    const double perSecond = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
    return ok ? perSecond : -1;
}

} // namespace

int main(int argc, char **argv)
{
    // The app's files go to a throw-away home.
    QTemporaryDir home;
    qputenv("VESMAR_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--idle-client") == 0)
        return idleClient(app.arguments().mid(2));

    devserver::Options options = devserver::Options::forTests();
    options.withHttp = false;
    devserver::DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "bench_link: the local server could not start\n");
        return 1;
    }
    auto echo = [](const devserver::Request &r) { return devserver::Reply::ok(r.params); };
    server.setNetworkThreadHandler(kFast, echo);
    server.setHandler(kOrdinary, echo);
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVUdpConfig::configApp(8, 0);

    RawEcho raw;
    if (!raw.start()) {
        std::fprintf(stderr, "bench_link: the raw echo could not connect\n");
        return 1;
    }
    g_rawEcho = &raw;
    ContractEcho contract(raw.port());
    if (!contract.connect()) {
        std::fprintf(stderr, "bench_link: the contract echo could not connect\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Mean alternateLink, alternateRaw, alternateContract;
    const bool alternated = alternating(raw, contract, &alternateLink, &alternateRaw, &alternateContract);

    // Warm both paths once, then three bursts of each in turn; the middle rate of each
    // (one burst is a fraction of a second, easily caught by a busy moment).
    linkPipelined();
    rawPipelined(raw);
    std::vector<double> linkRates, rawRates;
    for (int i = 0; i < kBursts; ++i) {
        linkRates.push_back(linkPipelined());
        rawRates.push_back(rawPipelined(raw));
    }
    std::sort(linkRates.begin(), linkRates.end());
    std::sort(rawRates.begin(), rawRates.end());
    const double linkRate = linkRates[kBursts / 2];
    const double rawRate = rawRates[kBursts / 2];
    const double wakeUps = idleWakeUps(server);

    std::printf("link round trip %.1f us, raw round trip %.1f us\n", g_link.us(), g_raw.us());
    std::printf("medians: link %.1f us, raw %.1f us, channel alone %.1f us, ordinary handler %.1f us\n",
                g_link.medianUs(), g_raw.medianUs(), g_channel.medianUs(), g_ordinary.medianUs());
    std::printf("the request channel alone (no link): round trip %.1f us\n", g_channel.us());
    std::printf("through the server's ordinary handler path: round trip %.1f us (ratio %.2f)\n",
                g_ordinary.us(), g_raw.us() > 0 ? g_ordinary.us() / g_raw.us() : 0.0);
    if (g_raw.us() > 0 && g_link.us() > 0)
        std::printf("means of the separate runs: link/raw %.2f\n", g_link.us() / g_raw.us());
    if (alternated && alternateRaw.medianUs() > 0 && alternateContract.medianUs() > 0) {
        const double linkUs = alternateLink.medianUs(), rawUs = alternateRaw.medianUs(),
                     contractUs = alternateContract.medianUs();
        std::printf("alternating blocks, medians: link %.1f us, raw %.1f us, contract %.1f us\n", linkUs,
                    rawUs, contractUs);
        std::printf("link/raw ratio %.2f\n", linkUs / rawUs);
        std::printf("link/contract ratio %.2f\n", linkUs / contractUs);
    } else {
        std::printf("link/raw ratio n/a\n");
        std::printf("link/contract ratio n/a\n");
    }
    std::printf("link pipelined %.0f req/s\n", linkRate);
    std::printf("raw pipelined %.0f msg/s\n", rawRate);
    if (wakeUps >= 0)
        std::printf("idle wake-ups %.1f per second\n", wakeUps);
    else
        std::printf("idle wake-ups n/a\n");
    return 0;
}
