/*
 * Uploads files in chunks over an EnetClientLoop, one task at a time. Public methods take the
 * settings under locks and post work to the loop, where the queue and the active task are used
 * without a lock. start() checks a task and asks for a link, beginFile() announces a file, the
 * server's ready lets pump() send, each ack makes room for more, and done leads to the next file
 * or to finish(). Once a task is active, its failures go through fail(), which ends it and starts
 * the next one.
 */
#include "sdk/QVFileTransfer.h"

#include "sdk/ConfigApi.h"
#include "sdk/EnetClientLoop.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>

namespace {

using SteadyClock = std::chrono::steady_clock;

// The first byte of a packet tells its kind: compact JSON follows J, and the binary header and
// file bytes follow D.
constexpr char kKindJson = 'J';
constexpr char kKindData = 'D';
// 13 bytes: pump() writes the id at position 1 and the offset at position 5, both big-endian.
constexpr int kDataHeaderBytes = 1 + 4 + 8; // kind, upload id, offset

// Atomic because callers set it while tick() reads it on the loop thread.
std::atomic<double> g_timeoutSeconds{30.0};
std::mutex g_overrideLock; // "file.transfer.override"
QString g_override;

qint32 clamp32(qint64 value)
{
    // Progress is reported in 32 bits, so larger values stick at the maximum: 3 GiB shows as
    // 2147483647 instead of wrapping to a negative number.
    return qint32(std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max()));
}

QByteArray control(const QJsonObject &message)
{
    return QByteArray(1, kKindJson) + QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QString targetFromList(const std::string &serverList)
{
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(serverList)).array();
    if (list.isEmpty())
        return QString();
    const QJsonObject server = list.first().toObject();
    QString host = server.value(QLatin1String("ip")).toString();
    if (host.isEmpty())
        host = server.value(QLatin1String("host")).toString();
    const int port = server.value(QLatin1String("port")).toInt();
    // Text that is not a JSON array also ends up without a target. An empty ip with host "files"
    // and port 9000 gives "files:9000"; port 70000, or a port written as a string, gives an empty
    // result.
    if (host.isEmpty() || port <= 0 || port > 65535)
        return QString();
    return host + QLatin1Char(':') + QString::number(port);
}

} // namespace

struct QVFileTransfer::Impl {
    struct Job {
        RefCountedPtr<UdpFileUploadTask> task;
        QString target;
        QString cookie;
        bool https = false;
    };
    // The task being sent. Loop thread only.
    struct Active {
        Job job;
        std::vector<RefCountedPtr<UdpFileUpload>> files;
        // Runs parallel to files, while urls grows by one entry for each finished file.
        std::vector<qint64> sizes; // as found when the task started
        std::vector<std::string> urls;
        size_t index = 0;
        qint64 totalBytes = 0;
        qint64 doneBytes = 0; // of the files before index
        SteadyClock::time_point started;
        // Time of the last matching server message, also set when the task and each file begin.
        // Sending data does not refresh it.
        SteadyClock::time_point lastHeard;
        // The current file.
        bool begun = false;
        // Set by the server's ready message; until then pump() sends nothing.
        bool ready = false;
        quint32 uploadId = 0;
        QFile file;
        qint64 fileSize = 0;
        // While a file is being sent, acked <= sent <= fileSize holds.
        qint64 sent = 0;
        qint64 acked = 0;
    };

    mutable std::mutex lock; // "file.transfer.config": the two settings
    bool https = false;
    QString listTarget;

    // Loop thread only.
    std::deque<Job> queue;
    std::unique_ptr<Active> active;
    quint32 nextUploadId = 0;

    // Declared last and so destroyed first, while the queue and active task its hooks use still
    // exist.
    EnetClientLoop loop{EnetClientLoop::Hooks{
        [this] { connected(); },
        [this] { disconnected(); },
        [this](const QByteArray &bytes) { received(bytes); },
        [this] { tick(); },
    }};

    QString target() const
    {
        {
            // The override wins, then the environment variable, then the list. Each lock is
            // released before the next is taken.
            std::lock_guard guard(g_overrideLock);
            if (!g_override.isEmpty())
                return g_override;
        }
        const QString named = qEnvironmentVariable("VESMAR_FILE_SERVER");
        if (!named.isEmpty())
            return named;
        std::lock_guard guard(lock);
        return listTarget;
    }

