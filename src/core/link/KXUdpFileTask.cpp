/*
 * Forwards the upload library's progress and finish callbacks to the shared upload manager,
 * passing the task's guid along so the manager can tell which upload is meant.
 */
#include "core/link/KXUdpFileTask.h"

#include "core/link/QVUdpFileTaskManager.h"

#include <QStringList>

KXUdpFileTask::KXUdpFileTask(const std::string &guid) : UdpFileUploadTask(guid) {}

KXUdpFileTask::~KXUdpFileTask()
{
    m_manager = nullptr;
}

QVUdpFileTaskManager *KXUdpFileTask::manager()
{
    if (!m_manager)
        m_manager = &QVUdpFileTaskManager::shared();
    return m_manager;
}

void KXUdpFileTask::OnUploadProgress(qint32 total, qint32 completed, qint32 rate, qint32 fileIndex)
{
    manager()->udpFileUploadProgressWithGuid(QString::fromStdString(GetGuid()), total, completed, rate,
                                             fileIndex);
}

void KXUdpFileTask::OnUploadFinish(qint32 result)
{
    // The manager takes Qt strings, so the URLs are converted in their given order; without any,
    // it receives an empty list.
    QStringList urls;
    for (const std::string &url : GetResultUrl())
        urls.append(QString::fromStdString(url));
    manager()->udpFileUploadFinishWithResult(result, QString::fromStdString(GetGuid()), urls);
}
