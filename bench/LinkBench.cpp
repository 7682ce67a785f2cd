// Request round trips through QVUdpNetwork to the in-process local server, beside a bare
// ENet echo round trip on loopback. The last line is "link/raw ratio X.XX": the mean link
// round trip over the mean raw one.
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpNetwork.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <enet/enet.h>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kWaitMs = 5000; // bound of one round trip

const Params kParams{{"page", "1"}, {"limit", "20"}, {"city_id", "340100"}, {"version", "1.0.0"}};

struct Mean {
    double totalNs = 0;
    long count = 0;
    void add(SteadyClock::duration d)
    {
        totalNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
        ++count;
    }
    double value() const { return count ? totalNs / double(count) : 0; }
};

Mean g_link;
Mean g_raw;
devserver::DevServer *g_server = nullptr;

void BM_LinkRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        bool done = false;
        uint status = 99;
        QVUdpNetwork::shared().reqWithInterface(QStringLiteral("vm.bench.echo"), kParams,
                                                [&](uint s, int, const QString &, const QJsonValue &) {
                                                    status = s;
                                                    done = true;
                                                });
        QDeadlineTimer deadline(kWaitMs);
        while (!done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!done || status != 0) {
            state.SkipWithError("no reply from the local server");
            return;
        }
        g_link.add(SteadyClock::now() - start);
    }
}

// The request channel alone, without the link: tells the link's own cost from the
// channel's and the server's.
class ChannelWaiter : public ReqClientDelegate {
public:
    void onResponce(quint32 reqId, quint32 code, const QString &) override
    {
        lastId.store(qint32(reqId));
        lastCode.store(code);
    }
    std::atomic<qint32> lastId{0};
    std::atomic<quint32> lastCode{99};
};

void BM_ChannelRoundTrip(benchmark::State &state)
{
    static ChannelWaiter waiter;
    static ReqClient client;
    client.setDelegate(&waiter);
    const QString data = QVUdpNetwork::stringWithDictionary(kParams);
    qint32 id = 1;
    for (auto _ : state) {
        ++id;
        client.requestWithId(id, QStringLiteral("vm.bench.echo"), data);
        QDeadlineTimer deadline(kWaitMs);
        // The server's handler runs on this thread.
        while (waiter.lastId.load() != id && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (waiter.lastId.load() != id || waiter.lastCode.load() != 0) {
            state.SkipWithError("no reply from the local server");
            return;
        }
    }
}

// A bare ENet echo server on its own thread, and a client on this one.
class RawEcho {
public:
    bool start()
    {
        if (enet_initialize() != 0)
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
    bool roundTrip(const QByteArray &payload)
    {
        ENetPacket *packet =
            enet_packet_create(payload.constData(), size_t(payload.size()), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(m_peer, 0, packet);
        enet_host_flush(m_client);
        ENetEvent event;
        const auto until = SteadyClock::now() + std::chrono::milliseconds(kWaitMs);
        while (SteadyClock::now() < until) {
            if (enet_host_service(m_client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                return true;
            }
        }
        return false;
    }

private:
    void serve()
    {
        ENetEvent event;
        while (!m_quit) {
            if (enet_host_service(m_server, &event, 1) <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE)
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

RawEcho *g_raw_echo = nullptr;

void BM_RawEnetRoundTrip(benchmark::State &state)
{
    // About the size of one request envelope of the link.
    const QByteArray payload(320, 'x');
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        if (!g_raw_echo->roundTrip(payload)) {
            state.SkipWithError("no echo");
            return;
        }
        g_raw.add(SteadyClock::now() - start);
    }
}

BENCHMARK(BM_LinkRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChannelRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawEnetRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The app's files go to a throw-away home.
    QTemporaryDir home;
    qputenv("VESMAR_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);

    devserver::Options options = devserver::Options::forTests();
    options.withHttp = false;
    devserver::DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "bench_link: the local server could not start\n");
        return 1;
    }
    server.setHandler(QStringLiteral("vm.bench.echo"),
                      [](const devserver::Request &r) { return devserver::Reply::ok(r.params); });
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    g_server = &server;
    QVUdpConfig::configApp(8, 0);

    RawEcho raw;
    if (!raw.start()) {
        std::fprintf(stderr, "bench_link: the raw echo could not connect\n");
        return 1;
    }
    g_raw_echo = &raw;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_raw.value() > 0 && g_link.value() > 0)
        std::printf("link/raw ratio %.2f\n", g_link.value() / g_raw.value());
    else
        std::printf("link/raw ratio n/a\n");
    return 0;
}