    void add(Job job)
    {
        queue.push_back(std::move(job));
        startNext();
    }

    void startNext()
    {
        // start() may finish a job at once without making it active, so this goes on until a task
        // stays active or the queue is empty.
        while (!active && !queue.empty()) {
            Job job = std::move(queue.front());
            queue.pop_front();
            start(std::move(job));
        }
    }

    void start(Job job)
    {
        // Built aside and moved into active only after all checks pass, so the early returns can
        // report a result and leave no half-made active task behind.
        auto next = std::make_unique<Active>();
        next->files = job.task->files();
        for (const auto &file : next->files) {
            qint64 size = file->length();
            if (!file->isMemory()) {
                const QFileInfo info(QString::fromStdString(file->filePath()));
                if (!info.isFile() || !info.isReadable()) {
                    finish(job.task, kResultUnreadableFile);
                    return;
                }
                size = info.size();
            }
            next->sizes.push_back(size);
            next->totalBytes += size;
        }
        // A task without files succeeds here, before a server is needed.
        if (next->files.empty()) {
            finish(job.task, kResultSuccess);
            return;
        }
        QString host;
        quint16 port = 0;
        if (!EnetClientLoop::parseHostPort(job.target, &host, &port)) {
            finish(job.task, kResultNoServer);
            return;
        }
        // Before the task is active: a peer of another server is dropped here.
        const EnetClientLoop::Link link = loop.ensureLink(job.target);
        if (link == EnetClientLoop::Link::Failed) {
            finish(job.task, kResultConnectionFailed);
            return;
        }
        next->job = std::move(job);
        // The clock starts before the link is up, so waiting for a connection counts towards the
        // timeout.
        next->started = next->lastHeard = SteadyClock::now();
        active = std::move(next);
        // If the link is still being made, connected() begins the file later.
        if (link == EnetClientLoop::Link::Connected)
            beginFile();
    }

    void finish(const RefCountedPtr<UdpFileUploadTask> &task, qint32 result,
                std::vector<std::string> urls = {})
    {
        // The URLs must be in place first, since the receiver may read them from inside the finish
        // notification.
        task->setResultUrls(std::move(urls));
        task->OnUploadFinish(result);
    }

    // Ends the active task with a failure and moves on.
    void fail(qint32 result)
    {
        if (!active)
            return;
        if (active->begun)
            sendCancel(active->uploadId);
        // active is emptied before the notification, so a nested fail() finds nothing to end. The
        // Active is destroyed here, so a caller holding a reference to it must return right after
        // fail().
        std::unique_ptr<Active> ended = std::move(active);
        finish(ended->job.task, result);
        ended.reset();
        startNext();
    }

    void sendCancel(quint32 uploadId)
    {
        loop.send(control({{QStringLiteral("type"), QStringLiteral("cancel")},
                           {QStringLiteral("upload"), qint64(uploadId)}}));
    }

    void beginFile()
    {
        // Needs an active task with index still inside files.
        Active &a = *active;
        const RefCountedPtr<UdpFileUpload> &upload = a.files[a.index];
        a.file.close();
        if (upload->isMemory()) {
            a.fileSize = upload->length();
        } else {
            a.file.setFileName(QString::fromStdString(upload->filePath()));
            if (!a.file.open(QIODevice::ReadOnly)) {
                fail(kResultUnreadableFile);
                return;
            }
            a.fileSize = a.file.size();
            // Keeps the total true to the size announced below: a file of 1000 bytes at the start
            // and 1200 now raises totalBytes by 200.
            a.totalBytes += a.fileSize - a.sizes[a.index]; // it may have changed since the start
        }
        a.sent = a.acked = 0;
        a.ready = false;
        a.begun = true;
        // A new id for each file lets received() ignore late answers about an earlier one.
        a.uploadId = ++nextUploadId;
        a.lastHeard = SteadyClock::now();
        const QJsonObject begin{
            {QStringLiteral("type"), QStringLiteral("begin")},
            {QStringLiteral("upload"), qint64(a.uploadId)},
            {QStringLiteral("guid"), QString::fromStdString(a.job.task->GetGuid())},
            {QStringLiteral("index"), qint64(a.index)},
            {QStringLiteral("name"), QString::fromStdString(upload->fileName())},
            {QStringLiteral("size"), a.fileSize},
            {QStringLiteral("uid"), qint64(upload->uid())},
            {QStringLiteral("cookie"), a.job.cookie},
            {QStringLiteral("domain"), QString::fromStdString(upload->fileDomain())},
            {QStringLiteral("https"), a.job.https},
        };
        if (!loop.send(control(begin)))
            fail(kResultConnectionFailed);
    }

