/*
 * Lays out an album row and fills it from an album item, asking the photo helper for the cover
 * through a callback. The row may show another album, or be gone, by the time the cover arrives,
 * so the callback checks both before it touches the image view. The destructor cancels a request
 * still on record.
 */
#include "photopicker/QVPhotoPickerAlbumListCell.h"

#include "model/QVPhotoPickerHelper.h"
#include "platform/ui/Font.h"

#include <QPointer>

QVPhotoPickerAlbumListCell::QVPhotoPickerAlbumListCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVPhotoPickerAlbumListCell"));
    m_thumbView = new platform::ImageView(contentView());
    m_thumbView->setObjectName(QStringLiteral("thumbView"));
    m_thumbView->setContentMode(platform::ContentMode::ScaleAspectFill);
    m_thumbView->setClipsToBounds(true);
    m_indicatorView =
        new platform::ImageView(QStringLiteral("icon_common_cell_indicator_gray"), contentView());
    m_indicatorView->setObjectName(QStringLiteral("indicatorView"));
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setTextColor(Qt::black);
    m_titleLabel->setFont(platform::Font::systemFont(17));
}

QVPhotoPickerAlbumListCell::~QVPhotoPickerAlbumListCell()
{
    cancelRequest();
}

void QVPhotoPickerAlbumListCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int h = contentView()->height(), w = contentView()->width();
    m_thumbView->setGeometry(16, (h - 64) / 2, 64, 64);
    m_indicatorView->setGeometry(w - 15 - 8, (h - 14) / 2, 8, 14);
    // Thumb margin, thumb and gap give 100. In a content view 320 wide the indicator sits at x =
    // 297, so the title gets 297 - 10 - 100 = 187; a very narrow row gets 0 instead of a negative
    // width.
    const int left = 16 + 64 + 20;
    m_titleLabel->setGeometry(left, (h - 30) / 2, std::max(0, m_indicatorView->x() - 10 - left), 30);
}

// The item must not be null. An album without a cover asset takes the last entry of its result,
// and the choice is stored on the item itself; an empty album is left without one.
void QVPhotoPickerAlbumListCell::configAlbumListCell(const std::shared_ptr<QVAlbumItem> &item)
{
    // Set before the request, so the comparison in the callback holds even if the picture arrives
    // during the call.
    m_item = item;
    if (!item->asset() && !item->result().isEmpty())
        item->setAsset(item->result().last());
    QPointer<QVPhotoPickerAlbumListCell> self(this);
    m_requestID = QVPhotoPickerHelper::getPhotoWithAlbum(
        item, QSizeF(128, 128), [self](const QImage &img, const std::shared_ptr<QVAlbumItem> &asked) {
            if (self && self->m_item == asked)
                self->m_thumbView->setImage(QPixmap::fromImage(img));
        });
    m_titleLabel->setText(QStringLiteral("%1(%2)").arg(item->albumName()).arg(item->result().size()));
}

void QVPhotoPickerAlbumListCell::cancelRequest()
{
    // 0 means that no request has been recorded yet.
    if (m_requestID != 0) {
        QVPhotoPickerHelper::cancelImageRequest(m_requestID);
        m_requestID = -1;
    }
}
