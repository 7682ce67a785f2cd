/*
 * Shows a venue's parking terms in a rounded tag that grows with its text. configList sets the
 * text and lays the cell out; tagSize derives the tag's size from the label, and both
 * fittingHeight and layoutSubviews use it, so the measured row and the drawn tag agree.
 */
#include "venues/detail/QVStadiumInfoServiceCell.h"

#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

namespace {
// 47: the title's top at 17, its height of 18 and a gap of 12.
constexpr int kTagTop = 17 + 18 + 12;
constexpr int kInsetH = 16;
constexpr int kInsetV = 5;
} // namespace

QVStadiumInfoServiceCell::QVStadiumInfoServiceCell(QWidget *parent)
    : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVStadiumInfoServiceCell"));
    setSelectionStyle(SelectionStyle::None);
    setSeparatorHidden(true);
    setBackgroundColor(Qt::white);
    m_topLineView = new platform::ImageView(contentView());
    m_topLineView->setObjectName(QStringLiteral("topLineView"));
    m_topLineView->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_iconView = new platform::ImageView(QStringLiteral("icon_stadium_detail_service"), contentView());
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_titleLabel = new platform::Label(QStringLiteral("设施服务"), contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(14));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_tagView = new platform::View(contentView());
    m_tagView->setObjectName(QStringLiteral("tagView"));
    m_tagView->setBackgroundColor(RZAdd::colorWithHexString(QStringLiteral("#FFEFEB")));
    // Half of the least tag height, 28, so a tag with one line of text has fully round ends.
    m_tagView->setCornerRadius(14);
    m_tagView->setClipsToBounds(true);
    m_partLabel = new platform::Label(m_tagView);
    m_partLabel->setObjectName(QStringLiteral("partLabel"));
    m_partLabel->setFont(platform::Font::systemFont(12));
    m_partLabel->setTextColor(Theme::textOrangeColor());
    m_partLabel->setNumberOfLines(0);
}

QString QVStadiumInfoServiceCell::parkingText(const std::shared_ptr<QVMapStadiumItem> &item)
{
    // The free flag wins over a text the venue supplies; the paid wording is the fallback, for a
    // null item too.
    if (item && item->parkingFree() == 1)
        return QStringLiteral("免费停车");
    if (item && !item->parkingService().isEmpty())
        return item->parkingService();
    return QStringLiteral("有偿停车");
}

void QVStadiumInfoServiceCell::configList(const std::shared_ptr<QVMapStadiumItem> &item)
{
    m_partLabel->setText(parkingText(item));
    // The tag's size follows the text, so a new text needs a new layout at once.
    layoutSubviews();
}

QSize QVStadiumInfoServiceCell::tagSize(int width) const
{
    // At a width of 375 this leaves 375 - 44 - 15 - 32 = 284 for the text; the max stops a narrow
    // cell from giving a negative width.
    const int maxText = std::max(0, width - 44 - 15 - 2 * kInsetH);
    const QSize text = m_partLabel->sizeThatFits(QSize(maxText, 100000));
    // A text of 50 by 15 gives a tag of 82 by 28, as 15 + 10 is below the minimum; one 30 high
    // gives a tag 40 high.
    return QSize(std::min(text.width(), maxText) + 2 * kInsetH, std::max(28, text.height() + 2 * kInsetV));
}

double QVStadiumInfoServiceCell::fittingHeight(int width) const
{
    // With the smallest tag the row is 47 + 28 + 17 = 92 high.
    return kTagTop + tagSize(width).height() + 17;
}

void QVStadiumInfoServiceCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_topLineView->setGeometry(15, 0, w - 15, 1);
    m_iconView->setGeometry(15, 15, 21, 21);
    m_titleLabel->setGeometry(44, 17, w - 44 - 15, 18);
    const QSize tag = tagSize(w);
    m_tagView->setGeometry(44, kTagTop, tag.width(), tag.height());
    // The label is a child of the tag, so its position counts from the tag's corner.
    m_partLabel->setGeometry(kInsetH, kInsetV, tag.width() - 2 * kInsetH, tag.height() - 2 * kInsetV);
}
