/*
 * Draws the home page's booking row: a title, a detail line and, when a start lies ahead, a
 * countdown at the right. The owner sets texts and seconds separately; when the countdown ends,
 * its delegate call is passed on through timeCountFinishBlock.
 */
#include "home/QVHomePagePreBeginCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

QVHomePagePreBeginCell::QVHomePagePreBeginCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    m_title = new platform::Label(contentView());
    m_title->setObjectName(QStringLiteral("preBeginTitleLabel"));
    m_title->setFont(platform::Font::boldSystemFont(15));
    m_title->setTextColor(Theme::textBlackColor());
    m_detail = new platform::Label(contentView());
    m_detail->setObjectName(QStringLiteral("preBeginDetailLabel"));
    m_detail->setFont(platform::Font::systemFont(12));
    m_detail->setTextColor(Theme::textLightGrayColor());
}

QVCountDownView *QVHomePagePreBeginCell::countDownView()
{
    // Made on first use: a row without a booking today needs none.
    if (!m_countDownView) {
        m_countDownView = new QVCountDownView(QRectF(), contentView());
        m_countDownView->setObjectName(QStringLiteral("preBeginCountDownView"));
        m_countDownView->setDelegate(this);
        // Starts hidden, so creating the view alone does not narrow the detail line.
        m_countDownView->setHidden(true);
        layoutSubviews();
    }
    return m_countDownView;
}

void QVHomePagePreBeginCell::configCountDownTimeInterval(double seconds)
{
    // With nothing to stop, returning here avoids creating a countdown just to hide it.
    if (seconds <= 0 && !m_countDownView)
        return;
    // Visibility is set before the layout, which reads it to size the detail line.
    countDownView()->setHidden(seconds <= 0);
    layoutSubviews();
    if (seconds > 0)
        m_countDownView->configCountDownTimeInterval(seconds);
    else
        m_countDownView->stopCountDown();
}

void QVHomePagePreBeginCell::setInfo(const QString &title, const QString &detail)
{
    m_title->setText(title);
    m_detail->setText(detail);
}

void QVHomePagePreBeginCell::countDownDidFinished()
{
    if (timeCountFinishBlock)
        timeCountFinishBlock();
}

void QVHomePagePreBeginCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    m_title->setGeometry(16, 12, width() - 32, 20);
    // The detail leaves room for a countdown only when one shows.
    const bool countdown = m_countDownView && !m_countDownView->isHidden();
    // At a width of 343 the detail gets 311, or 161 beside a countdown; it then ends at 177, ten
    // short of the countdown's left edge at 187.
    m_detail->setGeometry(16, 36, width() - 32 - (countdown ? 150 : 0), 16);
    if (m_countDownView)
        m_countDownView->setGeometry(width() - 16 - 140, 34, 140, 20);
}

void QVHomePagePreBeginCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    // Dropped first, so nothing that follows can call back into the previous owner.
    timeCountFinishBlock = {};
    configCountDownTimeInterval(0);
    setInfo(QString(), QString());
}
