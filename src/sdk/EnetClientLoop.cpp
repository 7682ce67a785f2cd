#include "sdk/EnetClientLoop.h"

#include "sdk/EnetInit.h"

#include <cstdlib>
#include <enet/enet.h>

namespace {
// Longest sleep of the loop: ENet's resends, pings and time-outs, and the tick (request
// deadlines, heartbeats), need a turn this often even when nothing arrives.
constexpr int kServiceWaitMs = 5;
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

// Sleeps until the socket has a datagram, work is posted, or the turn is over.
void EnetClientLoop::waitForWork(bool hostUsable)
{
    if (hostUsable)
        m_work.wait({m_host->socket}, kServiceWaitMs);
    else
        m_work.wait({}, kServiceWaitMs);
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

// Zero-timeout services until no event is left. The last call, the one that finds
// nothing, also sends whatever the posted work, the tick or the hooks queued.
void EnetClientLoop::serviceHost()
{
    ENetEvent event;
    int r = 0;
    while (!m_quit && (r = enet_host_service(m_host, &event, 0)) > 0) {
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
            if (event.peer == m_peer && m_hooks.received)
                m_hooks.received(QByteArray(reinterpret_cast<const char *>(event.packet->data),
                                            qsizetype(event.packet->dataLength)));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    m_hostFailed = !m_quit && r < 0;
}

void EnetClientLoop::run()
{
    if (initializeEnet())
        m_host = enet_host_create(nullptr, 1, 1, 0, 0);
    while (!m_quit) {
        m_work.runPosted();
        if (m_hooks.tick)
            m_hooks.tick();
        if (m_host)
            serviceHost();
        if (m_quit)
            break;
        // A socket in error would be readable at once: wait out the turn without it.
        waitForWork(m_host && !m_hostFailed);
    }
    // Work posted after the stop is dropped: the owner is going away.
    if (m_host) {
        if (m_peer)
            enet_peer_disconnect_now(m_peer, 0);
        m_peer = nullptr;
        enet_host_flush(m_host);
        enet_host_destroy(m_host);
        m_host = nullptr;
    }
}
