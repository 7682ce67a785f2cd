#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

// The local server: the request channel and the IM on ENet, files over HTTP, all bound
// to 127.0.0.1. Tests run it in-process; vesmar-devserver runs it as a program.
// The wire format is written down in devserver/README.md.
//
// Threads: the ENet hosts run on the server's own thread. Request handlers run on the
// thread the DevServer object lives in (the main thread in tests and in the program),
// so a test must pump events (vesmar::test::pumpUntil) while it waits for a reply.
// IM traffic is answered on the server's own thread. Every public method may be called
// from the DevServer's thread; the observation getters from any thread.
namespace jsontext {
class CompactWriter;
}

namespace devserver {

class UploadServer;
class Store;

inline constexpr quint16 kDefaultReqPort = 9040;
inline constexpr quint16 kDefaultUploadPort = 9041; // the file server
inline constexpr quint16 kDefaultImPort = 9042;
inline constexpr quint16 kDefaultHttpPort = 9080;

// Reply code for a method that needs a session when the request has none, or an unknown
// one. Deliberately not one of the codes the app turns into a forced logout.
inline constexpr int kCodeNotLoggedIn = 401;
inline constexpr int kCodeUnknownMethod = 404;
inline constexpr int kCodeBadParams = 400;

struct Options {
    quint16 reqPort = kDefaultReqPort; // 0 = any free port
    quint16 imPort = kDefaultImPort;
    quint16 httpPort = kDefaultHttpPort;
    quint16 uploadPort = kDefaultUploadPort;
    QString uploadDir;   // where uploaded files are kept; empty = a temporary folder of the server's life
    QString fixturesDir; // empty = devserver/fixtures of the source tree
    QString httpRoot;    // empty = devserver/http of the source tree
    QString dataDir;     // where the store's database is kept; empty = in memory for the server's life
    bool reset = false;  // start the kept database again from the seed
    bool withHttp = true;

    // Free ports for all of them: what tests use.
    static Options forTests();
};

// One request as the server received it.
struct Request {
    qint32 id = 0;
    QString method;
    QString data;       // the parameters' JSON text as sent (may be empty)
    QJsonObject params; // parsed from data; empty when data is empty
    QString cookie;
    QString sessionId;     // from the cookie "session_id=<id>"; empty when none
    qint64 uid = 0;        // the session's user; 0 when no or an unknown session
    qint64 claimedUid = 0; // what the client said; never used to pick a user
    QString userAgent;
    QString project;
    QString env;

    QString param(const QString &key) const; // text value; numbers as decimal text
    bool loggedIn() const { return uid > 0; }
};

// What a handler answers: the envelope {"code","msg","data"}, or a raw body sent as is.
struct Reply {
    int code = 0;
    QString msg;
    QJsonValue data = QJsonValue::Null;
    std::optional<QString> rawBody;

    static Reply ok(const QJsonValue &data = QJsonValue::Null);
    static Reply error(int code, const QString &msg);
    static Reply raw(const QString &body); // "" = an empty body
    QString body() const;
    // The reply as it goes out to request id: {"body": body(), "id": id}.
    QByteArray wireText(qint32 id) const;

private:
    QByteArray envelopeText() const; // body() in UTF-8, for no raw body
    void writeEnvelope(jsontext::CompactWriter &w) const;
};

using Handler = std::function<Reply(const Request &)>;

// Test scripting of one method; applied on top of the method's handler.
struct MethodScript {
    double delaySeconds = 0;        // real time before the reply leaves
    bool noReply = false;           // never answer
    std::optional<QString> rawBody; // answer this body instead of the handler's
    std::optional<int> code;        // answer this code (with msg) instead
    QString msg;
};

class DevServer : public QObject {
    Q_OBJECT
public:
    explicit DevServer(const Options &options = Options::forTests(), QObject *parent = nullptr);
    ~DevServer() override;

    bool start(); // false when a port could not be bound
    void stop();  // drops every connection at once
    bool isRunning() const;

    quint16 reqPort() const;
    quint16 imPort() const;
    quint16 httpPort() const;
    QString reqAddress() const; // "127.0.0.1:<port>"
    QString imAddress() const;
    QString httpBaseUrl() const; // "http://127.0.0.1:<port>"
    QString fixturesDir() const;
    QString httpRoot() const;
    // The file server: uploads from a live session, served back at httpBaseUrl()/uploads/.
    quint16 uploadPort() const;
    QString uploadAddress() const; // "127.0.0.1:<port>"
    UploadServer &uploads();

