#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

// The request channel's delegate. onResponce runs on the library's own thread.
// Transport code 0 = the server replied (data is its body, verbatim); 1 = the channel
// refused the request (data neither empty nor a JSON object, or over the size limit);
// 2 = no reply in time, or the connection was lost (every pending request at once; the
// next request or keepAlive connects again). A cancelled id is never delivered.
// requestWithId, cancel and keepAlive may be called from any thread.
class ReqClientDelegate {
public:
    virtual ~ReqClientDelegate() = default;
    virtual void onResponce(quint32 reqId, quint32 code, const QString &data) = 0;
    // The same reply with its text as the UTF-8 it came in; the channel calls this one.
    virtual void onResponceUtf8(quint32 reqId, quint32 code, const QByteArray &data)
    {
        onResponce(reqId, code, QString::fromUtf8(data));
    }
};

// Stand-in for the IM client library's request channel: ENet over UDP to the server of
// the configured environment, one reliable message per request and per reply. ConfigApi's
// values are read when requestWithId is called. Wire format: devserver/README.md.
class ReqClient {
public:
    ReqClient();
    ~ReqClient();
    ReqClient(const ReqClient &) = delete;
    ReqClient &operator=(const ReqClient &) = delete;

    void setDelegate(ReqClientDelegate *delegate); // not owned; must outlive the client
    void requestWithId(qint32 reqId, const QString &cmd, const QString &data);
    // The same for data the caller wrote as a JSON object's UTF-8 text (not read again).
    void requestWithObjectText(qint32 reqId, const QString &cmd, const QByteArray &utf8Data);
    void cancel(qint32 reqId); // no reply, or any reply, may still come
    void keepAlive();

    // No reply within this many seconds gives transport code 2 (default 15).
    static void setTimeoutSeconds(double seconds);
    static double timeoutSeconds();
    static constexpr int kMaxRequestBytes = 64 * 1024;

private:
    void refuse(qint32 reqId);
    void send(qint32 reqId, const QString &cmd, const QString &data, std::optional<QByteArrayView> utf8Data);

    struct Impl;
    std::unique_ptr<Impl> d;
};
