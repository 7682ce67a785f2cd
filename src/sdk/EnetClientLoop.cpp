#include "sdk/EnetClientLoop.h"

#include "platform/AwakeWait.h"
#include "sdk/EnetInit.h"

#include <algorithm>
#include <cstdlib>
#include <enet/enet.h>
#include <limits>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Without a nextDeadline hook the tick needs a turn this often.
constexpr int kTickWaitMs = 5;
// A socket in error is readable at once: the loop then waits this long without it.
constexpr int kFailedSocketWaitMs = 5;
// An idle connection pings this often (ENet's default is twice a second); a silent
// server is still noticed within seconds (the peer's time-out).
constexpr enet_uint32 kPingIntervalMs = 2000;
constexpr SteadyClock::rep kNever = std::numeric_limits<SteadyClock::rep>::max();
// After traffic the loop wakes again within this time, so a request sent straight from
// another thread right after (the next of a series) needs no wake-up of its own ...
constexpr auto kLinger = std::chrono::milliseconds(200);
// ... and one that finds the loop sleeping at most this much past its own deadline (a
// resend of a lost datagram, a request's time-out) does not wake it either.
constexpr auto kWakeTolerance = std::chrono::milliseconds(250);

int msUntil(SteadyClock::time_point due)
{
    if (due == SteadyClock::time_point::max())
        return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - SteadyClock::now()).count();
    return int(std::clamp<decltype(ms)>(ms, 0, 24 * 3600 * 1000));
}

} // namespace

bool EnetClientLoop::initializeEnet()
{
    return vesmarInitializeEnet();
}

bool EnetClientLoop::parseHostPort(const QString &text, QString *host, quint16 *port)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint p = text.mid(colon + 1).toUInt(&ok);
    if (!ok || p == 0 || p > 65535)
        return false;
    *host = text.left(colon);
    *port = quint16(p);
    return true;
}

EnetClientLoop::EnetClientLoop(Hooks hooks) : m_hooks(std::move(hooks)) {}

EnetClientLoop::~EnetClientLoop()
{
    stop();
}

void EnetClientLoop::start()
{
    if (m_thread.joinable())
        return;
    m_quit = false;
    m_thread = std::thread([this] { run(); });
}

void EnetClientLoop::stop()
{
    m_quit = true;
    m_work.wake();
    if (m_thread.joinable())
        m_thread.join();
}

void EnetClientLoop::post(std::function<void()> fn)
{
    m_work.post(std::move(fn));
}

void EnetClientLoop::setWakeSpin(std::chrono::microseconds spin)
{
    m_spinNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(spin, {})).count();
}

bool EnetClientLoop::withHost(const std::function<void()> &fn)
{
    // While the loop is in a turn (a burst of replies) the caller does not wait for it:
    // its work goes with the loop's queue, taken together at the next turn.
    std::unique_lock lock(m_hostLock, std::try_to_lock);
    if (!lock.owns_lock() || !m_running || m_quit)
        return false;
    fn();
    if (m_host)
        enet_host_flush(m_host);
    // The loop sleeps by what it knew; an earlier deadline (a resend, a request's time-out)
    // needs it sooner.
    const int ms = sleepMs();
    const SteadyClock::rep due =
        ms < 0 ? kNever : (SteadyClock::now() + std::chrono::milliseconds(ms)).time_since_epoch().count();
    const bool sooner =
        due < m_sleepUntil.load() - std::chrono::duration_cast<SteadyClock::duration>(kWakeTolerance).count();
    lock.unlock();
    if (sooner)
        m_work.wake();
    return true;
}

// How long the loop may sleep: until the tick's deadline or ENet's, whichever comes first.
int EnetClientLoop::sleepMs() const
{
    int ms = -1;
    if (m_hooks.nextDeadline)
        ms = msUntil(m_hooks.nextDeadline());
    else if (m_hooks.tick)
        ms = kTickWaitMs;
    if (m_activeUntil > SteadyClock::now())
        ms = shorterWaitMs(ms, msUntil(m_activeUntil));
    if (m_hostFailed)
        return shorterWaitMs(ms, kFailedSocketWaitMs);
    if (m_host) {
        const int enetMs = enetPeerWaitMs(m_peer, enet_time_get());
        // One past ENet's own moment, so the turn finds the resend or ping due.
        ms = shorterWaitMs(ms, enetMs < 0 ? -1 : enetMs + 1);
    }
    return ms;
}

