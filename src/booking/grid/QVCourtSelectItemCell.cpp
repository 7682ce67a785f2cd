/*
 * Draws one slot of the booking grid as a coloured tile with a price, team text or picture in the
 * middle and a small type icon in the top right corner. configItemCell derives all of this from
 * the slot's status and selected flag, and layoutSubviews places the three child views. Cells are
 * reused, so each configuration sets colours, text and visibility afresh and leaves nothing of the
 * previous slot behind.
 */
#include "booking/grid/QVCourtSelectItemCell.h"

#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

namespace {
constexpr double kIconSide = 12;
constexpr double kPictureSide = 16;
const QColor &soldColor()
{
    // Parsed on first use and then shared by all cells.
    static const QColor color = RZAdd::colorWithHexString(QStringLiteral("#ECECEC"));
    return color;
}
} // namespace

QVCourtSelectItemCell::QVCourtSelectItemCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    setCornerRadius(2);
    setBorderWidth(0.5);
    // Children stay inside; no mask, which would slow every repaint of the grid.
    auto *title = new platform::Label(contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    // Zero lifts the line limit, which the two-line team text needs.
    title->setNumberOfLines(0);
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignCenter);
    m_titleLabel = title;
    auto *icon = new platform::ImageView(contentView());
    icon->setObjectName(QStringLiteral("typeIconView"));
    m_typeIconView = icon;
    auto *picture = new platform::ImageView(contentView());
    picture->setObjectName(QStringLiteral("placeholderImageView"));
    m_placeholderImageView = picture;
}

void QVCourtSelectItemCell::configItemCell(const std::shared_ptr<QVCourtSelectItem> &item)
{
    // A null item counts as status 0 and not chosen, so the item is read further down only for
    // statuses that came from a real one.
    const uint state = item ? item->status() : 0;
    const bool chosen = item && item->isSelected();
    const bool open = state == QVCourtSlotStateBookable || state == QVCourtSlotStateTransfer ||
                      state == QVCourtSlotStateTeam;
    QColor color;
    QString title;
    QString icon;
    QString picture;
    // A slot that is not open looks the same whether or not its selected flag is set.
    if (!open) {
        color = soldColor();
        picture = QStringLiteral("icon_reserveCourt_placeholder");
    } else {
        // Being chosen changes the fill and puts the selected picture in place of the text. The
        // type icon is set separately, so a chosen transfer or team slot still shows it.
        color = chosen ? Theme::textDarkGreenColor() : Theme::textGreenColor();
        if (chosen)
            picture = QStringLiteral("icon_reserveCourt_court_selected");
        else if (state == QVCourtSlotStateTeam)
            title = item->teamInfo() + QLatin1Char('\n') + item->teamPriceText();
        else
            title = QStringLiteral("¥") + item->price();
        if (state == QVCourtSlotStateTransfer)
            icon = QStringLiteral("icon_court_type_transfer");
        else if (state == QVCourtSlotStateTeam)
            icon = QStringLiteral("icon_court_type_team");
    }
    setBackgroundColor(color);
    // The border takes the fill colour, so it does not show as a separate line.
    setBorderColor(color);
    // The font is looked up once per size: a reload configures every slot in view again.
    const double size = m_config ? m_config->font() : 10;
    // The size changes when sizeGrid fits the cells to another number of rows; without a config it
    // is 10. If the custom font is not available, the system font of that size is used.
    if (size != m_fontSize) {
        m_fontSize = size;
        m_titleLabel->setFont(CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size)));
    }
    m_titleLabel->setText(title);
    // Empty strings hide their views. The image views keep their last image, but it is out of
    // sight until a new name is set.
    m_titleLabel->setHidden(title.isEmpty());
    m_typeIconView->setHidden(icon.isEmpty());
    if (!icon.isEmpty())
        m_typeIconView->setImageNamed(icon);
    m_placeholderImageView->setHidden(picture.isEmpty());
    if (!picture.isEmpty())
        m_placeholderImageView->setImageNamed(picture);
}

// Positions depend on the cell's size alone. In a 59 × 27 cell the type icon starts at x = 47, y =
// 0, and the picture at x = 21.5, y = 5.5.
void QVCourtSelectItemCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    const QRect r = contentView()->rect();
    m_titleLabel->setGeometry(r);
    m_typeIconView->setFrame(r.width() - kIconSide, 0, kIconSide, kIconSide);
    m_placeholderImageView->setFrame((r.width() - kPictureSide) / 2, (r.height() - kPictureSide) / 2,
                                     kPictureSide, kPictureSide);
}
