/*
 * Loads albums, turns an album's assets into items, and keeps the selection numbered and within
 * the configured limits. Each listing builds new items, so the selected ones are swapped into the
 * selection lists to keep pointer lookups working. A caller asks maximumOfJudgment before adding
 * an item; adding and removing then renumber and refresh the status that tells cells what to dim.
 * The mutex covers only the albums and the cloud list, while the selection and camera lists are
 * used without it.
 */
#include "photopicker/QVPhotoPickerManager.h"

#include "model/QVPhotoPickerHelper.h"
#include "photopicker/QVPhotoPickerConstants.h"
#include "platform/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"

using namespace platform::photos;

QVPhotoPickerManager::QVPhotoPickerManager()
{
    // Read once per manager; setIsOriginal afterwards changes only the member.
    m_isOriginal = platform::UserDefaults::standard().boolForKey(KXUserDefaultsKeyOfPhotoPickerOrigianl);
}

std::shared_ptr<QVPhotoPickerConfig> QVPhotoPickerManager::configuration()
{
    // Defaults are built on first use, and also after a null was passed to setConfiguration, so
    // callers can use the result without a check.
    if (!m_configuration)
        m_configuration = std::make_shared<QVPhotoPickerConfig>();
    return m_configuration;
}

QList<QVPhotoPickerManager::AlbumItemPtr> QVPhotoPickerManager::albums() const
{
    // The list is copied under the lock, but the copy points to the same album objects.
    std::lock_guard lock(m_mutex);
    return m_albums;
}

QVPhotoPickerManager::ItemList QVPhotoPickerManager::iCloudUploadArray() const
{
    std::lock_guard lock(m_mutex);
    return m_iCloudUploadArray;
}

bool QVPhotoPickerManager::sameAsset(const AssetPtr &a, const AssetPtr &b)
{
    // Separate fetches can give different objects for one asset, hence the identifier comparison.
    // A null on either side never matches, so items without an asset are not taken for one
    // another.
    return a && b && (a == b || a->localIdentifier == b->localIdentifier);
}

FetchOptions QVPhotoPickerManager::fetchOptions()
{
    FetchOptions o;
    o.sortByCreationDateAscending = configuration()->creationDateSort();
    const unsigned type = configuration()->type();
    // Type 2 sets no media type and leaves the option at its initial value.
    if (type == 0)
        o.mediaType = MediaTypeImage;
    else if (type == 1)
        o.mediaType = MediaTypeVideo;
    return o;
}

void QVPhotoPickerManager::getAllPhotoAlbums(std::function<void(const AlbumItemPtr &)> firstAlbum,
                                             std::function<void(const QList<AlbumItemPtr> &)> albumsHandler,
                                             bool isFirst)
{
    {
        std::lock_guard lock(m_mutex);
        // Both lists start over on each load, the first included. The first load hands its album
        // to the callback without storing it, so albums() is empty afterwards.
        m_albums.clear();
        m_iCloudUploadArray.clear();
    }
    PhotoLibrary &lib = PhotoLibrary::shared();
    const FetchOptions options = fetchOptions();
    const auto smart =
        lib.fetchAssetCollections(AssetCollectionTypeSmartAlbum, kAssetCollectionSubtypeAlbumRegular);
    for (const AssetCollectionPtr &c : smart) {
        if (isFirst) {
            // The first load needs just the user library and stops there. It is delivered even
            // with no assets, whereas later loads skip empty albums.
            if (c->subtype != kAssetCollectionSubtypeSmartAlbumUserLibrary)
                continue;
            auto album = std::make_shared<QVAlbumItem>();
            album->setResult(lib.fetchAssets(*c, options));
            album->setCount(album->result().size());
            album->setAlbumName(c->localizedTitle);
            album->setIndex(0);
            if (firstAlbum)
                firstAlbum(album);
            return;
        }
        const FetchResult result = lib.fetchAssets(*c, options);
        // The title is converted before the comparison, because the library's own title may be
        // worded differently from the text tested here.
        if (result.isEmpty() ||
            QVPhotoPickerHelper::transFormAlbumTitle(c->localizedTitle) == QStringLiteral("最近删除"))
            continue;
        auto album = std::make_shared<QVAlbumItem>();
        album->setCount(result.size());
        album->setAlbumName(c->localizedTitle);
        album->setResult(result);
        // Taken after the fetch and released at the end of each pass, so readers on other threads
        // do not wait for the library.
        std::lock_guard lock(m_mutex);
        // The user library goes to the front wherever the fetch returned it, which gives it index
        // 0 below.
        if (c->subtype == kAssetCollectionSubtypeSmartAlbumUserLibrary)
            m_albums.prepend(album);
        else
            m_albums.append(album);
    }
    if (isFirst)
        return; // no user library at all
    for (const AssetCollectionPtr &c :
         lib.fetchAssetCollections(AssetCollectionTypeAlbum, kAssetCollectionSubtypeSmartAlbumUserLibrary)) {
        const FetchResult result = lib.fetchAssets(*c, options);
        if (result.isEmpty())
            continue;
        auto album = std::make_shared<QVAlbumItem>();
        album->setCount(result.size());
        album->setAlbumName(QVPhotoPickerHelper::transFormAlbumTitle(c->localizedTitle));
        album->setResult(result);
        std::lock_guard lock(m_mutex);
        m_albums.append(album);
    }
    QList<AlbumItemPtr> out;
    {
        std::lock_guard lock(m_mutex);
        // Indexes are given out only now, since a prepend shifts the albums already in the list.
        for (int i = 0; i < m_albums.size(); ++i)
            m_albums[i]->setIndex(i);
        // The handler gets a copy once the lock is released; the mutex is not recursive, so a
        // handler calling albums() under it would deadlock.
        out = m_albums;
    }
    if (albumsHandler)
        albumsHandler(out);
}