EnetClientLoop::Link EnetClientLoop::ensureLink(const QString &target)
{
    if (m_peer && target == m_target)
        return m_connected ? Link::Connected : Link::Connecting;
    if (m_peer)
        drop();
    if (!m_host)
        return Link::Failed;
    QString host;
    quint16 port = 0;
    if (!parseHostPort(target, &host, &port))
        return Link::Failed;
    ENetAddress address;
    if (enet_address_set_host(&address, host.toUtf8().constData()) != 0)
        return Link::Failed;
    address.port = port;
    m_peer = enet_host_connect(m_host, &address, 1, 0);
    if (!m_peer)
        return Link::Failed;
    // Notice a silent server within seconds rather than ENet's default half minute.
    enet_peer_timeout(m_peer, ENET_PEER_TIMEOUT_LIMIT, 2000, 8000);
    enet_peer_ping_interval(m_peer, kPingIntervalMs);
    m_target = target;
    m_connected = false;
    return Link::Connecting;
}

bool EnetClientLoop::send(const QByteArray &text)
{
    if (!m_peer || !m_connected)
        return false;
    ENetPacket *packet = enet_packet_create(text.constData(), size_t(text.size()), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(m_peer, 0, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    m_trafficAt = SteadyClock::now();
    return true;
}

void EnetClientLoop::drop()
{
    if (!m_peer)
        return;
    enet_peer_disconnect_now(m_peer, 0);
    m_peer = nullptr;
    m_connected = false;
    if (m_hooks.disconnected)
        m_hooks.disconnected();
}

// One zero-timeout service reads every datagram waiting (acknowledging them) and sends
// what the posted work and the tick queued; the events it found are then taken without
// another look at the socket, and what the hooks queued leaves with one flush.
void EnetClientLoop::serviceHost()
{
    ENetEvent event;
    int r = enet_host_service(m_host, &event, 0);
    for (; !m_quit && r > 0; r = enet_host_check_events(m_host, &event)) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (event.peer == m_peer) {
                m_connected = true;
                if (m_hooks.connected)
                    m_hooks.connected();
            }
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (event.peer == m_peer) {
                m_peer = nullptr;
                m_connected = false;
                if (m_hooks.disconnected)
                    m_hooks.disconnected();
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            m_trafficAt = SteadyClock::now();
            m_activeUntil = m_trafficAt + kLinger;
            if (event.peer == m_peer && m_hooks.received)
                m_hooks.received(QByteArray(reinterpret_cast<const char *>(event.packet->data),
                                            qsizetype(event.packet->dataLength)));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    if (r >= 0 && m_host)
        enet_host_flush(m_host);
    m_hostFailed = !m_quit && r < 0;
}

void EnetClientLoop::waitForWork(int waitMs, bool socketUsable, SteadyClock::time_point awakeUntil)
{
    auto look = [&](int ms) {
        return socketUsable ? m_work.wait({m_host->socket}, ms) : m_work.wait({}, ms);
    };
    auto now = SteadyClock::now();
    if (waitMs != 0 && now < awakeUntil && now >= m_spinQuietUntil && platform::processorsToSpare()) {
        const auto start = now;
        auto last = now;
        for (;;) {
            if (look(0) || m_quit)
                return;
            now = SteadyClock::now();
            if (now - last > platform::kAwakeWaitPreempted) {
                m_spinQuietUntil = now + platform::kAwakeWaitQuiet;
                break;
            }
            last = now;
            if (now >= awakeUntil)
                break;
            std::this_thread::yield();
        }
        if (waitMs > 0) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(start + std::chrono::milliseconds(waitMs) - now)
                    .count();
            if (left <= 0)
                return; // the deadline came while awake
            waitMs = int(left);
        }
    }
    look(waitMs);
}

void EnetClientLoop::run()
{
    {
        std::lock_guard lock(m_hostLock);
        if (initializeEnet())
            m_host = enet_host_create(nullptr, 1, 1, 0, 0);
        m_running = true;
    }
    while (!m_quit) {
        int waitMs = 0;
        bool socketUsable = false;
        SteadyClock::time_point awakeUntil;
        {
            std::lock_guard lock(m_hostLock);
            m_work.runPosted();
            if (m_hooks.tick)
                m_hooks.tick();
            if (m_host)
                serviceHost();
            waitMs = sleepMs();
            socketUsable = m_host && !m_hostFailed;
            if (const auto spin = m_spinNs.load(); spin > 0)
                awakeUntil = m_trafficAt + std::chrono::nanoseconds(spin);
            m_sleepUntil =
                waitMs < 0
                    ? kNever
                    : (SteadyClock::now() + std::chrono::milliseconds(waitMs)).time_since_epoch().count();
        }
        if (m_hooks.afterTurn)
            m_hooks.afterTurn();
        if (m_quit)
            break;
        // Work posted since the turn (or a wake from withHost) ends the sleep at once.
        waitForWork(waitMs, socketUsable, awakeUntil);
    }
    // Work posted after the stop is dropped: the owner is going away.
    std::lock_guard lock(m_hostLock);
    m_running = false;
    if (m_host) {
        if (m_peer)
            enet_peer_disconnect_now(m_peer, 0);
        m_peer = nullptr;
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
        m_host = nullptr;
    }
}
