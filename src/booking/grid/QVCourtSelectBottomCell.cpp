/*
 * Draws one chosen court slot as a bordered chip, with the court name on a green block at the left
 * and the time beside it. The constructor builds the views once; configList and setDisableDelete
 * then change what they show and finish in layoutSubviews, which alone places them.
 * widthForPlaceName sizes a chip without a cell, so its numbers have to agree with that layout.
 */
#include "booking/grid/QVCourtSelectBottomCell.h"

#include "booking/model/QVCourtSelectItem.h"
#include "core/util/QVCalculateHelper.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIFontCustomFont.h"

namespace {
constexpr double kInset = 5;
constexpr double kLineRightAllowed = 100;
constexpr double kLineRightDisabled = 80;
constexpr double kDateRightAllowed = 25;
constexpr double kDateRightDisabled = 5;
constexpr double kCloseWidth = 30;
constexpr double kNameFontSize = 13;
} // namespace

QVCourtSelectBottomCell::QVCourtSelectBottomCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::CollectionViewCell(reuseIdentifier, parent)
{
    auto *frame = new platform::ImageView(contentView());
    frame->setObjectName(QStringLiteral("nameContainerView"));
    frame->setBackgroundColor(Qt::white);
    frame->setBorderWidth(1);
    frame->setBorderColor(Theme::textGreenColor());
    frame->setCornerRadius(6);
    frame->setClipsToBounds(true);
    m_nameContainerView = frame;

    // Created before the labels, so that as the lower sibling it stays behind the white court
    // name.
    auto *block = new platform::View(frame);
    block->setBackgroundColor(Theme::textGreenColor());
    m_nameBlock = block;

    auto *name = new platform::Label(frame);
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextColor(Qt::white);
    name->setFont(platform::Font::systemFont(kNameFontSize));
    m_nameLabel = name;

    auto *line = new platform::View(frame);
    line->setObjectName(QStringLiteral("lineView"));
    line->setBackgroundColor(Qt::white);
    line->setHidden(true);
    m_lineView = line;

    auto *date = new platform::Label(frame);
    date->setObjectName(QStringLiteral("dateLabel"));
    date->setTextColor(Theme::textDarkGrayColor());
    date->setFont(CustomFont::kvRegularOfSize(13).value_or(platform::Font::systemFont(13)));
    date->setAdjustsFontSizeToFitWidth(true);
    m_dateLabel = date;

    auto *close = new platform::Button(frame);
    close->setObjectName(QStringLiteral("closeBtn"));
    close->setImageNamed(QStringLiteral("icon_court_remind_close"));
    // m_item is read when the tap comes, so a reused cell reports the slot it was last given.
    close->setClickedHandler([this] {
        if (deleteOneCourtBlock)
            deleteOneCourtBlock(m_item);
    });
    m_closeBtn = close;
}

// Runs layoutSubviews backwards for a chip with its close button. A name 40 wide gives 40 + 1 + 10
// + 101 = 152; the layout takes off 100, 1 and two insets of 5, which leaves the label 41.
// Changing the numbers on one side only would cut names short or leave a gap.
double QVCourtSelectBottomCell::widthForPlaceName(const QString &placeName)
{
    const QSizeF text = QVCalculateHelper::calculateTextSize(
        placeName, QSizeF(platform::Screen::width() / 2, 30), float(kNameFontSize));
    return text.width() + 1 + 10 + 101;
}

void QVCourtSelectBottomCell::configList(const std::shared_ptr<QVCourtSelectItem> &item)
{
    m_item = item;
    m_nameLabel->setText(item ? item->placeName() : QString());
    m_dateLabel->setText(item ? item->showTime() : QString());
    layoutSubviews();
}

void QVCourtSelectBottomCell::setDisableDelete(bool disable)
{
    if (disable == m_disableDelete)
        return;
    m_disableDelete = disable;
    m_closeBtn->setHidden(disable);
    layoutSubviews();
}

void QVCourtSelectBottomCell::prepareForReuse()
{
    m_item.reset();
}

void QVCourtSelectBottomCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    ++m_layoutCount;
    const QRect r = contentView()->rect();
    m_nameContainerView->setGeometry(r);
    const double w = r.width(), h = r.height();
    // With deletion off, the divide and the date's right end both move 20 to the right. The date
    // keeps its 70 points (w - 95 to w - 25, or w - 75 to w - 5) and the name gains the 20.
    const double lineRight = w - (m_disableDelete ? kLineRightDisabled : kLineRightAllowed);
    const double lineX = std::max(0.0, lineRight - 1);
    const double nameW = std::max(0.0, lineX - kInset - kInset);
    m_nameLabel->setFrame(kInset, 0, nameW, h);
    m_nameBlock->setFrame(0, 0, kInset + nameW + kInset, h);
    m_lineView->setFrame(lineX, 0, 1, h);
    const double dateX = lineRight + kInset;
    const double dateRight = w - (m_disableDelete ? kDateRightDisabled : kDateRightAllowed);
    m_dateLabel->setFrame(dateX, 0, std::max(0.0, dateRight - dateX), h);
    m_closeBtn->setFrame(w - kCloseWidth, 0, kCloseWidth, h);
}
