/*
 * Turns each accepted upload call into one library task: the input is checked, the callbacks are
 * stored in a table under the task's guid, and the files are configured and handed to the library.
 * The library's reports come back by guid, look up the stored item and hop to the main thread,
 * where the callbacks run. A report whose guid has no entry is dropped, which is how cancelling
 * silences an upload. m_lock guards that table and is not held while a callback runs; the guid
 * counter, project type and environment are atomics.
 */
#include "core/link/QVUdpFileTaskManager.h"

#include "core/link/KXUdpFileTask.h"
#include "core/util/Hash.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "sdk/QVFileTransfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace {

const QString kMsgNoPath = QStringLiteral("文件路径不能为空");
const QString kMsgNoData = QStringLiteral("无文件数据");
const QString kMsgNoName = QStringLiteral("文件名称不能为空");
const QString kMsgCountMismatch = QStringLiteral("上传文件个数与文件名称个数不匹配");

constexpr quint32 kGuidRange = 1000000;
constexpr int kFileServerPort = 9041;
// Highest project type that has a file server; the type is unsigned, so this one bound checks the
// whole range.
constexpr uint kMaxProjectType = 4;
constexpr uint kModuleLog = 1;

struct FileServer {
    const char *host;
    const char *ip;
};
// The test environment's file server is the local one.
constexpr FileServer kTestServer{"localhost", "127.0.0.1"};
constexpr FileServer kReleaseServerShared{"file.vesmar.example", "203.0.113.10"}; // project types 0-2
constexpr FileServer kReleaseServer3{"file3.vesmar.example", "203.0.113.13"};
constexpr FileServer kReleaseServer4{"file4.vesmar.example", "203.0.113.14"};
constexpr const char *kTestLogDomain = "log.test.vesmar.example";
constexpr const char *kReleaseLogDomain = "log.vesmar.example";

void refuse(const QVUdpFileUploadCompletion &completion, const QString &text)
{
    // Calling an empty std::function throws, so a caller that passed no completion learns of the
    // refusal from the empty guid alone.
    if (completion)
        completion(QVUdpFileTaskManager::kResultRefused, QString(), QStringList(), text);
}

bool anyEmpty(const QStringList &texts)
{
    return std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) { return t.isEmpty(); });
}

RefCountedPtr<UdpFileUpload> memoryUpload(qint32 uid, const QByteArray &data, const QString &filename)
{
    // The library owns its copy from here on.
    auto buffer = std::make_unique<char[]>(size_t(data.size()));
    // Raw bytes without a terminator; the size passed below is what marks their end. Callers have
    // already refused empty data.
    std::memcpy(buffer.get(), data.constData(), size_t(data.size()));
    return RefCountedPtr<UdpFileUpload>(new RefCountedObject<UdpFileUpload>(
        quint32(uid), QVUdpFileTaskManager::createHashName(filename).toStdString(), std::move(buffer),
        quint32(data.size())));
}

} // namespace

QVUdpFileTaskManager &QVUdpFileTaskManager::shared()
{
    static QVUdpFileTaskManager instance;
    return instance;
}

QVUdpFileTaskManager::QVUdpFileTaskManager()
{
    // The modulo gives a start from 0 to 999999, and the first guid takes the number after it: a
    // start of 41 makes "FILE_GUID_42".
    m_reqGuid.store(qint32(QRandomGenerator::global()->generate() % kGuidRange));
}

void QVUdpFileTaskManager::setupWithProjectType(uint projectType, int appEnv)
{
    // No range check here: a project type above 4 is stored as it is, and setupFileTaskConfig then
    // leaves the library's settings alone. Both values are read again for each file, so a change
    // applies to files configured after it.
    m_projectType.store(projectType);
    m_appEnv.store(appEnv);
}

