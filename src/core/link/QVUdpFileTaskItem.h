#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// An upload's outcome, on the main thread: result (100 success; 101 refused before it
// started; else the library's code, see sdk/QVFileTransfer.h), the guid (empty when
// refused), the URLs (one per file, in order, on success) and an error text (refusals only).
using QVUdpFileUploadCompletion =
    std::function<void(qint64 result, const QString &guid, const QStringList &urlList, const QString &error)>;
// Progress, on the main thread: bytes of the whole upload and those stored so far, bytes
// per second, the fraction (capped at 0.99: only the completion says it is done) and the
// index of the file being sent.
using QVUdpFileUploadProgress = std::function<void(const QString &guid, qint32 total, qint32 completed,
                                                   qint32 rate, double fraction, qint32 fileIndex)>;

// One pending upload of the manager.
struct QVUdpFileTaskItem {
    QString reqGuid;
    QVUdpFileUploadCompletion completionHandler; // may be empty
    QVUdpFileUploadProgress progressHandler;     // may be empty
};
