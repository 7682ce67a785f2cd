/*
 * Fetches remote pictures and hands each one to everybody waiting for its address. load() answers
 * at once from memory or queues a waiter; the first waiter for an address calls start(), which
 * tries the disk file and then the network, and finish() stores the result and calls the waiters.
 * Reading, decoding and writing files run on a concurrent queue, while the waiter tables and the
 * memory cache are touched on the main thread, so they need no lock. The address string is the key
 * throughout: for the waiters, the memory cache and, hashed, the disk file name.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/AppNetwork.h"
#include "platform/Dispatch.h"
#include "platform/ImageLimits.h"
#include "platform/Sandbox.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace platform {

// Created on first use and not deleted, which is why the constructor can hand a bare this to the
// Sandbox callback.
ImageLoader &ImageLoader::shared()
{
    static ImageLoader *loader = new ImageLoader;
    return *loader;
}

ImageLoader::ImageLoader() : QObject(nullptr)
{
    // Costs are counted in bytes, so this is 64 MiB of decoded pixels and raw files together.
    m_memory.setMaxCost(64 * 1024 * 1024);
    Sandbox::onHomeChanged([this] { clearMemory(); });
}

QNetworkAccessManager *ImageLoader::network()
{
    // m_network is a QPointer: if the manager is destroyed elsewhere it reads null and the next
    // call creates a new one. The redirect policy refuses a step from https down to http.
    if (!m_network) {
        m_network = createAppNetworkManager();
        if (m_network)
            m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return m_network;
}

bool ImageLoader::isLoadableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage ImageLoader::cachedImage(const QUrl &url) const
{
    const Result *r = m_memory.object(url.toString());
    return r ? r->image : QImage();
}

// Built from Sandbox::caches() on each call and not stored, so the path follows whatever the
// sandbox reports at that time.
QString ImageLoader::diskCachePath() const
{
    return Sandbox::caches() + QStringLiteral("/ImageCache");
}

// Hashing gives a fixed name of 32 hex digits, free of the slashes and the unlimited length an
// address can have.
QString ImageLoader::diskCacheFile(const QUrl &url) const
{
    const QByteArray digest =
        QCryptographicHash::hash(url.toString().toUtf8(), QCryptographicHash::Md5).toHex();
    return diskCachePath() + QLatin1Char('/') + QString::fromLatin1(digest);
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

void ImageLoader::clearDisk()
{
    QDir(diskCachePath()).removeRecursively();
}

ImageLoader::Result ImageLoader::decode(const QByteArray &data)
{
    Result r;
    r.data = data;
    if (data.isEmpty() || data.size() > kMaxDataBytes) {
        r.error = QStringLiteral("empty or too large");
        return r;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is read before any pixels are decoded, so a small file that declares a huge picture
    // is turned away without allocating memory for it. A format that doesn't tell its size skips
    // both size checks.
    const QSize size = reader.size();
    if (size.isValid() && !ImageLimits::isUsableSize(size)) {
        r.error = QStringLiteral("declares a picture too large to use");
        return r;
    }
    // Only larger pictures are scaled, with their proportions kept: 8000 x 6000 becomes 4096 x
    // 3072. The limit is square, so a rotation applied by the auto transform can't push a side
    // over it.
    if (size.isValid() && (size.width() > kMaxDecodedSide || size.height() > kMaxDecodedSide))
        reader.setScaledSize(size.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio));
    // Asked before read(), while the reader is still at the first image. r.data keeps the whole
    // file, since r.image holds just one frame.
    r.animated = reader.supportsAnimation() && reader.imageCount() > 1;
    r.image = reader.read();
    if (r.image.isNull())
        r.error = reader.errorString();
    return r;
}

quint64 ImageLoader::load(const QUrl &url, QObject *context, Completion completion)
{
    return load(url, context, Progress(), std::move(completion));
}

quint64 ImageLoader::load(const QUrl &url, QObject *context, Progress progress, Completion completion)
{
    if (!isLoadableUrl(url)) {
        if (completion)
            completion(Result{QImage(), QByteArray(), false, QStringLiteral("unsupported address")});
        return 0;
    }
    const QString key = url.toString();
    if (const Result *hit = m_memory.object(key)) {
        if (completion)
            completion(*hit);
        return 0;
    }
    // Incremented before use, so tokens start at 1 and 0 stays free to mean that nothing is
    // pending.
    const quint64 token = ++m_nextToken;
    // Has to be checked before the append below creates the entry. Later loads of the same address
    // find it and wait for the running fetch instead of starting another.
    const bool first = !m_waiting.contains(key);
    m_waiting[key].append(
        Waiter{token, context, context != nullptr, std::move(completion), std::move(progress)});
    m_tokenKeys.insert(token, key);
    if (first)
        start(url);
    return token;
}

// Token 0, an unknown token and one already answered find no key and do nothing, so callers can
// cancel without checking first. The fetch itself goes on and its picture still reaches the
// caches.
void ImageLoader::cancel(quint64 token)
{
    const QString key = m_tokenKeys.take(token);
    if (key.isNull())
        return;
    // The address stays listed while its load runs, so a later load joins it.
    const auto it = m_waiting.find(key);
    if (it != m_waiting.end())
        it->removeIf([token](const Waiter &w) { return w.token == token; });
}

void ImageLoader::start(const QUrl &url)
{
    const QString key = url.toString();
    const QString file = diskCacheFile(url);
    // The worker only carries this pointer along; it is followed on the main thread, after a check
    // that the loader still exists. decode() is static and needs no loader.
    QPointer<ImageLoader> self(this);
    // Disk first, off the main thread; the network only when the disk has nothing usable.
    DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))->async([self, key, file, url] {
        Result r;
        QFile f(file);
        if (f.exists() && f.size() <= kMaxDataBytes && f.open(QIODevice::ReadOnly))
            r = decode(f.readAll());
        Dispatch::toMain([self, key, url, r] {
            if (!self)
                return;
            if (!r.image.isNull()) {
                self->finish(key, r);
                return;
            }
            QNetworkAccessManager *network = self->network();
            if (!network)
                return;
            QNetworkRequest request(url);
            request.setTransferTimeout(20000);
            QNetworkReply *reply = network->get(request);
            auto *selfPtr = self.data();
            connect(reply, &QNetworkReply::downloadProgress, reply,
                    [selfPtr, reply, key](qint64 received, qint64 total) {
                        if (received > kMaxDataBytes || total > kMaxDataBytes) {
                            // Aborting makes the reply emit finished with an error, so the waiters
                            // are answered by the handler below.
                            reply->abort();
                            return;
                        }
                        // Qt gives -1 for an unknown total; waiters get 0 instead.
                        selfPtr->report(key, received, std::max<qint64>(total, 0));
                    });
            connect(reply, &QNetworkReply::finished, selfPtr, [selfPtr, reply, key] {
                reply->deleteLater();
                // After redirects reply->url() is the last address reached, so it must pass the
                // same test as the one asked for.
                const bool ok = reply->error() == QNetworkReply::NoError && isLoadableUrl(reply->url());
                const QByteArray data = ok ? reply->readAll() : QByteArray();
                if (!ok || data.isEmpty() || data.size() > kMaxDataBytes) {
                    selfPtr->finish(key,
                                    Result{QImage(), QByteArray(), false,
                                           ok ? QStringLiteral("empty or too large") : reply->errorString()});
                    return;
                }
                // Named after the requested address and not the redirected one, because that is
                // the name start() looks for next time.
                const QString file = selfPtr->diskCacheFile(QUrl(key));
                const QString dir = selfPtr->diskCachePath();
                QPointer<ImageLoader> guard(selfPtr);
                DispatchQueue::concurrent(QStringLiteral("com.vesmar.image.decode"))
                    ->async([guard, key, data, file, dir] {
                        Result r = decode(data);
                        // Only bytes that decoded to a picture are written, so a broken answer
                        // doesn't become the disk copy. The raw file is stored, which keeps the
                        // frames of an animation.
                        if (!r.image.isNull() && Sandbox::ensureDir(dir))
                            Sandbox::writeFile(file, data);
                        Dispatch::toMain([guard, key, r] {
                            if (guard)
                                guard->finish(key, r);
                        });
                    });
            });
        });
    });
}

// Calls the progress handlers of one address in the order they were added, passing over waiters
// whose context is gone.
void ImageLoader::report(const QString &key, qint64 received, qint64 expected)
{
    // A copy: a report may start or cancel loads.
    const QList<Waiter> waiters = m_waiting.value(key);
    for (const Waiter &w : waiters) {
        if (!w.progress || (w.hasContext && !w.context))
            continue;
        // Skipped when cancelled by an earlier report of this round.
        const auto now = m_waiting.constFind(key);
        if (now == m_waiting.constEnd())
            return;
        if (std::any_of(now->begin(), now->end(),
                        [&](const Waiter &n) { return n.token == w.token && n.progress; }))
            w.progress(received, expected);
    }
}

void ImageLoader::finish(const QString &key, const Result &result)
{
    if (!result.image.isNull()) {
        // The cost is capped because QCache drops an entry that costs more than its maximum. A
        // 4096 x 4096 picture at 4 bytes a pixel fills the 64 MiB by itself; with its file added
        // it would be refused, but capped it is kept and pushes the others out.
        const qint64 cost = result.image.sizeInBytes() + result.data.size();
        m_memory.insert(key, new Result(result), int(std::min<qint64>(cost, m_memory.maxCost())));
    }
    // The list is taken out before any completion runs, so a completion may load the same address
    // again: after a success it hits the memory cache, after a failure it starts a new fetch.
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &w : waiters)
        m_tokenKeys.remove(w.token);
    for (const Waiter &w : waiters) {
        if (!w.completion || (w.hasContext && !w.context))
            continue;
        w.completion(result);
    }
}

} // namespace platform
