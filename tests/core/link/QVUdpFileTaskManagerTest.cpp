/*
 * Uploads files and byte blocks through the shared task manager to a local server, and checks
 * guids, progress, results and what was stored. An upload call either refuses its arguments at
 * once, through the completion and with an empty guid, or registers a pending task and returns its
 * guid. Progress and a single finish then arrive on the main thread until the task ends or is
 * cancelled. The manager outlives the tests, so issued guids are tracked and cancelled in
 * TearDown. A server that stops acknowledging keeps an upload open for the tests that need one in
 * flight.
 */
#include "core/link/QVUdpFileTaskManager.h"

#include "core/link/QVUdpConfig.h"
#include "devserver/lib/DevServer.h"
#include "devserver/lib/UploadServer.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "sdk/QVFileTransfer.h"
#include "support/DevServerClient.h"
#include "support/Pump.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace vesmar::test;

namespace {

// Owner of the session that SetUp creates; uploads are stored under this uid whatever uid the call
// claims.
constexpr qint64 kUid = 1234;

// What the completion was given. calls is kept so that both a missing and a repeated finish can be
// noticed.
struct Finish {
    int calls = 0;
    qint64 result = 0;
    QString guid;
    QStringList urls;
    QString error;
    bool onMain = false;
};
struct Progress {
    QString guid;
    qint32 total = 0;
    qint32 completed = 0;
    double fraction = 0;
    qint32 fileIndex = 0;
    bool onMain = false;
};

// The records are shared with the callbacks, so an upload that outlives the test body still writes
// to live memory. The const methods can hand out writing callbacks because only the pointers are
// const.
struct Recorder {
    std::shared_ptr<Finish> finish = std::make_shared<Finish>();
    std::shared_ptr<QList<Progress>> progress = std::make_shared<QList<Progress>>();

    QVUdpFileUploadCompletion completion() const
    {
        return
            [f = finish](qint64 result, const QString &guid, const QStringList &urls, const QString &error) {
                ++f->calls;
                f->result = result;
                f->guid = guid;
                f->urls = urls;
                f->error = error;
                f->onMain = platform::Dispatch::isMainThread();
            };
    }
    QVUdpFileUploadProgress progressHandler() const
    {
        // The fourth argument is not recorded. The index of the file within the task comes last.
        return [p = progress](const QString &guid, qint32 total, qint32 completed, qint32, double fraction,
                              qint32 index) {
            p->append({guid, total, completed, fraction, index, platform::Dispatch::isMainThread()});
        };
    }
    bool waitForFinish() const
    {
        // Returns on the first finish. A test that must rule out a second one has to pump further.
        return pumpUntil([f = finish] { return f->calls > 0; });
    }
};

// Random content makes swapped files or misplaced chunks show up in a byte comparison, which a
// repeated byte would hide.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

class QVUdpFileTaskManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        useForClientLibrary(server);
        // The upload address is overridden separately from the one set by useForClientLibrary, and
        // both need the started server.
        QVFileTransfer::setServerOverride(server.uploadAddress());
        session = server.createSession(kUid);
        // The server identifies the uploader by this cookie, so it has to be set before the first
        // upload.
        QVUdpConfig::setupCookie(QStringLiteral("session_id=") + session);
        manager().setupWithProjectType(3, 0);
    }
    void TearDown() override
    {
        // Ends whatever is still running, so that no upload reports into the next test. The list
        // also holds finished tasks, and cancelling those is harmless here.
        for (const QString &guid : issued)
            manager().cancelUploadFileTaskWithGuid(guid);
        // -1 turns the stall off again.
        server.uploads().setStallAfterChunks(-1);
        QVFileTransfer::setServerOverride(QString());
        QVUdpConfig::setupCookie(QString());
        ConfigApi::setServerOverride(QString(), QString());
    }

    static QVUdpFileTaskManager &manager() { return QVUdpFileTaskManager::shared(); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when it goes out of scope, so its bytes are written out before the
        // path is used.
        const QString path = sandboxHome() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString track(const QString &guid)
    {
        // A refused upload returns an empty guid, and there is nothing to cancel for it.
        if (!guid.isEmpty())
            issued.append(guid);
        return guid;
    }
    QByteArray fetch(const QString &url, int *status)
    {
        QNetworkAccessManager network;
        // The reply belongs to the local network manager and is deleted by hand before that goes
        // out of scope.
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
        pumpUntil([&] { return reply->isFinished(); });
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        delete reply;
        return body;
    }
    // Starts an upload the server takes in but stops acknowledging after its first chunk.
    QString startStalledUpload(const Recorder &recorder)
    {
        // Set before the upload starts, or the first chunks could be acknowledged without limit.
        server.uploads().setStallAfterChunks(1);
        // 2 * 1024 * 1024 is 2097152 bytes, many chunks, so the upload cannot be complete after
        // the single acknowledged one.
        const QString path = writeFile(QStringLiteral("big.bin"), QByteArray(2 * 1024 * 1024, 'z'));
        const QString guid = track(manager().uploadFileWithModuleType(
            0, path, qint32(kUid), recorder.progressHandler(), recorder.completion()));
        EXPECT_TRUE(
            pumpUntil([&] { return !recorder.progress->isEmpty() && server.uploads().openUploads() == 1; }));
        // By now the client has reported progress and the server holds one open upload, so a
        // cancel or a stop hits a transfer that is really under way.
        return guid;
    }

    devserver::DevServer server;
    QString session;
    QStringList issued;
};

