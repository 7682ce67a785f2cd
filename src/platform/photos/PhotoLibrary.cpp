/*
 * Turns a folder of media files and its library.json into smart albums and folder albums, and
 * answers fetches from those lists. load reads the disk first and then swaps the lists in under
 * m_mutex. A background install copies the library and leaves its path in m_unread; the next
 * reader goes through settle, which waits for the copy and loads it. settle holds m_installMutex
 * while load takes m_mutex, so code holding m_mutex must not ask for the install lock. The
 * authorization status lives apart, in atomics.
 */
#include "platform/photos/PhotoLibrary.h"

#include "platform/Dispatch.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace platform::photos {

namespace {

// Polled by copyLibrary before each file, so a cancel takes effect between files and not in the
// middle of one.
std::atomic<bool> g_cancelInstall{false};

// Copies `source` to `dest` unless `dest` is there: into a folder beside it, renamed when
// every file is in. False when cancelled or a file could not be copied.
bool copyLibrary(const QString &source, const QString &dest)
{
    // Having nothing to copy counts as success. An existing dest is taken as complete, which the
    // rename at the end makes true.
    if (QFileInfo::exists(dest) || source.isEmpty() || !QFileInfo(source).isDir())
        return true;
    const QString partial = dest + QStringLiteral(".partial");
    // Leftovers of a cancelled or failed copy are thrown away and the copy starts over.
    QDir(partial).removeRecursively();
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir src(source);
    while (it.hasNext()) {
        if (g_cancelInstall)
            return false;
        const QString abs = it.next();
        const QString target = QDir(partial).filePath(src.relativeFilePath(abs));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(abs, target))
            return false;
    }
    // A source without files has created no folder so far, and the rename needs one.
    QDir().mkpath(partial);
    return QDir().rename(partial, dest);
}

// -1: not set by a test, the app's setting answers.
std::atomic<int> g_status{-1};
// Stands in for the user's reply when requestAuthorization finds the status not determined.
std::atomic<int> g_notDeterminedAnswer{AuthorizationStatusAuthorized};

// Orders by date, then by identifier. std::sort does not keep equal elements in place, so without
// the second key pictures of the same second could change order between loads.
bool earlier(const AssetPtr &a, const AssetPtr &b)
{
    if (a->creationDate != b->creationDate)
        return a->creationDate < b->creationDate;
    return a->localIdentifier < b->localIdentifier;
}

