#pragma once

#include "platform/WakeQueue.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

struct _ENetHost;
struct _ENetPeer;

// The library's own thread: one ENet client host with at most one peer, serviced in a
// loop that also runs posted work and a tick. Every hook runs on that thread.
// The loop sleeps on the host's socket and a wake-up counter together, until there is
// work or a real deadline: ENet's own (a resend, a ping, a handshake) or the one the
// nextDeadline hook names; for a moment after a message it also turns every 200 ms, so
// work straight from other threads (withHost) seldom needs to wake it. An idle connected
// loop wakes about once a second. With a wake spin set, right after traffic it waits awake
// for the next datagram or job (see platform/AwakeWait.h).
class EnetClientLoop {
public:
    using SteadyClock = std::chrono::steady_clock;
    struct Hooks {
        std::function<void()> connected;
        std::function<void()> disconnected; // the connection was lost or dropped
        std::function<void(const QByteArray &)> received;
        std::function<void()> tick; // every turn of the loop
        // When tick next needs a turn (time_point::max() = only on events). Without it the
        // loop turns at least every 5 ms.
        std::function<SteadyClock::time_point()> nextDeadline;
        // After each turn, with the host unlocked: for calls out of the library.
        std::function<void()> afterTurn;
    };
    enum class Link { Connected, Connecting, Failed };

    explicit EnetClientLoop(Hooks hooks);
    ~EnetClientLoop(); // stops the thread; the hooks must still be valid until then
    EnetClientLoop(const EnetClientLoop &) = delete;
    EnetClientLoop &operator=(const EnetClientLoop &) = delete;

    void start();
    void stop();
    void post(std::function<void()> fn); // any thread
    // Any thread: how long after a message sent or received the loop waits awake (0 = off,
    // the default), so the reply to a request, or the next request of a series, is taken
    // without a thread wake-up. A send from another thread does not wake a sleeping loop
    // for this: the awake wait starts at the loop's next turn.
    void setWakeSpin(std::chrono::microseconds spin);

    // Any thread: runs fn at once with the host locked, as the loop's own work would run
    // (fn may call the loop-thread functions below); what fn sends leaves before this
    // returns, and the loop wakes when fn made an earlier deadline. Hooks fn causes run
    // on this thread too. False (fn not run) while the loop is in a turn, before start
    // and after stop: then post() it.
    bool withHost(const std::function<void()> &fn);

    // Loop thread, or inside withHost.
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
    int sleepMs() const;
    // Outside the host lock: until a socket or the counter is ready, or waitMs pass.
    void waitForWork(int waitMs, bool socketUsable, SteadyClock::time_point awakeUntil);

    Hooks m_hooks;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_running{false};
    platform::WakeQueue m_work; // posted work and the loop's wake-up counter

    std::mutex m_hostLock; // "sdk.enet.host": the host, the peer and the hooks' state
    // When the loop means to wake next (steady-clock nanoseconds); max = only on events.
    std::atomic<SteadyClock::rep> m_sleepUntil{0};
    SteadyClock::time_point m_activeUntil; // a short while after the last message: turns stay frequent
    SteadyClock::time_point m_trafficAt;   // the last message sent or received
    std::atomic<std::chrono::nanoseconds::rep> m_spinNs{0};
    SteadyClock::time_point m_spinQuietUntil; // loop thread: no awake wait before then
    _ENetHost *m_host = nullptr;
    _ENetPeer *m_peer = nullptr;
    QString m_target;
    bool m_connected = false;
    bool m_hostFailed = false; // the last service reported a socket error
};
