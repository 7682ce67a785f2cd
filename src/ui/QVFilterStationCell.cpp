/*
 * Builds and fills a station row: the constructor creates the label and the icon, configStation
 * sets their content for one item, and layoutSubviews places them from the current content size.
 */
#include "ui/QVFilterStationCell.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

QVFilterStationCell::QVFilterStationCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVFilterStationCell"));
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::systemFont(13));
    m_statusView = new platform::ImageView(contentView());
    m_statusView->setObjectName(QStringLiteral("statusView"));
}

void QVFilterStationCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width(), h = contentView()->height();
    // With a content view 200 wide and 44 high, the icon sits at x 170, y 14.5, and the label runs
    // from 20 to 165, 5 short of the icon. Below a width of 55 the label's width stays 0.
    m_statusView->setFrame(w - 15 - 15, (h - 15) / 2.0, 15, 15);
    m_titleLabel->setFrame(20, 0, std::max(0.0, w - 30 - 5 - 20), h);
}

void QVFilterStationCell::configStation(const std::shared_ptr<QVMapSubwayStationItem> &item)
{
    // A null item leaves the row as it was, including what an earlier item put there.
    if (!item)
        return;
    m_titleLabel->setText(item->station());
    if (item->selected()) {
        m_titleLabel->setTextColor(Theme::textRedColor());
        m_titleLabel->setFont(platform::Font::boldSystemFont(13));
        setBackgroundColor(Qt::white);
        m_statusView->setImageNamed(QStringLiteral("icon_filter_station_selected"));
    } else {
        // Every property set for a chosen station is set back here, since a reused row may have
        // shown one.
        m_titleLabel->setTextColor(Theme::textBlackColor());
        m_titleLabel->setFont(platform::Font::systemFont(13));
        setBackgroundColor(Qt::transparent);
        m_statusView->setImageNamed(QStringLiteral("icon_filter_station_normal"));
    }
    m_statusView->setHidden(item->station() == QStringLiteral("不限"));
}