    // Sends chunks while the window has room.
    void pump()
    {
        // The window is 8 * 65536 = 524288 bytes. A file of 1000000 bytes sends eight chunks and
        // stops; an ack of 65536 lets one more out, and the sixteenth and last chunk holds 16960
        // bytes. An empty file sends no data and waits for done.
        while (active && active->ready && active->sent < active->fileSize &&
               active->sent - active->acked < qint64(kChunkBytes) * kWindowChunks) {
            Active &a = *active;
            const qint64 n = std::min<qint64>(kChunkBytes, a.fileSize - a.sent);
            // Left uninitialized because the header and the file bytes fill all of it before it is
            // sent.
            QByteArray packet(kDataHeaderBytes + n, Qt::Uninitialized);
            packet[0] = kKindData;
            qToBigEndian<quint32>(a.uploadId, packet.data() + 1);
            qToBigEndian<quint64>(quint64(a.sent), packet.data() + 5);
            const RefCountedPtr<UdpFileUpload> &upload = a.files[a.index];
            if (upload->isMemory()) {
                memcpy(packet.data() + kDataHeaderBytes, upload->data() + a.sent, size_t(n));
            } else if (a.file.read(packet.data() + kDataHeaderBytes, n) != n) {
                // A short read means the file shrank after beginFile(); the size already announced
                // can no longer be met.
                fail(kResultUnreadableFile);
                return;
            }
            if (!loop.send(packet)) {
                fail(kResultConnectionFailed);
                return;
            }
            a.sent += n;
        }
    }

    void progress()
    {
        Active &a = *active;
        // Counts acknowledged bytes, not sent ones. The rate is the average since the task
        // started: 3000000 bytes after 2 s gives 1500000.
        const qint64 completed = a.doneBytes + a.acked;
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - a.started).count();
        const qint64 rate = seconds > 0 ? qint64(double(completed) / seconds) : 0;
        a.job.task->OnUploadProgress(clamp32(a.totalBytes), clamp32(completed), clamp32(rate),
                                     qint32(a.index));
    }

    void fileDone(const QString &url)
    {
        Active &a = *active;
        a.file.close();
        a.urls.push_back(url.toStdString());
        a.doneBytes += a.fileSize;
        // Cleared before the next file is opened, so if that fails, fail() sends no cancel for the
        // upload just completed.
        a.begun = false;
        if (++a.index < a.files.size()) {
            beginFile();
            return;
        }
        // Moved out first, as in fail(), so no task is active while the receiver is notified.
        std::unique_ptr<Active> ended = std::move(active);
        finish(ended->job.task, kResultSuccess, std::move(ended->urls));
        ended.reset();
        startNext();
    }

    void connected()
    {
        // Only a task that was waiting for the link begins here; a file already announced is not
        // announced twice.
        if (active && !active->begun)
            beginFile();
    }

    // Ends only the active task and does nothing when idle. Queued tasks then each ask for a link
    // of their own in start().
    void disconnected() { fail(kResultConnectionFailed); }

    void received(const QByteArray &bytes)
    {
        if (!active || !active->begun || bytes.isEmpty() || bytes[0] != kKindJson)
            return;
        // Broken JSON gives an empty object whose upload reads as 0; ids start at 1, so it is
        // ignored below.
        const QJsonObject message = QJsonDocument::fromJson(bytes.mid(1)).object();
        if (quint32(message.value(QLatin1String("upload")).toInteger()) != active->uploadId)
            return; // an answer about an upload that was cancelled or failed
        Active &a = *active;
        a.lastHeard = SteadyClock::now();
        const QString type = message.value(QLatin1String("type")).toString();
        if (type == QLatin1String("ready")) {
            a.ready = true;
            pump();
        } else if (type == QLatin1String("ack")) {
            const qint64 receivedBytes = message.value(QLatin1String("received")).toInteger();
            // Acks are cumulative and may neither fall nor pass what was sent. With acked 65536
            // and sent 196608, 131072 is accepted, but 262144 fails the task.
            if (receivedBytes < a.acked || receivedBytes > a.sent) {
                fail(kResultServerFailed);
                return;
            }
            a.acked = receivedBytes;
            // Must come before pump(), which can fail and destroy the active task that progress()
            // reads.
            progress();
            pump();
        } else if (type == QLatin1String("done")) {
            const QString url = message.value(QLatin1String("url")).toString();
            // done counts only after the last byte was acknowledged, so the server has to ack the
            // final chunk first.
            if (url.isEmpty() || a.acked != a.fileSize) {
                fail(kResultServerFailed);
                return;
            }
            fileDone(url);
        } else if (type == QLatin1String("error")) {
            const qint32 code = message.value(QLatin1String("code")).toInt();
            // Only these three codes reach the receiver as sent; any other becomes
            // kResultServerFailed.
            const bool known =
                code == kResultNotLoggedIn || code == kResultTooLarge || code == kResultServerFailed;
            a.begun = false; // the server has already dropped it
            fail(known ? code : kResultServerFailed);
        }
    }

    void tick()
    {
        if (!active)
            return;
        const auto limit = std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(g_timeoutSeconds.load()));
        // The limit is read again on each tick, so a changed timeout also applies to the task
        // already running.
        if (SteadyClock::now() - active->lastHeard > limit)
            fail(kResultTimedOut);
    }

    void cancel(const std::string &guid)
    {
        // Queued jobs with this guid vanish without a finish notification.
        std::erase_if(queue, [&](const Job &job) { return job.task->GetGuid() == guid; });
        if (!active || active->job.task->GetGuid() != guid)
            return;
        if (active->begun)
            sendCancel(active->uploadId);
        // Dropped without finish(), unlike in fail(), so the receiver hears no result; the next
        // queued task then starts.
        active.reset();
        startNext();
    }
};

