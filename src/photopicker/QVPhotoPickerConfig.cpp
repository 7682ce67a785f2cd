/*
 * Gives a new picker configuration its defaults and keeps the photo limit equal to the total minus
 * the video limit. Construction applies the defaults, and setters called afterwards override them,
 * so the order of the limit setters decides which photo limit stands.
 */
#include "photopicker/QVPhotoPickerConfig.h"

#include "platform/Screen.h"

QVPhotoPickerConfig::QVPhotoPickerConfig()
{
    setup();
}

void QVPhotoPickerConfig::setup()
{
    m_statusBarStyle = 1;
    m_lookLivePhoto = false;
    m_lookGifPhoto = true;
    m_selectTogether = true;
    m_maxNum = 10;
    m_videoMaxNum = 1;
    // With the values above, 10 in total less 1 video leaves 9 photos.
    m_photoMaxNum = m_maxNum - m_videoMaxNum;
    m_rowCount = platform::Screen::width() == 320.0 ? 3 : 4;
    m_downloadICloudAsset = true;
    m_videoMaxDuration = 7200;
    m_videoMinDuration = 0;
    m_reverseDate = false;
    m_badgeNumColor = Qt::white;
    m_badgeNumDisableColor = Qt::white;
    m_clarityScale = screenClarityScale();
    m_videoCanEdit = true;
    m_photoCanEdit = true;
    m_btnTitle = QStringLiteral("发送");
}

double QVPhotoPickerConfig::screenClarityScale()
{
    const double w = platform::Screen::width();
    if (w == 320.0)
        return 0.8;
    if (w == 375.0)
        return 1.4;
    return 1.5;
}

void QVPhotoPickerConfig::setSelectedStatusViewType(unsigned v)
{
    m_selectedStatusViewType = v;
    if (v == 1) {
        setVideoMaxNum(1);
        m_type = 2;
        m_selectTogether = true;
    } else if (v == 2) {
        setVideoMaxNum(0);
        // Has to follow setVideoMaxNum(0), which has just set the photo limit to the full total,
        // 10 by default.
        m_photoMaxNum = 1;
        m_type = 0;
    }
}

void QVPhotoPickerConfig::setMaxNum(qint64 v)
{
    m_maxNum = v;
    m_photoMaxNum = m_maxNum - m_videoMaxNum;
}

void QVPhotoPickerConfig::setVideoMaxNum(qint64 v)
{
    m_videoMaxNum = v;
    m_photoMaxNum = m_maxNum - m_videoMaxNum;
}

void QVPhotoPickerConfig::setClarityScale(double v)
{
    // Zero, negative and NaN values fall back to the screen's rule.
    m_clarityScale = v > 0 ? v : screenClarityScale();
}
