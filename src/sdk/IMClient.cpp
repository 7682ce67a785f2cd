/*
 * Runs a messaging session over one ENet link, with the session's state kept on the loop's thread.
 * The public calls post work to that loop, and the loop's hooks change the same flags and
 * deadlines, so these need no lock. A login stores its packet, connects if there is no peer and
 * sends once connected; the server's state reply then starts the heartbeats. A lost link passes
 * through connectionFailed(), which schedules a retry with the stored packet. An empty loginPacket
 * means that no login is wanted, so code that ends a session clears it before the link drops.
 */
#include "sdk/IMClient.h"

#include "sdk/ConfigApi.h"
#include "sdk/EnetClientLoop.h"
#include "sdk/ReqClient.h"
#include "sdk/WireStrings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Shared by all clients and atomic, because the loop threads read it while a caller may set it. A
// new value counts from the next time a heartbeat is scheduled.
std::atomic<double> g_heartbeatSeconds{30.0};

std::mutex g_logMutex; // "sdk.im.log"
std::function<void(quint32, const QString &)> g_logSink;

constexpr quint32 kLogInfo = 0;
constexpr quint32 kLogWarning = 1;

constexpr quint32 kStateLoggedIn = 0;
constexpr quint32 kStateTimeout = 1;
constexpr quint32 kStateForcedExit = 2;
constexpr quint32 kStateLoggedOut = 3;
constexpr quint32 kStateVersionRefused = 6;
constexpr quint32 kStateLogoutFailed = 7;

constexpr double kFirstRetrySeconds = 0.5;
constexpr double kLastRetrySeconds = 30.0;

// Lines name what happened, never the login text, a session id or a token.
void log(quint32 level, const QString &line)
{
    std::function<void(quint32, const QString &)> sink;
    {
        // The sink is copied under the lock and called outside it, so a sink may itself log or
        // call setLogSink without deadlocking. A thread that has already copied the old sink can
        // still call it just after a change.
        std::lock_guard lock(g_logMutex);
        sink = g_logSink;
    }
    if (sink)
        sink(level, line);
}

