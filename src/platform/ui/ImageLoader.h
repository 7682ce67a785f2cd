#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// The one loader of remote images: http and https only; a memory cache and a disk cache
// in Library/Caches/ImageCache; downloads over kMaxDataBytes are dropped and pictures
// larger than kMaxDecodedSide on a side are decoded scaled down. Decoding runs off the
// main thread; completions run on the main thread and not at all once context is gone.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    static ImageLoader &shared();

    static constexpr qint64 kMaxDataBytes = 20 * 1024 * 1024;
    static constexpr int kMaxDecodedSide = 4096;

    struct Result {
        QImage image;    // null on failure
        QByteArray data; // the raw file (for GIF playback)
        bool animated = false;
        QString error;
    };
    using Completion = std::function<void(const Result &)>;
    // Bytes received and expected so far, on the main thread while the network answers;
    // expected is 0 while the size is unknown. A disk or memory hit reports nothing.
    using Progress = std::function<void(qint64 received, qint64 expected)>;

    // Returns a token for cancel(); 0 when the completion was already called (refused
    // address or a memory-cache hit, answered at once).
    quint64 load(const QUrl &url, QObject *context, Completion completion);
    quint64 load(const QUrl &url, QObject *context, Progress progress, Completion completion);
    // Neither progress nor the completion of that load runs after this.
    void cancel(quint64 token);

    static bool isLoadableUrl(const QUrl &url);
    QImage cachedImage(const QUrl &url) const;
    QString diskCachePath() const;
    QString diskCacheFile(const QUrl &url) const;
    void clearMemory();
    void clearDisk();

    // Decodes bytes with the size cap (also used for local files).
    static Result decode(const QByteArray &data);

private:
    ImageLoader();
    struct Waiter {
        quint64 token;
        QPointer<QObject> context;
        bool hasContext;
        Completion completion;
        Progress progress;
    };
    void start(const QUrl &url);
    void finish(const QString &key, const Result &result);
    void report(const QString &key, qint64 received, qint64 expected);
    QNetworkAccessManager *network();

    QPointer<QNetworkAccessManager> m_network;
    QHash<QString, QList<Waiter>> m_waiting;
    QHash<quint64, QString> m_tokenKeys; // the address each waiting load is for
    QCache<QString, Result> m_memory;
    quint64 m_nextToken = 0;
};

} // namespace platform