TEST_F(QVUdpFileTaskManagerTest, RefusalsReportAtOnceOnTheCallersThreadWithoutAGuid)
{
    // A readable file, so that each case fails for its one bad argument and not for a missing
    // file.
    const QString path = writeFile(QStringLiteral("ok.jpg"), "x");
    using Call = std::function<QString(const Recorder &)>;
    const auto P = [](const Recorder &r) { return r.progressHandler(); };
    const struct {
        const char *name;
        Call call;
        QString error;
    } cases[] = {
        {"empty path",
         [&](const Recorder &r) {
             return manager().uploadFileWithModuleType(0, QString(), 1, P(r), r.completion());
         },
         QStringLiteral("文件路径不能为空")},
        {"empty path list",
         [&](const Recorder &r) {
             return manager().uploadFileWithModuleType(0, QStringList(), 1, P(r), r.completion());
         },
         QStringLiteral("文件路径不能为空")},
        {"an empty path inside the list",
         [&](const Recorder &r) {
             // One empty entry refuses the whole list; the good paths around it are not uploaded
             // on their own.
             return manager().uploadFileWithModuleType(0, QStringList{path, QString(), path}, 1, P(r),
                                                       r.completion());
         },
         QStringLiteral("文件路径不能为空")},
        {"given guid, empty path",
         [&](const Recorder &r) {
             // Even a guid supplied by the caller is not handed back when the call is refused.
             return manager().uploadFileWithModuleType(0, QStringLiteral("FILE_GUID_7"), QString(), 1, P(r),
                                                       r.completion());
         },
         QStringLiteral("文件路径不能为空")},
        {"no bytes",
         [&](const Recorder &r) {
             return manager().uploadFileWithModuleType(0, QByteArray(), QStringLiteral("a.jpg"), 1, P(r),
                                                       r.completion());
         },
         QStringLiteral("无文件数据")},
        {"empty byte list",
         [&](const Recorder &r) {
             return manager().uploadFileWithModuleType(0, QList<QByteArray>(), QStringList(), 1, P(r),
                                                       r.completion());
         },
         QStringLiteral("无文件数据")},
        {"empty name",
         [&](const Recorder &r) {
             return manager().uploadFileWithModuleType(0, QByteArray("x"), QString(), 1, P(r),
                                                       r.completion());
         },
         QStringLiteral("文件名称不能为空")},
        {"two blocks, one name",
         [&](const Recorder &r) {
             // Blocks and names are paired by position, so two blocks with one name cannot be
             // matched.
             return manager().uploadFileWithModuleType(0, QList<QByteArray>{"a", "b"},
                                                       QStringList{QStringLiteral("a.jpg")}, 1, P(r),
                                                       r.completion());
         },
         QStringLiteral("上传文件个数与文件名称个数不匹配")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters are compared afterwards: a refusal uses up no guid number and leaves no
        // pending task.
        const qint32 guidBefore = manager().reqGuid();
        const int pendingBefore = manager().pendingCount();
        Recorder recorder;
        const QString guid = c.call(recorder);
        // Already reported when the call returned.
        EXPECT_EQ(recorder.finish->calls, 1);
        EXPECT_TRUE(guid.isEmpty());
        // 101 is the result of every refusal, and only the error text tells them apart. A
        // successful upload reports 100.
        EXPECT_EQ(recorder.finish->result, 101);
        EXPECT_EQ(recorder.finish->error, c.error);
        EXPECT_TRUE(recorder.finish->guid.isEmpty());
        EXPECT_TRUE(recorder.finish->onMain);
        EXPECT_EQ(manager().reqGuid(), guidBefore);
        EXPECT_EQ(manager().pendingCount(), pendingBefore);
        // The refusal was reported synchronously, so a second report through the main loop would
        // arrive here.
        pumpEvents();
        EXPECT_EQ(recorder.finish->calls, 1);
        EXPECT_TRUE(recorder.progress->isEmpty());
    }
}

TEST_F(QVUdpFileTaskManagerTest, GuidsAreConsecutiveNumbersOfTheGuidFormat)
{
    EXPECT_LT(manager().reqGuid(), 1000000 + 100); // random start below a million, few taken since
    const QString path = writeFile(QStringLiteral("a.jpg"), "abc");
    Recorder first, second;
    // The progress handler may be left empty.
    const QString a = track(manager().uploadFileWithModuleType(0, path, 1, {}, first.completion()));
    const QString b = track(manager().uploadFileWithModuleType(0, path, 1, {}, second.completion()));
    const QRegularExpression format(QStringLiteral("^FILE_GUID_(\\d+)$"));
    const auto ma = format.match(a), mb = format.match(b);
    ASSERT_TRUE(ma.hasMatch()) << a.toStdString();
    ASSERT_TRUE(mb.hasMatch()) << b.toStdString();
    // If the first is FILE_GUID_41, the second is FILE_GUID_42 and reqGuid() then returns 42, the
    // number issued last.
    EXPECT_EQ(mb.captured(1).toInt(), ma.captured(1).toInt() + 1);
    EXPECT_EQ(mb.captured(1).toInt(), manager().reqGuid());
    EXPECT_GE(ma.captured(1).toInt(), 1);
    // A given guid is used as it is.
    Recorder given;
    // A supplied guid is returned and reported unchanged, without having to match the numbered
    // format.
    EXPECT_EQ(track(manager().uploadFileWithModuleType(0, QStringLiteral("FILE_GUID_given"), path, 1, {},
                                                       given.completion())),
              QStringLiteral("FILE_GUID_given"));
    ASSERT_TRUE(given.waitForFinish());
    EXPECT_EQ(given.finish->guid, QStringLiteral("FILE_GUID_given"));
}

TEST_F(QVUdpFileTaskManagerTest, TwoFilesGoUpAsOneTaskAndComeBackInOrder)
{
    // 300 * 1024 + 17 is 307217 bytes; the odd 17 leave a last chunk that is not full. With the 5
    // bytes of the second file the task's total is 307222.
    const QByteArray big = randomBytes(300 * 1024 + 17); // several chunks
    const QByteArray small = randomBytes(5);
    // The names test the ending: .JPG is stored in lower case, and of .tar.gz only the .gz is
    // kept.
    const QStringList paths{writeFile(QStringLiteral("first.JPG"), big),
                            writeFile(QStringLiteral("second.tar.gz"), small)};
    Recorder recorder;
    // The claimed uid differs from the session's: the server goes by the session.
    const QString guid = track(
        manager().uploadFileWithModuleType(0, paths, 99, recorder.progressHandler(), recorder.completion()));
    ASSERT_FALSE(guid.isEmpty());
    // Two files are one pending task with one guid and one completion.
    EXPECT_EQ(manager().pendingCount(), 1);
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.finish->result, 100);
    EXPECT_EQ(recorder.finish->guid, guid);
    EXPECT_TRUE(recorder.finish->error.isEmpty());
    EXPECT_TRUE(recorder.finish->onMain);
    ASSERT_EQ(recorder.finish->urls.size(), 2);
    EXPECT_EQ(manager().pendingCount(), 0);

    ASSERT_FALSE(recorder.progress->isEmpty());
    double last = 0;
    for (const Progress &p : *recorder.progress) {
        EXPECT_EQ(p.guid, guid);
        EXPECT_TRUE(p.onMain);
        // Total is the size of both files together, so the fraction grows across the file boundary
        // and does not start again.
        EXPECT_EQ(p.total, big.size() + small.size());
        EXPECT_LE(p.fraction, 0.99);
        EXPECT_GE(p.fraction, last);
        last = p.fraction;
    }
    // Progress ends at 0.99 even when all bytes are up. Only the completion tells that the task is
    // done.
    EXPECT_DOUBLE_EQ(recorder.progress->last().fraction, 0.99);
    // Indices start at 0, so the last report belongs to the second file.
    EXPECT_EQ(recorder.progress->last().fileIndex, 1);
    EXPECT_EQ(recorder.progress->first().fileIndex, 0);

    int status = 0;
    // Downloads from the reported addresses, which proves that each URL leads to its own file in
    // the order of the paths.
    EXPECT_EQ(fetch(recorder.finish->urls[0], &status), big);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(fetch(recorder.finish->urls[1], &status), small);
    EXPECT_EQ(status, 200);

    const auto stored = server.uploads().stored();
    ASSERT_EQ(stored.size(), 2);
    // Not the 99 that the call claimed.
    EXPECT_EQ(stored[0].uid, kUid);
    EXPECT_EQ(stored[0].guid, guid);
    // The stored name is 32 hex digits and the lower-case ending; nothing of the original file
    // name remains.
    const QRegularExpression name(QStringLiteral("^[0-9a-f]{32}\\.(jpg|gz)$"));
    EXPECT_TRUE(name.match(stored[0].name).hasMatch()) << stored[0].name.toStdString();
    EXPECT_TRUE(stored[0].name.endsWith(QLatin1String(".jpg")));
    EXPECT_TRUE(stored[1].name.endsWith(QLatin1String(".gz")));
    EXPECT_TRUE(recorder.finish->urls[0].endsWith(stored[0].name));
}

