// One 16 MiB file uploaded through QVUdpFileTaskManager to the in-process local server
// (chunks, acknowledgements, written to disk), beside a bare ENet bulk transfer of the same
// bytes on loopback (every packet queued at once, one answer at the end). The last line is
// "upload/raw ratio X.XX": the mean upload time over the mean raw transfer time.
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpFileTaskManager.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "sdk/QVFileTransfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <enet/enet.h>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr qint64 kFileBytes = 16 * 1024 * 1024;
constexpr int kPacketBytes = QVFileTransfer::kChunkBytes;
constexpr int kWaitMs = 60000;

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

Mean g_upload;
Mean g_raw;
QString g_path;

void BM_Upload(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        qint64 result = 0;
        QVUdpFileTaskManager::shared().uploadFileWithModuleType(
            0, g_path, 1, {},
            [&](qint64 r, const QString &, const QStringList &, const QString &) { result = r; });
        QDeadlineTimer deadline(kWaitMs);
        while (result == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (result != 100) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        g_upload.add(SteadyClock::now() - start);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// A bare ENet receiver on its own thread that answers once it has every byte.
class RawBulk {
public:
    bool start()
    {
        if (enet_initialize() != 0)
            return false;
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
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
        const auto until = SteadyClock::now() + std::chrono::milliseconds(5000);
        while (SteadyClock::now() < until)
            if (enet_host_service(m_client, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                return true;
        return false;
    }
    ~RawBulk()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_client)
            enet_host_destroy(m_client);
        if (m_server)
            enet_host_destroy(m_server);
    }
    bool transfer()
    {
        const QByteArray payload(kPacketBytes, 'x');
        for (qint64 sent = 0; sent < kFileBytes; sent += kPacketBytes) {
            ENetPacket *packet =
                enet_packet_create(payload.constData(), size_t(payload.size()), ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(m_peer, 0, packet);
        }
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
        qint64 received = 0;
        while (!m_quit) {
            if (enet_host_service(m_server, &event, 1) <= 0 || event.type != ENET_EVENT_TYPE_RECEIVE)
                continue;
            received += qint64(event.packet->dataLength);
            enet_packet_destroy(event.packet);
            if (received < kFileBytes)
                continue;
            received = 0;
            ENetPacket *done = enet_packet_create("done", 4, ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(event.peer, 0, done);
            enet_host_flush(m_server);
        }
    }

    ENetHost *m_server = nullptr;
    ENetHost *m_client = nullptr;
    ENetPeer *m_peer = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
};

RawBulk *g_rawBulk = nullptr;

void BM_RawEnetBulk(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        if (!g_rawBulk->transfer()) {
            state.SkipWithError("no answer from the raw receiver");
            return;
        }
        g_raw.add(SteadyClock::now() - start);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_RawEnetBulk)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("VESMAR_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);

    devserver::Options options = devserver::Options::forTests();
    options.withHttp = false;
    options.uploadDir = home.filePath(QStringLiteral("uploads"));
    devserver::DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "bench_upload: the local server could not start\n");
        return 1;
    }
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVFileTransfer::setServerOverride(server.uploadAddress());
    QVUdpConfig::configApp(8, 0);
    QVUdpConfig::setupCookie(QStringLiteral("session_id=") + server.createSession(1));
    QVUdpFileTaskManager::shared().setupWithProjectType(3, 0);

    g_path = home.filePath(QStringLiteral("bench.jpg"));
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kFileBytes)) {
        std::fprintf(stderr, "bench_upload: could not write the test file\n");
        return 1;
    }
    file.close();

    RawBulk raw;
    if (!raw.start()) {
        std::fprintf(stderr, "bench_upload: the raw receiver could not connect\n");
        return 1;
    }
    g_rawBulk = &raw;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_raw.value() > 0 && g_upload.value() > 0)
        std::printf("upload/raw ratio %.2f\n", g_upload.value() / g_raw.value());
    else
        std::printf("upload/raw ratio n/a\n");
    return 0;
}
