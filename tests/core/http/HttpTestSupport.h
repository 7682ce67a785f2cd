/*
 * Lets HTTP tests run against transfers answered by hand, or against real sockets on the loopback
 * interface. In the first mode the fixture puts a fake transport into the shared agent; a started
 * request makes the agent ask it for a task, which the test finds in a list and settles with a
 * response or an error. In the second mode the agent goes back to its own transport and a small
 * server parses the incoming bytes, asks a handler for the answer and writes it out. The agent and
 * the configuration are shared by the whole process, so the fixture resets them before and after a
 * test.
 */
#pragma once

#include "core/http/QVHttpTransport.h"
#include "core/http/QVNetworkAgent.h"
#include "core/http/QVNetworkConfig.h"
#include "platform/Dispatch.h"
#include "support/Pump.h"

#include <QFile>
#include <QMap>
#include <QObject>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vesmar::test {

// A transfer the test answers by hand.
class FakeTask : public QVHttpTask {
public:
    QVHttpTransferRequest request;
    bool isDownload = false;
    QString partialPath;
    QByteArray resumeDataIn;
    QByteArray resumeDataOut; // what a cancel hands over
    bool resumed = false;
    bool cancelled = false;
    QVHttpTransport::Progress uploadProgress, downloadProgress;
    QVHttpTransport::DataCompletion dataCompletion;
    QVHttpTransport::DownloadCompletion downloadCompletion;

    void resume() override { resumed = true; }
    // Settles the task through fail(), so a pending completion runs inside this call with a
    // Cancelled error. If the task was settled earlier, only the flag changes.
    void cancel() override
    {
        cancelled = true;
        fail(QVNetworkError::url(QVNetworkError::Cancelled, QStringLiteral("cancelled")));
    }
    // The completion has already run with Cancelled when the bytes are returned; they are whatever
    // the test put into resumeDataOut beforehand.
    QByteArray cancelByProducingResumeData() override
    {
        cancel();
        return resumeDataOut;
    }

    // Runs the completion on the calling thread, which lets a test deliver a reply from a worker
    // thread. A second call finds no completion and reports nothing.
    void respond(int status, const QByteArray &body, QVHttpHeaders headers = {})
    {
        QVHttpResponse response{status, request.url, headers};
        setResponse(response);
        // A download hands its body over through the file at partialPath, replacing what was
        // there. The file is closed first so that the completion can read the whole body from
        // disk.
        if (isDownload) {
            QFile file(partialPath);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(body);
            file.close();
            // The member is emptied before the call, so a completion that cancels or answers this
            // task again cannot run twice.
            if (auto c = std::exchange(downloadCompletion, nullptr))
                c(response, {}, {});
        } else if (auto c = std::exchange(dataCompletion, nullptr)) {
            c(response, body, {});
        }
    }
    // The transport sets just one of the two completions, so one branch at most has something to
    // call.
    void fail(const QVNetworkError &error)
    {
        if (auto c = std::exchange(dataCompletion, nullptr))
            c({}, {}, error);
        if (auto c = std::exchange(downloadCompletion, nullptr))
            c({}, {}, error);
    }
};

class FakeTransport : public QVHttpTransport {
public:
    std::vector<std::shared_ptr<FakeTask>> tasks;

    std::shared_ptr<QVHttpTask> dataTask(const QVHttpTransferRequest &request, Progress upload,
                                         Progress download, DataCompletion completion) override
    {
        auto task = std::make_shared<FakeTask>();
        task->request = request;
        task->uploadProgress = std::move(upload);
        task->downloadProgress = std::move(download);
        task->dataCompletion = std::move(completion);
        // The list shares ownership, so a test can still inspect or answer a task after the agent
        // has let go of it.
        tasks.push_back(task);
        return task;
    }
    std::shared_ptr<QVHttpTask> downloadTask(const QVHttpTransferRequest &request, const QString &partialPath,
                                             const QByteArray &resumeData, Progress download,
                                             DownloadCompletion completion) override
    {
        auto task = std::make_shared<FakeTask>();
        task->request = request;
        task->isDownload = true;
        task->partialPath = partialPath;
        task->resumeDataIn = resumeData;
        task->downloadProgress = std::move(download);
        task->downloadCompletion = std::move(completion);
        tasks.push_back(task);
        return task;
    }
    std::shared_ptr<FakeTask> last() const { return tasks.empty() ? nullptr : tasks.back(); }
};

