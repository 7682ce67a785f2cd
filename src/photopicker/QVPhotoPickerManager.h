#pragma once

#include "model/QVAlbumItem.h"
#include "model/QVPhotoItem.h"
#include "photopicker/QVPhotoPickerConfig.h"

#include <QList>
#include <functional>
#include <memory>
#include <mutex>

// The state of one opening of the picker: configuration, albums, the album on screen,
// the selection with its numbering, the limits and the "原图" toggle. Shared by the grid,
// its cells, the album list and the preview; the selection is changed on the main thread
// only, album loads may run on a background queue.
class QVPhotoPickerManager {
public:
    using PhotoItemPtr = std::shared_ptr<QVPhotoItem>;
    using AlbumItemPtr = std::shared_ptr<QVAlbumItem>;
    using ItemList = QList<PhotoItemPtr>;

    // What may still be selected.
    enum SelectedStatus : unsigned {
        StatusAny = 0,
        StatusFull = 1,
        StatusPhotosOnly = 2,
        StatusVideosOnly = 3
    };

    QVPhotoPickerManager();

    bool isOriginal() const { return m_isOriginal; }
    void setIsOriginal(bool v) { m_isOriginal = v; }
    std::shared_ptr<QVPhotoPickerConfig> configuration();
    void setConfiguration(const std::shared_ptr<QVPhotoPickerConfig> &c) { m_configuration = c; }
    QList<AlbumItemPtr> albums() const;
    unsigned selectedStatus() const { return m_selectedStatus; }

    // First load: the user library alone, to the first callback. Later loads: every
    // non-empty album but "最近删除", to the second. Runs and answers on the caller's thread.
    void getAllPhotoAlbums(std::function<void(const AlbumItemPtr &)> firstAlbum,
                           std::function<void(const QList<AlbumItemPtr> &)> albums, bool isFirst);
    // all, previewable, pictures, videos, first item found already selected.
    using ListHandler =
        std::function<void(const ItemList &all, const ItemList &preview, const ItemList &photos,
                           const ItemList &videos, const PhotoItemPtr &firstSelected)>;
    void getPhotoListWithAlbum(const AlbumItemPtr &album, const ListHandler &completeHandler);

    void addLocalImagePhotoWithList(const ItemList &list);
    void selectedListAddPhotoModel(const PhotoItemPtr &item);
    void selectedListdeletePhotoModel(const PhotoItemPtr &item);
    void clearSelectedData();
    // Empty when the item may be selected, else the text to show.
    QString maximumOfJudgment(const PhotoItemPtr &item);
    bool selectCountIsMaximum();
    bool selectPhotoCountIsMaximum();
    bool selectVideoCountIsMaximum();
    void configPhotoSelectedStatus();
    void addICloudModel(const PhotoItemPtr &item);

    qint64 selectedCount() const { return m_selectedList.size(); }
    qint64 selectedPhotoCount() const { return m_selectedPhotos.size(); }
    qint64 selectedVideoCount() const { return m_selectedVideos.size(); }
    ItemList selectedArray() const { return m_selectedList; }
    ItemList selectedPhotoArray() const { return m_selectedPhotos; }
    ItemList selectedVideoArray() const { return m_selectedVideos; }
    ItemList cameraList() const { return m_cameraList; }
    ItemList iCloudUploadArray() const;

private:
    platform::photos::FetchOptions fetchOptions();
    static bool sameAsset(const platform::photos::AssetPtr &a, const platform::photos::AssetPtr &b);

    bool m_isOriginal = false;
    std::shared_ptr<QVPhotoPickerConfig> m_configuration;
    mutable std::mutex m_mutex; // "com.vesmar.photopicker.albums": albums and the cloud list
    QList<AlbumItemPtr> m_albums;
    unsigned m_selectedStatus = StatusAny;
    ItemList m_selectedList;
    ItemList m_selectedPhotos;
    ItemList m_selectedVideos;
    ItemList m_cameraList;
    ItemList m_selectedCameraList;
    ItemList m_iCloudUploadArray;
};