// Builds a fresh item for each asset, carries over the state of those already selected, sorts them
// by kind and then adds the camera items. The handler runs before the call returns. A null album
// gives the camera items alone.
void QVPhotoPickerManager::getPhotoListWithAlbum(const AlbumItemPtr &album,
                                                 const ListHandler &completeHandler)
{
    ItemList all, preview, photos, videos;
    PhotoItemPtr firstSelected;
    // A working copy: each match is taken out, so later assets search a shorter list while
    // m_selectedList itself is edited in place.
    ItemList pending = m_selectedList;
    const auto config = configuration();
    const ItemList cloudDone = iCloudUploadArray();
    const FetchResult result = album ? album->result() : FetchResult{};
    const qsizetype n = result.size();
    for (qsizetype k = 0; k < n; ++k) {
        // With 5 assets in reverse, k = 0 reads index 4 and k = 4 reads index 0.
        const AssetPtr &asset = result[config->reverseDate() ? n - 1 - k : k];
        auto item = std::make_shared<QVPhotoItem>(asset);
        item->setClarityScale(config->clarityScale());
        if (asset->valueForKey(QStringLiteral("isCloudPlaceholder")).toBool()) {
            // An asset may still be reported as a placeholder after its download, so one found in
            // the cloud list counts as local.
            const bool downloaded =
                std::any_of(cloudDone.begin(), cloudDone.end(),
                            [&](const PhotoItemPtr &d) { return sameAsset(d->asset(), asset); });
            item->setIsICloud(!downloaded);
        }
        const auto old = std::find_if(pending.begin(), pending.end(),
                                      [&](const PhotoItemPtr &p) { return sameAsset(p->asset(), asset); });
        if (old != pending.end()) {
            const PhotoItemPtr was = *old;
            pending.erase(old);
            item->setSelected(true);
            // The new item takes the old one's exact place in the kind list and in m_selectedList.
            // Order and numbers are kept, and a later removal, which compares pointers, finds the
            // item now on screen.
            ItemList &kind = was->type() == QVPhotoItem::kTypeVideo ? m_selectedVideos : m_selectedPhotos;
            const qsizetype at = kind.indexOf(was);
            if (at >= 0)
                kind[at] = item;
            const qsizetype inList = m_selectedList.indexOf(was);
            if (inList >= 0)
                m_selectedList[inList] = item;
            // Pictures already loaded move to the new item together with its number.
            item->setThumbPhoto(was->thumbPhoto());
            item->setPreviewPhoto(was->previewPhoto());
            item->setSelectIndexStr(was->selectIndexStr());
            item->setSelectedIndex(was->selectedIndex());
            // First in listing order, which need not be the item that was selected first.
            if (!firstSelected)
                firstSelected = item;
        }
        if (asset->mediaType == MediaTypeImage) {
            item->setSubType(0);
            const QString filename = asset->valueForKey(QStringLiteral("filename")).toString();
            if (filename.endsWith(QStringLiteral("GIF")))
                item->setType(config->lookGifPhoto() ? QVPhotoItem::kTypeGif : QVPhotoItem::kTypePhoto);
            else if (asset->mediaSubtypes == MediaSubtypePhotoLive)
                item->setType(config->lookLivePhoto() ? QVPhotoItem::kTypeLive : QVPhotoItem::kTypePhoto);
            else
                item->setType(QVPhotoItem::kTypePhoto);
            photos.append(item);
        } else if (asset->mediaType == MediaTypeVideo) {
            item->setSubType(1);
            item->setType(QVPhotoItem::kTypeVideo);
            videos.append(item);
        }
        // Only the full and previewable lists are filtered; the item has already joined its
        // picture or video list above.
        if (config->filtrationICloudAsset()) {
            if (!item->isICloud()) {
                all.append(item);
                preview.append(item);
            }
        } else {
            all.append(item);
            // A cloud item is previewable only when downloading is allowed; a local item always
            // is.
            if (!(item->isICloud() && !config->downloadICloudAsset()))
                preview.append(item);
        }
        item->setDateSection(0);
    }
    // Insert positions for reverse order. Two camera items A and B go in at 0 and 1, so A stays
    // before B and both precede the album's items. Pictures and videos count separately because
    // each list holds only its own kind.
    int front = 0, frontPhotos = 0, frontVideos = 0;
    for (const PhotoItemPtr &item : m_cameraList) {
        if (m_selectedCameraList.contains(item)) {
            item->setSelected(true);
            // The position in the whole selection gives the number: index 2 is shown as "3".
            item->setSelectedIndex(m_selectedList.indexOf(item));
            item->setSelectIndexStr(QString::number(item->selectedIndex() + 1));
        } else {
            item->setSelected(false);
            item->setSelectIndexStr(QString());
            item->setSelectedIndex(0);
        }
        item->setDateSection(0);
        ItemList &kind = item->subType() == 1 ? videos : photos;
        if (config->reverseDate()) {
            all.insert(front, item);
            preview.insert(front, item);
            ++front;
            kind.insert(item->subType() == 1 ? frontVideos++ : frontPhotos++, item);
        } else {
            all.append(item);
            preview.append(item);
            kind.append(item);
        }
    }
    if (completeHandler)
        completeHandler(all, preview, photos, videos, firstSelected);
}

