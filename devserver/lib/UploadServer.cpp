/*
 * Receives file uploads over ENet on the loopback address and stores them under random names. The
 * first byte of a packet tells JSON control messages from file data. An upload starts with
 * "begin", answered by "ready"; its chunks are appended to a ".part" file and acknowledged, and
 * complete renames the file and sends "done" with its URL. Host, peers and open uploads belong to
 * the thread started by start; other threads reach it through m_wake, the quit flag and the stall
 * setting, and read results under m_lock.
 */
#include "devserver/lib/UploadServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtEndian>
#include <cstdlib>
#include <enet/enet.h>
#include <vector>

namespace devserver {

namespace {

constexpr char kKindJson = 'J';
constexpr char kKindData = 'D';
constexpr size_t kDataHeaderBytes = 1 + 4 + 8; // kind, upload id, offset
// The longest sleep between turns: ENet only resends and pings from inside enet_host_service, so
// the loop must come round even when no datagram arrives.
constexpr int kWaitMs = 3;
constexpr size_t kMaxPeers = 64;
// A chunk is 64 KiB; nothing bigger needs to be reassembled.
constexpr size_t kMaxPacketBytes = 256 * 1024;
// Limits what ENet may hold for one peer while packets wait to be delivered.
constexpr size_t kMaxWaitingBytes = 4 * 1024 * 1024;
constexpr int kMaxExtensionLength = 10;

constexpr int kCodeNotLoggedIn = 105;
constexpr int kCodeTooLarge = 106;
constexpr int kCodeStoreFailed = 107;

bool initializeEnet()
{
    // Runs once per process, whichever caller comes first; a failure is remembered as well, so
    // later starts fail without another try.
    static const bool ok = [] {
        if (enet_initialize() != 0)
            return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

bool isAsciiLetterOrDigit(QChar c)
{
    // Plain ASCII on purpose: QChar's own letter test would also accept letters of other scripts
    // in a file name.
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

} // namespace

struct UploadServer::Upload {
    QString session;
    QString guid;
    qint64 uid = 0;
    QString name;
    QFile file; // "<name>.part" until complete
    qint64 size = 0;
    // received counts bytes written, acked the bytes the client has been told about. They differ
    // only while acknowledgements are held back, which is how resume finds the uploads to
    // continue.
    qint64 received = 0;
    qint64 acked = 0;
    int chunks = 0;
};

UploadServer::UploadServer(Config config) : m_config(std::move(config))
{
    if (m_config.dataDir.isEmpty()) {
        // The temporary folder is deleted together with m_ownDir, so these uploads do not outlive
        // the server object.
        m_ownDir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_ownDir->path();
    } else {
        m_dataDir = QDir(m_config.dataDir).absolutePath();
    }
    QDir().mkpath(m_dataDir);
    QFile::setPermissions(m_dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

UploadServer::~UploadServer()
{
    stop();
}

QString UploadServer::storedExtension(const QString &clientName)
{
    // "photo.JPG" gives "jpg" and "a.tar.gz" gives "gz". No dot, nothing after the dot, more than
    // ten characters or any other sign gives "bin".
    const int dot = clientName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : clientName.mid(dot + 1);
    if (ext.isEmpty() || ext.size() > kMaxExtensionLength)
        return QStringLiteral("bin");
    for (const QChar c : ext)
        if (!isAsciiLetterOrDigit(c))
            return QStringLiteral("bin");
    return ext.toLower();
}

QString UploadServer::storedName(const QString &clientName)
{
    QString name;
    // Four 32-bit numbers make 32 hex digits; the padding keeps the length fixed, so 0x1f becomes
    // "0000001f". Only the extension comes from the client, so its name cannot steer the path.
    for (int i = 0; i < 4; ++i)
        name +=
            QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return name + QLatin1Char('.') + storedExtension(clientName);
}

QString UploadServer::sessionFromCookie(const QString &cookie)
{
    // Read in place: every request's cookie goes through here.
    for (const QStringView part : QStringView(cookie).tokenize(QLatin1Char(';'))) {
        // Browsers put a space after each ";", so "a=1; session_id=x7" needs the trim before the
        // prefix matches and "x7" is returned. The first match wins.
        const QStringView item = part.trimmed();
        if (item.startsWith(QLatin1String("session_id=")))
            return item.mid(qsizetype(qstrlen("session_id="))).toString();
    }
    return QString();
}

bool UploadServer::start(quint16 port, const QString &urlBase)
{
    if (isRunning())
        return true;
    if (!initializeEnet())
        return false;
    ENetAddress address;
    if (enet_address_set_host_ip(&address, "127.0.0.1") != 0)
        return false;
    address.port = port;
    m_host = enet_host_create(&address, kMaxPeers, 1, 0, 0);
    if (!m_host)
        return false;
    m_host->maximumPacketSize = kMaxPacketBytes;
    m_host->maximumWaitingData = kMaxWaitingBytes;
    // With port 0 the system picks the port, so the real one is read back from the socket.
    ENetAddress actual;
    if (enet_socket_get_address(m_host->socket, &actual) != 0) {
        enet_host_destroy(m_host);
        m_host = nullptr;
        return false;
    }
    m_port = actual.port;
    m_urlBase = urlBase;
    m_quit = false;
    // Started last, once the host, URL base and quit flag it reads are set.
    m_thread = std::thread([this] { run(); });
    return true;
}

void UploadServer::stop()
{
    if (!m_thread.joinable())
        return;
    // The flag is set before the wake-up; the other way round the thread could wake, see no flag
    // and sleep again. The host is not touched here, because run destroys it on its own thread
    // before the join returns.
    m_quit = true;
    m_wake.wake();
    m_thread.join();
    m_port = 0;
}

void UploadServer::setStallAfterChunks(int chunks)
{
    // With 2, the first two chunks of an upload are acknowledged and the third is written but not
    // answered. A negative number ends the hold, and is stored before resume is posted so that
    // chunks arriving afterwards are answered normally.
    m_stallAfter.store(chunks);
    if (chunks < 0)
        m_wake.post([this] { resume(); });
}

void UploadServer::resume()
{
    for (auto &[peer, uploads] : m_peers) {
        // The ids are collected first because complete erases from the same map.
        std::vector<quint32> held;
        for (const auto &[id, upload] : uploads)
            if (upload->acked < upload->received)
                held.push_back(id);
        for (quint32 id : held) {
            const auto it = uploads.find(id);
            if (it == uploads.end())
                continue;
            Upload &u = *it->second;
            ack(peer, id, u);
            // The last chunk may have come in during the hold, and no further chunk will arrive to
            // finish the file.
            if (u.received == u.size)
                complete(peer, id, u);
        }
    }
}

QList<UploadServer::Stored> UploadServer::stored() const
{
    // The upload thread appends to this list, so callers get a copy made under the lock.
    std::lock_guard lock(m_lock);
    return m_stored;
}

void UploadServer::run()
{
    while (!m_quit) {
        m_wake.runPosted();
        ENetEvent event;
        // The zero timeout only drains what is already there; sleeping is left to m_wake, which
        // posted work can interrupt.
        while (!m_quit && enet_host_service(m_host, &event, 0) > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                m_peers[event.peer];
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // The part files are removed before the entry goes. The entry must go as well,
                // since ENet reuses peer slots and the next client would inherit these uploads.
                discardAll(event.peer);
                m_peers.erase(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                received(event.peer, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
        if (!m_quit)
            m_wake.wait({m_host->socket}, kWaitMs);
    }
    // discardAll empties a peer's own map but leaves m_peers alone, so this loop may call it.
    for (auto &entry : m_peers) {
        discardAll(entry.first);
        enet_peer_disconnect_now(entry.first, 0);
    }
    m_peers.clear();
    enet_host_flush(m_host);
    enet_host_destroy(m_host);
    m_host = nullptr;
}

void UploadServer::received(_ENetPeer *peer, const unsigned char *data, size_t length)
{
    // Must come before data[0] is read. Packets with an unknown first byte are ignored.
    if (length == 0)
        return;
    if (data[0] == kKindJson)
        control(peer, QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(length - 1)));
    else if (data[0] == kKindData)
        chunk(peer, data, length);
}

void UploadServer::control(_ENetPeer *peer, const QByteArray &text)
{
    // Text that is not a JSON object gives an empty one, whose type matches nothing below, so it
    // is dropped without an answer.
    const QJsonObject message = QJsonDocument::fromJson(text).object();
    const QString type = message.value(QLatin1String("type")).toString();
    const quint32 id = quint32(message.value(QLatin1String("upload")).toInteger());
    if (type == QLatin1String("begin"))
        begin(peer, message);
    else if (type == QLatin1String("cancel"))
        discard(peer, id);
}

void UploadServer::begin(_ENetPeer *peer, const QJsonObject &message)
{
    const quint32 id = quint32(message.value(QLatin1String("upload")).toInteger());
    Uploads &uploads = m_peers[peer];
    // Refusing a repeated id leaves the upload already running under it untouched. All the checks
    // come before the file is created, so a refusal leaves nothing on disk.
    if (uploads.count(id) || uploads.size() >= size_t(kMaxOpenUploadsPerPeer)) {
        refuse(peer, id, kCodeStoreFailed, QStringLiteral("上传失败"));
        return;
    }
    const QString session = sessionFromCookie(message.value(QLatin1String("cookie")).toString());
    const qint64 uid = session.isEmpty() || !m_config.uidForSession ? 0 : m_config.uidForSession(session);
    if (uid <= 0) {
        refuse(peer, id, kCodeNotLoggedIn, QStringLiteral("请先登录"));
        return;
    }
    const QJsonValue sizeValue = message.value(QLatin1String("size"));
    // A missing or non-integer size becomes -1 and is refused just below, while 0 is a valid empty
    // file.
    const qint64 size = sizeValue.toInteger(-1);
    if (size < 0) {
        refuse(peer, id, kCodeStoreFailed, QStringLiteral("上传失败"));
        return;
    }
    if (size > m_config.maxFileBytes) {
        refuse(peer, id, kCodeTooLarge, QStringLiteral("文件过大"));
        return;
    }
    auto upload = std::make_unique<Upload>();
    upload->session = session;
    upload->guid = message.value(QLatin1String("guid")).toString().left(64);
    upload->uid = uid;
    upload->size = size;
    upload->name = storedName(message.value(QLatin1String("name")).toString());
    upload->file.setFileName(m_dataDir + QLatin1Char('/') + upload->name + QStringLiteral(".part"));
    // NewOnly makes the open fail if the name exists, rather than overwrite another upload.
    if (!upload->file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        refuse(peer, id, kCodeStoreFailed, QStringLiteral("上传失败"));
        return;
    }
    // The Upload stays where it is when its unique_ptr moves into the map, so this reference
    // remains good.
    Upload &u = *upload;
    uploads.emplace(id, std::move(upload));
    ++m_open;
    send(peer, {{QStringLiteral("type"), QStringLiteral("ready")}, {QStringLiteral("upload"), qint64(id)}});
    // An empty file gets no chunks, so nothing else would finish it.
    if (size == 0)
        complete(peer, id, u);
}

void UploadServer::chunk(_ENetPeer *peer, const unsigned char *data, size_t length)
{
    if (length < kDataHeaderBytes)
        return;
    // Both numbers are big-endian: bytes 1 to 4 hold the id, 5 to 12 the offset, and the file's
    // bytes begin at 13.
    const quint32 id = qFromBigEndian<quint32>(data + 1);
    const qint64 offset = qint64(qFromBigEndian<quint64>(data + 5));
    Uploads &uploads = m_peers[peer];
    const auto it = uploads.find(id);
    if (it == uploads.end())
        return; // cancelled or refused: its chunks still in flight are dropped
    Upload &u = *it->second;
    // With size 100 and 60 received, a chunk at offset 60 may carry at most 40 bytes. The check
    // compares with what is left instead of adding to the offset, so a huge offset cannot overflow
    // it.
    const qint64 n = qint64(length - kDataHeaderBytes);
    // In order and within the size announced, else the file is not what the client meant.
    if (offset != u.received || n > u.size - u.received) {
        // The upload is removed as well as refused, so chunks the client has already sent find no
        // id and are dropped.
        discard(peer, id);
        refuse(peer, id, kCodeStoreFailed, QStringLiteral("上传失败"));
        return;
    }
    if (u.file.write(reinterpret_cast<const char *>(data) + kDataHeaderBytes, n) != n) {
        discard(peer, id);
        refuse(peer, id, kCodeStoreFailed, QStringLiteral("上传失败"));
        return;
    }
    u.received += n;
    ++u.chunks;
    const int stallAfter = m_stallAfter.load();
    // The bytes are already written and counted; only the ack, and with it complete, waits for
    // resume.
    if (stallAfter >= 0 && u.chunks > stallAfter)
        return;
    ack(peer, id, u);
    // Has to be the last step, because complete destroys u.
    if (u.received == u.size)
        complete(peer, id, u);
}

void UploadServer::ack(_ENetPeer *peer, quint32 id, Upload &upload)
{
    // The total so far is sent, not the chunk's length: after two chunks of 65536 bytes the client
    // reads 131072.
    upload.acked = upload.received;
    send(peer, {{QStringLiteral("type"), QStringLiteral("ack")},
                {QStringLiteral("upload"), qint64(id)},
                {QStringLiteral("received"), upload.received}});
}

void UploadServer::complete(_ENetPeer *peer, quint32 id, Upload &u)
{
    // The session may have ended while the file came in.
    if (m_config.uidForSession(u.session) != u.uid) {
        discard(peer, id);
        refuse(peer, id, kCodeNotLoggedIn, QStringLiteral("请先登录"));
        return;
    }
    const QString partPath = u.file.fileName();
    const QString finalPath = m_dataDir + QLatin1Char('/') + u.name;
    // QFile buffers its writes, so a full disk may show only here; close itself returns no result.
    // The rename then makes the finished file appear under its final name in one step.
    const bool flushed = u.file.flush();
    u.file.close();
    if (!flushed || !QFile::rename(partPath, finalPath)) {
        discard(peer, id);
        refuse(peer, id, kCodeStoreFailed, QStringLiteral("上传失败"));
        return;
    }
    QFile::setPermissions(finalPath, QFile::ReadOwner | QFile::WriteOwner);
    // Copied before the erase below, which destroys u and everything in it.
    Stored stored{u.uid, u.guid, u.name, u.size, m_urlBase + u.name};
    m_peers[peer].erase(id);
    --m_open;
    {
        // The lock ends with this block, so m_onStored may call stored() without blocking on it.
        // The callback runs on the upload thread.
        std::lock_guard lock(m_lock);
        m_stored.append(stored);
    }
    if (m_onStored)
        m_onStored(stored);
    // Sent last, so by the time the client has the URL, the file is in place and listed.
    send(peer, {{QStringLiteral("type"), QStringLiteral("done")},
                {QStringLiteral("upload"), qint64(id)},
                {QStringLiteral("url"), stored.url}});
}

// Only sends the message. When the upload was already open, the caller has to discard it first.
void UploadServer::refuse(_ENetPeer *peer, quint32 id, int code, const QString &msg)
{
    send(peer, {{QStringLiteral("type"), QStringLiteral("error")},
                {QStringLiteral("upload"), qint64(id)},
                {QStringLiteral("code"), code},
                {QStringLiteral("msg"), msg}});
}

void UploadServer::discard(_ENetPeer *peer, quint32 id)
{
    Uploads &uploads = m_peers[peer];
    const auto it = uploads.find(id);
    // A cancel can cross with "done" or an error on the way, so an unknown id is normal and
    // changes nothing.
    if (it == uploads.end())
        return;
    // QFile::remove closes the file before deleting it, so an upload still being written needs no
    // separate close.
    it->second->file.remove();
    uploads.erase(it);
    --m_open;
}

void UploadServer::discardAll(_ENetPeer *peer)
{
    // Uses find because operator[] would add an entry for an unknown peer.
    const auto it = m_peers.find(peer);
    if (it == m_peers.end())
        return;
    for (auto &entry : it->second) {
        entry.second->file.remove();
        --m_open;
    }
    it->second.clear();
}

void UploadServer::send(_ENetPeer *peer, const QJsonObject &message)
{
    // Replies carry the same leading kind byte as incoming control messages.
    const QByteArray text = QByteArray(1, kKindJson) + QJsonDocument(message).toJson(QJsonDocument::Compact);
    ENetPacket *packet = enet_packet_create(text.constData(), size_t(text.size()), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet only when the send succeeds; otherwise it must be freed here. A
    // queued packet leaves at the next enet_host_service in run.
    if (enet_peer_send(peer, 0, packet) != 0)
        enet_packet_destroy(packet);
}

} // namespace devserver