TEST_F(QVUdpFileTaskManagerTest, BytesGoUpUnderAHashedName)
{
    // 70 * 1024 is 71680 bytes, held in memory; no file of that name exists on disk.
    const QByteArray photo = randomBytes(70 * 1024);
    Recorder recorder;
    const QString guid = track(manager().uploadFileWithModuleType(
        0, photo, QStringLiteral("photo.jpg"), 1, recorder.progressHandler(), recorder.completion()));
    ASSERT_TRUE(recorder.waitForFinish());
    ASSERT_EQ(recorder.finish->result, 100);
    ASSERT_EQ(recorder.finish->urls.size(), 1);
    int status = 0;
    EXPECT_EQ(fetch(recorder.finish->urls[0], &status), photo);
    EXPECT_TRUE(server.uploads().stored().value(0).name.endsWith(QLatin1String(".jpg")));
}

TEST_F(QVUdpFileTaskManagerTest, HashNamesKeepTheLastPartAfterTwelveHexDigits)
{
    // Twelve hex digits and then the dot.
    const QRegularExpression twelve(QStringLiteral("^[0-9a-f]{12}\\."));
    const struct {
        QString name;
        QString ending;
    } cases[] = {
        {QStringLiteral("photo.jpg"), QStringLiteral(".jpg")},
        {QStringLiteral("a.b.c"), QStringLiteral(".c")},
        {QStringLiteral("noext"), QStringLiteral(".noext")},
    };
    for (const auto &c : cases) {
        const QString hashed = QVUdpFileTaskManager::createHashName(c.name);
        EXPECT_TRUE(twelve.match(hashed).hasMatch()) << hashed.toStdString();
        // For "a.b.c" only ".c" follows the digits. A name without a dot is its own last part, so
        // "noext" gives ".noext".
        EXPECT_EQ(hashed.mid(12), c.ending);
    }
    // The digest is of the first part and the time: another moment, another name.
    const QString before = QVUdpFileTaskManager::createHashName(QStringLiteral("photo.jpg"));
    // Moves the app's clock instead of sleeping; at the same moment the same name could give the
    // same digest.
    platform::Clock::advance(1);
    EXPECT_NE(QVUdpFileTaskManager::createHashName(QStringLiteral("photo.jpg")), before);
}

