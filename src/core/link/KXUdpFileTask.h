#pragma once

#include "sdk/UdpFileUploadTask.h"

class QVUdpFileTaskManager;

// The upload task handed to the library (as RefCountedObject<KXUdpFileTask>): passes the
// library's notifications, on its thread, to the upload manager.
class KXUdpFileTask : public UdpFileUploadTask {
public:
    explicit KXUdpFileTask(const std::string &guid);

    void OnUploadProgress(qint32 total, qint32 completed, qint32 rate, qint32 fileIndex) override;
    void OnUploadFinish(qint32 result) override;

protected:
    ~KXUdpFileTask() override;

private:
    QVUdpFileTaskManager *manager();
    // Set with the first notification. The manager lives for the process, so a plain
    // pointer keeps it as well as a strong reference would.
    QVUdpFileTaskManager *m_manager = nullptr;
};
