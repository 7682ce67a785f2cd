#pragma once

#include "sdk/RefCountedObject.h"
#include "sdk/UdpFileUpload.h"

#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

// One upload: its files in the order added, sent one after the other. The library calls
// the two notifications on its own thread: progress once per acknowledged chunk, and one
// finish per task (QVFileTransfer.h lists the results). A cancelled task hears nothing more.
class UdpFileUploadTask : public RefCountInterface {
public:
    explicit UdpFileUploadTask(const std::string &guid);
    UdpFileUploadTask(const UdpFileUploadTask &) = delete;
    UdpFileUploadTask &operator=(const UdpFileUploadTask &) = delete;

    void AddUploadFile(const RefCountedPtr<UdpFileUpload> &file);
    std::string GetGuid() const { return m_guid; }
    // One URL per file in the order added, once the task finished with 100; else empty.
    std::vector<std::string> GetResultUrl() const;

    std::vector<RefCountedPtr<UdpFileUpload>> files() const;
    // The library sets the URLs before it reports the finish.
    void setResultUrls(std::vector<std::string> urls);

    // total and completed: the task's bytes (all files) and those the server acknowledged,
    // capped at the 32-bit range; rate: bytes per second so far; fileIndex: from 0.
    virtual void OnUploadProgress(qint32 total, qint32 completed, qint32 rate, qint32 fileIndex) {}
    virtual void OnUploadFinish(qint32 result) {}

protected:
    ~UdpFileUploadTask() override;

private:
    const std::string m_guid;
    mutable std::mutex m_lock; // "udp.file.task": the two lists
    std::vector<RefCountedPtr<UdpFileUpload>> m_files;
    std::vector<std::string> m_urls;
};
