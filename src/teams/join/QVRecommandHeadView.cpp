/*
 * Draws a heading made of one picture at its natural size, created once in the constructor and
 * centred again on each layout pass.
 */
#include "teams/join/QVRecommandHeadView.h"

#include "platform/ui/Image.h"
#include "ui/UIColorTheme.h"

QVRecommandHeadView::QVRecommandHeadView(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("QVRecommandHeadView"));
    setBackgroundColor(Theme::commonBackgroundColor());
    m_imageView = new platform::ImageView(this);
    m_imageView->setObjectName(QStringLiteral("recommandImageView"));
    m_imageView->setImageNamed(QStringLiteral("icon_common_recommand_head"));
}

void QVRecommandHeadView::layoutSubviews()
{
    platform::View::layoutSubviews();
    const QSizeF natural =
        platform::Image::named(QStringLiteral("icon_common_recommand_head")).deviceIndependentSize();
    // The picture's centre sits 2 below the middle: at a height of 52, a 20-high picture starts at
    // 26 + 2 - 10 = 18.
    m_imageView->setFrame((width() - natural.width()) / 2.0, height() / 2.0 + 2 - natural.height() / 2.0,
                          natural.width(), natural.height());
}
