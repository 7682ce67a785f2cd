#pragma once

#include "platform/photos/AssetCollection.h"

#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform::photos {

enum AuthorizationStatus {
    AuthorizationStatusNotDetermined = 0,
    AuthorizationStatusRestricted = 1,
    AuthorizationStatusDenied = 2,
    AuthorizationStatusAuthorized = 3,
    AuthorizationStatusLimited = 4,
};

// The device's photo library over a folder. Every file under the root is an asset of
// the user library; each first-level sub-folder is a user album. An optional
// "library.json" at the root adds smart albums, dates, live pairs, cloud placeholders
// and deleted assets:
//
//   { "smartAlbums": [ {"title": "所有照片", "subtype": 209},
//                      {"title": "视频", "subtype": 202, "mediaType": 2},
//                      {"title": "个人收藏", "subtype": 203, "assets": ["a/1.jpg"]},
//                      {"title": "最近删除", "subtype": 1000000201, "deleted": true} ],
//     "assets": { "a/1.jpg": {"date": "2026-02-01T10:00:00+08:00", "cloud": true,
//                             "deleted": false, "live": "a/1.mov", "subtypes": 8} } }
//
// Reads are thread-safe (the picker lists albums on a background queue).
class PhotoLibrary {
public:
    static PhotoLibrary &shared();

    // Reads the folder at once; an empty root gives an empty library.
    void setRoot(const QString &root);
    QString root() const;
    void reload();
    // Tests: an asset without a file, added to the user library and, when named, to an
    // album of that title (created when missing).
    void addAsset(const AssetPtr &asset, const QString &albumTitle = QString());
    void clear();

    // Collections of a type, in library order. The user library is the smart album of
    // subtype 209; the subtype argument is recorded by callers but every collection of the
    // type is returned, as the picker walks them all.
    QList<AssetCollectionPtr> fetchAssetCollections(int type, int subtype) const;
    FetchResult fetchAssets(const AssetCollection &collection, const FetchOptions &options) const;

    // Access, as the system asks the user. Tests set the status; in the app it is the
    // user-defaults setting below (authorised when missing). A request while it is not
    // determined answers the scripted answer, on another thread, and keeps it.
    static inline const QString kAuthorizationSettingKey = QStringLiteral("VesmarPhotoLibraryAuthorization");
    static int authorizationStatus();
    static void setAuthorizationStatus(int status);
    static void setNotDeterminedAnswer(int status);
    static void requestAuthorization(std::function<void(int status)> handler);

    // The app's library: <home>/PhotoLibrary, copied from `source` (the build tree's
    // PhotoLibrary) the first time it is missing. Returns the root. The copy is made
    // beside it and renamed when whole, so an interrupted one is made again next time.
    static QString installAtFirstLaunch(const QString &source);
    // The same at launch, off the main thread: the copy runs on a queue once this returns
    // and the folder is read when first asked for; reads meanwhile wait for the copy.
    static void installInBackground(const QString &source);
    // Quitting: a copy still running stops at its next file (and is made again next time).
    static void cancelInstall();

private:
    PhotoLibrary() = default;
    void load(const QString &root);
    // Waits for a background copy, then reads its folder once.
    void settle() const;

    mutable std::mutex m_mutex; // "com.vesmar.photos.library"
    QString m_root;
    QList<std::shared_ptr<AssetCollection>> m_smart;
    QList<std::shared_ptr<AssetCollection>> m_albums;

    mutable std::mutex m_installMutex; // "com.vesmar.photos.install"
    mutable std::condition_variable m_installed;
    int m_copying = 0;        // background copies not done yet
    mutable QString m_unread; // a root copied in the background, not read yet
};

} // namespace platform::photos