SteadyClock::time_point after(double seconds)
{
    // The cast is needed because fractional seconds do not convert to clock ticks implicitly; 0.5
    // becomes 500 ms.
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

QByteArray message(const QString &type, QJsonObject fields = {})
{
    fields.insert(QLatin1String(wire::kType), type);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

} // namespace

struct IMClient::Impl {
    // Set on the caller's thread and read on the loop's. Each use loads it once into a local, so
    // the null test and the call see the same pointer.
    std::atomic<IMClientDelegate *> delegate{nullptr};

    // Loop thread only.
    QByteArray loginPacket; // kept for logging in again after a lost connection
    QString loginTarget;    // the server whose session the packet carries
    bool awaitingLogin = false;
    bool loggedIn = false;
    bool background = false;
    bool wantLogout = false;
    // Set when a heartbeat goes out and cleared by its reply. Still set when the next one is due,
    // it means a whole interval passed in silence.
    bool awaitingHeartbeat = false;
    SteadyClock::time_point loginDeadline;
    SteadyClock::time_point logoutDeadline;
    SteadyClock::time_point nextHeartbeat;
    // Empty when no retry is scheduled.
    std::optional<SteadyClock::time_point> retryAt;
    double retrySeconds = kFirstRetrySeconds;

    // Declared last, so it is destroyed first: the hooks use the members above, which must outlive
    // the loop's thread.
    EnetClientLoop loop{EnetClientLoop::Hooks{
        [this] { connected(); },
        [this] { lost(); },
        [this](const QByteArray &text) { received(text); },
        [this] { tick(); },
        [this] { return nextDeadline(); },
    }};

    // The earliest moment tick() has something to do: a login or logout wait, the next
    // heartbeat, a retry. Between them the loop sleeps.
    SteadyClock::time_point nextDeadline() const
    {
        // These conditions must match those in tick(). A case tested only there would run late,
        // whenever something else woke the loop; a past deadline that tick() did not clear or move
        // would keep the loop from sleeping. With a heartbeat due in 20 s and a logout wait ending
        // in 5 s, the result is the 5 s one.
        auto due = SteadyClock::time_point::max();
        if (wantLogout)
            due = std::min(due, logoutDeadline);
        if (awaitingLogin)
            due = std::min(due, loginDeadline);
        if (loggedIn && !background)
            due = std::min(due, nextHeartbeat);
        if (retryAt && !background)
            due = std::min(due, *retryAt);
        return due;
    }

    void state(quint32 s)
    {
        log(kLogInfo, QStringLiteral("IM state %1").arg(s));
        if (IMClientDelegate *dg = delegate.load())
            dg->onNetStat(s);
    }

    static double replySeconds() { return ReqClient::timeoutSeconds(); }

    void sendLogin()
    {
        // When the send fails, no wait starts and the packet stays stored, so connected() can send
        // it later.
        if (loginPacket.isEmpty() || !loop.send(loginPacket))
            return;
        awaitingLogin = true;
        loginDeadline = after(replySeconds());
        log(kLogInfo, QStringLiteral("IM login sent"));
    }

    void sendLogout()
    {
        if (loop.send(message(QLatin1String(wire::kLogout))))
            log(kLogInfo, QStringLiteral("IM logout sent"));
    }

    void connect()
    {
        const QString target = ConfigApi::imServer();
        // Another server never made the packet's session: it would answer a forced exit.
        if (!wantLogout && !loginPacket.isEmpty() && target != loginTarget) {
            log(kLogInfo, QStringLiteral("IM server changed, the old login is not sent"));
            loginPacket.clear();
            return;
        }
        log(kLogInfo, QStringLiteral("IM connecting to %1").arg(target));
        if (loop.ensureLink(target) == EnetClientLoop::Link::Failed) {
            log(kLogWarning, QStringLiteral("IM server address unusable"));
            connectionFailed();
        }
    }

    void connected()
    {
        log(kLogInfo, QStringLiteral("IM connected"));
        // A pending logout goes first; logout() has cleared the packet, so there is no login to
        // send as well.
        if (wantLogout) {
            sendLogout();
            return;
        }
        sendLogin();
    }

    // Time-out (state 1) and a later retry, as long as a login is wanted.
    void connectionFailed()
    {
        const bool wasSession = loggedIn || awaitingLogin || !loginPacket.isEmpty();
        loggedIn = false;
        awaitingLogin = false;
        awaitingHeartbeat = false;
        // A link lost before the logout was confirmed counts as a failed logout. The packet is
        // empty by then, so the return below skips state 1 and the retry.
        if (wantLogout) {
            wantLogout = false;
            state(kStateLogoutFailed);
        }
        if (!wasSession || loginPacket.isEmpty())
            return;
        state(kStateTimeout);
        // The wait doubles with each failure: 0.5, 1, 2, 4, 8, 16, then 30 s from there on. A
        // state 0 reply or a new login() sets it back to 0.5.
        retryAt = after(retrySeconds);
        retrySeconds = std::min(retrySeconds * 2, kLastRetrySeconds);
    }

    void lost()
    {
        log(kLogWarning, QStringLiteral("IM connection lost"));
        connectionFailed();
    }

    void received(const QByteArray &text)
    {
        // Text that is not a JSON object gives an empty object and so an empty type, which matches
        // no branch and is ignored.
        const QJsonObject msg = QJsonDocument::fromJson(text).object();
        const QString type = msg.value(QLatin1String(wire::kType)).toString();
        if (type == QLatin1String(wire::kState)) {
            // The same wire string is both the message type and the key of its number.
            const quint32 s = quint32(msg.value(QLatin1String(wire::kState)).toInteger());
            switch (s) {
            case kStateLoggedIn:
                awaitingLogin = false;
                loggedIn = true;
                awaitingHeartbeat = false;
                retrySeconds = kFirstRetrySeconds;
                nextHeartbeat = after(g_heartbeatSeconds);
                break;
            case kStateForcedExit:
            case kStateVersionRefused:
                // The server ended this session: do not log in again by itself.
                loginPacket.clear();
                awaitingLogin = false;
                loggedIn = false;
                break;
            case kStateLoggedOut:
                wantLogout = false;
                loggedIn = false;
                break;
            case kStateLogoutFailed:
                wantLogout = false;
                break;
            // Other numbers change nothing here but still reach the delegate.
            default:
                break;
            }
            state(s);
        } else if (type == QLatin1String(wire::kMessage)) {
            log(kLogInfo, QStringLiteral("IM message received"));
            if (IMClientDelegate *dg = delegate.load())
                dg->onMessage(msg.value(QLatin1String(wire::kData)).toString());
        } else if (type == QLatin1String(wire::kOtherLogin)) {
            log(kLogInfo, QStringLiteral("IM account logged in elsewhere"));
            // Without the packet, a close that follows causes neither state 1 nor a retry.
            loginPacket.clear();
            loggedIn = false;
            awaitingLogin = false;
            if (IMClientDelegate *dg = delegate.load())
                dg->onOtherLogin(msg.value(QLatin1String(wire::kData)).toVariant());
        } else if (type == QLatin1String(wire::kHeartbeat)) {
            awaitingHeartbeat = false;
        }
    }

    void tick()
    {
        const auto now = SteadyClock::now();
        if (wantLogout && now >= logoutDeadline) {
            wantLogout = false;
            log(kLogWarning, QStringLiteral("IM logout not confirmed"));
            state(kStateLogoutFailed);
        }
        if (awaitingLogin && now >= loginDeadline) {
            log(kLogWarning, QStringLiteral("IM login not answered"));
            loop.drop(); // runs lost(): state 1 and a retry
            return;
        }
        // With a 30 s interval, a heartbeat sent at 30 s and unanswered at 60 s drops the link,
        // which leads through lost() to state 1 and a retry.
        if (loggedIn && !background && now >= nextHeartbeat) {
            if (awaitingHeartbeat) {
                log(kLogWarning, QStringLiteral("IM heartbeat timed out"));
                loop.drop();
                return;
            }
            // A failed send leaves the flag false, so the next turn for a heartbeat tries again
            // instead of reporting a time-out.
            awaitingHeartbeat = loop.send(message(QLatin1String(wire::kHeartbeat)));
            nextHeartbeat = after(g_heartbeatSeconds);
        }
        // In the background a due retry stays stored; enterForeground() then connects without
        // waiting for it.
        if (retryAt && now >= *retryAt && !background) {
            // Cleared before connect(), which may fail at once and store a new retry that a later
            // reset would wipe out.
            retryAt.reset();
            if (!loginPacket.isEmpty() && !loop.hasPeer())
                connect();
        }
    }

    // A new server (tests start one per case) is not a lost connection: no state 1.
    void leaveOldServer(const QString &target)
    {
        // drop() runs lost() before it returns, so the packet and flags are cleared first;
        // connectionFailed() then finds neither a login nor a logout to report.
        if (!loop.hasPeer() || loop.target() == target)
            return;
        loginPacket.clear();
        loggedIn = false;
        awaitingLogin = false;
        wantLogout = false;
        loop.drop();
    }

    void login(QByteArray packet)
    {
        const QString target = ConfigApi::imServer();
        leaveOldServer(target);
        // Stored only after leaveOldServer(), which clears the packet when the server has changed.
        loginPacket = std::move(packet);
        loginTarget = target;
        wantLogout = false;
        retryAt.reset();
        retrySeconds = kFirstRetrySeconds;
        // With no peer, connect now; when connected, send now. In between, with the handshake
        // still running, nothing is sent here and connected() sends the packet later.
        if (!loop.hasPeer()) {
            connect();
            return;
        }
        if (loop.isConnected())
            sendLogin();
    }

    void logout()
    {
        const QString target = ConfigApi::imServer();
        leaveOldServer(target);
        loginPacket.clear();
        awaitingLogin = false;
        retryAt.reset();
        wantLogout = true;
        // The wait starts before any connecting, so one reply time covers both the handshake and
        // the server's answer.
        logoutDeadline = after(replySeconds());
        if (!loop.hasPeer())
            connect();
        else if (loop.isConnected())
            sendLogout();
    }

    void enterBackground()
    {
        // Stops heartbeats and retries, while login and logout waits go on. The send does nothing
        // when not connected.
        background = true;
        loop.send(message(QLatin1String(wire::kBackground)));
    }

    void enterForeground()
    {
        background = false;
        loop.send(message(QLatin1String(wire::kForeground)));
        if (loginPacket.isEmpty())
            return;
        if (!loop.hasPeer()) {
            retryAt.reset();
            connect();
        } else if (loggedIn) {
            // tick() sends a heartbeat on its next turn, or drops the link if an earlier one is
            // still unanswered.
            nextHeartbeat = SteadyClock::now(); // check the connection at once
        }
    }

    void networkChange()
    {
        if (loginPacket.isEmpty() || !loop.hasPeer())
            return;
        log(kLogInfo, QStringLiteral("IM network changed, reconnecting"));
        // The packet is kept, so drop() reports state 1 and schedules a retry through lost(). That
        // retry is cancelled afterwards, because connect() follows at once.
        loggedIn = false;
        awaitingLogin = false;
        loop.drop();
        retryAt.reset();
        connect();
    }
};

IMClient::IMClient() : d(std::make_unique<Impl>())
{
    d->loop.start();
}

IMClient::~IMClient()
{
    // The hooks and the posted lambdas hold a plain Impl pointer, so the loop must stop before d
    // is destroyed.
    d->loop.stop();
}

void IMClient::setDelegate(IMClientDelegate *delegate)
{
    d->delegate = delegate;
}

void IMClient::setLogSink(std::function<void(quint32, const QString &)> sink)
{
    std::lock_guard lock(g_logMutex);
    g_logSink = std::move(sink);
}

void IMClient::login(const QString &loginJson)
{
    // Built on the caller's thread, so it holds the project, cookie and uid of this moment, and
    // retries send the same values again. The server address is read later, on the loop thread.
    QByteArray packet =
        message(QLatin1String(wire::kLogin), {
                                                 {QLatin1String(wire::kData), loginJson},
                                                 {QLatin1String(wire::kProject), ConfigApi::project()},
                                                 {QLatin1String(wire::kEnv), ConfigApi::env()},
                                                 {QLatin1String(wire::kCookie), ConfigApi::cookie()},
                                                 {QLatin1String(wire::kUa), ConfigApi::userAgent()},
                                                 {QLatin1String(wire::kUid), qint64(ConfigApi::uid())},
                                             });
    // The lambda is mutable so that the packet can be moved out of it.
    d->loop.post([impl = d.get(), packet = std::move(packet)]() mutable { impl->login(std::move(packet)); });
}

void IMClient::logout()
{
    d->loop.post([impl = d.get()] { impl->logout(); });
}

void IMClient::enterBackground()
{
    d->loop.post([impl = d.get()] { impl->enterBackground(); });
}

void IMClient::enterForeground()
{
    d->loop.post([impl = d.get()] { impl->enterForeground(); });
}

void IMClient::networkChange()
{
    d->loop.post([impl = d.get()] { impl->networkChange(); });
}

void IMClient::setHeartbeatSeconds(double seconds)
{
    // Zero, negative values and NaN all fail the comparison and give 30.
    g_heartbeatSeconds = seconds > 0 ? seconds : 30.0;
}
