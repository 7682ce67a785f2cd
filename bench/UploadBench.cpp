// One 16 MiB file uploaded through QVUdpFileTaskManager to the in-process local server
// (chunks, acknowledgements, written to disk), beside the floor of the same transfer: bare
// ENet on loopback carrying the same chunks with the same window of unacknowledged ones,
// each acknowledged by a bare receiver on its own thread that keeps nothing (no file, no
// headers, no JSON). Queuing every packet at once is no floor: ENet's queues grow with it
// and it is slower than a window. The last line is "upload/raw ratio X.XX": the median
// upload time over the median raw transfer time, the two timed in turn.
#include "core/link/QVUdpConfig.h"
#include "core/link/QVUdpFileTaskManager.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "sdk/QVFileTransfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <enet/enet.h>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr qint64 kFileBytes = 16 * 1024 * 1024;
constexpr int kPacketBytes = QVFileTransfer::kChunkBytes;
constexpr int kWindow = QVFileTransfer::kWindowChunks;
// Whole chunks only: both sides carry the same number of bytes as long as the file size is a
// multiple of the chunk size.
constexpr int kChunks = int(kFileBytes / kPacketBytes);
constexpr int kWaitMs = 60000;
// Odd, so that the sorted times have one middle element, index 4 of 0 to 8.
constexpr int kRounds = 9;

struct Mean {
    double totalNs = 0;
    long count = 0;
    void add(SteadyClock::duration d)
    {
        totalNs += double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
        ++count;
    }
    // Zero stands for "nothing measured", which main tests before it prints the means.
    double value() const { return count ? totalNs / double(count) : 0; }
};

Mean g_upload;
Mean g_raw;
QString g_path;

// Starts one upload of g_path and waits for its end. A result of 0 means still running, 100 means
// done; another value ends the wait as a failure, and so does the deadline.
bool uploadOnce()
{
    qint64 result = 0;
    QVUdpFileTaskManager::shared().uploadFileWithModuleType(
        0, g_path, 1, {},
        [&](qint64 r, const QString &, const QStringList &, const QString &) { result = r; });
    QDeadlineTimer deadline(kWaitMs);
    // The thread keeps turning its event loop instead of blocking, because the local server lives
    // on this thread too and queues its record of a stored file here.
    while (result == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return result == 100;
}

void BM_Upload(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        if (!uploadOnce()) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        // Timed by hand beside the library's own clock, so that main can print the mean after the
        // runs.
        g_upload.add(SteadyClock::now() - start);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// A bare ENet receiver on its own thread that acknowledges every chunk.
class RawBulk {
public:
    // Brings up both ends on loopback and returns true once the client is connected; transfer()
    // relies on that. After a failure the destructor clears up whatever was made.
    bool start()
    {
        if (enet_initialize() != 0)
            return false;
        // The port stays 0, so the system picks a free one; it is read back from the socket below
        // for the client to use.
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        m_server = enet_host_create(&address, 4, 1, 0, 0);
        if (!m_server)
            return false;
        ENetAddress bound{};
        enet_socket_get_address(m_server->socket, &bound);
        // The receiver has to be running before the client connects, since the handshake is
        // answered inside its enet_host_service calls. From here until the join, m_server is used
        // by that thread.
        m_thread = std::thread([this] { serve(); });
        m_client = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress target{};
        enet_address_set_host(&target, "127.0.0.1");
        target.port = bound.port;
        // This only begins the handshake; the service loop below completes it or gives up after 5
        // seconds.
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
        // The thread is stopped and joined before the hosts go, because serve() works on m_server
        // up to its last round.
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_client)
            enet_host_destroy(m_client);
        if (m_server)
            enet_host_destroy(m_server);
    }
    // Keeps the window full and waits for every acknowledgement.
    bool transfer()
    {
        const QByteArray payload(kPacketBytes, 'x');
        int sent = 0, acked = 0;
        ENetEvent event;
        const auto until = SteadyClock::now() + std::chrono::milliseconds(kWaitMs);
        while (acked < kChunks && SteadyClock::now() < until) {
            // Sends until kWindow chunks are unacknowledged. With a window of 4, sent 4 and acked
            // 0 stop the loop; one acknowledgement makes the difference 3 and lets one more chunk
            // go.
            while (sent < kChunks && sent - acked < kWindow) {
                // The packet takes its own copy of the payload, so one buffer serves all chunks.
                // Sending only queues it; enet_host_service puts it on the wire.
                enet_peer_send(m_peer, 0,
                               enet_packet_create(payload.constData(), size_t(payload.size()),
                                                  ENET_PACKET_FLAG_RELIABLE));
                ++sent;
            }
            // Waits up to 1 ms for the first event; the inner loop then takes those already at
            // hand without waiting, so the window is refilled once for the whole group.
            int got = enet_host_service(m_client, &event, 1);
            while (got > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // The receiver sends nothing but acknowledgements, one for each chunk, so
                    // counting packets is enough.
                    ++acked;
                    enet_packet_destroy(event.packet);
                }
                got = enet_host_check_events(m_client, &event);
            }
        }
        return acked == kChunks;
    }

private:
    void serve()
    {
        ENetEvent event;
        // The service call waits 1 ms at most, so a quit request is noticed soon even when nothing
        // arrives.
        while (!m_quit) {
            int got = enet_host_service(m_server, &event, 1);
            bool any = false;
            while (got > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    // A received packet belongs to the receiver of the event and has to be freed
                    // here.
                    enet_packet_destroy(event.packet);
                    enet_peer_send(event.peer, 0, enet_packet_create("ack", 3, ENET_PACKET_FLAG_RELIABLE));
                    any = true;
                }
                got = enet_host_check_events(m_server, &event);
            }
            // The answers so far are only queued. One flush sends the whole group now instead of
            // at the next service call.
            if (any)
                enet_host_flush(m_server);
        }
    }

    ENetHost *m_server = nullptr;
    ENetHost *m_client = nullptr;
    ENetPeer *m_peer = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
};

