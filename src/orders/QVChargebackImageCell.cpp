#include "orders/QVChargebackImageCell.h"

#include "platform/Screen.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

#include <QImageReader>
#include <cmath>

namespace {
const QString kAddImage = QStringLiteral("icon_add_pictures_normal");

QPixmap pictureFromFile(const QString &path, double side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decoded near the tile's pixel size, not at the camera's.
    const QSize full = reader.size();
    const double px = side * platform::Screen::scale();
    if (full.isValid() && full.width() > px && full.height() > px)
        reader.setScaledSize(full.scaled(QSize(int(px), int(px)), Qt::KeepAspectRatioByExpanding));
    return QPixmap::fromImage(reader.read());
}
} // namespace

double QVChargebackImageCell::tileSide()
{
    return (platform::Screen::width() - 46) / 3 - 1;
}

QVChargebackImageCell::QVChargebackImageCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
}

void QVChargebackImageCell::configImageCell(const QList<std::shared_ptr<QVChargebackImageItem>> &list)
{
    m_list = list;
    while (m_tiles.size() > m_list.size()) {
        if (platform::ImageView *t = m_tiles.takeLast())
            t->deleteLater();
    }
    while (m_tiles.size() < m_list.size()) {
        auto *tile = new platform::ImageView(contentView());
        tile->setContentMode(platform::ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setUserInteractionEnabled(true);
        const int index = int(m_tiles.size());
        new platform::TapGestureRecognizer(tile, [this, index](platform::GestureRecognizer *) {
            if (index < m_list.size() && didClickImageItemCellBlock)
                didClickImageItemCellBlock(m_list[index]);
        });
        tile->show();
        m_tiles << tile;
    }
    for (int i = 0; i < m_list.size(); ++i) {
        platform::ImageView *tile = m_tiles[i];
        const auto &item = m_list[i];
        tile->setObjectName(QStringLiteral("imageTile_%1").arg(i));
        if (!item || item->isDefalut())
            tile->setImageNamed(kAddImage);
        else
            tile->setImage(pictureFromFile(item->filepath(), tileSide()));
    }
    layoutSubviews();
}

QList<platform::ImageView *> QVChargebackImageCell::tiles() const
{
    QList<platform::ImageView *> out;
    for (const auto &t : m_tiles)
        if (t)
            out << t;
    return out;
}

double QVChargebackImageCell::fittingHeight(double)
{
    const int lines = std::max(1, int((m_list.size() + kPerLine - 1) / kPerLine));
    return 2 * kVerticalInset + lines * tileSide() + (lines - 1) * kSpacing;
}

void QVChargebackImageCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double side = tileSide();
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (!m_tiles[i])
            continue;
        const int line = i / kPerLine, column = i % kPerLine;
        m_tiles[i]->setGeometry(int(std::round(kSideInset + column * (side + kSpacing))),
                                int(std::round(kVerticalInset + line * (side + kSpacing))), int(side),
                                int(side));
    }
}