QString QVUdpFileTaskManager::backFileUploadGuid()
{
    // fetch_add returns the number before the increment, so the 1 is added again to name the value
    // now stored. Concurrent calls each get their own number, and reqGuid() agrees with the last
    // one issued.
    return QStringLiteral("FILE_GUID_%1").arg(m_reqGuid.fetch_add(1) + 1);
}

QString QVUdpFileTaskManager::fileServerList(uint projectType, int appEnv)
{
    if (projectType > kMaxProjectType)
        return QString();
    FileServer server = kTestServer;
    // The project type matters only outside the test environment: with environment 0, types 0 to 4
    // all get the test server, while with environment 1 type 2 gets the shared release server and
    // type 3 its own.
    if (appEnv != 0)
        server = projectType == 3   ? kReleaseServer3
                 : projectType == 4 ? kReleaseServer4
                                    : kReleaseServerShared;
    // A JSON array even though it holds a single server, with the port as a number and not a text.
    const QJsonArray list{QJsonObject{{QStringLiteral("host"), QString::fromLatin1(server.host)},
                                      {QStringLiteral("ip"), QString::fromLatin1(server.ip)},
                                      {QStringLiteral("port"), kFileServerPort}}};
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

void QVUdpFileTaskManager::setupFileTaskConfig(const RefCountedPtr<UdpFileUpload> &file, uint moduleType)
{
    const uint project = m_projectType.load();
    const int env = m_appEnv.load();
    // The file is still uploaded after this return, with whatever settings the library last
    // received.
    if (moduleType > kModuleLog || project > kMaxProjectType)
        return;
    QVFileTransfer &transfer = QVFileTransfer::Instance();
    // HTTPS and the server list are set on the library's shared instance, not on this file, so
    // they must be in place before the task is added. Only the log domain below belongs to the
    // file itself.
    transfer.SetUseHttps(env != 0);
    transfer.SetFileServer(fileServerList(project, env).toStdString());
    if (moduleType == kModuleLog)
        file->SetFileDomain(env != 0 ? kReleaseLogDomain : kTestLogDomain);
}

void QVUdpFileTaskManager::storeItem(const QString &guid, QVUdpFileUploadProgress progress,
                                     QVUdpFileUploadCompletion completion)
{
    // Shared ownership lets a block queued for the main thread keep the item alive after its table
    // entry is removed, and lets that block tell by pointer whether the entry is still the same
    // upload.
    auto item = std::make_shared<QVUdpFileTaskItem>();
    item->reqGuid = guid;
    item->progressHandler = std::move(progress);
    item->completionHandler = std::move(completion);
    std::lock_guard guard(m_lock);
    // A guid already in the table has its item replaced, so progress still queued for the earlier
    // item is dropped.
    m_mutableUploadTaskKeyedByGuid.insert(guid, std::move(item));
}

std::shared_ptr<QVUdpFileTaskItem> QVUdpFileTaskManager::itemForGuid(const QString &guid) const
{
    std::lock_guard guard(m_lock);
    // An unknown guid gives a null pointer, which callers must test. The lock is released on
    // return, so the result is only a snapshot.
    return m_mutableUploadTaskKeyedByGuid.value(guid);
}

int QVUdpFileTaskManager::pendingCount() const
{
    std::lock_guard guard(m_lock);
    return int(m_mutableUploadTaskKeyedByGuid.size());
}

QString QVUdpFileTaskManager::uploadPaths(uint moduleType, const QString &guid, const QStringList &paths,
                                          qint32 uid, QVUdpFileUploadProgress progress,
                                          QVUdpFileUploadCompletion completion)
{
    // Stored before the task reaches the library, which reports on its own thread: a report that
    // came before the entry existed would be dropped.
    storeItem(guid, std::move(progress), std::move(completion));
    RefCountedPtr<KXUdpFileTask> task(new RefCountedObject<KXUdpFileTask>(guid.toStdString()));
    // Files are added in the order of the list, the order in which the completion's URLs are
    // matched to them.
    for (const QString &path : paths) {
        RefCountedPtr<UdpFileUpload> file(
            new RefCountedObject<UdpFileUpload>(quint32(uid), guid.toStdString(), path.toStdString()));
        setupFileTaskConfig(file, moduleType);
        task->AddUploadFile(file);
    }
    QVFileTransfer::Instance().AddFileUploadTask(task);
    return guid;
}

QString QVUdpFileTaskManager::uploadFileWithModuleType(uint moduleType, const QString &filepath, qint32 uid,
                                                       QVUdpFileUploadProgress progressHandler,
                                                       QVUdpFileUploadCompletion completionHandler)
{
    // The empty guid makes the called overload issue a new one; the path is checked there too.
    return uploadFileWithModuleType(moduleType, QString(), filepath, uid, std::move(progressHandler),
                                    std::move(completionHandler));
}

QString QVUdpFileTaskManager::uploadFileWithModuleType(uint moduleType, const QStringList &pathList,
                                                       qint32 uid, QVUdpFileUploadProgress progressHandler,
                                                       QVUdpFileUploadCompletion completionHandler)
{
    // Every path is checked before a guid is taken, so a bad list uploads nothing.
    if (pathList.isEmpty() || anyEmpty(pathList)) {
        refuse(completionHandler, kMsgNoPath);
        return QString();
    }
    return uploadPaths(moduleType, backFileUploadGuid(), pathList, uid, std::move(progressHandler),
                       std::move(completionHandler));
}

QString QVUdpFileTaskManager::uploadFileWithModuleType(uint moduleType, const QString &reqGuid,
                                                       const QString &filepath, qint32 uid,
                                                       QVUdpFileUploadProgress progressHandler,
                                                       QVUdpFileUploadCompletion completionHandler)
{
    if (filepath.isEmpty()) {
        refuse(completionHandler, kMsgNoPath);
        return QString();
    }
    // A guid supplied by the caller is used as it stands and does not advance the counter.
    const QString guid = reqGuid.isEmpty() ? backFileUploadGuid() : reqGuid;
    return uploadPaths(moduleType, guid, {filepath}, uid, std::move(progressHandler),
                       std::move(completionHandler));
}

QString QVUdpFileTaskManager::uploadFileWithModuleType(uint moduleType, const QByteArray &data,
                                                       const QString &filename, qint32 uid,
                                                       QVUdpFileUploadProgress progressHandler,
                                                       QVUdpFileUploadCompletion completionHandler)
{
    // Wrapped as lists of one, so the counts always match and only empty data or an empty name can
    // be refused.
    return uploadFileWithModuleType(moduleType, QList<QByteArray>{data}, QStringList{filename}, uid,
                                    std::move(progressHandler), std::move(completionHandler));
}

QString QVUdpFileTaskManager::uploadFileWithModuleType(uint moduleType, const QList<QByteArray> &dataList,
                                                       const QStringList &filenameList, qint32 uid,
                                                       QVUdpFileUploadProgress progressHandler,
                                                       QVUdpFileUploadCompletion completionHandler)
{
    // The checks run in a fixed order and the first failure is the one reported: data, then
    // counts, then names. Two blobs with one name give the count mismatch, but if one of those
    // blobs is empty the answer is the missing data.
    const bool noData = dataList.isEmpty() || std::any_of(dataList.cbegin(), dataList.cend(),
                                                          [](const QByteArray &d) { return d.isEmpty(); });
    if (noData) {
        refuse(completionHandler, kMsgNoData);
        return QString();
    }
    if (dataList.size() != filenameList.size()) {
        refuse(completionHandler, kMsgCountMismatch);
        return QString();
    }
    if (anyEmpty(filenameList)) {
        refuse(completionHandler, kMsgNoName);
        return QString();
    }
    // Taken after the last check, so a refused call uses up no number.
    const QString guid = backFileUploadGuid();
    storeItem(guid, std::move(progressHandler), std::move(completionHandler));
    RefCountedPtr<KXUdpFileTask> task(new RefCountedObject<KXUdpFileTask>(guid.toStdString()));
    for (qsizetype i = 0; i < dataList.size(); ++i) {
        RefCountedPtr<UdpFileUpload> file = memoryUpload(uid, dataList[i], filenameList[i]);
        setupFileTaskConfig(file, moduleType);
        task->AddUploadFile(file);
    }
    QVFileTransfer::Instance().AddFileUploadTask(task);
    return guid;
}

void QVUdpFileTaskManager::cancelUploadFileTaskWithGuid(const QString &guid)
{
    if (guid.isEmpty())
        return;
    // Called before the lock is taken: the mutex is not recursive, so a report made from inside
    // this call could otherwise deadlock on the table.
    QVFileTransfer::Instance().CancelSendFile(guid.toStdString());
    std::lock_guard guard(m_lock);
    m_mutableUploadTaskKeyedByGuid.remove(guid);
}

void QVUdpFileTaskManager::udpFileUploadProgressWithGuid(const QString &guid, qint32 totalCount,
                                                         qint32 completedCount, qint32 rate,
                                                         qint32 multifileIndex)
{
    const std::shared_ptr<QVUdpFileTaskItem> item = itemForGuid(guid);
    if (!item || !item->progressHandler)
        return;
    // The casts avoid integer division, and a total of 0 is replaced by 1 to avoid dividing by
    // zero. 50 of 200 gives 0.25; 200 of 200 would give 1.0 and is capped at 0.99.
    const double fraction = std::min(0.99, double(completedCount) / double(totalCount == 0 ? 1 : totalCount));
    platform::Dispatch::onMain(
        [this, item, guid, totalCount, completedCount, rate, fraction, multifileIndex] {
            // A report queued before a cancel is not passed on after it.
            if (itemForGuid(guid) != item)
                return;
            // Runs with the lock released, so the handler may cancel this upload or start another.
            item->progressHandler(guid, totalCount, completedCount, rate, fraction, multifileIndex);
        });
}

void QVUdpFileTaskManager::udpFileUploadFinishWithResult(qint64 result, const QString &guid,
                                                         const QStringList &urlList)
{
    // Taken before the hop: a cancel from now on no longer stops the completion.
    const std::shared_ptr<QVUdpFileTaskItem> item = itemForGuid(guid);
    if (!item)
        return;
    // The handler runs before the lock is taken, so it may call back into the manager. Its own
    // upload is still in the table at that moment, and pendingCount() includes it.
    platform::Dispatch::onMain([this, item, result, guid, urlList] {
        if (item->completionHandler)
            item->completionHandler(result, guid, urlList, QString());
        std::lock_guard guard(m_lock);
        // The handler may have started a new upload under the same guid; comparing the pointers
        // keeps that newer entry in the table.
        if (m_mutableUploadTaskKeyedByGuid.value(guid) == item)
            m_mutableUploadTaskKeyedByGuid.remove(guid);
    });
}

QString QVUdpFileTaskManager::hashWithString(const QString &text)
{
    return Hash::Hash(text);
}

QString QVUdpFileTaskManager::createHashName(const QString &name)
{
    // "%f" prints six decimals, so the same name hashes differently once the clock's printed value
    // has changed.
    const QString time = QString::asprintf("%f", platform::Clock::now());
    // With no name there is no extension to keep, so the result is just the last twelve characters
    // of the hash. The upload calls refuse empty names before they get here.
    if (name.isEmpty())
        return hashWithString(time + QLatin1Char('_') + name).right(12);
    // Only the first and last parts count: "a.b.jpg" hashes "a" with the time and ends in ".jpg".
    // A name without a dot is both parts at once, so "readme" ends in ".readme".
    const QStringList parts = name.split(QLatin1Char('.'));
    return hashWithString(parts.first() + time).left(12) + QLatin1Char('.') + parts.last();
}
