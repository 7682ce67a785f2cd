#pragma once

#include "core/link/QVUdpFileTaskItem.h"
#include "sdk/RefCountedObject.h"
#include "sdk/UdpFileUpload.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

// Uploads files, by path or from bytes, through the file-upload library: one task per call,
// whose guid ("FILE_GUID_<n>") is returned at once. Progress and the finish arrive on the
// main thread. A call refused before anything starts reports 101 with its reason at once,
// on the caller's thread, and returns no guid (an empty text).
class QVUdpFileTaskManager {
public:
    static constexpr qint64 kResultSuccess = 100;
    static constexpr qint64 kResultRefused = 101;

    static QVUdpFileTaskManager &shared();

    // Project type 0 to 4 picks the release file server; environment 0 is the test one.
    void setupWithProjectType(uint projectType, int appEnv);

    // Main thread. moduleType 0 or 1 configures the library for the file; other values
    // leave its configuration as it was.
    QString uploadFileWithModuleType(uint moduleType, const QString &filepath, qint32 uid,
                                     QVUdpFileUploadProgress progressHandler,
                                     QVUdpFileUploadCompletion completionHandler);
    QString uploadFileWithModuleType(uint moduleType, const QStringList &pathList, qint32 uid,
                                     QVUdpFileUploadProgress progressHandler,
                                     QVUdpFileUploadCompletion completionHandler);
    QString uploadFileWithModuleType(uint moduleType, const QByteArray &data, const QString &filename,
                                     qint32 uid, QVUdpFileUploadProgress progressHandler,
                                     QVUdpFileUploadCompletion completionHandler);
    QString uploadFileWithModuleType(uint moduleType, const QList<QByteArray> &dataList,
                                     const QStringList &filenameList, qint32 uid,
                                     QVUdpFileUploadProgress progressHandler,
                                     QVUdpFileUploadCompletion completionHandler);
    // reqGuid empty = a new guid.
    QString uploadFileWithModuleType(uint moduleType, const QString &reqGuid, const QString &filepath,
                                     qint32 uid, QVUdpFileUploadProgress progressHandler,
                                     QVUdpFileUploadCompletion completionHandler);
    // No callback is made for a cancelled upload.
    void cancelUploadFileTaskWithGuid(const QString &guid);

    // The task's notifications, on the library's thread.
    void udpFileUploadProgressWithGuid(const QString &guid, qint32 totalCount, qint32 completedCount,
                                       qint32 rate, qint32 multifileIndex);
    void udpFileUploadFinishWithResult(qint64 result, const QString &guid, const QStringList &urlList);

    qint32 reqGuid() const { return m_reqGuid.load(); } // the number of the last guid issued
    int pendingCount() const;
    uint projectType() const { return m_projectType.load(); }
    int appEnv() const { return m_appEnv.load(); }

    // Twelve hexadecimal digits from the name's first part and the time, "." and the
    // name's last part: "photo.jpg" → "3f2a9c0d81be.jpg".
    static QString createHashName(const QString &name);
    static QString hashWithString(const QString &text);
    // The file-server list the library gets for an environment and project type ("" when
    // the project type has none).
    static QString fileServerList(uint projectType, int appEnv);

private:
    QVUdpFileTaskManager();
    QString backFileUploadGuid();
    void setupFileTaskConfig(const RefCountedPtr<UdpFileUpload> &file, uint moduleType);
    void storeItem(const QString &guid, QVUdpFileUploadProgress progress,
                   QVUdpFileUploadCompletion completion);
    std::shared_ptr<QVUdpFileTaskItem> itemForGuid(const QString &guid) const;
    QString uploadPaths(uint moduleType, const QString &guid, const QStringList &paths, qint32 uid,
                        QVUdpFileUploadProgress progress, QVUdpFileUploadCompletion completion);

    std::atomic<qint32> m_reqGuid{0};
    mutable std::mutex m_lock; // "com.brisel.uploadFile.manager.lock": the table only
    QHash<QString, std::shared_ptr<QVUdpFileTaskItem>> m_mutableUploadTaskKeyedByGuid;
    std::atomic<int> m_appEnv{0};
    std::atomic<uint> m_projectType{0};
};
