#pragma once

// The server's private state, shared by its core (DevServer.cpp) and its IM side
// (DevServerIm.cpp). Handlers never see it: they use DevServer's public interface.

#include "devserver/lib/DevServer.h"
#include "devserver/lib/HttpFiles.h"
#include "devserver/lib/ServerTransport.h"
#include "devserver/lib/Store.h"
#include "devserver/lib/UploadServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace devserver {

namespace detail {

constexpr quint32 kStateLoggedIn = 0;
constexpr quint32 kStateForcedExit = 2;
constexpr quint32 kStateLoggedOut = 3;
constexpr quint32 kStateVersionRefused = 6;

qint64 integerOf(const QJsonValue &v);
bool readRequest(const QByteArray &text, Request *request);
QByteArray imMessage(const QString &type, QJsonObject fields = {});

} // namespace detail

using namespace detail;

struct DevServer::Impl {
    struct ImPeer {
        qint64 uid = 0;
        QString deviceId;
        QString token; // the session it logged in with; a logout ends it
    };

    DevServer *q;
    Options options;
    QString fixturesDir;
    QString httpRoot;
    quint16 httpPort = 0;
    std::map<QString, Handler> builtIns; // the DevServer's thread only: each feature's methods
    std::map<QString, Handler> handlers; // tests' replacements, over the built-ins
    std::unique_ptr<ServerTransport> transport;
    std::unique_ptr<HttpFiles> http;
    std::vector<std::pair<QString, HttpFiles::PostHandler>> httpPosts;
    std::unique_ptr<UploadServer> uploads;
    std::unique_ptr<Store> store;
    bool seedChecked = false;

    // Requests read on the transport thread, waiting for the DevServer's thread.
    std::mutex inboxLock; // "devserver.inbox"
    std::vector<std::pair<quint64, Request>> inbox;
    std::vector<ServerTransport::Outgoing> outbox; // the DevServer's thread: replies of one batch
    void handleInbox();

    mutable std::mutex networkHandlersLock; // "devserver.network.handlers"
    std::map<QString, Handler> networkHandlers;

    mutable std::mutex mutex;            // "devserver.state": everything below
    std::map<QString, qint64> sessions;  // what the store's "sessions" hold, for every thread
    std::map<qint64, QJsonObject> users; // what the store's "users" hold
    std::map<QString, MethodScript> scripts;
    QList<Request> requests;
    std::map<QString, int> counts;
    QStringList imLoginTexts;
    std::map<quint64, ImPeer> imPeers; // logged-in IM connections
    quint32 imLoginState = kStateLoggedIn;
    quint32 imLogoutState = kStateLoggedOut;
    bool imHeartbeatReplies = true;
    int imHeartbeats = 0;
    int imLogouts = 0;
    QStringList imTypes;
    int reqConnections = 0;

    explicit Impl(DevServer *server, const Options &o);

    // Transport thread.
    void received(ServerTransport::Channel channel, quint64 peerId, const QByteArray &text);
    void gone(ServerTransport::Channel channel, quint64 peerId);
    void requestReceived(quint64 peerId, const QByteArray &text);

    // The IM side, on the transport thread (DevServerIm.cpp).
    void imReceived(quint64 peerId, const QByteArray &text);
    void sendState(quint64 peerId, quint32 state);
    void imLogin(quint64 peerId, const QString &text);
    void imHeartbeat(quint64 peerId);
    void imLogout(quint64 peerId);
    // Any thread: the logged-in connections of uid (0 = all); ending = forget them.
    std::vector<quint64> imTargets(qint64 uid, bool ending);
    void imSend(qint64 uid, QByteArray text, bool ending);

    // The DevServer's thread.
    QJsonObject fixtureEnvelope(const QString &method) const;
    Reply answer(const Request &r) const;
};

} // namespace devserver
