#pragma once

#include "platform/WakeQueue.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

namespace devserver {

// The server's own thread: two ENet hosts on 127.0.0.1, one for the request channel and
// one for the IM. Peers are named by ids that outlive them, so late work for a peer that
// has gone is simply dropped. Hooks run on this thread. The thread sleeps on both sockets
// and a wake-up counter, so posted work and replies leave at once.
class ServerTransport {
public:
    enum class Channel { Request, Im };
    using SteadyClock = std::chrono::steady_clock;
    struct Hooks {
        std::function<void(Channel, quint64 peerId, const QByteArray &)> received;
        std::function<void(Channel, quint64 peerId)> gone;
        std::function<void(Channel, quint64 peerId)> connected; // optional
    };

    explicit ServerTransport(Hooks hooks);
    ~ServerTransport();
    ServerTransport(const ServerTransport &) = delete;
    ServerTransport &operator=(const ServerTransport &) = delete;

    bool start(quint16 reqPort, quint16 imPort); // 0 = any free port
    void stop();                                 // disconnects every peer now
    bool isRunning() const { return m_thread.joinable(); }
    quint16 reqPort() const { return m_reqPort; }
    quint16 imPort() const { return m_imPort; }

    // Any thread.
    void post(std::function<void()> fn);
    void sendAt(quint64 peerId, QByteArray text, SteadyClock::time_point due);
    struct Outgoing {
        quint64 peerId;
        QByteArray text;
        SteadyClock::time_point due; // now or earlier: at once
    };
    void sendAllAt(std::vector<Outgoing> replies); // one hand-over for all

    // Transport thread only.
    bool send(quint64 peerId, const QByteArray &text);
    std::vector<quint64> peers(Channel channel) const;
    void dropAll();

private:
    struct Scheduled {
        quint64 peerId;
        QByteArray text;
    };
    void run();
    void sendDue();
    void service(_ENetHost *host, Channel channel);
    void waitForWork();
    void disconnect(quint64 peerId);

    Hooks m_hooks;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    quint16 m_reqPort = 0;
    quint16 m_imPort = 0;
    _ENetHost *m_reqHost = nullptr;
    _ENetHost *m_imHost = nullptr;

    platform::WakeQueue m_work; // posted work and the thread's wake-up counter
    std::multimap<SteadyClock::time_point, Scheduled> m_scheduled; // transport thread only

    struct PeerEntry {
        _ENetPeer *peer;
        Channel channel;
    };
    std::map<quint64, PeerEntry> m_peers; // transport thread only
    quint64 m_nextPeerId = 1;
};

} // namespace devserver
