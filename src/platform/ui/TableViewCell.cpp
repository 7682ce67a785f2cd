/*
 * Builds a table row from a content view, a separator, and a title, detail and image that are each
 * made when first asked for. Accessory, selection and inset setters record state, then request a
 * layout, a repaint or both. layoutSubviews places the children, while paintEvent draws the
 * selection grey and the accessory mark on the cell itself.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"

namespace platform {

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : View(parent), m_reuseIdentifier(reuseIdentifier)
{
    setBackgroundColor(palette::background);
    m_contentView = new View(this);
    m_contentView->setObjectName(QStringLiteral("cellContentView"));
    m_separator = new View(this);
    m_separator->setObjectName(QStringLiteral("cellSeparator"));
    m_separator->setBackgroundColor(palette::separator);
}

Label *TableViewCell::textLabel()
{
    // A cell that never asks for a title has no label to lay out. show() is needed because Qt
    // keeps a child added to an already visible parent hidden.
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setObjectName(QStringLiteral("cellTextLabel"));
        m_textLabel->setFont(Font::systemFont(16));
        m_textLabel->setTextColor(palette::textDark);
        m_textLabel->show();
        setNeedsLayout();
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new Label(m_contentView);
        m_detailLabel->setObjectName(QStringLiteral("cellDetailTextLabel"));
        m_detailLabel->setFont(Font::systemFont(14));
        m_detailLabel->setTextColor(palette::textMuted);
        m_detailLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailLabel->show();
        setNeedsLayout();
    }
    return m_detailLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setObjectName(QStringLiteral("cellImageView"));
        m_imageView->setContentMode(ContentMode::ScaleAspectFit);
        m_imageView->show();
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType a)
{
    m_accessory = a;
    setNeedsLayout();
    update();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    m_selected = selected;
    update();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    m_highlighted = highlighted;
    update();
}

void TableViewCell::setSeparatorHidden(bool hidden)
{
    m_separator->setHidden(hidden);
}

void TableViewCell::setSeparatorInsetLeft(double left)
{
    m_separatorLeft = left;
    setNeedsLayout();
}

void TableViewCell::setSeparatorColor(const QColor &c)
{
    m_separator->setBackgroundColor(c);
}

void TableViewCell::layoutSubviews()
{
    const int accessoryWidth = m_accessory == AccessoryType::None ? 0 : 30;
    m_contentView->setGeometry(0, 0, width() - accessoryWidth, height());
    // Runs from the inset to the cell's right edge, below the accessory too; an inset wider than
    // the cell gives width 0.
    m_separator->setGeometry(int(m_separatorLeft), height() - 1, std::max(0, width() - int(m_separatorLeft)),
                             1);
    m_separator->raise();
    int x = 15;
    if (m_imageView && !m_imageView->image().isNull()) {
        // Width and height are capped separately at the cell height less 8. In a 44 high cell a 72
        // x 20 image gets a 36 x 20 frame, and the text starts at 15 + 36 + 15 = 66.
        QSizeF s = Image::pointSize(m_imageView->image()).boundedTo(QSizeF(height() - 8, height() - 8));
        m_imageView->setFrame(QRectF(x, (height() - s.height()) / 2, s.width(), s.height()));
        x += int(s.width()) + 15;
    }
    const int right = m_contentView->width() - 15;
    int detailW = 0;
    if (m_detailLabel && !m_detailLabel->text().isEmpty()) {
        // At most half the free width, so a long detail cannot push out the title. At width 320
        // with an accessory and no image, right is 275 and x is 15: the detail gets up to 130, the
        // title 275 - 15 - 130 - 8 = 122.
        detailW = std::min(m_detailLabel->sizeThatFits(QSize()).width(), (right - x) / 2);
        m_detailLabel->setGeometry(right - detailW, 0, detailW, height());
    }
    if (m_textLabel)
        m_textLabel->setGeometry(x, 0, std::max(0, right - x - detailW - (detailW ? 8 : 0)), height());
}

void TableViewCell::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    QPainter p(this);
    // Children paint over their parent, so the grey shows only where they are transparent. It is
    // filled before the accessory mark, which would otherwise be covered.
    if ((m_highlighted || m_selected) && m_selectionStyle != SelectionStyle::None)
        p.fillRect(rect(), QColor(0xD9, 0xD9, 0xD9));
    if (m_accessory == AccessoryType::DisclosureIndicator) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xC4, 0xC4, 0xC7), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double cx = width() - 18, cy = height() / 2.0;
        p.drawPolyline(QPolygonF({QPointF(cx - 4, cy - 7), QPointF(cx + 3, cy), QPointF(cx - 4, cy + 7)}));
    } else if (m_accessory == AccessoryType::Checkmark) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x07, 0xC1, 0x60), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const double cx = width() - 20, cy = height() / 2.0;
        p.drawPolyline(QPolygonF({QPointF(cx - 6, cy), QPointF(cx - 1, cy + 5), QPointF(cx + 7, cy - 5)}));
    }
}

double TableViewCell::fittingHeight(double width)
{
    if (hasHeightForWidth())
        return heightForWidth(int(width));
    // An invalid size hint has height -1, which becomes 0 instead of a negative row height.
    return std::max(0, sizeHint().height());
}

} // namespace platform
