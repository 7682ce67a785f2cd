#pragma once

#include "platform/photos/Asset.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <memory>

// One picture or video as the whole app handles it: a library asset while the user
// picks, a saved file once the picker is done, a camera picture, or a remote picture
// known by its URL (type 4 with networkPhotoUrl). Held as shared_ptr; screens change
// items in place.
class QVPhotoItem {
public:
    // type: 0 photo, 1 live photo, 2 GIF, 3 video (library); 4 picture, 5 video (not from
    // the library). subType: 0 picture, 1 video.
    static constexpr unsigned kTypePhoto = 0;
    static constexpr unsigned kTypeLive = 1;
    static constexpr unsigned kTypeGif = 2;
    static constexpr unsigned kTypeVideo = 3;
    static constexpr unsigned kTypeNetwork = 4; // also camera and local pictures
    static constexpr unsigned kTypeCameraVideo = 5;

    QVPhotoItem() = default;
    explicit QVPhotoItem(const platform::photos::AssetPtr &asset);
    ~QVPhotoItem();
    QVPhotoItem(const QVPhotoItem &) = delete;
    QVPhotoItem &operator=(const QVPhotoItem &) = delete;

    static std::shared_ptr<QVPhotoItem> photoModelWithPHAsset(const platform::photos::AssetPtr &asset);
    // A camera picture, drawn upright and saved as PNG into the user's picture folder.
    static std::shared_ptr<QVPhotoItem> photoModelWithImage(const QImage &image);
    // A recorded video: its still at 0.1 s as thumbnail and preview; a duration of 0 or
    // less counts as one second.
    static std::shared_ptr<QVPhotoItem> photoModelWithVideoURL(const QUrl &url, double videoTime);

    QString filename() const { return m_filename; }
    void setFilename(const QString &v) { m_filename = v; }
    qint64 filesize() const { return m_filesize; }
    void setFilesize(qint64 v) { m_filesize = v; }
    QString filepath() const { return m_filepath; }
    void setFilepath(const QString &v) { m_filepath = v; }
    bool isICloud() const { return m_isICloud; }
    void setIsICloud(bool v) { m_isICloud = v; }
    bool iCloudDownloading() const { return m_iCloudDownloading; }
    void setICloudDownloading(bool v) { m_iCloudDownloading = v; }
    double iCloudProgress() const { return m_iCloudProgress; }
    void setICloudProgress(double v) { m_iCloudProgress = v; }
    qint32 iCloudRequestID() const { return m_iCloudRequestID; }
    void setICloudRequestID(qint32 v) { m_iCloudRequestID = v; }
    platform::photos::AssetPtr asset() const { return m_asset; }
    void setAsset(const platform::photos::AssetPtr &a) { m_asset = a; }
    unsigned type() const { return m_type; }
    void setType(unsigned t) { m_type = t; }
    unsigned subType() const { return m_subType; }
    void setSubType(unsigned t) { m_subType = t; }
    QImage thumbPhoto() const { return m_thumbPhoto; }
    void setThumbPhoto(const QImage &v) { m_thumbPhoto = v; }
    QImage previewPhoto() const { return m_previewPhoto; }
    void setPreviewPhoto(const QImage &v) { m_previewPhoto = v; }
    QString videoTime() const;
    void setVideoTime(const QString &v) { m_videoTime = v; }
    double videoDuration() const;
    void setVideoDuration(double v) { m_videoDuration = v; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint64 v) { m_selectedIndex = v; }
    qint64 dateSection() const { return m_dateSection; }
    void setDateSection(qint64 v) { m_dateSection = v; }
    bool dateCellIsVisible() const { return m_dateCellIsVisible; }
    void setDateCellIsVisible(bool v) { m_dateCellIsVisible = v; }
    bool selected() const { return m_selected; }
    void setSelected(bool v) { m_selected = v; }
    QString selectIndexStr() const { return m_selectIndexStr; }
    void setSelectIndexStr(const QString &v) { m_selectIndexStr = v; }
    // Pixel size: the asset's (200 x 200 when it lacks one), else the thumbnail's.
    QSizeF imageSize() const;
    void setImageSize(const QSizeF &s) { m_imageSize = s; }
    QSizeF endImageSize() const;
    void setEndImageSize(const QSizeF &s) { m_endImageSize = s; }
    QSizeF previewViewSize() const;
    void setPreviewViewSize(const QSizeF &s) { m_previewViewSize = s; }
    QUrl videoURL() const { return m_videoURL; }
    void setVideoURL(const QUrl &u) { m_videoURL = u; }
    QUrl networkPhotoUrl() const { return m_networkPhotoUrl; }
    void setNetworkPhotoUrl(const QUrl &url) { m_networkPhotoUrl = url; }
    qint64 receivedSize() const { return m_receivedSize; }
    void setReceivedSize(qint64 v) { m_receivedSize = v; }
    qint64 expectedSize() const { return m_expectedSize; }
    void setExpectedSize(qint64 v) { m_expectedSize = v; }
    bool downloadComplete() const { return m_downloadComplete; }
    void setDownloadComplete(bool v) { m_downloadComplete = v; }
    qint64 rowCount() const { return m_rowCount; }
    void setRowCount(qint64 v) { m_rowCount = v; }
    // The thumbnail request: ((screen width - rowCount - 1) / rowCount) x clarityScale.
    QSizeF requestSize() const;
    void setRequestSize(const QSizeF &s) { m_requestSize = s; }
    double clarityScale() const { return m_clarityScale; }
    void setClarityScale(double v) { m_clarityScale = v; }

private:
    QString m_filename;
    qint64 m_filesize = 0;
    QString m_filepath;
    bool m_isICloud = false;
    bool m_iCloudDownloading = false;
    double m_iCloudProgress = 0;
    qint32 m_iCloudRequestID = 0;
    platform::photos::AssetPtr m_asset;
    unsigned m_type = 0;
    unsigned m_subType = 0;
    QImage m_thumbPhoto;
    QImage m_previewPhoto;
    mutable QString m_videoTime;
    mutable double m_videoDuration = 0;
    qint64 m_selectedIndex = 0;
    qint64 m_dateSection = 0;
    bool m_dateCellIsVisible = false;
    bool m_selected = false;
    QString m_selectIndexStr;
    mutable QSizeF m_imageSize{0, 0};
    mutable QSizeF m_endImageSize{0, 0};
    mutable QSizeF m_previewViewSize{0, 0};
    QUrl m_videoURL;
    QUrl m_networkPhotoUrl;
    qint64 m_receivedSize = 0;
    qint64 m_expectedSize = 0;
    bool m_downloadComplete = false;
    qint64 m_rowCount = 0;
    mutable QSizeF m_requestSize{0, 0};
    double m_clarityScale = 0;
};
