/*
 * Holds the picker's settings as plain values that the manager reads back whenever it fetches,
 * lists or limits items. Most setters only store their value, while the limit setters and the
 * preset also change related fields. A host that wants its own photo limit sets it after those,
 * because each of them overwrites it.
 */
#pragma once

#include <QColor>
#include <QString>

// Every limit and switch a host gives the picker. Created by the host, held by the grid
// and its manager; nothing in the picker changes it after presentation.
class QVPhotoPickerConfig {
public:
    QVPhotoPickerConfig();

    // 0 photos only, 1 videos only, 2 both.
    unsigned type() const { return m_type; }
    // Stores the type alone; the limits stay as they were, unlike with the presets below.
    void setType(unsigned v) { m_type = v; }
    // Presets: 1 videos alone with the preview, 2 a single photo.
    unsigned selectedStatusViewType() const { return m_selectedStatusViewType; }
    // Values other than 1 and 2 are stored with no further effect, and fields changed by an
    // earlier preset are not put back.
    void setSelectedStatusViewType(unsigned v);
    bool isSendWithoutOperation() const { return m_isSendWithoutOperation; }
    void setIsSendWithoutOperation(bool v) { m_isSendWithoutOperation = v; }
    qint64 statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(qint64 v) { m_statusBarStyle = v; }
    bool creationDateSort() const { return m_creationDateSort; }
    void setCreationDateSort(bool v) { m_creationDateSort = v; }
    bool videoCanEdit() const { return m_videoCanEdit; }
    void setVideoCanEdit(bool v) { m_videoCanEdit = v; }
    bool photoCanEdit() const { return m_photoCanEdit; }
    void setPhotoCanEdit(bool v) { m_photoCanEdit = v; }
    bool reverseDate() const { return m_reverseDate; }
    // Makes the manager walk the fetched assets from last to first and put its camera items ahead
    // of them rather than behind.
    void setReverseDate(bool v) { m_reverseDate = v; }
    qint64 rowCount() const { return m_rowCount; }
    void setRowCount(qint64 v) { m_rowCount = v; }
    qint64 maxNum() const { return m_maxNum; }
    // Recomputes the photo limit: 5 with 1 video gives 4 photos, whatever setPhotoMaxNum had
    // stored.
    void setMaxNum(qint64 v);
    qint64 videoMaxNum() const { return m_videoMaxNum; }
    void setVideoMaxNum(qint64 v);
    qint64 photoMaxNum() const { return m_photoMaxNum; }
    // Holds only until the next setMaxNum, setVideoMaxNum or preset 1 or 2.
    void setPhotoMaxNum(qint64 v) { m_photoMaxNum = v; }
    bool lookGifPhoto() const { return m_lookGifPhoto; }
    void setLookGifPhoto(bool v) { m_lookGifPhoto = v; }
    bool lookLivePhoto() const { return m_lookLivePhoto; }
    void setLookLivePhoto(bool v) { m_lookLivePhoto = v; }
    bool selectTogether() const { return m_selectTogether; }
    // Matters for type 2 only: when off, the first kind chosen shuts out the other.
    void setSelectTogether(bool v) { m_selectTogether = v; }
    double videoMaxDuration() const { return m_videoMaxDuration; }
    // In seconds. The manager refuses from one second above this value, so 7200 still admits
    // 7200.9.
    void setVideoMaxDuration(double v) { m_videoMaxDuration = v; }
    double videoMinDuration() const { return m_videoMinDuration; }
    void setVideoMinDuration(double v) { m_videoMinDuration = v; }
    bool downloadICloudAsset() const { return m_downloadICloudAsset; }
    // When off, items still in the cloud stay in the full list but are left out of the previewable
    // one.
    void setDownloadICloudAsset(bool v) { m_downloadICloudAsset = v; }
    bool filtrationICloudAsset() const { return m_filtrationICloudAsset; }
    // When on, items still in the cloud are left out of both the full and the previewable list,
    // and downloadICloudAsset no longer matters there.
    void setFiltrationICloudAsset(bool v) { m_filtrationICloudAsset = v; }
    double clarityScale() const { return m_clarityScale; }
    // 0 or below: the screen's rule (0.8 at 320, 1.4 at 375, else 1.5).
    void setClarityScale(double v);
    QString btnTitle() const { return m_btnTitle; }
    void setBtnTitle(const QString &v) { m_btnTitle = v; }
    QColor badgeNumColor() const { return m_badgeNumColor; }
    void setBadgeNumColor(const QColor &c) { m_badgeNumColor = c; }
    QColor badgeNumDisableColor() const { return m_badgeNumDisableColor; }
    void setBadgeNumDisableColor(const QColor &c) { m_badgeNumDisableColor = c; }

private:
    void setup();
    static double screenClarityScale();

    // The constructor's setup() replaces most of these initial values. The type, the preset,
    // sending without operation, the creation date sort and the cloud filter keep the ones given
    // here.
    unsigned m_type = 0;
    unsigned m_selectedStatusViewType = 0;
    bool m_isSendWithoutOperation = false;
    qint64 m_statusBarStyle = 0;
    bool m_creationDateSort = false;
    bool m_videoCanEdit = false;
    bool m_photoCanEdit = false;
    bool m_reverseDate = false;
    qint64 m_rowCount = 0;
    qint64 m_maxNum = 0;
    qint64 m_videoMaxNum = 0;
    qint64 m_photoMaxNum = 0;
    bool m_lookGifPhoto = false;
    bool m_lookLivePhoto = false;
    bool m_selectTogether = false;
    double m_videoMaxDuration = 0;
    double m_videoMinDuration = 0;
    bool m_downloadICloudAsset = false;
    bool m_filtrationICloudAsset = false;
    double m_clarityScale = 0;
    QString m_btnTitle;
    QColor m_badgeNumColor;
    QColor m_badgeNumDisableColor;
};