// A missing, unreadable or malformed file gives an empty object, so a plain folder of pictures
// works as a library too.
QJsonObject readLibraryMeta(const QString &root)
{
    // An empty root would otherwise look for library.json in the current directory.
    if (root.isEmpty())
        return {};
    QFile f(QDir(root).filePath(QStringLiteral("library.json")));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// Movies of live pairs belong to their picture, not to the library.
QSet<QString> livePairMovies(const QJsonObject &assetMeta)
{
    QSet<QString> movies;
    for (auto it = assetMeta.begin(); it != assetMeta.end(); ++it) {
        const QString live = it.value().toObject().value(QStringLiteral("live")).toString();
        // Cleaned so that "./Trip/a.mov" equals the relative path "Trip/a.mov" it is compared with
        // in readLibraryFiles.
        if (!live.isEmpty())
            movies.insert(QDir::cleanPath(live));
    }
    return movies;
}

// A file of the library as an asset, with what library.json says of it.
AssetPtr assetOfFile(const QDir &rootDir, const QFileInfo &fi, const QString &rel, const AssetProbe &probe,
                     const QJsonObject &m)
{
    auto a = std::make_shared<Asset>();
    // The path relative to the root is the identity, and also the key in library.json, so moving
    // or renaming a file makes it a different asset.
    a->localIdentifier = rel;
    a->path = fi.absoluteFilePath();
    a->mediaType = probe.mediaType;
    a->format = probe.format;
    a->pixelWidth = probe.pixelWidth;
    a->pixelHeight = probe.pixelHeight;
    a->duration = probe.duration;
    a->filename = fi.fileName();
    a->fileSize = fi.size();
    a->cloudPlaceholder = m.value(QStringLiteral("cloud")).toBool();
    a->mediaSubtypes = unsigned(m.value(QStringLiteral("subtypes")).toInt());
    const QString live = m.value(QStringLiteral("live")).toString();
    if (!live.isEmpty())
        a->livePairPath = rootDir.filePath(live);
    const QDateTime date = QDateTime::fromString(m.value(QStringLiteral("date")).toString(), Qt::ISODate);
    // Whole seconds since 1970: "1970-01-02T00:00:00Z" gives 86400. A missing or invalid date
    // falls back to the file's modification time.
    a->creationDate = date.isValid() ? date.toSecsSinceEpoch() : fi.lastModified().toSecsSinceEpoch();
    return a;
}

// The files of a library folder: live in it, deleted, and by folder.
struct LibraryFiles {
    // Holds deleted files as well, so an album that lists its assets by path can still reach them.
    QHash<QString, AssetPtr> byRel;
    QList<AssetPtr> all, deleted;
    // A QMap, so the albums come out ordered by folder name.
    QMap<QString, std::shared_ptr<AssetCollection>> folderAlbums;

    // A file in a folder is also in that folder's album.
    void addToFolderAlbum(const QString &rel, const AssetPtr &a)
    {
        // The first path component names the album: "Trip/day1/a.jpg" goes to "Trip". A file
        // directly in the root has no slash and joins no album.
        const int slash = rel.indexOf('/');
        if (slash <= 0)
            return;
        const QString folder = rel.left(slash);
        // A reference into the map, so an album created below is stored there for the folder's
        // next file.
        auto &album = folderAlbums[folder];
        if (!album) {
            album = std::make_shared<AssetCollection>();
            album->type = AssetCollectionTypeAlbum;
            album->localizedTitle = folder;
            album->localIdentifier = QStringLiteral("album/") + folder;
        }
        album->assets.append(a);
    }
};

LibraryFiles readLibraryFiles(const QString &root, const QJsonObject &assetMeta)
{
    LibraryFiles files;
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return files;
    const QSet<QString> pairMovies = livePairMovies(assetMeta);
    const QDir rootDir(root);
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString abs = it.next();
        const QFileInfo fi(abs);
        const QString rel = QDir::cleanPath(rootDir.relativeFilePath(abs));
        // The whole relative path is compared, so a library.json in a subfolder is not skipped by
        // this test; it still has to pass the probe.
        if (rel == QLatin1String("library.json") || fi.fileName().startsWith('.') || pairMovies.contains(rel))
            continue;
        const AssetProbe probe = probeFile(abs);
        if (probe.mediaType == MediaTypeUnknown)
            continue;
        const QJsonObject m = assetMeta.value(rel).toObject();
        const AssetPtr a = assetOfFile(rootDir, fi, rel, probe, m);
        files.byRel.insert(rel, a);
        // Deleted files stay out of the full list and out of the folder albums.
        if (m.value(QStringLiteral("deleted")).toBool()) {
            files.deleted.append(a);
            continue;
        }
        files.all.append(a);
        files.addToFolderAlbum(rel, a);
    }
    // The directory iterator promises no order, so the sorting happens once all files are in.
    std::sort(files.all.begin(), files.all.end(), earlier);
    std::sort(files.deleted.begin(), files.deleted.end(), earlier);
    for (auto &album : files.folderAlbums)
        std::sort(album->assets.begin(), album->assets.end(), earlier);
    return files;
}

// A smart album library.json describes, other than the whole library: the deleted files,
// the files of a media type, or those it lists.
std::shared_ptr<AssetCollection> smartAlbumOf(const QJsonObject &o, qsizetype index,
                                              const LibraryFiles &files)
{
    const int subtype = o.value(QStringLiteral("subtype")).toInt();
    auto c = std::make_shared<AssetCollection>();
    c->type = AssetCollectionTypeSmartAlbum;
    c->subtype = subtype;
    c->localizedTitle = o.value(QStringLiteral("title")).toString();
    // The position in the list keeps albums of one subtype apart: subtype 0 at position 2 becomes
    // "smart/0/2".
    c->localIdentifier = QStringLiteral("smart/%1/%2").arg(subtype).arg(index);
    // The first matching key decides: "deleted" wins over "mediaType", and "assets" is read when
    // neither applies.
    if (o.value(QStringLiteral("deleted")).toBool()) {
        c->assets = files.deleted;
    } else if (o.contains(QStringLiteral("mediaType"))) {
        // files.all is already sorted, so this selection needs no sorting of its own.
        const int type = o.value(QStringLiteral("mediaType")).toInt();
        for (const AssetPtr &a : files.all)
            if (a->mediaType == type)
                c->assets.append(a);
    } else {
        // Paths that match no asset are skipped. A path listed twice appears twice, and the sort
        // below replaces the listed order with date order.
        for (const QJsonValue &p : o.value(QStringLiteral("assets")).toArray())
            if (AssetPtr a = files.byRel.value(QDir::cleanPath(p.toString())))
                c->assets.append(a);
        std::sort(c->assets.begin(), c->assets.end(), earlier);
    }
    return c;
}

} // namespace