// Every test starts with the shared agent idle, the configuration at its defaults and
// the fake transport in place (setUseRealTransport for Qt Network).
class HttpTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();

    void SetUp() override
    {
        resetConfig();
        QVNetworkAgent::sharedAgent().setTransport(fake);
    }
    void TearDown() override
    {
        // Cancelling may queue callbacks, so the loop is pumped while the transport and settings
        // are still in place; otherwise they could surface in the next test.
        QVNetworkAgent::sharedAgent().cancelAllRequests();
        pumpEvents();
        QVNetworkAgent::sharedAgent().setTransport(nullptr);
        resetConfig();
    }
    void useRealTransport() { QVNetworkAgent::sharedAgent().setTransport(nullptr); }
    // Requests copy the two flags when they are made, so this has to run before a test creates
    // one. Clearing the delegate drops a pointer that may refer to a test's local object.
    static void resetConfig()
    {
        QVNetworkConfig &c = QVNetworkConfig::sharedConfig();
        c.setIsSignatureVerification(false);
        c.setIsUrlArgumentsFilterEnabel(false);
        c.setBaseUrl({});
        c.setUrlArgumentsFilter(std::nullopt);
        c.setDelegate(nullptr);
        c.setAllowInvalidCertificates(false);
    }
};

// One HTTP exchange as the loopback server received it.
struct HttpExchange {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

struct HttpAnswer {
    int status = 200;
    QVHttpHeaders headers;
    QByteArray body;
    // With a body of 3 bytes and 10 declared, the client still expects 7 bytes when the connection
    // closes. A negative value declares the real size.
    qint64 declaredLength = -1; // more than body: the connection drops mid-body
    bool keepOpen = false;      // with declaredLength: stall mid-body instead
};

// A plain HTTP/1.1 server on 127.0.0.1 with full control over what goes on the wire
// (one exchange per connection). With a certificate it speaks TLS.
class LoopbackHttpServer : public QObject {
public:
    std::function<HttpAnswer(const HttpExchange &)> handler;
    QList<HttpExchange> received;

    // Takes ownership of the given server by becoming its parent. Port 0 lets the system pick a
    // free port, which port() then reports.
    explicit LoopbackHttpServer(QTcpServer *server = nullptr) : m_server(server ? server : new QTcpServer)
    {
        m_server->setParent(this);
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
        m_server->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server->serverPort(); }
    QString url(const QString &path, const QString &scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
    }

private:
    void serve(QTcpSocket *socket)
    {
        // Shared by successive readyRead calls, because one request may arrive in several pieces.
        auto buffer = std::make_shared<QByteArray>();
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            HttpExchange exchange;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            exchange.method = first.value(0);
            exchange.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    exchange.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                            lines[i].mid(colon + 1).trimmed());
            }
            // A missing header reads as 0, so no body is awaited. With headers ending at offset 50
            // and a length of 10, parsing waits for 64 bytes, 4 of them the blank line.
            const qint64 length = exchange.headers.value("content-length").toLongLong();
            if (buffer->size() - end - 4 < length)
                return;
            exchange.body = buffer->mid(end + 4, length);
            // Emptied so that later bytes on this socket do not bring the same request up again.
            buffer->clear();
            received.append(exchange);
            const HttpAnswer answer = handler ? handler(exchange) : HttpAnswer{404, {}, "no handler"};
            QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
            for (const auto &h : answer.headers)
                out += h.first + ": " + h.second + "\r\n";
            out +=
                "Content-Length: " +
                QByteArray::number(answer.declaredLength >= 0 ? answer.declaredLength : answer.body.size()) +
                "\r\nConnection: close\r\n\r\n" + answer.body;
            socket->write(out);
            // disconnectFromHost() sends the pending bytes before it closes, so the answer just
            // written still goes out.
            if (!answer.keepOpen)
                socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer *m_server;
};

} // namespace vesmar::test
