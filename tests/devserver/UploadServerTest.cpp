/*
 * Uploads files to an in-process server over ENet and checks what is reported, stored, served and
 * refused. The upload tests queue a task with the QVFileTransfer singleton, pump events on the
 * test thread until the recorded result leaves 0, then look at the server's lists and folders; one
 * test speaks the packet format by hand instead. The server address, the session cookie and the
 * timeout are static settings shared by the whole process, so they are set before a task is queued
 * and put back when the test is done.
 */
#include "devserver/lib/UploadServer.h"
#include "devserver/lib/DevServer.h"
#include "sdk/ConfigApi.h"
#include "sdk/QVFileTransfer.h"
#include "support/Pump.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <chrono>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <mutex>

using vesmar::test::pumpUntil;

namespace {

// A task of the library that records its notifications (they come on the library's thread).
class RecordingTask : public UdpFileUploadTask {
public:
    using UdpFileUploadTask::UdpFileUploadTask;
    void OnUploadProgress(qint32, qint32 completed, qint32, qint32) override
    {
        std::lock_guard lock(m_lock);
        m_completed = completed;
    }
    // Stores the final code under the lock, which is what ends a test's wait on result().
    void OnUploadFinish(qint32 result) override
    {
        std::lock_guard lock(m_lock);
        m_result = result;
    }
    int result() const
    {
        std::lock_guard lock(m_lock);
        return m_result;
    }

private:
    // Mutable so that the const result() can lock it while the library's thread may be writing.
    mutable std::mutex m_lock;
    // 0 means no result yet, and the tests wait for it to change; a successful upload ends with
    // 100.
    int m_result = 0;
    qint32 m_completed = 0;
};

// Queues a file that the library reads from disk by its path, and returns without waiting for the
// upload. The path must stay valid until the task has a result. The caller's reference lets it go
// on polling result() after the queue is done with the task.
RefCountedPtr<RecordingTask> uploadPath(const QString &path)
{
    RefCountedPtr<RecordingTask> task(new RefCountedObject<RecordingTask>("FILE_GUID_1"));
    task->AddUploadFile(RefCountedPtr<UdpFileUpload>(
        new RefCountedObject<UdpFileUpload>(1u, std::string("FILE_GUID_1"), path.toStdString())));
    QVFileTransfer::Instance().AddFileUploadTask(task);
    return task;
}

// Queues an upload from memory under the given client name. The bytes are copied into a heap
// buffer that the upload object then owns, so the caller's array may go away while the transfer
// runs on the other thread.
RefCountedPtr<RecordingTask> uploadBytes(const QByteArray &bytes, const QString &name)
{
    RefCountedPtr<RecordingTask> task(new RefCountedObject<RecordingTask>("FILE_GUID_2"));
    auto buffer = std::make_unique<char[]>(size_t(bytes.size()));
    memcpy(buffer.get(), bytes.constData(), size_t(bytes.size()));
    task->AddUploadFile(RefCountedPtr<UdpFileUpload>(new RefCountedObject<UdpFileUpload>(
        1u, name.toStdString(), std::move(buffer), quint32(bytes.size()))));
    QVFileTransfer::Instance().AddFileUploadTask(task);
    return task;
}

// Peak and current resident memory of this process, in KiB.
qint64 statusKiB(const char *field)
{
    // Gives -1 when the status file can't be opened or has no such field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field is passed with its colon, which is cut off together with the padding. For "VmRSS:"
    // a line "VmRSS:   1234 kB" leaves "1234 kB", and the first word gives 1234.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// SHA-256 of a file, read through the device rather than loaded whole, so that a 50 MiB file needs
// no buffer of that size. A file that can't be opened gives an empty array.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Writes exactly size bytes and hands the path back, so that the call can stand inside
// uploadPath(). A failed open marks the test as failed but doesn't stop it.
QString makeFile(const QString &path, qint64 size)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // A pattern that changes every 4 KiB, so a chunk out of place shows in the digest.
    QByteArray block(4096, Qt::Uninitialized);
    // Here n is the number of the block. It picks the fill letter, which comes round again after
    // 26 blocks.
    for (qint64 written = 0, n = 0; written < size; written += block.size(), ++n) {
        block.fill(char('a' + n % 26));
        // The block number goes over the first 8 bytes, because the letter alone is not unique:
        // blocks 0 and 26 are both filled with 'a' and would pass for each other.
        memcpy(block.data(), &n, sizeof n);
        // The last block is cut to what is left: 10000 bytes are written as 4096, 4096 and 1808.
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    }
    return path;
}

// A hand-made client on a bare ENet host, for what the library would never send.
class RawClient {
public:
    // Connects in the constructor, for at most five seconds. A failure isn't raised here, so a
    // test has to check connected() before it sends anything.
    explicit RawClient(quint16 port)
    {
        // A null address makes this a client host that accepts no connections; it has one peer,
        // one channel and no bandwidth limits.
        m_host = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        // This only starts the handshake. The packets are exchanged while wait() services the
        // host, and the peer is usable once the connect event has come.
        m_peer = enet_host_connect(m_host, &address, 1, 0);
        m_connected = wait([](const ENetEvent &e) { return e.type == ENET_EVENT_TYPE_CONNECT; });
    }
    // The order matters: the peer lives inside the host, so the disconnect has to go out before
    // the host is destroyed. The "now" form sends its notice at once and waits for no answer.
    ~RawClient()
    {
        enet_peer_disconnect_now(m_peer, 0);
        enet_host_destroy(m_host);
    }
    bool connected() const { return m_connected; }
    // A control message is the letter J followed by compact JSON.
    void sendJson(const QJsonObject &message)
    {
        sendBytes(QByteArray(1, 'J') + QJsonDocument(message).toJson(QJsonDocument::Compact));
    }
    // A data packet has a 13-byte header: the letter D, the upload number in bytes 1 to 4 and the
    // file offset in bytes 5 to 12, both big-endian. The file bytes follow, so sendChunk(3, 4,
    // "5678") sends 17 bytes. Nothing is checked here, which lets a test send a wrong offset or
    // too much data.
    void sendChunk(quint32 upload, quint64 offset, const QByteArray &bytes)
    {
        QByteArray packet(13, Qt::Uninitialized);
        packet[0] = 'D';
        qToBigEndian<quint32>(upload, packet.data() + 1);
        qToBigEndian<quint64>(offset, packet.data() + 5);
        sendBytes(packet + bytes);
    }
    // The next control message from the server, or an empty object.
    QJsonObject next()
    {
        // Stays empty when nothing arrives in time, so a later check of "type" or "code" fails on
        // a missing value instead of hanging.
        QJsonObject message;
        wait([&](const ENetEvent &e) {
            if (e.type != ENET_EVENT_TYPE_RECEIVE)
                return false;
            // The first byte is the packet's tag and not part of the JSON, hence the pointer moved
            // by one and the length less one.
            message = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(e.packet->data) + 1,
                                                         qsizetype(e.packet->dataLength) - 1))
                          .object();
            // A received packet belongs to the receiver, which has to free it. The message has
            // been parsed into its own object by then.
            enet_packet_destroy(e.packet);
            return true;
        });
        return message;
    }

