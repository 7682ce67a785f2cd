#include "home/QVHomePagePreBeginCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

QVHomePagePreBeginCell::QVHomePagePreBeginCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(reuseIdentifier, parent)
{
    m_title = new platform::Label(contentView());
    m_title->setFont(platform::Font::boldSystemFont(15));
    m_title->setTextColor(Theme::textBlackColor());
    m_detail = new platform::Label(contentView());
    m_detail->setFont(platform::Font::systemFont(12));
    m_detail->setTextColor(Theme::textLightGrayColor());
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
    m_detail->setGeometry(16, 36, width() - 32, 16);
}

void QVHomePagePreBeginCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    timeCountFinishBlock = {};
    setInfo(QString(), QString());
}
