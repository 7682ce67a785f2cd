/*
 * Builds a table cell for typing a longer text and passes edits on to whoever set the callback.
 * The constructor creates the title, the frame and the text view and hooks the text view's change
 * event to textChanged. The cell's height is a sum of constants, and layoutSubviews places the
 * views from the same constants, so the two have to change together.
 */
#include "orders/QVComplainInputCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Window.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"

namespace {
constexpr double kTitleTop = 32;
constexpr double kTitleLeft = 20;
constexpr double kTitleHeight = 23;
constexpr double kFrameGap = 16;
constexpr double kFrameSide = 15;
constexpr double kFrameHeight = 106;
constexpr double kFrameBottom = 10;
constexpr double kTextInset = 10;
} // namespace

QVComplainInputCell::QVComplainInputCell(QWidget *parent) : platform::TableViewCell(kReuseIdentifier, parent)
{
    setObjectName(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label(QStringLiteral("输入投诉原因"), contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(platform::Font::boldSystemFont(19));
    m_titleLabel->setTextColor(Theme::textBlackColor());
    m_frameView = new platform::View(contentView());
    m_frameView->setObjectName(QStringLiteral("inputFrameView"));
    m_frameView->setBorderWidth(0.5);
    m_frameView->setBorderColor(Theme::tableViewSeparatorColor());
    m_frameView->setCornerRadius(10);
    m_frameView->setClipsToBounds(true);
    m_textView = new platform::TextView(m_frameView);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setPlaceholder(QStringLiteral("输入备注内容"));
    m_textView->setPlaceholderColor(Theme::textLightGrayColor());
    m_textView->setFont(platform::Font::systemFont(17));
    m_textView->setTextColor(Theme::textBlackColor());
    m_textView->setMaxLength(kMaxLength);
    m_textView->textChanged = [this](platform::TextView *) { textChanged(); };
}

// Runs on a change of the text and hands over the whole current text, not the difference. The
// callback comes before the length check, so the owner has the text even when the limit message
// appears.
void QVComplainInputCell::textChanged()
{
    const QString text = m_textView->text();
    if (didInputCellTextChangedBlock)
        didInputCellTextChangedBlock(text);
    // The text view is given the same kMaxLength, so the test includes equality: the message comes
    // up at exactly 2000 characters, where "greater than" would wait for a length the view is set
    // to refuse. Without a key window there is nowhere to show it and it is skipped.
    if (text.size() >= kMaxLength)
        if (platform::Window *w = platform::Window::keyWindow())
            QVHUD::qv_showError(w, QStringLiteral("已达到最大输入长度"), 1.0);
}

// The width is ignored because the text view has a fixed height: 32 + 23 + 16 + 106 + 10 = 187.
double QVComplainInputCell::fittingHeight(double)
{
    return kTitleTop + kTitleHeight + kFrameGap + kFrameHeight + kFrameBottom;
}

void QVComplainInputCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    m_titleLabel->setGeometry(int(kTitleLeft), int(kTitleTop), int(w - 2 * kTitleLeft), int(kTitleHeight));
    m_frameView->setGeometry(int(kFrameSide), int(kTitleTop + kTitleHeight + kFrameGap),
                             int(w - 2 * kFrameSide), int(kFrameHeight));
    // Placed in the frame's coordinates and after the frame has its new width, which this line
    // reads. The height is 106 - 2 * 10 = 86.
    m_textView->setGeometry(int(kTextInset), int(kTextInset), int(m_frameView->width() - 2 * kTextInset),
                            int(kFrameHeight - 2 * kTextInset));
}
