/*
 * Creates photo items from a library asset or a camera picture and works out their sizes and times
 * when first asked. Results are kept in mutable members, where a zero side or a null string means
 * "not known yet". endImageSize() and previewViewSize() both build on imageSize(). Changing a
 * source such as the asset or row count does not clear a kept result; storing a zero size does.
 */
#include "model/QVPhotoItem.h"

#include "model/QVPhotoPickerHelper.h"
#include "platform/Screen.h"
#include "platform/photos/ImageManager.h"

#include <QBuffer>
#include <cmath>

QVPhotoItem::QVPhotoItem(const platform::photos::AssetPtr &asset) : m_asset(asset) {}

// Both conditions must hold, so whoever ends a download has to clear the flag or the id; otherwise
// a finished request is cancelled here.
QVPhotoItem::~QVPhotoItem()
{
    if (m_iCloudDownloading && m_iCloudRequestID != 0)
        platform::photos::ImageManager::defaultManager().cancelImageRequest(m_iCloudRequestID);
}

std::shared_ptr<QVPhotoItem> QVPhotoItem::photoModelWithPHAsset(const platform::photos::AssetPtr &asset)
{
    return std::make_shared<QVPhotoItem>(asset);
}

std::shared_ptr<QVPhotoItem> QVPhotoItem::photoModelWithImage(const QImage &image)
{
    auto item = std::make_shared<QVPhotoItem>();
    item->m_type = kTypeNetwork;
    item->m_subType = 0;
    // Our pictures are always upright: QImage carries no orientation of its own.
    item->m_thumbPhoto = image;
    item->m_previewPhoto = image;
    item->m_imageSize = QSizeF(image.size());
    // Encoded in memory first, so that the same bytes give both the saved file and m_filesize.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    item->m_filename = QVPhotoPickerHelper::createHashName(QStringLiteral("camero.PNG"));
    // The path is empty if the file could not be written.
    item->m_filepath = QVPhotoPickerHelper::saveImageData(png, item->m_filename);
    item->m_filesize = png.size();
    return item;
}

QSizeF QVPhotoItem::imageSize() const
{
    if (m_imageSize.width() != 0 && m_imageSize.height() != 0)
        return m_imageSize;
    // An item without asset or thumbnail yields 0 x 0, which counts as unknown, so a thumbnail set
    // later is still picked up.
    if (m_asset)
        m_imageSize = (m_asset->pixelWidth != 0 && m_asset->pixelHeight != 0)
                          ? QSizeF(m_asset->pixelWidth, m_asset->pixelHeight)
                          : QSizeF(200, 200);
    else
        m_imageSize = QSizeF(m_thumbPhoto.size());
    return m_imageSize;
}

QString QVPhotoItem::videoTime() const
{
    if (m_videoTime.isNull()) {
        const double d = m_asset ? m_asset->duration : 0;
        // Formatting rounds to whole seconds: 59.6 becomes 60 and shows as "1:00". Without an
        // asset the text is "00:00", even if m_videoDuration is set.
        const qint64 s = QString::asprintf("%0.0f", d).toLongLong();
        m_videoTime = QVPhotoPickerHelper::getVideoTimeFromDurationSecond(s);
    }
    return m_videoTime;
}

double QVPhotoItem::videoDuration() const
{
    // The negated test also treats NaN as unknown.
    if (!(m_videoDuration > 0) && m_asset)
        m_videoDuration = m_asset->duration;
    return m_videoDuration;
}

QSizeF QVPhotoItem::requestSize() const
{
    if (m_requestSize.width() == 0 || m_requestSize.height() == 0) {
        // Avoids dividing by zero; nothing is kept, so the size can still be worked out once a row
        // count is set.
        if (m_rowCount <= 0)
            return m_requestSize;
        // With a width of 405 and 4 per row the side is (405 - 5) / 4 = 100, and a clarityScale of
        // 1.5 makes it 150.
        const double side = (platform::Screen::width() - double(m_rowCount) - 1) / double(m_rowCount);
        m_requestSize = QSizeF(side * m_clarityScale, side * m_clarityScale);
    }
    return m_requestSize;
}

QSizeF QVPhotoItem::endImageSize() const
{
    if (m_endImageSize.width() == 0 || m_endImageSize.height() == 0) {
        const QSizeF screen = platform::Screen::size();
        const QSizeF mode = screen * platform::Screen::scale();
        const double limit = mode == QSizeF(1125, 2436) ? screen.height() - 88 : screen.height() - 64;
        const QSizeF img = imageSize();
        // The result here is an invalid QSizeF (-1 x -1), not 0 x 0, and it is not kept.
        if (img.width() <= 0 || img.height() <= 0)
            return {};
        double w = screen.width(), h = screen.width() / img.width() * img.height();
        // Fits the width first, then the height. On a 375 x 667 screen with limit 603, a 1000 x
        // 2000 picture would be 750 high, so it becomes 301.5 x 603.
        if (h > limit) {
            h = limit;
            w = img.width() * limit / img.height();
        }
        m_endImageSize = QSizeF(w, h);
    }
    return m_endImageSize;
}

QSizeF QVPhotoItem::previewViewSize() const
{
    if (m_previewViewSize.width() == 0 || m_previewViewSize.height() == 0) {
        const QSizeF screen = platform::Screen::size();
        const QSizeF img = imageSize();
        if (img.width() <= 0 || img.height() <= 0)
            return {};
        double h = img.height() * screen.width() / img.width();
        // Only the height is cut, the width stays the screen's. On a 375 x 667 screen, 1000 x 1800
        // keeps its height of 675, while 1000 x 2000 drops from 750 to 667.
        if (h > screen.height() + 20)
            h = screen.height();
        m_previewViewSize = QSizeF(screen.width(), h);
    }
    return m_previewViewSize;
}