PhotoLibrary &PhotoLibrary::shared()
{
    static PhotoLibrary lib;
    return lib;
}

// Waits for a running install and forgets its unread path; otherwise the next read would load the
// installed folder over this root.
void PhotoLibrary::setRoot(const QString &root)
{
    {
        std::unique_lock lock(m_installMutex);
        m_installed.wait(lock, [this] { return m_copying == 0; });
        m_unread.clear();
    }
    load(root);
}

QString PhotoLibrary::root() const
{
    settle();
    std::lock_guard lock(m_mutex);
    return m_root;
}

void PhotoLibrary::reload()
{
    // root() settles first, so a finished install is taken in before the folder is read again.
    load(root());
}

void PhotoLibrary::clear()
{
    {
        std::unique_lock lock(m_installMutex);
        m_installed.wait(lock, [this] { return m_copying == 0; });
        m_unread.clear();
    }
    std::lock_guard lock(m_mutex);
    m_root.clear();
    m_smart.clear();
    m_albums.clear();
}

// Files are read and probed before m_mutex is taken, so the slow part does not hold that lock. The
// root and both lists then change together, and a reader cannot see a mix of two libraries.
void PhotoLibrary::load(const QString &root)
{
    const QJsonObject meta = readLibraryMeta(root);
    const LibraryFiles files = readLibraryFiles(root, meta.value(QStringLiteral("assets")).toObject());
    auto userLibrary = std::make_shared<AssetCollection>();
    userLibrary->type = AssetCollectionTypeSmartAlbum;
    userLibrary->subtype = kAssetCollectionSubtypeSmartAlbumUserLibrary;
    userLibrary->localizedTitle = QStringLiteral("所有照片");
    userLibrary->localIdentifier = QStringLiteral("smart/209");
    userLibrary->assets = files.all;

    QList<std::shared_ptr<AssetCollection>> smart, albums;
    bool haveUserLibrary = false;
    for (const QJsonValue &v : meta.value(QStringLiteral("smartAlbums")).toArray()) {
        const QJsonObject o = v.toObject();
        // The user library keeps the place that library.json gives it and may get a title there;
        // its assets are the full list in either case.
        if (o.value(QStringLiteral("subtype")).toInt() != kAssetCollectionSubtypeSmartAlbumUserLibrary) {
            smart.append(smartAlbumOf(o, smart.size(), files));
            continue;
        }
        if (o.contains(QStringLiteral("title")))
            userLibrary->localizedTitle = o.value(QStringLiteral("title")).toString();
        smart.append(userLibrary);
        haveUserLibrary = true;
    }
    // Not mentioned in library.json, so it goes first.
    if (!haveUserLibrary)
        smart.prepend(userLibrary);
    for (auto &album : files.folderAlbums)
        albums.append(album);

    std::lock_guard lock(m_mutex);
    m_root = root;
    m_smart = smart;
    m_albums = albums;
}

// Changes the lists in memory and writes nothing to disk, so a later load replaces what was added.
// The asset goes to the end whatever its date.
void PhotoLibrary::addAsset(const AssetPtr &asset, const QString &albumTitle)
{
    settle();
    std::lock_guard lock(m_mutex);
    std::shared_ptr<AssetCollection> userLibrary;
    for (auto &c : m_smart)
        if (c->subtype == kAssetCollectionSubtypeSmartAlbumUserLibrary)
            userLibrary = c;
    // Happens when no library has been loaded or after clear().
    if (!userLibrary) {
        userLibrary = std::make_shared<AssetCollection>();
        userLibrary->type = AssetCollectionTypeSmartAlbum;
        userLibrary->subtype = kAssetCollectionSubtypeSmartAlbumUserLibrary;
        userLibrary->localizedTitle = QStringLiteral("所有照片");
        m_smart.prepend(userLibrary);
    }
    userLibrary->assets.append(asset);
    if (albumTitle.isEmpty())
        return;
    // Albums are matched by title, so an asset can join an album that came from a folder of that
    // name.
    for (auto &c : m_albums)
        if (c->localizedTitle == albumTitle) {
            c->assets.append(asset);
            return;
        }
    auto album = std::make_shared<AssetCollection>();
    album->localizedTitle = albumTitle;
    album->localIdentifier = QStringLiteral("album/") + albumTitle;
    album->assets.append(asset);
    m_albums.append(album);
}