TEST_F(QVUdpFileTaskManagerTest, WithoutALiveSessionNothingIsStored)
{
    // Removed on the server only. The client still sends its old cookie, so the refusal has to
    // come from the server.
    server.removeSession(session);
    const QString path = writeFile(QStringLiteral("a.jpg"), "abc");
    Recorder recorder;
    track(manager().uploadFileWithModuleType(0, path, qint32(kUid), {}, recorder.completion()));
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.finish->result, QVFileTransfer::kResultNotLoggedIn);
    EXPECT_TRUE(recorder.finish->urls.isEmpty());
    EXPECT_TRUE(server.uploads().stored().isEmpty());
    // A failed task leaves the pending list just as a successful one does.
    EXPECT_EQ(manager().pendingCount(), 0);
}

TEST_F(QVUdpFileTaskManagerTest, AMissingFileFailsTheTask)
{
    Recorder recorder;
    // The path is not empty, so it passes the argument check. That the file cannot be read comes
    // out later, through the completion.
    track(manager().uploadFileWithModuleType(0, sandboxHome() + QStringLiteral("/none.jpg"), 1, {},
                                             recorder.completion()));
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.finish->result, QVFileTransfer::kResultUnreadableFile);
    EXPECT_TRUE(recorder.finish->urls.isEmpty());
}

