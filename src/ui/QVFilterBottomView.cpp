/*
 * Builds a reset and a confirm button side by side with a thin line along the top, and hands each
 * button the action it is given. initBottomViewWithTarget makes the children at the bar's current
 * size; refreshViewLayoutWithFrame moves the bar and places them again with the same split.
 */
#include "ui/QVFilterBottomView.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"

QVFilterBottomView::QVFilterBottomView(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("QVFilterBottomView"));
}

// Call it once, and after the bar has its frame, or follow it with refreshViewLayoutWithFrame: the
// widths are taken from the size at this moment. At 375 wide, each button is given 187.5.
void QVFilterBottomView::initBottomViewWithTarget(std::function<void()> resetAction,
                                                  std::function<void()> confirmAction)
{
    setBackgroundColor(Qt::white);
    const double w = width(), h = height();
    m_resetButton = new platform::Button(this);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setTitle(QStringLiteral("重置"));
    m_resetButton->setTitleFont(platform::Font::systemFont(16));
    m_resetButton->setTitleColor(Theme::textBlackColor());
    m_resetButton->setTitleColor(Theme::textDarkGrayColor(), platform::ControlState::Highlighted);
    m_resetButton->setClickedHandler(std::move(resetAction));
    m_resetButton->setFrame(0, 0, w / 2, h);

    m_confirmButton = new QVGradientButton(this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setTitle(QStringLiteral("确定"));
    m_confirmButton->setTitleFont(platform::Font::systemFont(16));
    m_confirmButton->setClickedHandler(std::move(confirmAction));
    m_confirmButton->setFrame(w / 2, 0, w / 2, h);

    m_lineView = new platform::View(this);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setBackgroundColor(Theme::tableViewSeparatorColor());
    m_lineView->setFrame(0, 0, w, 0.5);
}

void QVFilterBottomView::refreshViewLayoutWithFrame(const QRectF &frame)
{
    setFrame(frame);
    const double w = frame.width(), h = frame.height();
    // The children are null until initBottomViewWithTarget has run, so an earlier call just sets
    // the frame.
    if (m_resetButton)
        m_resetButton->setFrame(0, 0, w / 2, h);
    if (m_confirmButton)
        m_confirmButton->setFrame(w / 2, 0, w / 2, h);
    if (m_lineView)
        m_lineView->setFrame(0, 0, w, 0.5);
}
