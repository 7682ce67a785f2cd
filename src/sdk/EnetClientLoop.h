#pragma once

#include "platform/WakeQueue.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

struct _ENetHost;
struct _ENetPeer;

// The library's own thread: one ENet client host with at most one peer, serviced in a
// loop that also runs posted work and a tick. Every hook runs on that thread.
// The loop sleeps on the host's socket and a wake-up counter together, so posted work
// runs (and what it sends leaves) at once instead of at the next turn of the loop.
class EnetClientLoop {
public:
    struct Hooks {
        std::function<void()> connected;
        std::function<void()> disconnected; // the connection was lost or dropped
        std::function<void(const QByteArray &)> received;
        std::function<void()> tick; // every turn of the loop (at least every 5 ms)
    };
    enum class Link { Connected, Connecting, Failed };

    explicit EnetClientLoop(Hooks hooks);
    ~EnetClientLoop(); // stops the thread; the hooks must still be valid until then
    EnetClientLoop(const EnetClientLoop &) = delete;
    EnetClientLoop &operator=(const EnetClientLoop &) = delete;

    void start();
    void stop();
    void post(std::function<void()> fn); // any thread

    // Loop thread only.
    // Connects to "host:port" unless already connected or connecting there; a peer of
    // another target is dropped first (with the disconnected hook).
    Link ensureLink(const QString &target);
    bool isConnected() const { return m_connected; }
    bool hasPeer() const { return m_peer != nullptr; }
    QString target() const { return m_target; }
    bool send(const QByteArray &text); // reliable, channel 0; false when not connected
    void drop();                       // disconnects now and runs the disconnected hook when there was a peer

    static bool initializeEnet();
    static bool parseHostPort(const QString &text, QString *host, quint16 *port);

private:
    void run();
    void serviceHost(); // runs every pending event; sends what is queued
    void waitForWork(bool hostUsable);

    Hooks m_hooks;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    platform::WakeQueue m_work; // posted work and the loop's wake-up counter

    _ENetHost *m_host = nullptr;
    _ENetPeer *m_peer = nullptr;
    QString m_target;
    bool m_connected = false;
    bool m_hostFailed = false; // the last service reported a socket error
};
