/*
 * Builds the check-mark row and fills it from several kinds of item. Each config method picks the
 * item's text and its selected flag and passes them to show, which is the one place that changes
 * the row's look. A null item changes nothing, so a reused row then keeps its earlier content.
 */
#include "ui/QVFilterTitleCell.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

QVFilterTitleCell::QVFilterTitleCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVFilterTitleCell"));
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    m_statusView = new platform::ImageView(QStringLiteral("icon_commom_list_selected"), contentView());
    m_statusView->setObjectName(QStringLiteral("statusView"));
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(13));
    m_titleLabel->setTextColor(Theme::textBlackColor());
}

void QVFilterTitleCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double h = contentView()->height();
    m_statusView->setFrame(18, (h - 10) / 2.0, 13, 10);
    // The text starts at 35 whether or not the mark is visible, so chosen and other rows line up.
    // In a content view 200 wide it is 160 wide and ends 5 before the right edge.
    const double left = 18 + 13 + 4;
    m_titleLabel->setFrame(left, 0, std::max(0.0, contentView()->width() - left - 5), h);
}

// The mark's picture is loaded once in the constructor; here it is just shown or hidden. Both
// branches set the font and the mark, because a reused row may come from the opposite state.
void QVFilterTitleCell::show(const QString &text, bool chosen)
{
    m_titleLabel->setText(text);
    if (chosen) {
        m_titleLabel->setFont(platform::Font::boldSystemFont(13));
        m_statusView->setHidden(false);
    } else {
        m_titleLabel->setFont(platform::Font::systemFont(13));
        m_statusView->setHidden(true);
        setBackgroundColor(Qt::transparent);
    }
}

void QVFilterTitleCell::configAreaList(const std::shared_ptr<QVMapMenuListItem> &item)
{
    if (item)
        show(item->title(), item->selected());
}

void QVFilterTitleCell::configRegion(const std::shared_ptr<QVMapRegionItem> &item)
{
    if (item)
        show(item->name(), item->selected());
}

void QVFilterTitleCell::configSubway(const std::shared_ptr<QVMapSubwayItem> &item)
{
    if (item)
        show(item->metroName(), item->selected());
}

void QVFilterTitleCell::configNearby(const std::shared_ptr<QVMapNearbyItem> &item)
{
    if (item)
        show(item->name(), item->selected());
}

void QVFilterTitleCell::configSortType(const std::shared_ptr<QVMapMenuSortEntry> &item)
{
    if (item)
        show(item->sortTitle(), item->selected());
}

void QVFilterTitleCell::configBallType(const std::shared_ptr<QVMapMenuBallEntry> &item)
{
    if (item)
        show(item->ballName(), item->selected());
}
