/*
 * Finds the media module, loads it once and hands out the backend its entry function returns. The
 * first backend() call runs load(), which tries the candidate paths in order and keeps the first
 * that yields an object. If none does, a built-in backend answers with empty results, null
 * pointers or errors, so callers always get a reference but must check what it returns. The choice
 * is kept for the rest of the run.
 */
#include "platform/av/MediaBackend.h"
#include "platform/Logging.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace platform::av {

namespace {

const char kModuleName[] = "libvesmar_media.so";

// Without the module every movie is unreadable, every code unseen, every HEIC blank.
class MissingBackend : public Backend {
public:
    bool isLoaded() const override { return false; }
    AssetProbe probeAsset(const QString &) override { return {}; }
    PictureAnswer picture(const QString &, const PictureRequest &) override
    {
        return {QImage(), 0, QStringLiteral("The file could not be read.")};
    }
    ExportOutcome exportMovie(const QString &, const QString &, const QString &, bool,
                              const std::atomic<bool> &, std::atomic<double> &) override
    {
        return {4, QStringLiteral("The source movie could not be read.")};
    }
    std::unique_ptr<MovieEncoder> movieEncoder(const QString &) override { return nullptr; }
    std::shared_ptr<PlayerFeed> playerFeed(const QString &) override { return nullptr; }
    std::unique_ptr<SoundOutput> soundOutput(int, int) override { return nullptr; }
    QList<MetadataObjectRef> decodeLuminance(const uchar *, int, int, int, const QStringList &) override
    {
        return {};
    }
    QImage barcode(const QString &, const QString &, int, int) override { return {}; }
    VideoInfo probeVideo(const QString &) override { return {}; }
    QImage videoFirstFrame(const QString &) override { return {}; }
    QSize heifSize(const QString &) override { return {}; }
    QImage decodeHeif(const QString &) override { return {}; }
    QImage decodeHeif(const QByteArray &) override { return {}; }
};

std::atomic<Backend *> g_backend{nullptr};

Backend *load()
{
    QStringList tried;
    for (const QString &path : backendCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Local: the module's symbols stay its own; never unloaded, its objects outlive calls.
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            // Read at once, because a later dl call would replace the message.
            tried << QString::fromLocal8Bit(dlerror());
            continue;
        }
        auto entry = reinterpret_cast<VesmarMediaBackendEntry>(dlsym(handle, VESMAR_MEDIA_BACKEND_ENTRY));
        // A missing entry symbol and an entry that returns null both move on to the next
        // candidate.
        if (Backend *b = entry ? entry() : nullptr)
            return b;
        tried << path + QStringLiteral(": no entry");
    }
    // With no file at any path, tried is empty and the warning lists the places searched instead.
    qCWarning(lcAv).noquote() << "media module not loaded; movies, codes and HEIC pictures are off."
                              << (tried.isEmpty() ? backendCandidates().join(QStringLiteral(", "))
                                                  : tried.join("; "));
    // Static, because g_backend keeps this pointer after load() returns.
    static MissingBackend missing;
    return &missing;
}

} // namespace

QStringList backendCandidates()
{
    // The program's own folder, from the kernel: QCoreApplication may not exist yet.
    const QString dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    // A program in /opt/app/bin looks in that folder first, then in /opt/app/lib/vesmar. cleanPath
    // drops the trailing slash, so it is added again.
    return {dir + QLatin1Char('/') + QLatin1String(kModuleName),
            QDir::cleanPath(dir + QStringLiteral("/../lib/vesmar/")) + QLatin1Char('/') +
                QLatin1String(kModuleName)};
}

Backend &backend()
{
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished object.
    if (Backend *b = g_backend.load(std::memory_order_acquire))
        return *b;
    static std::once_flag once;
    // Threads that arrive during the first load wait here until the pointer is stored.
    std::call_once(once, [] { g_backend.store(load(), std::memory_order_release); });
    return *g_backend.load(std::memory_order_acquire);
}

bool backendLoaded()
{
    // Tells whether backend() has already made its choice, without starting a load. The fallback
    // counts too; isLoaded() on the backend tells the two apart.
    return g_backend.load() != nullptr;
}

} // namespace platform::av