// Items enter the camera list and the selection together, with no limit check. Their selected flag
// and number are written when getPhotoListWithAlbum next runs.
void QVPhotoPickerManager::addLocalImagePhotoWithList(const ItemList &list)
{
    for (const PhotoItemPtr &item : list) {
        m_cameraList.append(item);
        m_selectedCameraList.append(item);
        m_selectedList.append(item);
        (item->subType() == 1 ? m_selectedVideos : m_selectedPhotos).append(item);
    }
}

// Applies no limit itself; maximumOfJudgment has to be asked first.
void QVPhotoPickerManager::selectedListAddPhotoModel(const PhotoItemPtr &item)
{
    if (item->subType() == 0)
        m_selectedPhotos.append(item);
    else if (item->subType() == 1)
        m_selectedVideos.append(item);
    m_selectedList.append(item);
    item->setSelected(true);
    // Taken after the append, so the third item gets the text "3" and index 2.
    item->setSelectIndexStr(QString::number(m_selectedList.size()));
    item->setSelectedIndex(m_selectedList.size() - 1);
    configPhotoSelectedStatus();
}

// Closes the gap in the numbering: removing the second of three turns "3" into "2". A camera item
// leaves the selection but stays in m_cameraList, so it is listed again, unselected.
void QVPhotoPickerManager::selectedListdeletePhotoModel(const PhotoItemPtr &item)
{
    item->setSelected(false);
    item->setSelectIndexStr(QString());
    item->setSelectedIndex(0);
    (item->subType() == 1 ? m_selectedVideos : m_selectedPhotos).removeAll(item);
    m_selectedList.removeAll(item);
    m_selectedCameraList.removeAll(item);
    for (int p = 0; p < m_selectedList.size(); ++p) {
        m_selectedList[p]->setSelectedIndex(p);
        m_selectedList[p]->setSelectIndexStr(QString::number(p + 1));
    }
    configPhotoSelectedStatus();
}

// m_cameraList is kept, so its items still appear in the next listing, which marks them unselected
// because m_selectedCameraList is empty.
void QVPhotoPickerManager::clearSelectedData()
{
    m_selectedList.clear();
    m_selectedPhotos.clear();
    m_selectedVideos.clear();
    m_selectedCameraList.clear();
}

