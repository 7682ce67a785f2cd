#pragma once

#include "sdk/RefCountedObject.h"

#include <QtGlobal>
#include <memory>
#include <string>

// One file of an upload task: read from disk in chunks (path form), or from a byte buffer
// that the object owns from then on (memory form). Made with RefCountedObject<UdpFileUpload>.
class UdpFileUpload : public RefCountInterface {
public:
    // Texts are UTF-8.
    UdpFileUpload(quint32 uid, const std::string &guid, const std::string &filePath);
    UdpFileUpload(quint32 uid, const std::string &fileName, std::unique_ptr<char[]> buffer, quint32 length);
    UdpFileUpload(const UdpFileUpload &) = delete;
    UdpFileUpload &operator=(const UdpFileUpload &) = delete;

    void SetFileDomain(const std::string &host);

    quint32 uid() const { return m_uid; }
    std::string guid() const { return m_guid; }
    std::string filePath() const { return m_filePath; }
    // The name the server sees: the path's last part, or the memory form's name. The
    // server keeps only its extension.
    std::string fileName() const { return m_fileName; }
    std::string fileDomain() const { return m_fileDomain; }
    bool isMemory() const { return m_isMemory; }
    const char *data() const { return m_buffer.get(); }
    quint32 length() const { return m_length; }

protected:
    ~UdpFileUpload() override;

private:
    quint32 m_uid = 0;
    std::string m_guid;
    std::string m_filePath;
    std::string m_fileName;
    std::string m_fileDomain;
    bool m_isMemory = false;
    std::unique_ptr<char[]> m_buffer;
    quint32 m_length = 0;
};
