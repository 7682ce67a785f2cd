/*
 * Builds a white bar with a back button and a search pill, and forwards their clicks to two
 * callbacks. The pill only looks like a search field: it is a button with an icon and a text laid
 * over it. Positions come from layoutSubviews(), measured from the bottom edge.
 */
#include "venues/list/QVHomePageStadiumTopView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"

QVHomePageStadiumTopView::QVHomePageStadiumTopView(QWidget *parent) : platform::View(parent)
{
    setObjectName(QStringLiteral("navView"));
    setBackgroundColor(Qt::white);

    m_backBtn = new platform::Button(this);
    m_backBtn->setObjectName(QStringLiteral("backBtn"));
    m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_normal"));
    m_backBtn->setImageNamed(QStringLiteral("icon_nav_back_high"), platform::ControlState::Highlighted);
    // The callback is looked up at the click, so it can be set or changed after construction, and
    // an empty one does nothing.
    m_backBtn->setClickedHandler([this] {
        if (clickBackBtnBlock)
            clickBackBtnBlock();
    });

    m_searchBtn = new platform::Button(this);
    m_searchBtn->setObjectName(QStringLiteral("searchBtn"));
    m_searchBtn->setBackgroundColor(Theme::commonBackgroundColor());
    // Half of the pill's height of 32, which makes its ends round.
    m_searchBtn->setCornerRadius(16);
    m_searchBtn->setClipsToBounds(true);
    m_searchBtn->setClickedHandler([this] {
        if (clickSearchBtnBlock)
            clickSearchBtnBlock();
    });
    auto *icon = new platform::ImageView(QStringLiteral("icon_common_search"), m_searchBtn);
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setGeometry(15, 8, 15, 15);
    // Icon and text let touches through, so a tap on either still presses the button beneath.
    icon->setUserInteractionEnabled(false);
    auto *label = new platform::Label(QStringLiteral("搜索场馆"), m_searchBtn);
    label->setObjectName(QStringLiteral("searchLabel"));
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(Theme::textBlackColor());
    label->setGeometry(35, 6, 120, 20);
    label->setUserInteractionEnabled(false);
}

void QVHomePageStadiumTopView::layoutSubviews()
{
    // Measured from the bottom, so extra height goes above the buttons. In a bar 64 high, back
    // starts at 20 and the pill at 28.
    m_backBtn->setGeometry(0, height() - 44, 40, 44);
    m_searchBtn->setGeometry(40, height() - 4 - 32, width() - 10 - 40, 32);
}
