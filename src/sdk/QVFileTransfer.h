#pragma once

#include "sdk/RefCountedObject.h"
#include "sdk/UdpFileUploadTask.h"

#include <QString>
#include <memory>
#include <string>

// Stand-in for the file-upload library: sends upload tasks to the file server over ENet,
// one task at a time in the order given, each file in chunks of kChunkBytes with at most
// kWindowChunks unacknowledged, so a file is never read whole. The session is proven with
// ConfigApi's cookie, read when the task is added. Wire format: devserver/README.md.
//
// Results of a task's finish notification:
//   100 every file stored; GetResultUrl has one URL per file, in order
//   102 a file could not be read (missing, unreadable, or shorter than when it started)
//   103 no usable file server configured
//   104 no connection to the file server, or it was lost
//   105 the server refused the session (not logged in)
//   106 a file is over the server's size limit
//   107 the server could not store a file, or answered out of turn
//   108 no answer from the server within timeoutSeconds()
// A cancelled task reports nothing more. Notifications come on the library's thread.
class QVFileTransfer {
public:
    static constexpr qint32 kResultSuccess = 100;
    static constexpr qint32 kResultUnreadableFile = 102;
    static constexpr qint32 kResultNoServer = 103;
    static constexpr qint32 kResultConnectionFailed = 104;
    static constexpr qint32 kResultNotLoggedIn = 105;
    static constexpr qint32 kResultTooLarge = 106;
    static constexpr qint32 kResultServerFailed = 107;
    static constexpr qint32 kResultTimedOut = 108;

    static constexpr int kChunkBytes = 64 * 1024;
    static constexpr int kWindowChunks = 8;

    static QVFileTransfer &Instance();

    // Any thread.
    void SetUseHttps(bool on);
    // A JSON array of {"host", "ip", "port"}; the first entry is used, by its ip (else host).
    void SetFileServer(const std::string &serverList);
    void AddFileUploadTask(const RefCountedPtr<UdpFileUploadTask> &task);
    void CancelSendFile(const std::string &guid);

    bool useHttps() const;
    QString fileServer() const; // "host:port" the next task goes to; "" when none

    // "host:port" used in place of the list (tests; VESMAR_FILE_SERVER does the same for
    // the program); empty = the list's.
    static void setServerOverride(const QString &hostPort);
    // No message from the server for this long ends the task with 108 (default 30).
    static void setTimeoutSeconds(double seconds);
    static double timeoutSeconds();

    ~QVFileTransfer();
    QVFileTransfer(const QVFileTransfer &) = delete;
    QVFileTransfer &operator=(const QVFileTransfer &) = delete;

private:
    QVFileTransfer();
    struct Impl;
    std::unique_ptr<Impl> d;
};
