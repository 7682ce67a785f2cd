// The remote loader's progress: bytes received and expected while the network answers,
// each listener of one download told, nothing after a cancel.
#include "platform/ui/ImageLoader.h"
#include "support/Pump.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::ImageLoader;

namespace {

// Answers one picture in two halves: the first at once, the second when told, so the
// download is in flight for as long as a test needs.
class HalvedPicture : public QObject {
public:
    HalvedPicture(const QByteArray &body, bool withLength) : m_body(body), m_withLength(withLength)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this, [this] {
                m_request += m_socket->readAll();
                if (!m_request.contains("\r\n\r\n") || m_answered)
                    return;
                m_answered = true;
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
                if (m_withLength)
                    head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
                m_socket->write(head + "\r\n" + m_body.left(half()));
                m_socket->flush();
            });
        });
    }
    qint64 half() const { return m_body.size() / 2; }
    bool answered() const { return m_answered; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/p.png").arg(m_server.serverPort())); }
    void sendRest()
    {
        m_socket->write(m_body.mid(half()));
        m_socket->flush();
        m_socket->disconnectFromHost();
    }

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_body;
    bool m_withLength;
    bool m_answered = false;
};

QByteArray pngOfNoise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int i = 0; i < w; ++i) {
            x = x * 1103515245u + 12345u;
            line[i] = 0xff000000u | (x >> 8);
        }
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

struct Listener {
    QList<QPair<qint64, qint64>> reports;
    int completions = 0;
    QImage image;
    quint64 token = 0;
};

quint64 listen(const QUrl &url, QObject *context, Listener &l)
{
    return ImageLoader::shared().load(
        url, context,
        [&l](qint64 received, qint64 expected) {
            l.reports.append({received, expected});
        },
        [&l](const ImageLoader::Result &r) {
            ++l.completions;
            l.image = r.image;
        });
}

TEST(ImageLoaderProgress, ReportsReceivedAndExpectedAndNothingAfterACancel)
{
    const QByteArray body = pngOfNoise(300, 200);
    const struct {
        bool withLength;
        bool cancelOne;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const auto &c : cases) {
        ImageLoader::shared().clearMemory();
        ImageLoader::shared().clearDisk();
        HalvedPicture server(body, c.withLength);
        QObject context;
        Listener kept, cancelled;
        kept.token = listen(server.url(), &context, kept);
        cancelled.token = listen(server.url(), &context, cancelled);
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return server.answered(); }));
        vesmar::test::pumpEvents();
        // The network reports at most every 100 ms: within that only the end is certain.
        for (const auto &r : kept.reports) {
            EXPECT_LE(r.first, server.half());
            EXPECT_EQ(r.second, c.withLength ? body.size() : 0); // unknown length: 0, never -1
        }
        if (c.cancelOne)
            ImageLoader::shared().cancel(cancelled.token);
        const int cancelledBefore = int(cancelled.reports.size());

        server.sendRest();
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return kept.completions == 1; }));
        vesmar::test::pumpEvents();
        EXPECT_EQ(kept.image.size(), QSize(300, 200));
        // At the end the size is known either way.
        EXPECT_EQ(kept.reports.last(), qMakePair(qint64(body.size()), qint64(body.size())));
        for (int i = 1; i < kept.reports.size(); ++i)
            EXPECT_GE(kept.reports[i].first, kept.reports[i - 1].first);
        if (c.cancelOne) {
            EXPECT_EQ(cancelled.reports.size(), cancelledBefore);
            EXPECT_EQ(cancelled.completions, 0);
        } else {
            EXPECT_EQ(cancelled.reports, kept.reports); // one download, both listeners told
            EXPECT_EQ(cancelled.completions, 1);
        }
    }
    ImageLoader::shared().clearMemory();
    ImageLoader::shared().clearDisk();
}

// Qt's HTTP thread left running while the process's globals are torn down crashes now and
// then at exit: the loader's network must stop with the application object. The case runs
// itself again in a child process that ends with a download in flight and looks, after the
// application object has gone, for the thread.
const char *const kAtExitChild = "VESMAR_IMAGE_LOADER_AT_EXIT_CHILD";

void failIfANetworkThreadOutlivesTheApplication()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess")) {
            std::fputs("a network thread outlived the application\n", stderr);
            std::_Exit(3);
        }
    }
}

TEST(ImageLoaderAtExit, ADownloadInFlightStopsWithTheApplication)
{
    if (qEnvironmentVariableIsSet(kAtExitChild)) {
        HalvedPicture server(pngOfNoise(64, 64), true);
        Listener listener;
        listen(server.url(), nullptr, listener);
        ASSERT_TRUE(vesmar::test::pumpUntil([&] { return server.answered(); }));
        std::atexit(failIfANetworkThreadOutlivesTheApplication);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kAtExitChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ImageLoaderAtExit.ADownloadInFlightStopsWithTheApplication")});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

} // namespace
