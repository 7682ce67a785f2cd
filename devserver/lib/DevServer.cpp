/*
 * Answers client requests inside the local process. A packet is read into a Request on the network
 * side, put in an inbox and handled in batches on the DevServer's thread, whose replies go back to
 * the transport together; handlers registered for the network thread skip that hop. A script set
 * for a method decides its reply first, then a handler, then a fixture file. Sessions and users
 * are kept in memory under one mutex for all threads and written through to the store, which
 * belongs to the DevServer's thread. start() brings up transport, HTTP and uploads in that order.
 */
#include "devserver/lib/DevServer.h"

#include "devserver/lib/DevServerImpl.h"
#include "devserver/lib/Handlers.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "sdk/JsonRead.h"
#include "sdk/JsonText.h"
#include "sdk/WireStrings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QVersionNumber>
#include <cmath>
#include <map>
#include <mutex>

namespace devserver {

namespace {

using Channel = ServerTransport::Channel;

// Bounds the list of kept requests only; the counts for each method go on past it.
constexpr int kMaxKeptRequests = 2000;

// Fixtures, HTTP files and the schema sit in the shared folder beside the program, in the
// build tree as when installed.
QString sourceDir(const char *sub)
{
    return platform::Bundle::sharedDataPath() + QStringLiteral("/devserver/") + QLatin1String(sub);
}

} // namespace

// Numbers past 64 bits clamp to its ends; what is no finite number is 0.
qint64 detail::integerOf(const QJsonValue &v)
{
    // Text is tried as a whole number first, which is exact, and then as a floating one: "42"
    // gives 42, "1e3" gives 1000 and "abc" gives 0.
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : platform::finiteInt64(v.toString().trimmed().toDouble());
    }
    const double d = v.toDouble();
    // The test is written as "not below" so that NaN, which fails every comparison, takes this way
    // too. The limit lies just under 2^63, about 9.22e18.
    if (v.isDouble() && !(std::fabs(d) < 9.2e18))
        return platform::finiteInt64(d);
    return v.toInteger(); // exact for integers the parser kept as such
}

