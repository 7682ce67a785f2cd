#pragma once

#include "platform/WakeQueue.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct _ENetHost;
struct _ENetPeer;

namespace devserver {

// The file server: receives uploads over ENet on 127.0.0.1 (wire format in
// devserver/README.md), on a thread of its own. Only a live session may upload; each file is
// written to disk chunk by chunk under the server's data folder, named by the server, and
// answered with its URL (url base + stored name), where the HTTP side serves it.
class UploadServer {
public:
    static constexpr qint64 kDefaultMaxFileBytes = 20 * 1024 * 1024;
    static constexpr int kMaxOpenUploadsPerPeer = 8;

    struct Config {
        QString dataDir; // empty = a temporary folder that lives as long as the server
        // The session's user, 0 when the session is unknown. Called on the server's thread.
        std::function<qint64(const QString &sessionId)> uidForSession;
        qint64 maxFileBytes = kDefaultMaxFileBytes;
    };
    struct Stored {
        qint64 uid = 0; // the session's user, never the uid the client claimed
        QString guid;
        QString name; // the stored file's name inside dataDir()
        qint64 size = 0;
        QString url;
    };
    // Told of every file stored, on the server's thread, before the client hears "done".
    void setOnStored(std::function<void(const Stored &)> onStored) { m_onStored = std::move(onStored); }

    explicit UploadServer(Config config);
    ~UploadServer();
    UploadServer(const UploadServer &) = delete;
    UploadServer &operator=(const UploadServer &) = delete;

    bool start(quint16 port, const QString &urlBase); // 0 = any free port
    void stop();                                      // drops every connection and its unfinished files
    bool isRunning() const { return m_thread.joinable(); }
    quint16 port() const { return m_port; }
    QString dataDir() const { return m_dataDir; }

    // Observations, any thread.
    QList<Stored> stored() const; // in the order they completed
    int openUploads() const { return m_open.load(); }
    // Tests: after this many chunks of an upload, stop acknowledging its chunks; -1 = never,
    // and what was held back is acknowledged now.
    void setStallAfterChunks(int chunks);

    // The stored name's extension: the client name's last extension when it is 1 to 10
    // ASCII letters and digits (lower-cased), else "bin".
    static QString storedExtension(const QString &clientName);
    // 32 random hexadecimal digits, ".", storedExtension: nothing of the client's name
    // but a checked extension reaches the file system.
    static QString storedName(const QString &clientName);
    static QString sessionFromCookie(const QString &cookie);

private:
    struct Upload;
    using Uploads = std::map<quint32, std::unique_ptr<Upload>>;

    void run();
    void received(_ENetPeer *peer, const unsigned char *data, size_t length);
    void control(_ENetPeer *peer, const QByteArray &text);
    void begin(_ENetPeer *peer, const QJsonObject &message);
    void chunk(_ENetPeer *peer, const unsigned char *data, size_t length);
    void complete(_ENetPeer *peer, quint32 id, Upload &upload);
    void ack(_ENetPeer *peer, quint32 id, Upload &upload);
    void refuse(_ENetPeer *peer, quint32 id, int code, const QString &msg);
    void discard(_ENetPeer *peer, quint32 id); // drops the upload and its partial file
    void discardAll(_ENetPeer *peer);
    void resume(); // acknowledges what a stall held back
    void send(_ENetPeer *peer, const QJsonObject &message);

    Config m_config;
    std::unique_ptr<QTemporaryDir> m_ownDir;
    QString m_dataDir;
    QString m_urlBase;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_stallAfter{-1};
    std::atomic<int> m_open{0};
    quint16 m_port = 0;
    _ENetHost *m_host = nullptr;
    platform::WakeQueue m_wake;

    std::map<_ENetPeer *, Uploads> m_peers; // the server's thread only

    mutable std::mutex m_lock; // "upload.server.stored": m_stored
    QList<Stored> m_stored;
    std::function<void(const Stored &)> m_onStored;
};

} // namespace devserver