private:
    // ENet copies the bytes into the packet, so a temporary array will do. Reliable packets on one
    // channel arrive in the order sent, which lets a test send "begin" and then its chunk. The
    // flush puts the packet on the wire now instead of at the next wait().
    void sendBytes(const QByteArray &bytes)
    {
        enet_peer_send(
            m_peer, 0,
            enet_packet_create(bytes.constData(), size_t(bytes.size()), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_host);
    }
    // Services the host in slices of 5 ms until an event matches or five seconds have passed. An
    // event that doesn't match is not kept for a later call, so replies have to be awaited in the
    // order they come.
    bool wait(const std::function<bool(const ENetEvent &)> &match)
    {
        // A steady clock, so that a change of the system time can't stretch or cut the wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        ENetEvent event;
        while (std::chrono::steady_clock::now() < until)
            if (enet_host_service(m_host, &event, 5) > 0 && match(event))
                return true;
        return false;
    }
    ENetHost *m_host = nullptr;
    ENetPeer *m_peer = nullptr;
    bool m_connected = false;
};

TEST(UploadServerNames, TheExtensionIsKeptOnlyWhenShortLettersAndDigits)
{
    // The part after the last dot counts, in lower case and with 1 to 10 ASCII letters or digits;
    // anything else becomes "bin". Ten letters pass and eleven don't. In "x.png/../../evil" the
    // last dot is followed by "/evil", so the earlier "png" has no say.
    const struct {
        const char *client;
        const char *stored;
    } cases[] = {
        {"photo.jpg", "jpg"},
        {"Photo.JPEG", "jpeg"},
        {"archive.tar.gz", "gz"},
        {"clip.mp4", "mp4"},
        {"a.abcdefghij", "abcdefghij"},
        {"a.abcdefghijk", "bin"},
        {"noext", "bin"},
        {"dot.", "bin"},
        {"../../etc/passwd", "bin"},
        {"a.p/ng", "bin"},
        {"a.j pg", "bin"},
        {"a.图片", "bin"},
        {"x.png/../../evil", "bin"},
        {"", "bin"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(devserver::UploadServer::storedExtension(QString::fromUtf8(c.client)),
                  QLatin1String(c.stored))
            << c.client;
    // The stored name takes nothing from the client but the extension: 32 hex digits, a dot and
    // "png".
    const QString a = devserver::UploadServer::storedName(QStringLiteral("../x.PNG"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.png$")).match(a).hasMatch())
        << a.toStdString();
    // Both client names end in the same extension, so the difference has to lie in the 32 digits.
    EXPECT_NE(devserver::UploadServer::storedName(QStringLiteral("x.png")), a);
}

// Gives each test a fresh server with user 77 signed in.
class UploadServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // The server must be running before its address is asked for and handed to the library.
        QVFileTransfer::setServerOverride(server.uploadAddress());
        ConfigApi::setCookie(QStringLiteral("session_id=") + server.createSession(77));
    }
    // The overrides are static and would outlive the fixture, leaving a later test pointed at a
    // server that has gone.
    void TearDown() override
    {
        QVFileTransfer::setServerOverride(QString());
        ConfigApi::setCookie(QString());
    }
    // Fetches a URL and gives back the body, with the content type and HTTP status through the
    // pointers. The event loop has to be pumped, since the reply makes no progress without it. The
    // status is 0 if no HTTP answer came.
    QByteArray get(const QString &url, QByteArray *type, int *status)
    {
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
        pumpUntil([&] { return reply->isFinished(); });
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        *type = reply->rawHeader("Content-Type");
        // The body is read before the reply is deleted, and the reply is deleted before its
        // manager goes out of scope.
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }

    // Declared before the server and so destroyed after it.
    QTemporaryDir folder;
    devserver::DevServer server;
};

TEST_F(UploadServerTest, AFileOverTheLimitIsRefusedAndNothingStays)
{
    // One byte over the limit, the smallest file that must be refused.
    const QString path = makeFile(folder.filePath(QStringLiteral("big.jpg")),
                                  devserver::UploadServer::kDefaultMaxFileBytes + 1);
    const auto task = uploadPath(path);
    ASSERT_TRUE(pumpUntil([&] { return task->result() != 0; }, 10000));
    EXPECT_EQ(task->result(), QVFileTransfer::kResultTooLarge);
    EXPECT_TRUE(task->GetResultUrl().empty());
    EXPECT_TRUE(server.uploads().stored().isEmpty());
    // The list of stored files could be empty while a partial file lay on disk, so the folder is
    // looked at as well.
    EXPECT_TRUE(QDir(server.uploads().dataDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(UploadServerTest, StoredFilesAreServedAsPlainBytesUnlessMedia)
{
    const auto page = uploadBytes("<script>alert(1)</script>", QStringLiteral("page.html"));
    ASSERT_TRUE(pumpUntil([&] { return page->result() != 0; }));
    ASSERT_EQ(page->result(), 100);
    const QString url = QString::fromStdString(page->GetResultUrl().at(0));
    EXPECT_TRUE(url.startsWith(server.httpBaseUrl() + QStringLiteral("/uploads/")));
    QByteArray type;
    int status = 0;
    EXPECT_EQ(get(url, &type, &status), QByteArray("<script>alert(1)</script>"));
    EXPECT_EQ(status, 200);
    // Served as a page, the script would run in a browser under the server's own address; as plain
    // bytes it is a download.
    EXPECT_EQ(type, QByteArray("application/octet-stream"));

    const auto photo = uploadBytes("\x89PNG", QStringLiteral("p.png"));
    ASSERT_TRUE(pumpUntil([&] { return photo->result() != 0; }));
    get(QString::fromStdString(photo->GetResultUrl().at(0)), &type, &status);
    EXPECT_EQ(type, QByteArray("image/png"));

    get(server.httpBaseUrl() + QStringLiteral("/uploads/..%2F..%2Fetc%2Fpasswd"), &type, &status);
    // The slashes are percent-encoded so that the dots aren't resolved as path segments on the
    // way; the server itself has to turn the name down.
    EXPECT_EQ(status, 404);
}

TEST_F(UploadServerTest, ASessionThatEndsMidUploadStoresNothing)
{
    // A session of its own, for user 78, replaces the fixture's cookie so that it can be ended
    // alone.
    const QString session = server.createSession(78);
    ConfigApi::setCookie(QStringLiteral("session_id=") + session);
    // Holding the upload after its first chunk makes the timing certain: the file can't be
    // finished before the session is removed.
    server.uploads().setStallAfterChunks(1);
    const auto task = uploadPath(makeFile(folder.filePath(QStringLiteral("a.jpg")), 1024 * 1024));
    ASSERT_TRUE(pumpUntil([&] { return server.uploads().openUploads() == 1; }));
    // The session must go before the stall is lifted with -1. The other way round, the upload
    // could complete while the session was still good.
    server.removeSession(session);
    server.uploads().setStallAfterChunks(-1);
    ASSERT_TRUE(pumpUntil([&] { return task->result() != 0; }));
    EXPECT_EQ(task->result(), QVFileTransfer::kResultNotLoggedIn);
    EXPECT_TRUE(server.uploads().stored().isEmpty());
    EXPECT_TRUE(QDir(server.uploads().dataDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(UploadServerTest, AServerThatStopsAnsweringTimesTheTaskOut)
{
    // The stalled server stays connected but silent, so the result has to come from the library's
    // own timer.
    QVFileTransfer::setTimeoutSeconds(0.3);
    server.uploads().setStallAfterChunks(1);
    const auto task = uploadPath(makeFile(folder.filePath(QStringLiteral("a.jpg")), 1024 * 1024));
    ASSERT_TRUE(pumpUntil([&] { return task->result() != 0; }));
    EXPECT_EQ(task->result(), QVFileTransfer::kResultTimedOut);
    // The library told the server to drop it.
    EXPECT_TRUE(pumpUntil([&] { return server.uploads().openUploads() == 0; }));
    // The timeout is a static setting that TearDown() doesn't touch, so the test puts it back
    // itself.
    QVFileTransfer::setTimeoutSeconds(30);
}

TEST_F(UploadServerTest, WhatAClientSendsBeyondItsWordIsRefused)
{
    RawClient client(server.uploadPort());
    ASSERT_TRUE(client.connected());
    // No session.
    client.sendJson({{"type", "begin"}, {"upload", 1}, {"name", "a.jpg"}, {"size", 4}, {"uid", 77}});
    // The message names user 77 but carries no cookie. A uid claimed by the client isn't enough,
    // and the upload is refused with 105.
    QJsonObject reply = client.next();
    EXPECT_EQ(reply.value("type").toString(), QStringLiteral("error"));
    EXPECT_EQ(reply.value("code").toInt(), 105);

    // More bytes than announced.
    const QString cookie = QStringLiteral("session_id=") + server.createSession(77);
    client.sendJson({{"type", "begin"}, {"upload", 2}, {"name", "a.jpg"}, {"size", 4}, {"cookie", cookie}});
    // The "ready" reply has to be taken off first, or the next call to next() would return it in
    // place of the error.
    EXPECT_EQ(client.next().value("type").toString(), QStringLiteral("ready"));
    // Eight bytes at offset 0 for an upload announced with four.
    client.sendChunk(2, 0, "12345678");
    reply = client.next();
    EXPECT_EQ(reply.value("type").toString(), QStringLiteral("error"));
    EXPECT_EQ(reply.value("code").toInt(), 107);

    // A chunk out of place.
    client.sendJson({{"type", "begin"}, {"upload", 3}, {"name", "a.jpg"}, {"size", 8}, {"cookie", cookie}});
    EXPECT_EQ(client.next().value("type").toString(), QStringLiteral("ready"));
    // Bytes 4 to 7 would fit in the announced eight, but the upload is still at offset 0, so it is
    // the gap that is refused.
    client.sendChunk(3, 4, "5678");
    EXPECT_EQ(client.next().value("code").toInt(), 107);

    // A refused upload must also be closed, not just answered with an error.
    EXPECT_TRUE(pumpUntil([&] { return server.uploads().openUploads() == 0; }));
    EXPECT_TRUE(server.uploads().stored().isEmpty());
    EXPECT_TRUE(QDir(server.uploads().dataDir()).entryList(QDir::Files).isEmpty());
}

// Both ends hold a few chunks at a time, never the file: the peak resident memory of the
// process (client and server together) grows by far less than the file while it goes up.
TEST(UploadServerMemory, AFiftyMegabyteFileGoesUpInChunks)
{
    constexpr qint64 kSize = 50 * 1024 * 1024;
    QTemporaryDir folder;
    devserver::UploadServer::Config config;
    config.dataDir = folder.filePath(QStringLiteral("data"));
    // Stands in for the session store: "s1" is user 5, and 0 means nobody is signed in.
    config.uidForSession = [](const QString &session) { return session == QLatin1String("s1") ? 5 : 0; };
    // Above the 50 MiB of the file, so that the size limit plays no part.
    config.maxFileBytes = 64 * 1024 * 1024;
    devserver::UploadServer server(config);
    // With port 0 the system picks a free port, which port() then tells. The base URL goes into
    // the result, and nothing is fetched from it here.
    ASSERT_TRUE(server.start(0, QStringLiteral("http://127.0.0.1:1/uploads/")));
    QVFileTransfer::setServerOverride(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    ConfigApi::setCookie(QStringLiteral("session_id=s1"));

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine, so the peak says nothing here";
#endif
    // Made before the peak is reset, so that writing the file isn't measured.
    const QString path = makeFile(folder.filePath(QStringLiteral("video.mp4")), kSize);
    // Start the peak from now.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clearRefs.open(QIODevice::WriteOnly));
    // On Linux, writing 5 to clear_refs sets the peak resident size back to the current one. The
    // close matters, because QFile may hold the byte in its buffer until then.
    clearRefs.write("5");
    clearRefs.close();
    const qint64 before = statusKiB("VmRSS:");
    const auto task = uploadPath(path);
    ASSERT_TRUE(pumpUntil([&] { return task->result() != 0; }, 60000));
    const qint64 peak = statusKiB("VmHWM:");
    ASSERT_EQ(task->result(), 100);
    // The limit is 16 MiB, or 16384 KiB. One whole copy of the file in memory would add about
    // 51200 KiB.
    EXPECT_LT(peak - before, 16 * 1024) << "peak grew by " << (peak - before) << " KiB";

    ASSERT_EQ(server.stored().size(), 1);
    const QString stored = server.dataDir() + QLatin1Char('/') + server.stored()[0].name;
    EXPECT_EQ(QFileInfo(stored).size(), kSize);
    // Equal sizes don't prove the chunks landed in the right places; the digests do.
    EXPECT_EQ(fileDigest(stored), fileDigest(path));
    EXPECT_EQ(server.stored()[0].uid, 5);
    QVFileTransfer::setServerOverride(QString());
    ConfigApi::setCookie(QString());
}

} // namespace

// A stored file's record is kept with the server's other records: after a restart on the same
// folders the file is still its uploader's (a complaint may name it), and nobody else's.
TEST(UploadServerRecords, AFileStaysItsUploadersAfterARestart)
{
    QTemporaryDir folder;
    devserver::Options options = devserver::Options::forTests();
    // Both folders are set by hand, because the second server has to find what the first one left
    // there.
    options.dataDir = folder.filePath(QStringLiteral("data"));
    options.uploadDir = folder.filePath(QStringLiteral("uploads"));
    QString url;
    {
        // The inner scope ends the first server before the second one opens the same folders.
        devserver::DevServer server(options);
        ASSERT_TRUE(server.start());
        QVFileTransfer::setServerOverride(server.uploadAddress());
        ConfigApi::setCookie(QStringLiteral("session_id=") + server.createSession(77));
        const auto photo = uploadBytes("\x89PNG", QStringLiteral("p.png"));
        ASSERT_TRUE(pumpUntil([&] { return photo->result() != 0; }));
        ASSERT_EQ(photo->result(), 100);
        url = QString::fromStdString(photo->GetResultUrl().at(0));
        // The client may have its result before the record is kept, so the test waits for the
        // record before it shuts the server down.
        ASSERT_TRUE(pumpUntil([&] { return server.isUploadOf(77, url); }));
    }
    QVFileTransfer::setServerOverride(QString());
    ConfigApi::setCookie(QString());
    // Not started: the answers below have to come from the records on disk.
    devserver::DevServer server(options);
    EXPECT_TRUE(server.isUploadOf(77, url));
    EXPECT_FALSE(server.isUploadOf(78, url));
    // The whole URL has to match. An added query is refused, and so is the same file name under
    // another host.
    EXPECT_FALSE(server.isUploadOf(77, url + QStringLiteral("?x")));
    EXPECT_FALSE(server.isUploadOf(77, QStringLiteral("http://example.com/uploads/") + QUrl(url).fileName()));
}
