#include "devserver/lib/DevServer.h"

#include "devserver/lib/HttpFiles.h"
#include "devserver/lib/ServerTransport.h"
#include "platform/ThreadHandoff.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QVersionNumber>
#include <map>
#include <mutex>

namespace devserver {

namespace {

using Channel = ServerTransport::Channel;

constexpr int kMaxKeptRequests = 2000;
constexpr int kIndexDays = 7;

constexpr quint32 kStateLoggedIn = 0;
constexpr quint32 kStateForcedExit = 2;
constexpr quint32 kStateLoggedOut = 3;
constexpr quint32 kStateVersionRefused = 6;

QString sourceDir(const char *sub)
{
    // This file sits in devserver/lib of the source tree.
    return QDir::cleanPath(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../") +
                           QLatin1String(sub));
}

QString sessionFromCookie(const QString &cookie)
{
    for (const QString &part : cookie.split(QLatin1Char(';'))) {
        const QString item = part.trimmed();
        if (item.startsWith(QLatin1String("session_id=")))
            return item.mid(int(qstrlen("session_id=")));
    }
    return QString();
}

qint64 integerOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().toLongLong();
    return v.toInteger();
}

QByteArray imMessage(const QString &type, QJsonObject fields = {})
{
    fields.insert(QStringLiteral("type"), type);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

QTimeZone serverZone()
{
    return QTimeZone(QByteArrayLiteral("Asia/Shanghai"));
}

} // namespace

Options Options::forTests()
{
    Options o;
    o.reqPort = 0;
    o.imPort = 0;
    o.httpPort = 0;
    return o;
}

QString Request::param(const QString &key) const
{
    const QJsonValue v = params.value(key);
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isDouble()) {
        const double n = v.toDouble();
        return n == double(qint64(n)) ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
    }
    return QString();
}

Reply Reply::ok(const QJsonValue &data)
{
    Reply r;
    r.data = data;
    return r;
}

Reply Reply::error(int code, const QString &msg)
{
    Reply r;
    r.code = code;
    r.msg = msg;
    return r;
}

Reply Reply::raw(const QString &body)
{
    Reply r;
    r.rawBody = body;
    return r;
}

