/*
 * Guards a task's files and result URLs with one lock and hands out copies, so a caller can go
 * through a list while another thread changes it.
 */
#include "sdk/UdpFileUploadTask.h"

UdpFileUploadTask::UdpFileUploadTask(const std::string &guid) : m_guid(guid) {}

UdpFileUploadTask::~UdpFileUploadTask() = default;

void UdpFileUploadTask::AddUploadFile(const RefCountedPtr<UdpFileUpload> &file)
{
    // A null file is dropped, so files() never contains one.
    if (!file)
        return;
    std::lock_guard lock(m_lock);
    m_files.push_back(file);
}

std::vector<std::string> UdpFileUploadTask::GetResultUrl() const
{
    std::lock_guard lock(m_lock);
    return m_urls;
}

std::vector<RefCountedPtr<UdpFileUpload>> UdpFileUploadTask::files() const
{
    std::lock_guard lock(m_lock);
    return m_files;
}

void UdpFileUploadTask::setResultUrls(std::vector<std::string> urls)
{
    std::lock_guard lock(m_lock);
    m_urls = std::move(urls);
}
