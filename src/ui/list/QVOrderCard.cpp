/*
 * Supplies the shared building blocks of order cards, together with the font, clock and countdown
 * helpers they use. The builders set the look but no frame, and give each widget a Qt parent that
 * owns it, so the caller only has to fill and place them. Action buttons are not recorded
 * anywhere: they are found again as direct children of their parent, both for listing and for
 * removal.
 */
#include "ui/list/QVOrderCard.h"

#include "platform/Clock.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

#include <algorithm>
#include <cmath>

namespace QVOrderCard {

// Falls back to the system font at the same size when the custom one is not available.
QFont brandFont(double size)
{
    return CustomFont::kvRegularOfSize(size).value_or(platform::Font::systemFont(size));
}

qint64 nowWhole()
{
    // Rounds down, so 1700.9 counts as 1700 until 1701 is reached.
    return qint64(std::floor(platform::Clock::now()));
}

// The cell and its content view turn transparent so that the returned view alone paints the white
// card.
platform::View *setUpCard(platform::TableViewCell *cell)
{
    cell->setBackgroundColor(Qt::transparent);
    cell->contentView()->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setSeparatorHidden(true);

    auto *bg = new platform::View(cell->contentView());
    bg->setObjectName(QStringLiteral("bgView"));
    bg->setBackgroundColor(Qt::white);
    bg->setCornerRadius(10);
    bg->setClipsToBounds(true);
    return bg;
}

SitePill makeSitePill(platform::View *parent)
{
    SitePill pill;
    pill.container = new platform::ImageView(QStringLiteral("icon_common_num_bg"), parent);
    pill.container->setObjectName(QStringLiteral("siteContainerView"));
    pill.container->setContentMode(platform::ContentMode::ScaleToFill);
    // A child of the image, so it moves, hides and is deleted with it; text, font and colour are
    // left to the caller.
    pill.label = new platform::Label(pill.container);
    pill.label->setObjectName(QStringLiteral("siteLabel"));
    return pill;
}

platform::Label *makeDateLabel(platform::View *parent)
{
    auto *date = new platform::Label(parent);
    date->setObjectName(QStringLiteral("dateLabel"));
    date->setFont(platform::Font::boldSystemFont(15));
    return date;
}

platform::Label *makeAddressLabel(platform::View *parent)
{
    auto *address = new platform::Label(parent);
    address->setObjectName(QStringLiteral("addressLabel"));
    address->setFont(platform::Font::systemFont(13));
    address->setTextColor(Theme::textLightGrayColor());
    return address;
}

CodesBox makeCodesBox(platform::View *parent)
{
    CodesBox box;
    box.container = new platform::View(parent);
    box.container->setObjectName(QStringLiteral("numberContainerView"));
    box.container->setCornerRadius(12);
    box.container->setClipsToBounds(true);
    box.label = new platform::Label(box.container);
    box.label->setObjectName(QStringLiteral("numberLabel"));
    box.label->setFont(brandFont(16));
    return box;
}

platform::Label *makeStatusLabel(platform::View *parent)
{
    auto *status = new platform::Label(parent);
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setFont(platform::Font::systemFont(13));
    status->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return status;
}

platform::Button *makeActionButton(platform::View *parent, const QString &title,
                                   std::function<void()> onClick)
{
    auto *btn = new platform::Button(parent);
    btn->setTitle(title);
    btn->setTitleColor(Theme::textBlackColor());
    btn->setTitleFont(platform::Font::systemFont(12));
    btn->setBorderWidth(0.5);
    btn->setBorderColor(Theme::tableViewSeparatorColor());
    btn->setCornerRadius(13);
    btn->setClipsToBounds(true);
    btn->setClickedHandler(std::move(onClick));
    // Qt does not show a child by itself when its parent is already on screen.
    btn->show();
    return btn;
}

QList<platform::Button *> actionButtons(const platform::View *parent)
{
    QList<platform::Button *> list = parent->findChildren<platform::Button *>(Qt::FindDirectChildrenOnly);
    // findChildren does not order by position. Buttons at x 200, 20 and 110 come back as 20, 110
    // and 200; while they share one x, before layout, their order is unspecified.
    std::sort(list.begin(), list.end(),
              [](platform::Button *a, platform::Button *b) { return a->x() < b->x(); });
    return list;
}

void removeActionButtons(platform::View *parent)
{
    // Deletes every direct child of this button type, whoever made it, and at once, so it must not
    // run from the click handler of one of them.
    for (platform::Button *b : parent->findChildren<platform::Button *>(Qt::FindDirectChildrenOnly))
        delete b;
}

// Expects s to be zero or more. 3599 gives 59:59, 3600 gives 01:00:00 and 3725 gives 01:02:05;
// hours are not capped, so 360000 gives 100:00:00.
QString countdownText(qint64 s)
{
    auto two = [](qint64 v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
    const qint64 h = s / 3600, m = (s % 3600) / 60, x = s % 60;
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(two(m), two(x));
    return QStringLiteral("%1:%2:%3").arg(two(h), two(m), two(x));
}

} // namespace QVOrderCard
