/*
 * Shows a place as a name over an address, with a mark at the right when it is selected. One
 * configList() takes a nearby place and sets plain text; the other takes a keyword tip and colours
 * the part that matches the key. Both end in layoutSubviews(), which uses m_rightInset for the
 * width of the two labels.
 */
#include "venues/picker/QVLocationSearchCell.h"

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

namespace {

// The text with the first occurrence of the key in the highlight colour.
platform::AttributedString highlighted(const QString &text, const QString &key, const QFont &font,
                                       const QColor &color)
{
    platform::AttributedString s;
    // An empty key has to be ruled out first, since indexOf() finds it at 0. The search is
    // case-sensitive.
    const int at = key.isEmpty() ? -1 : int(text.indexOf(key));
    if (at < 0)
        return s.append(text, {font, color});
    // For "北京大学" and the key "大学", at is 2: "北京" stays plain, "大学" is coloured and the last run is
    // empty.
    s.append(text.left(at), {font, color});
    s.append(text.mid(at, key.size()), {font, Theme::textYellowColor()});
    s.append(text.mid(at + key.size()), {font, color});
    return s;
}

} // namespace

QVLocationSearchCell::QVLocationSearchCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("QVLocationSearchCell"));
    setBackgroundColor(Qt::white);
    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(platform::Font::systemFont(16));
    m_nameLabel->setTextColor(Theme::textBlackColor());
    m_subNameLabel = new platform::Label(contentView());
    m_subNameLabel->setObjectName(QStringLiteral("subNameLabel"));
    m_subNameLabel->setFont(platform::Font::systemFont(13));
    m_subNameLabel->setTextColor(Theme::textLightGrayColor());
    m_subNameLabel->setNumberOfLines(0);
    m_statusView = new platform::ImageView(QStringLiteral("icon_location_list_selected"), contentView());
    m_statusView->setObjectName(QStringLiteral("statusView"));
    m_statusView->setHidden(true);
}

void QVLocationSearchCell::configList(const PlacePOI &poi, bool isSelected)
{
    m_statusView->setHidden(!isSelected);
    m_nameLabel->setText(poi.name);
    m_subNameLabel->setText(poi.address);
    layoutSubviews();
}

void QVLocationSearchCell::configList(const PlaceTip &tip, const QString &searchKey, bool isSelected)
{
    m_statusView->setHidden(!isSelected);
    // Tips use more of the width: in a row 375 wide the labels get 343, against 299 with the
    // initial inset of 60.
    m_rightInset = 16;
    m_nameLabel->setAttributedText(
        highlighted(tip.name, searchKey, platform::Font::systemFont(16), Theme::textBlackColor()));
    m_subNameLabel->setAttributedText(
        highlighted(tip.address, searchKey, platform::Font::systemFont(13), Theme::textLightGrayColor()));
    // Called directly, because the inset can change while the row keeps its size.
    layoutSubviews();
}

void QVLocationSearchCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width(), h = contentView()->height();
    m_nameLabel->setGeometry(16, 10, std::max(0, int(w - 16 - m_rightInset)), 20);
    // The address gets the height left below the name, 22 in a row of 64, and at least 14 in a
    // lower one.
    m_subNameLabel->setGeometry(16, 32, std::max(0, int(w - 16 - m_rightInset)), std::max(14, h - 32 - 10));
    m_statusView->setGeometry(w - 16 - 15, (h - 11) / 2, 15, 11);
}