QByteArray detail::imMessage(const QString &type, QJsonObject fields)
{
    // Inserted last, so a field already stored under this key is replaced by the message's type.
    fields.insert(QLatin1String(wire::kType), type);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

// The envelope of one request; false when it has no id or no method name.
bool detail::readRequest(const QByteArray &text, Request *r)
{
    QByteArray data; // the parameters' text, also as a view of the flat reader's
    jsonread::FlatObject flat;
    jsonread::SmallDocument small;
    rapidjson::Document &doc = small.doc();
    // Three readers are tried in turn: the flat one, the rapidjson one and Qt's. Only text that a
    // reader cannot read goes on to the next; once it is read, a missing id or method name is
    // final.
    if (flat.read(text)) {
        using Field = jsonread::FlatObject::Field;
        const Field *cmd = flat.field(wire::kCmd);
        const Field *id = flat.field(wire::kId);
        if (!id || !cmd || !cmd->isText)
            return false;
        r->id = qint32(jsonread::FlatObject::integer(id));
        r->method = jsonread::FlatObject::text(cmd);
        // No copy is made: these bytes are valid only while text and flat live, so the parameters
        // are decoded before this function returns.
        if (const Field *v = flat.field(wire::kData); v && v->isText)
            data = QByteArray::fromRawData(v->text.data(), v->text.size());
        r->cookie = jsonread::FlatObject::text(flat.field(wire::kCookie));
        // The flat reader's whole numbers are within 64 bits already.
        const Field *uid = flat.field(wire::kUid);
        r->claimedUid = !uid          ? 0
                        : uid->isText ? integerOf(QJsonValue(QString::fromUtf8(uid->text)))
                                      : uid->number;
        r->userAgent = jsonread::FlatObject::text(flat.field(wire::kUa));
        r->project = jsonread::FlatObject::text(flat.field(wire::kProject));
        r->env = jsonread::FlatObject::text(flat.field(wire::kEnv));
    } else if (jsonread::parseObject(text, &doc)) {
        const rapidjson::Value *cmd = jsonread::member(doc, wire::kCmd);
        const rapidjson::Value *id = jsonread::member(doc, wire::kId);
        if (!id || !cmd || !cmd->IsString())
            return false;
        r->id = qint32(jsonread::integer(id));
        r->method = jsonread::text(cmd);
        if (const rapidjson::Value *v = jsonread::member(doc, wire::kData); v && v->IsString())
            data = QByteArray(v->GetString(), qsizetype(v->GetStringLength()));
        r->cookie = jsonread::text(jsonread::member(doc, wire::kCookie));
        // Whole numbers stay integers here, since a double would round them above 2^53. A missing
        // uid leaves the value null, which integerOf turns into 0; one too large for 64 bits
        // arrives as a double and is clamped.
        QJsonValue uid;
        if (const rapidjson::Value *v = jsonread::member(doc, wire::kUid)) {
            if (v->IsString())
                uid = jsonread::text(v);
            else if (v->IsInt64())
                uid = qint64(v->GetInt64());
            else if (v->IsNumber())
                uid = v->GetDouble();
        }
        // This is only what the client says about itself; handleRequest takes the request's uid
        // from the session.
        r->claimedUid = integerOf(uid);
        r->userAgent = jsonread::text(jsonread::member(doc, wire::kUa));
        r->project = jsonread::text(jsonread::member(doc, wire::kProject));
        r->env = jsonread::text(jsonread::member(doc, wire::kEnv));
    } else {
        // Text that is no JSON object gives an empty envelope here and so fails the check for the
        // id.
        const QJsonObject envelope = QJsonDocument::fromJson(text).object();
        if (!envelope.contains(QLatin1String(wire::kId)) ||
            !envelope.value(QLatin1String(wire::kCmd)).isString())
            return false;
        r->id = qint32(envelope.value(QLatin1String(wire::kId)).toInteger());
        r->method = envelope.value(QLatin1String(wire::kCmd)).toString();
        data = envelope.value(QLatin1String(wire::kData)).toString().toUtf8();
        r->cookie = envelope.value(QLatin1String(wire::kCookie)).toString();
        r->claimedUid = integerOf(envelope.value(QLatin1String(wire::kUid)));
        r->userAgent = envelope.value(QLatin1String(wire::kUa)).toString();
        r->project = envelope.value(QLatin1String(wire::kProject)).toString();
        r->env = envelope.value(QLatin1String(wire::kEnv)).toString();
    }
    r->data = QString::fromUtf8(data);
    // The parameters are JSON text inside a JSON string, hence the second parse. Empty, broken or
    // non-object text gives no parameters, and the request still counts as read.
    r->params = data.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(data).object();
    r->sessionId = UploadServer::sessionFromCookie(r->cookie);
    return true;
}

Options Options::forTests()
{
    // Port 0 lets the system pick free ports, so several servers can run side by side; the real
    // ports are asked for after start().
    Options o;
    o.reqPort = 0;
    o.imPort = 0;
    o.httpPort = 0;
    o.uploadPort = 0;
    return o;
}

QString Request::param(const QString &key) const
{
    // Gives a parameter as text whatever its JSON type. A missing key, null, an array or an object
    // ends as an empty string.
    const QJsonValue v = params.value(key);
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isDouble()) {
        // Whole numbers inside 64 bits as integers; the others (1e300) in exponent form.
        const double n = v.toDouble();
        if (!std::isfinite(n))
            return QString();
        // The bound is 2^63, the first value that no longer fits. toInteger keeps the digits of a
        // number parsed as an integer: 9007199254740993 stays so, where the double would give
        // ...992.
        if (std::trunc(n) == n && std::fabs(n) < 9223372036854775808.0)
            return QString::number(v.toInteger(qint64(n)));
        // 2.5 becomes "2.5" and 1e300 becomes "1e+300".
        return QString::number(n, 'g', 15);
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
    // Once set, this text is sent as the body and code, msg and data are ignored; it need not be
    // JSON.
    r.rawBody = body;
    return r;
}

QString Reply::body() const
{
    if (rawBody)
        return *rawBody;
    return QString::fromUtf8(envelopeText());
}

// QJsonDocument's compact text of {"code","msg","data"}, without building the envelope
// object: keys in its order, an undefined data left out as it leaves it out.
void Reply::writeEnvelope(jsontext::CompactWriter &w) const
{
    // QJsonObject keeps its keys sorted, so data has to be written between code and msg. With code
    // 0, an empty msg and undefined data the text is {"code":0,"msg":""}.
    w.plain('{');
    w.key("code");
    w.number(code);
    if (data.type() != QJsonValue::Undefined) {
        w.plain(',');
        w.key("data");
        w.value(data);
    }
    w.plain(',');
    w.key("msg");
    w.string(msg);
    w.plain('}');
}

QByteArray Reply::envelopeText() const
{
    QByteArray out;
    // One UTF-16 unit takes at most 3 bytes in UTF-8. Data is not counted in, so the buffer grows
    // when there is much of it.
    out.reserve(64 + msg.size() * 3);
    {
        jsontext::CompactWriter w(out, false);
        writeEnvelope(w);
    }
    return out;
}

QByteArray Reply::wireText(qint32 id) const
{
    if (rawBody)
        return jsontext::replyEnvelope(id, *rawBody);
    // The body escaped as it is written, not written and then escaped.
    return jsontext::replyEnvelopeWith(id, 96 + msg.size() * 4, [this](QByteArray &out) {
        // The body travels as a JSON string inside the outer envelope: {"code":0} goes out as
        // "{\"code\":0}". The quotes around it are added here, and the writer's true asks for the
        // escaping that envelopeText() does without.
        out.append('"');
        {
            jsontext::CompactWriter w(out, true);
            writeEnvelope(w);
        }
        out.append('"');
    });
}

DevServer::Impl::Impl(DevServer *server, const Options &o) : q(server), options(o)
{
    fixturesDir = o.fixturesDir.isEmpty() ? sourceDir("fixtures") : o.fixturesDir;
    httpRoot = o.httpRoot.isEmpty() ? sourceDir("http") : o.httpRoot;
}

void DevServer::Impl::received(Channel channel, quint64 peerId, const QByteArray &text)
{
    if (channel == Channel::Request)
        requestReceived(peerId, text);
    else
        imReceived(peerId, text);
}

void DevServer::Impl::gone(Channel channel, quint64 peerId)
{
    // Only IM peers are remembered by id, so a closed request connection leaves nothing to remove.
    if (channel != Channel::Im)
        return;
    std::lock_guard lock(mutex);
    imPeers.erase(peerId);
}

void DevServer::Impl::requestReceived(quint64 peerId, const QByteArray &text)
{
    Request r;
    // A dropped packet gets no reply and shows up neither in the counts nor in the kept requests.
    if (!readRequest(text, &r)) {
        qWarning("devserver: unreadable request packet dropped");
        return;
    }
    // The handler is copied under the lock and called after it is released, so a slow handler does
    // not block others from registering theirs.
    Handler network;
    {
        std::lock_guard lock(networkHandlersLock);
        if (const auto it = networkHandlers.find(r.method); it != networkHandlers.end())
            network = it->second;
    }
    // This way passes by scripts, the session lookup and the list of kept requests; only the count
    // is updated. A script for such a method therefore has no effect.
    if (network) {
        {
            std::lock_guard lock(mutex);
            ++counts[r.method];
        }
        transport->send(peerId, network(r).wireText(r.id));
        return;
    }
    bool first;
    {
        std::lock_guard lock(inboxLock);
        // Only the request that finds the inbox empty posts a call. Three packets read before the
        // DevServer's thread wakes make one call and a batch of three.
        first = inbox.empty();
        inbox.emplace_back(peerId, std::move(r));
    }
    // One hop to the DevServer's thread for every request read by then.
    if (first)
        QMetaObject::invokeMethod(
            q, [this] { handleInbox(); }, Qt::QueuedConnection);
}

void DevServer::Impl::handleInbox()
{
    std::vector<std::pair<quint64, Request>> batch;
    {
        std::lock_guard lock(inboxLock);
        // The swap empties the inbox under the same lock that guards the empty test, so a request
        // arriving right after it posts a new call and none is left lying.
        batch.swap(inbox);
    }
    for (const auto &[peerId, request] : batch)
        q->handleRequest(peerId, request);
    std::vector<ServerTransport::Outgoing> replies;
    // handleRequest leaves its replies in the outbox; taking them all at once hands the transport
    // one list, each entry with its own due time.
    replies.swap(outbox);
    transport->sendAllAt(std::move(replies));
}

QJsonObject DevServer::Impl::fixtureEnvelope(const QString &method) const
{
    // The method name comes from the client and becomes a file name, so a name such as "../x" is
    // turned away before a path is built from it.
    if (method.isEmpty() || method.contains(QLatin1Char('/')) || method.contains(QLatin1Char('\\')) ||
        method.startsWith(QLatin1Char('.')))
        return {};
    QFile file(fixturesDir + QLatin1Char('/') + method + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Filled in before parsing, so links in fixtures carry the port of this run. The file is read
    // anew at each call, and an edit shows without a restart.
    text.replace(QStringLiteral("{httpBase}"), q->httpBaseUrl());
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A test's handler, else the feature's, else the method's fixture file.
Reply DevServer::Impl::answer(const Request &r) const
{
    if (const auto it = handlers.find(r.method); it != handlers.end())
        return it->second(r);
    if (const auto it = builtIns.find(r.method); it != builtIns.end())
        return it->second(r);
    return q->fixtureReply(r.method);
}

DevServer::DevServer(const Options &options, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>(this, options))
{
    // The hooks keep this plain pointer. Impl owns the transport that calls them, and the
    // destructor stops the transport before Impl goes.
    Impl *impl = d.get();
    d->transport = std::make_unique<ServerTransport>(ServerTransport::Hooks{
        [impl](Channel c, quint64 peer, const QByteArray &text) { impl->received(c, peer, text); },
        [impl](Channel c, quint64 peer) { impl->gone(c, peer); },
        [impl](Channel c, quint64) {
            if (c != Channel::Request)
                return;
            std::lock_guard lock(impl->mutex);
            ++impl->reqConnections;
        },
    });
    // uidForSession takes the mutex itself, so the upload server may ask from its own thread.
    d->uploads = std::make_unique<UploadServer>(UploadServer::Config{
        options.uploadDir, [this](const QString &session) { return uidForSession(session); }});
    d->store = std::make_unique<Store>(options.dataDir, sourceDir("schema.sql"), options.reset);
    // A file's record goes to the store on this object's thread; the client hears "done"
    // after it is queued, so its next request finds the record.
    d->uploads->setOnStored([this](const UploadServer::Stored &s) {
        QMetaObject::invokeMethod(
            this,
            [this, s] {
                Store &st = store();
                st.write([&] {
                    st.run(QStringLiteral("INSERT OR REPLACE INTO uploads (name, uid, guid, size, ctime) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {s.name, s.uid, s.guid, s.size, qint64(platform::Clock::now())});
                    return true;
                });
            },
            Qt::QueuedConnection);
    });
    // Every thread reads sessions and users from memory; the store keeps them for the next run.
    {
        // Reads d->store directly, because store() could begin seeding while the object is still
        // being built. No lock is needed yet, as the transport has not started.
        QSqlQuery q = d->store->run(QStringLiteral("SELECT session_id, uid FROM sessions"));
        while (q.next())
            d->sessions[q.value(0).toString()] = q.value(1).toLongLong();
        QSqlQuery u = d->store->run(QStringLiteral("SELECT uid, info FROM users"));
        while (u.next())
            d->users[u.value(0).toLongLong()] =
                QJsonDocument::fromJson(u.value(1).toString().toUtf8()).object();
    }
    // Comes last, when the transport, the uploads and the store all exist for the handlers to use.
    installAllHandlers(*this);
}

bool DevServer::isUploadOf(qint64 uid, const QString &url)
{
    // This server's address, whichever port it had when the file came.
    const QUrl u(url);
    const QString prefix = QStringLiteral("/uploads/");
    // The port is not compared, but scheme, host and path are. A query or a fragment is refused,
    // since the rest of the path must be exactly the stored name.
    if (uid <= 0 || u.scheme() != QLatin1String("http") || u.host() != QLatin1String("127.0.0.1") ||
        !u.path().startsWith(prefix) || u.hasQuery() || u.hasFragment())
        return false;
    return store()
               .value(QStringLiteral("SELECT COUNT(*) FROM uploads WHERE name = ? AND uid = ?"),
                      {u.path().mid(prefix.size()), uid})
               .toInt() > 0;
}

Store &DevServer::store()
{
    if (!d->seedChecked) {
        // Set before seeding starts, so a call to store() made while seeding returns the store
        // instead of seeding again.
        d->seedChecked = true;
        if (d->store->isOpen() && !d->store->seeded())
            seedStore(*this);
    }
    return *d->store;
}

QString DevServer::storeError() const
{
    return d->store->isOpen() ? QString() : d->store->error();
}

DevServer::~DevServer()
{
    // The hooks and callbacks use Impl, so the servers are stopped while it still exists.
    stop();
}

void DevServer::setHttpPostHandler(const QString &path,
                                   std::function<QByteArray(const QByteArray &body)> handler)
{
    // The list is read when start() builds the HTTP server, so a handler added later waits for the
    // next start. It outlives stop(), and a restart mounts it again.
    d->httpPosts.emplace_back(path, std::move(handler));
}

bool DevServer::start()
{
    if (isRunning())
        return true;
    if (!d->transport->start(d->options.reqPort, d->options.imPort))
        return false;
    // HTTP comes before uploads because the upload server is given the base URL, which holds the
    // port that listen() returned. Without HTTP that port stays 0.
    if (d->options.withHttp) {
        d->http = std::make_unique<HttpFiles>(d->httpRoot);
        d->http->mount(QStringLiteral("uploads"), d->uploads->dataDir());
        for (const auto &[path, handler] : d->httpPosts)
            d->http->routePost(path, handler);
        d->httpPort = d->http->listen(d->options.httpPort);
        // Port 0 means that listening failed; stop() then takes down the transport started above,
        // so a failed start leaves nothing running.
        if (d->httpPort == 0) {
            stop();
            return false;
        }
    }
    if (!d->uploads->start(d->options.uploadPort, httpBaseUrl() + QStringLiteral("/uploads/"))) {
        stop();
        return false;
    }
    return true;
}

void DevServer::stop()
{
    // The transport goes first, so no new packets come in while the rest is taken down.
    d->transport->stop();
    d->uploads->stop();
    d->http.reset();
    d->httpPort = 0;
    // Locked only now: the transport's hooks take the same mutex, so holding it while the
    // transport stops could block both. Sessions, handlers and scripts stay for another start.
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
quint16 DevServer::uploadPort() const
{
    return d->uploads->port();
}
QString DevServer::uploadAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(uploadPort());
}
UploadServer &DevServer::uploads()
{
    return *d->uploads;
}

void DevServer::setBuiltInHandler(const QString &method, Handler handler)
{
    // Kept apart from setHandler's map, so a handler set there hides this one without losing it.
    d->builtIns[method] = std::move(handler);
}

void DevServer::setHandler(const QString &method, Handler handler)
{
    // This map has no lock, unlike the network handlers, so it is to be changed on the thread that
    // runs handleRequest.
    d->handlers[method] = std::move(handler);
}
void DevServer::setNetworkThreadHandler(const QString &method, Handler handler)
{
    // The network side looks into this map for each request it reads, hence the lock.
    std::lock_guard lock(d->networkHandlersLock);
    d->networkHandlers[method] = std::move(handler);
}

void DevServer::removeHandler(const QString &method)
{
    // Brings the built-in handler, or else the fixture, back into use; a network thread handler
    // stays in place.
    d->handlers.erase(method);
}

Reply DevServer::fixtureReply(const QString &method) const
{
    const QJsonObject envelope = d->fixtureEnvelope(method);
    // A refused name, a missing file and broken JSON all end here as an empty envelope.
    if (envelope.isEmpty())
        return Reply::error(kCodeUnknownMethod, QStringLiteral("接口不存在"));
    // A fixture without data gives an undefined value, which the written envelope leaves out; a
    // missing code reads as 0.
    Reply reply = Reply::ok(envelope.value(QLatin1String(wire::kData)));
    reply.code = envelope.value(QLatin1String("code")).toInt();
    reply.msg = envelope.value(QLatin1String("msg")).toString();
    return reply;
}

QJsonValue DevServer::fixture(const QString &method) const
{
    return d->fixtureEnvelope(method).value(QLatin1String("data"));
}

void DevServer::setScript(const QString &method, const MethodScript &script)
{
    std::lock_guard lock(d->mutex);
    // Replaces the whole script, while the setters below change single fields and create the
    // script if there is none. A delay can thus be combined with a code or a raw body.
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
    // The work is posted to the transport rather than done on the caller's thread, so connections
    // may still be open when this returns.
    t->post([t] { t->dropAll(); });
}

QString DevServer::createSession(qint64 uid)
{
    // 128 random bits: a session id must not be guessable.
    QString id;
    // Four draws of 32 bits, each padded to 8 hex digits (255 becomes 000000ff), so an id is 32
    // characters long whatever is drawn.
    for (int i = 0; i < 4; ++i)
        id += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    {
        // The new session is known to all threads from here on. The lock ends before the store is
        // written, so they do not wait for the disk.
        std::lock_guard lock(d->mutex);
        d->sessions[id] = uid;
    }
    Store &st = store();
    st.write([&] {
        st.run(QStringLiteral("INSERT OR REPLACE INTO sessions (session_id, uid, ctime) VALUES (?, ?, ?)"),
               {id, uid, qint64(platform::Clock::now())});
        return true;
    });
    return id;
}

void DevServer::removeSession(const QString &sessionId)
{
    {
        // The session stops counting at once for every thread; its row in the store may go later.
        std::lock_guard lock(d->mutex);
        d->sessions.erase(sessionId);
    }
    // An IM logout ends its session on the server's own thread: the store is written here.
    QMetaObject::invokeMethod(
        this,
        [this, sessionId] {
            // On the DevServer's own thread this runs before removeSession returns, otherwise from
            // its event loop, which is why the id is captured by value.
            Store &st = store();
            st.write([&] {
                st.run(QStringLiteral("DELETE FROM sessions WHERE session_id = ?"), {sessionId});
                return true;
            });
        },
        thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

qint64 DevServer::uidForSession(const QString &sessionId) const
{
    std::lock_guard lock(d->mutex);
    const auto it = d->sessions.find(sessionId);
    // Zero means there is no such session, so it must not be used as a real user id.
    return it == d->sessions.end() ? 0 : it->second;
}

void DevServer::setUser(qint64 uid, const QJsonObject &info)
{
    {
        std::lock_guard lock(d->mutex);
        // The record is replaced, not merged: fields missing from info are gone afterwards.
        d->users[uid] = info;
    }
    Store &st = store();
    st.write([&] {
        // The update on conflict touches the info column alone, so the phone of an existing row
        // survives a record that names none.
        st.run(QStringLiteral(
                   "INSERT INTO users (uid, info) VALUES (?, ?) ON CONFLICT (uid) DO UPDATE SET info = "
                   "excluded.info"),
               {uid, QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact))});
        if (info.contains(QLatin1String("phone")))
            st.run(QStringLiteral("UPDATE users SET phone = ? WHERE uid = ?"),
                   {info.value(QLatin1String("phone")).toString(), uid});
        return true;
    });
}

QJsonObject DevServer::user(qint64 uid) const
{
    // The fixture supplies the base and the stored fields are laid over it, so an unknown uid
    // still gets a full record. The file is read before the lock is taken.
    QJsonObject record = fixture(QStringLiteral("vm.Member.User.getUserInfo")).toObject();
    {
        std::lock_guard lock(d->mutex);
        const auto it = d->users.find(uid);
        if (it != d->users.end())
            for (auto field = it->second.begin(); field != it->second.end(); ++field)
                record.insert(field.key(), field.value());
    }
    // Written last, so neither the fixture nor the stored record can give another id than the one
    // asked for.
    record.insert(QStringLiteral("guid"), uid);
    return record;
}

std::optional<Request> DevServer::lastRequest(const QString &method) const
{
    std::lock_guard lock(d->mutex);
    // Searches from the newest back, within the kept requests only; those answered on the network
    // thread are counted but not found here.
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

int DevServer::requestConnectionCount() const
{
    std::lock_guard lock(d->mutex);
    // Counts connections made, not those open now: a disconnect does not lower it.
    return d->reqConnections;
}

QList<Request> DevServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

void DevServer::handleRequest(quint64 peerId, const Request &received)
{
    Request r = received;
    MethodScript script;
    {
        std::lock_guard lock(d->mutex);
        const auto session = d->sessions.find(r.sessionId);
        // An empty or unknown session gives uid 0, whatever uid the client claimed.
        r.uid = (!r.sessionId.isEmpty() && session != d->sessions.end()) ? session->second : 0;
        // Recorded before the script is looked at, so a request that is left without a reply can
        // still be seen by a test.
        d->requests.append(r);
        // Each call adds one request, so removing one is enough to keep the bound.
        if (d->requests.size() > kMaxKeptRequests)
            d->requests.removeFirst();
        ++d->counts[r.method];
        const auto it = d->scripts.find(r.method);
        if (it != d->scripts.end())
            script = it->second;
    }
    // Leaves before the handler runs, so a request without a reply also changes nothing through
    // it.
    if (script.noReply)
        return;
    Reply reply;
    // A raw body wins over a code, and either one replaces the handler's answer, so the handler is
    // not called.
    if (script.rawBody) {
        reply = Reply::raw(*script.rawBody);
    } else if (script.code) {
        reply = Reply::error(*script.code, script.msg);
    } else {
        reply = d->answer(r);
    }
    // The delay is a due time for the transport and not a sleep, so a slow method does not hold up
    // the rest of the batch. It counts from when the answer is ready: 0.25 gives 250 ms later, and
    // a negative delay counts as 0.
    const auto due = ServerTransport::SteadyClock::now() +
                     std::chrono::duration_cast<ServerTransport::SteadyClock::duration>(
                         std::chrono::duration<double>(std::max(0.0, script.delaySeconds)));
    // Sent with the rest of the batch.
    d->outbox.push_back({peerId, reply.wireText(r.id), due});
}

} // namespace devserver