QString Reply::body() const
{
    if (rawBody)
        return *rawBody;
    const QJsonObject envelope{
        {QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}, {QStringLiteral("data"), data}};
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

struct DevServer::Impl {
    struct ImPeer {
        qint64 uid = 0;
        QString deviceId;
    };

    DevServer *q;
    Options options;
    QString fixturesDir;
    QString httpRoot;
    quint16 httpPort = 0;
    std::map<QString, Handler> handlers; // the DevServer's thread only
    std::unique_ptr<ServerTransport> transport;
    std::unique_ptr<HttpFiles> http;

    mutable std::mutex mutex; // "devserver.state": everything below
    std::map<QString, qint64> sessions;
    std::map<qint64, QJsonObject> users;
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

    explicit Impl(DevServer *server, const Options &o) : q(server), options(o)
    {
        fixturesDir = o.fixturesDir.isEmpty() ? sourceDir("fixtures") : o.fixturesDir;
        httpRoot = o.httpRoot.isEmpty() ? sourceDir("http") : o.httpRoot;
    }

    // Transport thread.
    void received(Channel channel, quint64 peerId, const QByteArray &text)
    {
        if (channel == Channel::Request)
            requestReceived(peerId, text);
        else
            imReceived(peerId, text);
    }

    void gone(Channel channel, quint64 peerId)
    {
        if (channel != Channel::Im)
            return;
        std::lock_guard lock(mutex);
        imPeers.erase(peerId);
    }

    void requestReceived(quint64 peerId, const QByteArray &text)
    {
        const QJsonObject envelope = QJsonDocument::fromJson(text).object();
        if (!envelope.contains(QLatin1String("id")) || !envelope.value(QLatin1String("cmd")).isString()) {
            qWarning("devserver: unreadable request packet dropped");
            return;
        }
        Request r;
        r.id = qint32(envelope.value(QLatin1String("id")).toInteger());
        r.method = envelope.value(QLatin1String("cmd")).toString();
        r.data = envelope.value(QLatin1String("data")).toString();
        r.params = QJsonDocument::fromJson(r.data.toUtf8()).object();
        r.cookie = envelope.value(QLatin1String("cookie")).toString();
        r.sessionId = sessionFromCookie(r.cookie);
        r.claimedUid = integerOf(envelope.value(QLatin1String("uid")));
        r.userAgent = envelope.value(QLatin1String("ua")).toString();
        r.project = envelope.value(QLatin1String("project")).toString();
        r.env = envelope.value(QLatin1String("env")).toString();
        DevServer *server = q;
        auto request = std::make_shared<const Request>(std::move(r));
        platform::ThreadHandoff::release(request.get());
        platform::ThreadHandoff::Scope handoff;
        QMetaObject::invokeMethod(
            q,
            [server, peerId, request] {
                platform::ThreadHandoff::acquire(request.get());
                server->handleRequest(peerId, *request);
            },
            Qt::QueuedConnection);
    }

    void imReceived(quint64 peerId, const QByteArray &text)
    {
        const QJsonObject msg = QJsonDocument::fromJson(text).object();
        const QString type = msg.value(QLatin1String("type")).toString();
        if (type == QLatin1String("login"))
            imLogin(peerId, msg.value(QLatin1String("data")).toString());
        else if (type == QLatin1String("heartbeat"))
            imHeartbeat(peerId);
        else if (type == QLatin1String("logout"))
            imLogout(peerId);
    }

    void sendState(quint64 peerId, quint32 state)
    {
        transport->send(peerId,
                        imMessage(QStringLiteral("state"), {{QStringLiteral("state"), qint64(state)}}));
    }

    // The login names its user by the session it carries; a uid without a matching
    // session is refused (state 2), whatever it claims.
    void imLogin(quint64 peerId, const QString &text)
    {
        const QJsonObject login = QJsonDocument::fromJson(text.toUtf8()).object();
        const qint64 uid = integerOf(login.value(QLatin1String("uid")));
        const QString token = login.value(QLatin1String("token")).toString();
        const QString deviceId = login.value(QLatin1String("deviceid")).toString();
        quint32 answer = kStateLoggedIn;
        std::vector<quint64> replaced;
        {
            std::lock_guard lock(mutex);
            imLoginTexts.append(text);
            const auto session = sessions.find(token);
            const bool valid =
                !token.isEmpty() && session != sessions.end() && uid > 0 && session->second == uid;
            if (imLoginState != kStateLoggedIn) {
                answer = imLoginState;
                imPeers.erase(peerId);
            } else if (!valid) {
                answer = kStateForcedExit;
                imPeers.erase(peerId);
            } else {
                for (auto it = imPeers.begin(); it != imPeers.end();) {
                    if (it->first != peerId && it->second.uid == uid) {
                        if (it->second.deviceId != deviceId)
                            replaced.push_back(it->first);
                        it = imPeers.erase(it);
                    } else {
                        ++it;
                    }
                }
                imPeers[peerId] = ImPeer{uid, deviceId};
            }
        }
        qInfo("devserver: IM login answered with state %u", answer);
        sendState(peerId, answer);
        for (quint64 other : replaced)
            transport->send(other,
                            imMessage(QStringLiteral("otherLogin"),
                                      {{QStringLiteral("data"), QJsonObject{{QStringLiteral("uid"), uid}}}}));
    }

    void imHeartbeat(quint64 peerId)
    {
        bool reply;
        {
            std::lock_guard lock(mutex);
            ++imHeartbeats;
            reply = imHeartbeatReplies;
        }
        if (reply)
            transport->send(peerId, imMessage(QStringLiteral("heartbeat")));
    }

    void imLogout(quint64 peerId)
    {
        quint32 answer;
        {
            std::lock_guard lock(mutex);
            ++imLogouts;
            answer = imLogoutState;
            if (answer == kStateLoggedOut)
                imPeers.erase(peerId);
        }
        sendState(peerId, answer);
    }

    // Any thread: the logged-in connections of uid (0 = all); ending = forget them.
    std::vector<quint64> imTargets(qint64 uid, bool ending)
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

    void imSend(qint64 uid, QByteArray text, bool ending)
    {
        if (!transport->isRunning())
            return;
        transport->post([this, uid, text = std::move(text), ending] {
            for (quint64 id : imTargets(uid, ending))
                transport->send(id, text);
        });
    }

    // The DevServer's thread.
    QJsonValue fixtureData(const QString &method) const
    {
        return fixtureEnvelope(method).value(QLatin1String("data"));
    }

    QJsonObject fixtureEnvelope(const QString &method) const
    {
        if (method.isEmpty() || method.contains(QLatin1Char('/')) || method.contains(QLatin1Char('\\')) ||
            method.startsWith(QLatin1Char('.')))
            return {};
        QFile file(fixturesDir + QLatin1Char('/') + method + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("{httpBase}"), q->httpBaseUrl());
        return QJsonDocument::fromJson(text.toUtf8()).object();
    }

    Reply builtIn(const Request &r) const
    {
        if (r.method == QLatin1String("vm.basic.getLatestVersion"))
            return latestVersion(r);
        if (r.method == QLatin1String("vm.basic.getIndexData"))
            return indexData(r);
        if (r.method == QLatin1String("vm.Member.User.getUserInfo"))
            return userInfo(r);
        const QJsonObject envelope = fixtureEnvelope(r.method);
        if (!envelope.isEmpty()) {
            Reply reply = Reply::ok(envelope.value(QLatin1String("data")));
            reply.code = envelope.value(QLatin1String("code")).toInt();
            reply.msg = envelope.value(QLatin1String("msg")).toString();
            return reply;
        }
        return Reply::error(kCodeUnknownMethod, QStringLiteral("接口不存在"));
    }

    // Offers the fixture's version only to a client that is older.
    Reply latestVersion(const Request &r) const
    {
        QJsonObject data = fixtureData(r.method).toObject();
        const QVersionNumber latest =
            QVersionNumber::fromString(data.value(QLatin1String("version")).toString());
        const QVersionNumber client = QVersionNumber::fromString(r.param(QStringLiteral("version")));
        if (latest.isNull() || (!client.isNull() && client >= latest))
            data.insert(QStringLiteral("version"), QString());
        return Reply::ok(data);
    }

    // The days on offer: a week from the day the client asks for (its "date").
    Reply indexData(const Request &r) const
    {
        QJsonObject data = fixtureData(r.method).toObject();
        QDate first = QDate::fromString(r.param(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
        if (!first.isValid())
            first = QDateTime::currentDateTime().toTimeZone(serverZone()).date();
        QJsonArray days;
        for (int i = 0; i < kIndexDays; ++i)
            days.append(first.addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
        data.insert(QStringLiteral("day"), days);
        return Reply::ok(data);
    }

    Reply userInfo(const Request &r) const
    {
        if (!r.loggedIn())
            return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
        return Reply::ok(q->user(r.uid));
    }
};

DevServer::DevServer(const Options &options, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this, options))
{
    Impl *impl = d.get();
    d->transport = std::make_unique<ServerTransport>(ServerTransport::Hooks{
        [impl](Channel c, quint64 peer, const QByteArray &text) { impl->received(c, peer, text); },
        [impl](Channel c, quint64 peer) { impl->gone(c, peer); },
    });
}

DevServer::~DevServer()
{
    stop();
}

bool DevServer::start()
{
    if (isRunning())
        return true;
    if (!d->transport->start(d->options.reqPort, d->options.imPort))
        return false;
    if (d->options.withHttp) {
        d->http = std::make_unique<HttpFiles>(d->httpRoot);
        d->httpPort = d->http->listen(d->options.httpPort);
        if (d->httpPort == 0) {
            stop();
            return false;
        }
    }
    return true;
}

void DevServer::stop()
{
    d->transport->stop();
    d->http.reset();
    d->httpPort = 0;
    std::lock_guard lock(d->mutex);
    d->imPeers.clear();
}

bool DevServer::isRunning() const
{
    return d->transport->isRunning();
}
quint16 DevServer::reqPort() const
{
    return d->transport->reqPort();
}
quint16 DevServer::imPort() const
{
    return d->transport->imPort();
}
quint16 DevServer::httpPort() const
{
    return d->httpPort;
}
QString DevServer::reqAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(reqPort());
}
QString DevServer::imAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(imPort());
}
QString DevServer::httpBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(httpPort());
}
QString DevServer::fixturesDir() const
{
    return d->fixturesDir;
}
QString DevServer::httpRoot() const
{
    return d->httpRoot;
}

