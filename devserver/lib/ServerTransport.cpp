#include "devserver/lib/ServerTransport.h"

#include "sdk/EnetInit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <enet/enet.h>

namespace devserver {

namespace {

// Idle clients ping every two seconds; the server pings only when they have been quiet
// longer, so an idle connection costs each side about one wake-up a second.
constexpr enet_uint32 kPingIntervalMs = 3000;
// A phone and a few test clients; every slot costs each service turn a look, even when free.
constexpr size_t kMaxPeersPerChannel = 16;
// Requests are small (the client refuses over 64 KiB); replies may be long lists.
constexpr size_t kMaxPacketBytes = 4 * 1024 * 1024;

ENetHost *bindLoopback(quint16 port, quint16 *bound)
{
    ENetAddress address;
    if (enet_address_set_host_ip(&address, "127.0.0.1") != 0)
        return nullptr;
    address.port = port;
    ENetHost *host = enet_host_create(&address, kMaxPeersPerChannel, 1, 0, 0);
    if (!host)
        return nullptr;
    host->maximumPacketSize = kMaxPacketBytes;
    ENetAddress actual;
    if (enet_socket_get_address(host->socket, &actual) != 0) {
        enet_host_destroy(host);
        return nullptr;
    }
    *bound = actual.port;
    return host;
}

} // namespace

ServerTransport::ServerTransport(Hooks hooks) : m_hooks(std::move(hooks)) {}

ServerTransport::~ServerTransport()
{
    stop();
}

bool ServerTransport::start(quint16 reqPort, quint16 imPort)
{
    if (isRunning())
        return true;
    if (!vesmarInitializeEnet())
        return false;
    m_reqHost = bindLoopback(reqPort, &m_reqPort);
    m_imHost = m_reqHost ? bindLoopback(imPort, &m_imPort) : nullptr;
    if (!m_reqHost || !m_imHost) {
        if (m_reqHost)
            enet_host_destroy(m_reqHost);
        m_reqHost = nullptr;
        m_reqPort = m_imPort = 0;
        return false;
    }
    m_quit = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ServerTransport::stop()
{
    if (!m_thread.joinable())
        return;
    m_quit = true;
    m_work.wake();
    m_thread.join();
    for (ENetHost *host : {m_reqHost, m_imHost})
        enet_host_destroy(host);
    m_reqHost = m_imHost = nullptr;
    m_reqPort = m_imPort = 0;
    m_peers.clear();
    m_scheduled.clear();
    m_work.clear();
}

void ServerTransport::post(std::function<void()> fn)
{
    m_work.post(std::move(fn));
}

// Sleeps until a socket has a datagram, work is posted, the next scheduled reply is due,
// or a peer needs ENet's attention (a resend, a ping).
void ServerTransport::waitForWork()
{
    int waitMs = -1;
    if (!m_scheduled.empty()) {
        const auto left = m_scheduled.begin()->first - SteadyClock::now();
        // Rounded up: waking a little early would only turn the loop for nothing.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        waitMs = int(std::clamp<decltype(ms)>(ms, 0, 24 * 3600 * 1000));
    }
    const enet_uint32 now = enet_time_get();
    for (const auto &[id, entry] : m_peers) {
        const int peerMs = enetPeerWaitMs(entry.peer, now);
        waitMs = shorterWaitMs(waitMs, peerMs < 0 ? -1 : peerMs + 1);
    }
    // Peers still in their handshake are not in the table yet.
    for (ENetHost *host : {m_reqHost, m_imHost})
        for (size_t i = 0; i < host->peerCount; ++i)
            if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED &&
                host->peers[i].state != ENET_PEER_STATE_CONNECTED)
                waitMs = shorterWaitMs(waitMs, 5);
    m_work.wait({m_reqHost->socket, m_imHost->socket}, waitMs);
}

void ServerTransport::sendAt(quint64 peerId, QByteArray text, SteadyClock::time_point due)
{
    std::vector<Outgoing> one;
    one.push_back(Outgoing{peerId, std::move(text), due});
    sendAllAt(std::move(one));
}

void ServerTransport::sendAllAt(std::vector<Outgoing> replies)
{
    if (replies.empty())
        return;
    post([this, replies = std::move(replies)]() mutable {
        const auto now = SteadyClock::now();
        for (Outgoing &r : replies) {
            if (r.due <= now)
                send(r.peerId, r.text);
            else
                m_scheduled.emplace(r.due, Scheduled{r.peerId, std::move(r.text)});
        }
    });
}

bool ServerTransport::send(quint64 peerId, const QByteArray &text)
{
    auto it = m_peers.find(peerId);
    if (it == m_peers.end())
        return false;
    ENetPacket *packet = enet_packet_create(text.constData(), size_t(text.size()), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(it->second.peer, 0, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

std::vector<quint64> ServerTransport::peers(Channel channel) const
{
    std::vector<quint64> ids;
    for (const auto &[id, entry] : m_peers)
        if (entry.channel == channel)
            ids.push_back(id);
    return ids;
}

void ServerTransport::disconnect(quint64 peerId)
{
    auto it = m_peers.find(peerId);
    if (it == m_peers.end())
        return;
    const Channel channel = it->second.channel;
    it->second.peer->data = nullptr;
    enet_peer_disconnect_now(it->second.peer, 0);
    m_peers.erase(it);
    if (m_hooks.gone)
        m_hooks.gone(channel, peerId);
}

void ServerTransport::dropAll()
{
    std::vector<quint64> ids;
    for (const auto &entry : m_peers)
        ids.push_back(entry.first);
    for (quint64 id : ids)
        disconnect(id);
    enet_host_flush(m_reqHost);
    enet_host_flush(m_imHost);
}

void ServerTransport::sendDue()
{
    const auto now = SteadyClock::now();
    while (!m_scheduled.empty() && m_scheduled.begin()->first <= now) {
        auto node = m_scheduled.extract(m_scheduled.begin());
        send(node.mapped().peerId, node.mapped().text);
    }
}

void ServerTransport::service(ENetHost *host, Channel channel)
{
    // One service reads every datagram waiting; the events it found are then taken without
    // another look at the socket, and what the hooks queued (replies on this thread) leaves
    // with one flush.
    ENetEvent event;
    for (int r = enet_host_service(host, &event, 0); r > 0; r = enet_host_check_events(host, &event)) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            const quint64 id = m_nextPeerId++;
            event.peer->data = reinterpret_cast<void *>(quintptr(id));
            enet_peer_ping_interval(event.peer, kPingIntervalMs);
            m_peers.emplace(id, PeerEntry{event.peer, channel});
            if (m_hooks.connected)
                m_hooks.connected(channel, id);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const quint64 id = quint64(reinterpret_cast<quintptr>(event.peer->data));
            event.peer->data = nullptr;
            if (id && m_peers.erase(id) && m_hooks.gone)
                m_hooks.gone(channel, id);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const quint64 id = quint64(reinterpret_cast<quintptr>(event.peer->data));
            if (id && m_hooks.received)
                m_hooks.received(channel, id,
                                 QByteArray(reinterpret_cast<const char *>(event.packet->data),
                                            qsizetype(event.packet->dataLength)));
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    enet_host_flush(host);
}

void ServerTransport::run()
{
    while (!m_quit) {
        m_work.runPosted();
        sendDue();
        service(m_reqHost, Channel::Request);
        service(m_imHost, Channel::Im);
        if (!m_quit)
            waitForWork();
    }
    // Leaving: tell every client at once, so their pending requests fail now.
    dropAll();
}

} // namespace devserver