// The subtype does not narrow the answer, and a type other than smart album gives the folder
// albums. The copies are shallow: the lists are separate, the assets in them are shared.
QList<AssetCollectionPtr> PhotoLibrary::fetchAssetCollections(int type, int subtype) const
{
    Q_UNUSED(subtype);
    settle();
    std::lock_guard lock(m_mutex);
    QList<AssetCollectionPtr> out;
    for (const auto &c : type == AssetCollectionTypeSmartAlbum ? m_smart : m_albums)
        out.append(std::make_shared<AssetCollection>(*c)); // a snapshot: later loads do not change it
    return out;
}

// Works on the collection passed in and takes no lock. Without an option set, its order and
// contents come back as they are.
FetchResult PhotoLibrary::fetchAssets(const AssetCollection &collection, const FetchOptions &options) const
{
    FetchResult out;
    for (const AssetPtr &a : collection.assets)
        if (!options.mediaType || a->mediaType == *options.mediaType)
            out.append(a);
    // A stable sort keeps assets of the same second in the collection's order.
    if (options.sortByCreationDateAscending)
        std::stable_sort(out.begin(), out.end(), [](const AssetPtr &a, const AssetPtr &b) {
            return a->creationDate < b->creationDate;
        });
    return out;
}

// A status held in memory wins, then the app's setting, and without either the answer is
// authorized.
int PhotoLibrary::authorizationStatus()
{
    const int s = g_status.load();
    if (s >= 0)
        return s;
    const QVariant setting = UserDefaults::standard().objectForKey(kAuthorizationSettingKey);
    return setting.isValid() ? setting.toInt() : AuthorizationStatusAuthorized;
}

void PhotoLibrary::setAuthorizationStatus(int status)
{
    // A negative value hands the answer back to the app's setting.
    g_status = status;
}

void PhotoLibrary::setNotDeterminedAnswer(int status)
{
    g_notDeterminedAnswer = status;
}

void PhotoLibrary::requestAuthorization(std::function<void(int)> handler)
{
    // The system answers on a thread of its own.
    const int current = authorizationStatus(); // the setting is read here, on the caller's thread
    // The handler runs on this new thread, so it must move to the main thread before touching
    // widgets.
    QThread *t = QThread::create([handler = std::move(handler), current] {
        int status = current;
        if (status == AuthorizationStatusNotDetermined) {
            status = g_notDeterminedAnswer.load();
            // Remembered, so later calls to authorizationStatus return the reply and the question
            // is not answered again.
            g_status = status;
        }
        if (handler)
            handler(status);
    });
    // The thread object belongs to the caller's thread, whose event loop carries out the deletion.
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

// Copies on the calling thread and loads at once. On later launches the folder exists and the copy
// is skipped.
QString PhotoLibrary::installAtFirstLaunch(const QString &source)
{
    const QString dest = QDir(Sandbox::home()).filePath(QStringLiteral("PhotoLibrary"));
    copyLibrary(source, dest);
    shared().setRoot(dest);
    return dest;
}

void PhotoLibrary::installInBackground(const QString &source)
{
    const QString dest = QDir(Sandbox::home()).filePath(QStringLiteral("PhotoLibrary"));
    PhotoLibrary &lib = shared();
    {
        std::lock_guard lock(lib.m_installMutex);
        // Counted before the job is queued, so a read right after this call waits for the copy
        // instead of answering from the old lists.
        ++lib.m_copying;
        lib.m_unread.clear();
    }
    // A cancel left from before would stop the new copy at its first file.
    g_cancelInstall = false;
    // One serial queue for all calls, so two installs cannot write the same partial folder at
    // once.
    static const auto queue = DispatchQueue::serial(QStringLiteral("com.vesmar.photos.install"));
    queue->async([&lib, source, dest] {
        copyLibrary(source, dest);
        {
            std::lock_guard lock(lib.m_installMutex);
            --lib.m_copying;
            // Set whether or not the copy succeeded. Loading is left to the first reader in
            // settle; after a cancelled first copy it finds no folder and gives an empty library.
            lib.m_unread = dest;
        }
        lib.m_installed.notify_all();
    });
}

void PhotoLibrary::cancelInstall()
{
    // Returns without waiting for the copy to stop.
    g_cancelInstall = true;
}

// Called before m_mutex is taken, because load locks that mutex itself. Can block for as long as a
// copy runs.
void PhotoLibrary::settle() const
{
    std::unique_lock lock(m_installMutex);
    // Waiting releases the lock, which lets the install job lower the count.
    m_installed.wait(lock, [this] { return m_copying == 0; });
    if (m_unread.isEmpty())
        return;
    // Taken out before loading, so one install is loaded once and later readers return above.
    const QString root = m_unread;
    m_unread.clear();
    // Read under the install lock: a second reader waits for this one's answer.
    const_cast<PhotoLibrary *>(this)->load(root);
}

} // namespace platform::photos