QVFileTransfer &QVFileTransfer::Instance()
{
    static QVFileTransfer instance;
    return instance;
}

QVFileTransfer::QVFileTransfer() : d(std::make_unique<Impl>())
{
    // Started only once Impl is complete, because the hooks use its members.
    d->loop.start();
}

QVFileTransfer::~QVFileTransfer()
{
    // Posted closures hold a raw pointer to Impl, so the loop is stopped while Impl still exists.
    d->loop.stop();
}

void QVFileTransfer::SetUseHttps(bool on)
{
    std::lock_guard guard(d->lock);
    d->https = on;
}

void QVFileTransfer::SetFileServer(const std::string &serverList)
{
    // Parsed before the lock is taken. An unusable list clears the earlier target rather than
    // keeping it.
    const QString target = targetFromList(serverList);
    std::lock_guard guard(d->lock);
    d->listTarget = target;
}

void QVFileTransfer::AddFileUploadTask(const RefCountedPtr<UdpFileUploadTask> &task)
{
    if (!task)
        return;
    // Read now, so a task carries the settings of its own moment.
    Impl::Job job;
    job.task = task;
    // target() and useHttps() lock the same non-recursive mutex, so it must not be held here.
    job.target = d->target();
    job.cookie = ConfigApi::cookie();
    job.https = useHttps();
    d->loop.post([impl = d.get(), job = std::move(job)]() mutable { impl->add(std::move(job)); });
}

void QVFileTransfer::CancelSendFile(const std::string &guid)
{
    d->loop.post([impl = d.get(), guid] { impl->cancel(guid); });
}

bool QVFileTransfer::useHttps() const
{
    std::lock_guard guard(d->lock);
    return d->https;
}

QString QVFileTransfer::fileServer() const
{
    return d->target();
}

void QVFileTransfer::setServerOverride(const QString &hostPort)
{
    std::lock_guard guard(g_overrideLock);
    g_override = hostPort;
}

void QVFileTransfer::setTimeoutSeconds(double seconds)
{
    // Zero, negative and NaN values all fall back to the default.
    g_timeoutSeconds = seconds > 0 ? seconds : 30.0;
}

double QVFileTransfer::timeoutSeconds()
{
    return g_timeoutSeconds;
}
