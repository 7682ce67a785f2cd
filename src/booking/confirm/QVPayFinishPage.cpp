/*
 * Gives a page its background, back button and bar colours, and covers it with a retry notice on
 * request. The functions keep no state of their own: page, navigation controller and actions come
 * from the caller.
 */
#include "booking/confirm/QVPayFinishPage.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "ui/QVPlaceholderView.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QPointer>

namespace QVPayFinishPage {

// onBack alone decides what the back button does; nothing here leaves the page.
void setUpPage(platform::ViewController *page, std::function<void()> onBack)
{
    page->view()->setBackgroundColor(Theme::commonBackgroundColor());
    page->setTitle(QString());
    auto *back = new platform::Button;
    back->setObjectName(QStringLiteral("navBackButton"));
    back->setImageNamed(QStringLiteral("icon_nav_back_white_normal"));
    back->setImageNamed(QStringLiteral("icon_nav_back_white_high"), platform::ControlState::Highlighted);
    back->resize(40, 44);
    back->setClickedHandler(std::move(onBack));
    page->navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(back));
}

void colorBar(platform::NavigationController *nav, bool green)
{
    // Without a navigation controller nothing is coloured.
    if (nav)
        InterfaceOrientationsConfig::configTitleColor(nav,
                                                      green ? QColor(Qt::white) : Theme::textBlackColor(),
                                                      green ? Theme::textGreenColor() : QColor(Qt::white));
}

void showRetry(platform::ViewController *page, const QString &msg, std::function<void()> retry)
{
    // The notice holds the page weakly, so retry is not run once the page has gone.
    QPointer<platform::ViewController> self(page);
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
        page->view(), QVPlaceholderTypeNoNetwork, msg, [self, retry = std::move(retry)] {
            if (!self)
                return;
            // Removed before retrying, so that a new notice from a retry that fails at once stays
            // visible.
            UIViewQVPlaceholderView::wp_removePlaceholderView(self->view());
            retry();
        });
}

} // namespace QVPayFinishPage