void DevServer::setHandler(const QString &method, Handler handler)
{
    d->handlers[method] = std::move(handler);
}
void DevServer::removeHandler(const QString &method)
{
    d->handlers.erase(method);
}

Reply DevServer::fixtureReply(const QString &method) const
{
    Request r;
    r.method = method;
    return d->builtIn(r);
}

QJsonValue DevServer::fixture(const QString &method) const
{
    return d->fixtureData(method);
}

void DevServer::setScript(const QString &method, const MethodScript &script)
{
    std::lock_guard lock(d->mutex);
    d->scripts[method] = script;
}

void DevServer::clearScript(const QString &method)
{
    std::lock_guard lock(d->mutex);
    d->scripts.erase(method);
}

void DevServer::setDelay(const QString &method, double seconds)
{
    std::lock_guard lock(d->mutex);
    d->scripts[method].delaySeconds = seconds;
}

void DevServer::setNoReply(const QString &method, bool noReply)
{
    std::lock_guard lock(d->mutex);
    d->scripts[method].noReply = noReply;
}

void DevServer::setRawBody(const QString &method, const QString &body)
{
    std::lock_guard lock(d->mutex);
    d->scripts[method].rawBody = body;
}

void DevServer::setReplyCode(const QString &method, int code, const QString &msg)
{
    std::lock_guard lock(d->mutex);
    d->scripts[method].code = code;
    d->scripts[method].msg = msg;
}

