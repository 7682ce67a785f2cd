/*
 * Runs the IM side of the local server: it answers logins, heartbeats and logouts from clients and
 * lets the DevServer's owner push messages and states to them. Incoming text is sorted by its type
 * and handed to a handler that updates the shared login table and replies over the transport.
 * Outgoing calls build one message and post a task that looks up the receiving connections when it
 * runs. The login table, the scripted answers and the counters are shared between threads, so they
 * are touched only under the state mutex, which is released before anything is sent.
 */
#include "devserver/lib/DevServerImpl.h"

#include "sdk/WireStrings.h"

#include <QJsonDocument>

namespace devserver {

namespace {
// Bounds the log of message types on a long run: when entry 2001 arrives the oldest is dropped, so
// the newest 2000 remain.
constexpr int kMaxKeptImTypes = 2000;
}

// The login names its user by the session it carries; a uid without a matching
// session is refused (state 2), whatever it claims.
void DevServer::Impl::imReceived(quint64 peerId, const QByteArray &text)
{
    // Text that is not a JSON object parses to an empty object, so its type is recorded as an
    // empty string.
    const QJsonObject msg = QJsonDocument::fromJson(text).object();
    const QString type = msg.value(QLatin1String(wire::kType)).toString();
    {
        // The scope ends before the dispatch below because each handler locks this same
        // non-recursive mutex.
        std::lock_guard lock(mutex);
        imTypes.append(type);
        if (imTypes.size() > kMaxKeptImTypes)
            imTypes.removeFirst();
    }
    if (type == QLatin1String(wire::kLogin))
        imLogin(peerId, msg.value(QLatin1String(wire::kData)).toString());
    else if (type == QLatin1String(wire::kHeartbeat))
        imHeartbeat(peerId);
    else if (type == QLatin1String(wire::kLogout))
        imLogout(peerId);
}

void DevServer::Impl::sendState(quint64 peerId, quint32 state)
{
    // The cast is needed because QJsonValue has no constructor for quint32 and the conversion
    // would be ambiguous.
    transport->send(peerId,
                    imMessage(QLatin1String(wire::kState), {{QLatin1String(wire::kState), qint64(state)}}));
}

void DevServer::Impl::imLogin(quint64 peerId, const QString &text)
{
    // The login data is JSON text carried inside a JSON string, hence this second parse.
    const QJsonObject login = QJsonDocument::fromJson(text.toUtf8()).object();
    const qint64 uid = integerOf(login.value(QLatin1String(wire::kUid)));
    const QString token = login.value(QLatin1String("token")).toString();
    const QString deviceId = login.value(QLatin1String("deviceid")).toString();
    quint32 answer = kStateLoggedIn;
    std::vector<quint64> replaced;
    {
        std::lock_guard lock(mutex);
        imLoginTexts.append(text);
        const auto session = sessions.find(token);
        const bool valid = !token.isEmpty() && session != sessions.end() && uid > 0 && session->second == uid;
        // A scripted state wins over the session check, so even a valid login is turned away and
        // an earlier login on this connection is forgotten.
        if (imLoginState != kStateLoggedIn) {
            answer = imLoginState;
            imPeers.erase(peerId);
        } else if (!valid) {
            answer = kStateForcedExit;
            imPeers.erase(peerId);
        } else {
            // Leaves one connection per user. If uid 5 is on peer 1 with device A and peer 2 logs
            // in with device B, peer 1 is removed and told of the other login; had peer 2 also
            // sent device A, peer 1 would be removed without notice.
            for (auto it = imPeers.begin(); it != imPeers.end();) {
                if (it->first != peerId && it->second.uid == uid) {
                    if (it->second.deviceId != deviceId)
                        replaced.push_back(it->first);
                    it = imPeers.erase(it);
                } else {
                    ++it;
                }
            }
            imPeers[peerId] = ImPeer{uid, deviceId, token};
        }
    }
    qInfo("devserver: IM login answered with state %u", answer);
    sendState(peerId, answer);
    for (quint64 other : replaced)
        transport->send(
            other, imMessage(QLatin1String(wire::kOtherLogin),
                             {{QLatin1String(wire::kData), QJsonObject{{QLatin1String(wire::kUid), uid}}}}));
}

void DevServer::Impl::imHeartbeat(quint64 peerId)
{
    bool reply;
    {
        std::lock_guard lock(mutex);
        ++imHeartbeats;
        reply = imHeartbeatReplies;
    }
    if (reply)
        transport->send(peerId, imMessage(QLatin1String(wire::kHeartbeat)));
}

void DevServer::Impl::imLogout(quint64 peerId)
{
    quint32 answer;
    QString ended;
    {
        std::lock_guard lock(mutex);
        ++imLogouts;
        answer = imLogoutState;
        // With any other scripted answer the logout counts as failed: the connection stays logged
        // in and its session is kept. The token must be copied before the erase destroys it.
        if (answer == kStateLoggedOut) {
            if (const auto it = imPeers.find(peerId); it != imPeers.end())
                ended = it->second.token;
            imPeers.erase(peerId);
        }
    }
    // Ends the session here at once and in the store on the DevServer's thread.
    if (!ended.isEmpty())
        q->removeSession(ended);
    sendState(peerId, answer);
}

// Collecting and forgetting happen under one lock, so no login can slip in between and be erased
// without being in the returned list.
std::vector<quint64> DevServer::Impl::imTargets(qint64 uid, bool ending)
{
    std::lock_guard lock(mutex);
    std::vector<quint64> ids;
    for (auto it = imPeers.begin(); it != imPeers.end();) {
        if (uid == 0 || it->second.uid == uid) {
            ids.push_back(it->first);
            if (ending) {
                it = imPeers.erase(it);
                continue;
            }
        }
        ++it;
    }
    return ids;
}

void DevServer::Impl::imSend(qint64 uid, QByteArray text, bool ending)
{
    if (!transport->isRunning())
        return;
    // Targets are chosen when the task runs, not when it is posted, so an ending state may not yet
    // show in imLoggedInCount right after the call returns.
    transport->post([this, uid, text = std::move(text), ending] {
        for (quint64 id : imTargets(uid, ending))
            transport->send(id, text);
    });
}

void DevServer::pushMessage(qint64 uid, const QString &text)
{
    d->imSend(uid, imMessage(QLatin1String(wire::kMessage), {{QLatin1String(wire::kData), text}}), false);
}

void DevServer::sendState(qint64 uid, quint32 state)
{
    // Other states are only delivered: 6 ends the login, while 7 leaves it in place.
    const bool ending =
        state == kStateForcedExit || state == kStateVersionRefused || state == kStateLoggedOut;
    d->imSend(uid, imMessage(QLatin1String(wire::kState), {{QLatin1String(wire::kState), qint64(state)}}),
              ending);
}

void DevServer::sendOtherLogin(qint64 uid, const QJsonObject &info)
{
    d->imSend(uid, imMessage(QLatin1String(wire::kOtherLogin), {{QLatin1String(wire::kData), info}}), true);
}

void DevServer::setImLoginState(quint32 state)
{
    // Affects later logins only; connections already logged in stay so.
    std::lock_guard lock(d->mutex);
    d->imLoginState = state;
}

void DevServer::setImLogoutState(quint32 state)
{
    std::lock_guard lock(d->mutex);
    d->imLogoutState = state;
}

void DevServer::setImHeartbeatReplies(bool reply)
{
    std::lock_guard lock(d->mutex);
    d->imHeartbeatReplies = reply;
}

QStringList DevServer::imLoginTexts() const
{
    std::lock_guard lock(d->mutex);
    return d->imLoginTexts;
}

int DevServer::imLoggedInCount(qint64 uid) const
{
    std::lock_guard lock(d->mutex);
    int n = 0;
    // Counts connections, not users, though imLogin keeps a single entry per uid.
    for (const auto &entry : d->imPeers)
        if (uid == 0 || entry.second.uid == uid)
            ++n;
    return n;
}

int DevServer::imHeartbeatCount() const
{
    std::lock_guard lock(d->mutex);
    return d->imHeartbeats;
}

QStringList DevServer::imMessageTypes() const
{
    std::lock_guard lock(d->mutex);
    return d->imTypes;
}

int DevServer::imLogoutCount() const
{
    std::lock_guard lock(d->mutex);
    return d->imLogouts;
}

} // namespace devserver