// The first rule broken decides the text: the total, then mixing and the limit of the kind, then
// the video's length. Nothing is changed here.
QString QVPhotoPickerManager::maximumOfJudgment(const PhotoItemPtr &item)
{
    const auto c = configuration();
    if (m_selectedList.size() >= c->maxNum())
        return QString::asprintf("最多只能选择%lld张照片", static_cast<long long>(c->maxNum()));
    const unsigned t = item->type();
    const bool isVideo = t == QVPhotoItem::kTypeVideo || t == QVPhotoItem::kTypeCameraVideo;
    const QString photoLimit =
        QString::asprintf("最多只能选择%lld张图片", static_cast<long long>(c->photoMaxNum()));
    const QString videoLimit =
        QString::asprintf("最多只能选择%lld个视频", static_cast<long long>(c->videoMaxNum()));
    switch (c->type()) {
    case 2:
        if (!isVideo) {
            // The mixing rule applies only if videos are allowed at all. With videoMaxNum 0 a
            // picture goes straight to the photo limit; the video branch mirrors this.
            if (c->videoMaxNum() >= 1 && !c->selectTogether() && !m_selectedVideos.isEmpty())
                return QStringLiteral("图片不能和视频同时选择");
            if (m_selectedPhotos.size() >= c->photoMaxNum())
                return photoLimit;
        } else {
            if (c->photoMaxNum() >= 1 && !c->selectTogether() && !m_selectedPhotos.isEmpty())
                return QStringLiteral("视频不能和图片同时选择");
            if (m_selectedVideos.size() >= c->videoMaxNum())
                return videoLimit;
        }
        break;
    case 0:
        if (m_selectedPhotos.size() >= c->photoMaxNum())
            return photoLimit;
        break;
    case 1:
        if (m_selectedVideos.size() >= c->videoMaxNum())
            return videoLimit;
        break;
    default:
        break;
    }
    if (isVideo) {
        // An item without an asset counts as 0 seconds, which passes the default minimum of 0 but
        // fails any higher one.
        const double d = item->asset() ? item->asset()->duration : 0;
        if (d < c->videoMinDuration())
            return QString::asprintf("不能分享低于%d秒的视频", int(c->videoMinDuration()));
        // The extra second lets fractions through: with a maximum of 60, 60.9 passes and 61 is
        // refused.
        if (d >= c->videoMaxDuration() + 1)
            return QString::asprintf("不能分享超过%d秒的视频", int(c->videoMaxDuration()));
    }
    return {};
}

bool QVPhotoPickerManager::selectCountIsMaximum()
{
    return m_selectedList.size() >= configuration()->maxNum();
}

bool QVPhotoPickerManager::selectPhotoCountIsMaximum()
{
    return m_selectedPhotos.size() >= configuration()->photoMaxNum();
}

bool QVPhotoPickerManager::selectVideoCountIsMaximum()
{
    // A limit of 0 counts as reached with nothing selected, which is how a photo-only preset shuts
    // out videos.
    return m_selectedVideos.size() >= configuration()->videoMaxNum();
}

// Works out what may still be added, from the total first, then the type, then the mixing rule. It
// reads the lists, so it runs after they have been changed.
void QVPhotoPickerManager::configPhotoSelectedStatus()
{
    const auto c = configuration();
    if (selectCountIsMaximum()) {
        m_selectedStatus = StatusFull;
        return;
    }
    switch (c->type()) {
    case 0:
        m_selectedStatus = selectPhotoCountIsMaximum() ? StatusFull : StatusAny;
        return;
    case 1:
        m_selectedStatus = selectVideoCountIsMaximum() ? StatusFull : StatusAny;
        return;
    default:
        break;
    }
    if (c->selectTogether()) {
        // With the defaults and type 2, one video reaches the video limit of 1 and leaves photos
        // only.
        m_selectedStatus = selectVideoCountIsMaximum() ? StatusPhotosOnly : StatusAny;
    } else if (!m_selectedPhotos.isEmpty()) {
        // Without mixing, one picture already rules out videos: 3 of 9 gives photos only, 9 of 9
        // gives full.
        m_selectedStatus = m_selectedPhotos.size() < c->photoMaxNum() ? StatusPhotosOnly : StatusFull;
    } else if (m_selectedList.isEmpty()) {
        m_selectedStatus = StatusAny;
    } else {
        // No pictures but a selection that is not empty, so it is decided by the videos.
        m_selectedStatus = m_selectedVideos.size() < c->videoMaxNum() ? StatusVideosOnly : StatusFull;
    }
}

void QVPhotoPickerManager::addICloudModel(const PhotoItemPtr &item)
{
    std::lock_guard lock(m_mutex);
    // Compares pointers, so the same item is kept once; getPhotoListWithAlbum later matches by
    // asset instead.
    if (!m_iCloudUploadArray.contains(item))
        m_iCloudUploadArray.append(item);
}