    // A feature's own answer to a method (each feature's handler file installs its own).
    void setBuiltInHandler(const QString &method, Handler handler);
    // An HTTP POST path of the file server (e.g. a payment provider's notification); set
    // before start. The handler runs on the DevServer's thread.
    void setHttpPostHandler(const QString &path, std::function<QByteArray(const QByteArray &body)> handler);
    // Handlers, keyed by method name; replaces the built-in one of the same name.
    void setHandler(const QString &method, Handler handler);
    void removeHandler(const QString &method); // back to the built-in (or unknown)
    // A handler run on the server's network thread, without the hop to the DevServer's
    // thread: the reply leaves as soon as the request is read. For methods that need no
    // server state (the link benchmark's echo); scripts do not apply and the request is
    // only counted (requestCount), not kept. Any thread.
    void setNetworkThreadHandler(const QString &method, Handler handler);
    // Built-in answer for a method whose fixture file is devserver/fixtures/<method>.json.
    Reply fixtureReply(const QString &method) const;
    QJsonValue fixture(const QString &method) const; // the fixture's "data"

    // Scripting.
    void setScript(const QString &method, const MethodScript &script);
    void clearScript(const QString &method);
    void setDelay(const QString &method, double seconds);
    void setNoReply(const QString &method, bool noReply = true);
    void setRawBody(const QString &method, const QString &body);
    void setReplyCode(const QString &method, int code, const QString &msg);
    // Drops every client connection of both channels now (the server keeps running).
    void dropConnections();

    // The one database behind every method (devserver/schema.sql), seeded on first use.
    // The DevServer's thread only.
    Store &store();
    QString storeError() const; // why the database could not be opened; empty when it is
    // Whether url is a file this user uploaded to this server (kept in the store).
    bool isUploadOf(qint64 uid, const QString &url);

    // Sessions: the only way a request names its user. They are kept in the store.
    QString createSession(qint64 uid);
    void removeSession(const QString &sessionId);
    qint64 uidForSession(const QString &sessionId) const; // 0 when unknown
    // The user record getUserInfo answers for a uid (defaults come from the fixture).
    void setUser(qint64 uid, const QJsonObject &info);
    QJsonObject user(qint64 uid) const;

    // IM. A login is accepted (state 0) only when its "token" is a session of its "uid"
    // (createSession); otherwise it is answered with state 2. uid 0 = every logged-in
    // connection. States 2, 3 and 6 and other-login also end the connection's login here.
    void pushMessage(qint64 uid, const QString &text);
    void sendState(qint64 uid, quint32 state);
    void sendOtherLogin(qint64 uid, const QJsonObject &info = {});
    // The state a login is answered with (default 0; e.g. 6 = client version refused).
    void setImLoginState(quint32 state);
    // The state a logout is answered with (default 3; 7 = logout failed).
    void setImLogoutState(quint32 state);
    // When false, heartbeats are not answered, so clients time out (state 1).
    void setImHeartbeatReplies(bool reply);

    // Observations.
    std::optional<Request> lastRequest(const QString &method) const;
    int requestCount(const QString &method) const;
    QList<Request> requests() const;           // in arrival order
    QStringList imLoginTexts() const;          // every IM login text received, in order
    int imLoggedInCount(qint64 uid = 0) const; // connections logged in (for uid, or all)
    int imHeartbeatCount() const;
    int imLogoutCount() const;
    QStringList imMessageTypes() const; // the "type" of every IM message received, in order
    int requestConnectionCount() const; // request-channel connections accepted so far

    // A feature's passing state (codes being sent …), made on first use and kept for the
    // server's life. The DevServer's thread only, like the handlers that use it.
    template <class T> T &state()
    {
        std::shared_ptr<void> &slot = m_states[typeid(T).name()];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

private:
    struct Impl;
    std::map<std::string, std::shared_ptr<void>> m_states;
    std::unique_ptr<Impl> d;
    void handleRequest(quint64 peerId, const Request &request);
};

} // namespace devserver
