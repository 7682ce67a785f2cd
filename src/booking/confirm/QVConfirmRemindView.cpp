/*
 * Shows a note with a leading icon beside an arrow button that switches between one line and the
 * full text. The height is measured for a given width and the layout then fills whatever height
 * the view was given, so both must compute the same label width. Folding changes the line limit
 * first and then tells the owner, who can measure again.
 */
#include "booking/confirm/QVConfirmRemindView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"

namespace {
// At a width of 375 the label gets 375 - 15 - 2 - 34 - 5 = 319. A label of the minimum height
// gives 10 + 14 + 20 = 44 in total.
constexpr double kTop = 10, kLeft = 15, kBottom = 20, kMinLabelHeight = 14;
constexpr double kBtnSize = 34, kBtnRight = 5, kLabelBtnGap = 2;
const QString kUpArrow = QStringLiteral("icon_common_fold_arrow_up");
const QString kDownArrow = QStringLiteral("icon_common_fold_arrow_down");
} // namespace

QVConfirmRemindView::QVConfirmRemindView(QWidget *parent) : platform::View(parent)
{
    auto *label = new platform::Label(this);
    label->setObjectName(QStringLiteral("infoLabel"));
    label->setTextColor(Theme::textDarkGrayColor());
    label->setFont(platform::Font::systemFont(12));
    label->setNumberOfLines(1);
    m_infoLabel = label;
    auto *btn = new platform::Button(this);
    btn->setObjectName(QStringLiteral("foldBtn"));
    btn->setImageNamed(kUpArrow);
    btn->setClickedHandler([this] { clickFoldBtn(); });
    m_foldBtn = btn;
}

void QVConfirmRemindView::configText(const QString &text)
{
    platform::AttributedString s;
    s.appendImage(platform::Image::named(QStringLiteral("icon_stadium_detail_info_refund")), QSizeF(14, 14),
                  -2);
    const platform::AttributedString::Attributes attrs{platform::Font::systemFont(12),
                                                       Theme::textDarkGrayColor()};
    s.append(QStringLiteral(" "), attrs);
    s.append(text, attrs);
    s.setLineSpacing(6);
    m_infoLabel->setAttributedText(s);
    // The fold callback is not run here, so an owner that sizes this view by heightForWidth has to
    // ask again after changing the text.
    setNeedsLayout();
}

void QVConfirmRemindView::clickFoldBtn()
{
    m_isFolded = !m_isFolded;
    // Zero lifts the line limit, so the next measurement covers the whole text.
    m_infoLabel->setNumberOfLines(m_isFolded ? 1 : 0);
    m_foldBtn->setImageNamed(m_isFolded ? kUpArrow : kDownArrow);
    setNeedsLayout();
    // Called last, so that heightForWidth already answers for the new state when the owner asks
    // from inside the callback.
    if (clickFoldBtnBlock)
        clickFoldBtnBlock();
}

double QVConfirmRemindView::heightForWidth(double width) const
{
    const double labelWidth = std::max(0.0, width - kLeft - kLabelBtnGap - kBtnSize - kBtnRight);
    // The large height keeps the measurement from being cut short, leaving the line limit to
    // decide. Truncating the width means the text is never measured wider than the layout makes
    // it.
    const double labelHeight = m_infoLabel->sizeThatFits(QSize(int(labelWidth), 10000)).height();
    return kTop + std::max(kMinLabelHeight, labelHeight) + kBottom;
}

void QVConfirmRemindView::layoutSubviews()
{
    platform::View::layoutSubviews();
    const double w = width();
    const double labelWidth = std::max(0.0, w - kLeft - kLabelBtnGap - kBtnSize - kBtnRight);
    const double labelHeight = std::max(kMinLabelHeight, height() - kTop - kBottom);
    m_infoLabel->setFrame(kLeft, kTop, labelWidth, labelHeight);
    // Centred on the label: with a label height of 14 the top is 10 + (14 - 34) / 2 = 0, so the
    // button reaches above the label's top margin.
    m_foldBtn->setFrame(w - kBtnRight - kBtnSize, kTop + (labelHeight - kBtnSize) / 2, kBtnSize, kBtnSize);
}