// The benchmark functions take nothing but their state, so main, which owns the object, leaves its
// address here before running them.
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

// A fixed count keeps the library from searching for one: 8 rounds of 16 MiB move 128 MiB on each
// side.
BENCHMARK(BM_Upload)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_RawEnetBulk)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last, after the server that writes its uploads into
    // it.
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
    // The ports are chosen by the system, so the addresses exist only after start() and the
    // overrides must follow it.
    ConfigApi::setServerOverride(server.reqAddress(), server.imAddress());
    QVFileTransfer::setServerOverride(server.uploadAddress());
    QVUdpConfig::configApp(8, 0);
    // The session is created in the server itself, so the cookie resolves to user 1 when the
    // upload arrives.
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
    // Either mean is 0 when its benchmark was filtered out or failed, and the line is then left
    // out.
    if (g_raw.value() > 0 && g_upload.value() > 0)
        std::printf("means of the separate runs: upload %.1f ms, raw %.1f ms\n", g_upload.value() / 1e6,
                    g_raw.value() / 1e6);
    // In turn, so a busy moment of the machine slows both alike.
    std::vector<double> uploads, raws;
    for (int round = 0; round < kRounds; ++round) {
        auto start = SteadyClock::now();
        if (!uploadOnce()) {
            // The last line keeps its form on failure, and the exit code tells the caller.
            std::printf("upload/raw ratio n/a\n");
            return 1;
        }
        uploads.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
        start = SteadyClock::now();
        if (!raw.transfer()) {
            std::printf("upload/raw ratio n/a\n");
            return 1;
        }
        raws.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    std::sort(uploads.begin(), uploads.end());
    std::sort(raws.begin(), raws.end());
    // The median drops outliers: of 9 rounds, up to 4 slow ones leave the chosen value among the
    // normal times.
    const double upload = uploads[kRounds / 2], floor = raws[kRounds / 2];
    // 16 MiB over milliseconds, times 1000, is MiB/s: 200 ms gives 16e3 / 200 = 80.
    std::printf("in turn, medians: upload %.1f ms (%.0f MiB/s), windowed raw %.1f ms (%.0f MiB/s)\n", upload,
                16e3 / upload, floor, 16e3 / floor);
    std::printf("upload/raw ratio %.2f\n", upload / floor);
    return 0;
}
