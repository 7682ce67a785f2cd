/*
 * Sets up the description of one upload, either from a path or from a buffer it takes over,
 * without opening the file.
 */
#include "sdk/UdpFileUpload.h"

#include <QFileInfo>
#include <QString>

// "/tmp/a/photo.jpg" gives the name "photo.jpg"; a path ending in a slash gives an empty one.
UdpFileUpload::UdpFileUpload(quint32 uid, const std::string &guid, const std::string &filePath)
    : m_uid(uid), m_guid(guid), m_filePath(filePath),
      m_fileName(QFileInfo(QString::fromStdString(filePath)).fileName().toStdString())
{
}

// A null buffer forces the length to 0, whatever the caller passed.
UdpFileUpload::UdpFileUpload(quint32 uid, const std::string &fileName, std::unique_ptr<char[]> buffer,
                             quint32 length)
    : m_uid(uid), m_fileName(fileName), m_isMemory(true), m_buffer(std::move(buffer)),
      m_length(m_buffer ? length : 0)
{
}

UdpFileUpload::~UdpFileUpload() = default;

void UdpFileUpload::SetFileDomain(const std::string &host)
{
    m_fileDomain = host;
}