TEST_F(QVUdpFileTaskManagerTest, ProgressFractionIsCappedAndCountsTotalZeroAsOne)
{
    Recorder recorder;
    // The stalled upload keeps the guid pending while the reports below are made by hand, as
    // reports need a pending task to reach.
    const QString guid = startStalledUpload(recorder);
    // Drops the real reports, so the indices below match the cases.
    recorder.progress->clear();
    const struct {
        // A total of 0 counts as 1: 5 / 1 is 5 and gets capped to 0.99, while 0 / 1 stays 0. 5 of
        // 5 would be 1 and is capped too. 1 of 4 passes as 0.25.
        qint32 total, completed;
        double fraction;
    } cases[] = {{0, 5, 0.99}, {5, 5, 0.99}, {4, 1, 0.25}, {0, 0, 0.0}};
    for (const auto &c : cases)
        manager().udpFileUploadProgressWithGuid(guid, c.total, c.completed, 0, 0);
    pumpEvents();
    ASSERT_EQ(recorder.progress->size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(recorder.progress->at(i).fraction, cases[i].fraction) << i;
    // A finish for a guid that is not pending calls nothing.
    manager().udpFileUploadFinishWithResult(100, QStringLiteral("FILE_GUID_unknown"), {});
    pumpEvents();
    // Neither the unknown guid nor the hand-made reports of a full total finished the stalled
    // task.
    EXPECT_EQ(recorder.finish->calls, 0);
}

TEST_F(QVUdpFileTaskManagerTest, ACancelledUploadCallsNothingAndLeavesNoPartialFile)
{
    Recorder cancelled;
    const QString guid = startStalledUpload(cancelled);
    manager().cancelUploadFileTaskWithGuid(guid);
    // The task is dropped within the cancel call, while the server learns of it later and has to
    // be waited for.
    EXPECT_EQ(manager().pendingCount(), 0);
    ASSERT_TRUE(pumpUntil([&] { return server.uploads().openUploads() == 0; }));
    // The chunk already received is deleted with the aborted upload.
    EXPECT_TRUE(QDir(server.uploads().dataDir()).entryList(QDir::Files).isEmpty());

    // The next task goes through; the cancelled one never reports.
    server.uploads().setStallAfterChunks(-1);
    Recorder next;
    track(manager().uploadFileWithModuleType(0, writeFile(QStringLiteral("n.png"), "png"), 1, {},
                                             next.completion()));
    // Also gives a late report of the cancelled task time to arrive before its count is checked.
    ASSERT_TRUE(next.waitForFinish());
    EXPECT_EQ(next.finish->result, 100);
    pumpEvents();
    EXPECT_EQ(cancelled.finish->calls, 0);
}

TEST_F(QVUdpFileTaskManagerTest, ProgressQueuedBeforeACancelIsNotPassedOn)
{
    Recorder recorder;
    const QString guid = startStalledUpload(recorder);
    // Leaves the list empty, so any entry found at the end would be the queued report.
    recorder.progress->clear();
    // Reported on the library's thread, so it waits in the main queue.
    std::thread([&] { manager().udpFileUploadProgressWithGuid(guid, 10, 5, 1, 0); }).join();
    // The join has ended the other thread, so the report is certain to be queued before this
    // cancel. The main loop has not run in between, so whether the task still exists is decided at
    // delivery.
    manager().cancelUploadFileTaskWithGuid(guid);
    pumpEvents();
    EXPECT_TRUE(recorder.progress->isEmpty());
}

TEST_F(QVUdpFileTaskManagerTest, AServerThatGoesAwayMidUploadFailsTheTask)
{
    Recorder recorder;
    const QString guid = startStalledUpload(recorder);
    // The upload is held open by the stall, so the connection breaks in the middle of it and not
    // after its end.
    server.stop();
    ASSERT_TRUE(recorder.waitForFinish());
    EXPECT_EQ(recorder.finish->result, QVFileTransfer::kResultConnectionFailed);
    // The failure still names its guid, so a caller with several uploads can tell which one broke.
    EXPECT_EQ(recorder.finish->guid, guid);
    EXPECT_TRUE(recorder.finish->urls.isEmpty());
    EXPECT_EQ(manager().pendingCount(), 0);
}

TEST_F(QVUdpFileTaskManagerTest, OnlyModuleTypesZeroAndOneConfigureTheLibrary)
{
    // Lifts the override from SetUp, so that fileServer() shows the configured address.
    QVFileTransfer::setServerOverride(QString());
    QVFileTransfer &transfer = QVFileTransfer::Instance();
    // Values that an upload of type 0 would change, so that it can be seen whether a call touched
    // them.
    transfer.SetUseHttps(true);
    transfer.SetFileServer(R"([{"host":"x","ip":"192.0.2.1","port":1}])");
    // An unreadable file is enough: the settings are made when the upload is called, and the task
    // then fails with nothing to send.
    const QString missing = sandboxHome() + QStringLiteral("/none.jpg");
    Recorder other;
    track(manager().uploadFileWithModuleType(7, missing, 1, {}, other.completion()));
    EXPECT_TRUE(transfer.useHttps());
    // The address is ip and port from the JSON entry joined by a colon; the host is not part of
    // it.
    EXPECT_EQ(transfer.fileServer(), QStringLiteral("192.0.2.1:1"));

    Recorder zero;
    track(manager().uploadFileWithModuleType(0, missing, 1, {}, zero.completion()));
    // Checked before any pumping: type 0 switches HTTPS off and replaces the file server within
    // the call.
    EXPECT_FALSE(transfer.useHttps());
    EXPECT_EQ(transfer.fileServer(), QStringLiteral("127.0.0.1:9041"));
    // Lets the failing task finish before the fixture goes.
    ASSERT_TRUE(zero.waitForFinish());
}

} // namespace