void DevServer::dropConnections()
{
    if (!d->transport->isRunning())
        return;
    ServerTransport *t = d->transport.get();
    t->post([t] { t->dropAll(); });
}

QString DevServer::createSession(qint64 uid)
{
    // 128 random bits: a session id must not be guessable.
    QString id;
    for (int i = 0; i < 4; ++i)
        id += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    std::lock_guard lock(d->mutex);
    d->sessions[id] = uid;
    return id;
}

void DevServer::removeSession(const QString &sessionId)
{
    std::lock_guard lock(d->mutex);
    d->sessions.erase(sessionId);
}

qint64 DevServer::uidForSession(const QString &sessionId) const
{
    std::lock_guard lock(d->mutex);
    const auto it = d->sessions.find(sessionId);
    return it == d->sessions.end() ? 0 : it->second;
}

void DevServer::setUser(qint64 uid, const QJsonObject &info)
{
    std::lock_guard lock(d->mutex);
    d->users[uid] = info;
}

QJsonObject DevServer::user(qint64 uid) const
{
    QJsonObject record = d->fixtureData(QStringLiteral("vm.Member.User.getUserInfo")).toObject();
    {
        std::lock_guard lock(d->mutex);
        const auto it = d->users.find(uid);
        if (it != d->users.end())
            for (auto field = it->second.begin(); field != it->second.end(); ++field)
                record.insert(field.key(), field.value());
    }
    record.insert(QStringLiteral("guid"), uid);
    return record;
}

void DevServer::pushMessage(qint64 uid, const QString &text)
{
    d->imSend(uid, imMessage(QStringLiteral("message"), {{QStringLiteral("data"), text}}), false);
}

void DevServer::sendState(qint64 uid, quint32 state)
{
    const bool ending =
        state == kStateForcedExit || state == kStateVersionRefused || state == kStateLoggedOut;
    d->imSend(uid, imMessage(QStringLiteral("state"), {{QStringLiteral("state"), qint64(state)}}), ending);
}

void DevServer::sendOtherLogin(qint64 uid, const QJsonObject &info)
{
    d->imSend(uid, imMessage(QStringLiteral("otherLogin"), {{QStringLiteral("data"), info}}), true);
}

void DevServer::setImLoginState(quint32 state)
{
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

std::optional<Request> DevServer::lastRequest(const QString &method) const
{
    std::lock_guard lock(d->mutex);
    for (auto it = d->requests.crbegin(); it != d->requests.crend(); ++it)
        if (it->method == method)
            return *it;
    return std::nullopt;
}

int DevServer::requestCount(const QString &method) const
{
    std::lock_guard lock(d->mutex);
    const auto it = d->counts.find(method);
    return it == d->counts.end() ? 0 : it->second;
}

QList<Request> DevServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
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

int DevServer::imLogoutCount() const
{
    std::lock_guard lock(d->mutex);
    return d->imLogouts;
}

void DevServer::handleRequest(quint64 peerId, const Request &received)
{
    Request r = received;
    MethodScript script;
    {
        std::lock_guard lock(d->mutex);
        const auto session = d->sessions.find(r.sessionId);
        r.uid = (!r.sessionId.isEmpty() && session != d->sessions.end()) ? session->second : 0;
        d->requests.append(r);
        if (d->requests.size() > kMaxKeptRequests)
            d->requests.removeFirst();
        ++d->counts[r.method];
        const auto it = d->scripts.find(r.method);
        if (it != d->scripts.end())
            script = it->second;
    }
    if (script.noReply)
        return;
    Reply reply;
    if (script.rawBody) {
        reply = Reply::raw(*script.rawBody);
    } else if (script.code) {
        reply = Reply::error(*script.code, script.msg);
    } else {
        const auto handler = d->handlers.find(r.method);
        reply = handler != d->handlers.end() ? handler->second(r) : d->builtIn(r);
    }
    const QJsonObject out{{QStringLiteral("id"), r.id}, {QStringLiteral("body"), reply.body()}};
    const auto due = ServerTransport::SteadyClock::now() +
                     std::chrono::duration_cast<ServerTransport::SteadyClock::duration>(
                         std::chrono::duration<double>(std::max(0.0, script.delaySeconds)));
    d->transport->sendAt(peerId, QJsonDocument(out).toJson(QJsonDocument::Compact), due);
}

} // namespace devserver
