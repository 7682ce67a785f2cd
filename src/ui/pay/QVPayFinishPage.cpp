/*
 * Builds and places the parts of a payment result page as free functions that keep no state. The
 * caller holds the views it gets back and passes them to layout whenever the size changes. Views
 * are made as children of the page's view, so the order of the make calls decides what lies on
 * top. The resize and retry callbacks are guarded by a pointer to the page, which lets callers
 * capture the page directly in them.
 */
#include "ui/pay/QVPayFinishPage.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationItem.h"
#include "ui/QVGradientButton.h"
#include "ui/QVPlaceholderView.h"
#include "ui/SafeArea.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"
#include "ui/UIViewQVPlaceholderView.h"

#include <QPointer>

namespace QVPayFinishPage {

void setUpPage(platform::ViewController *page, std::function<void()> onBack)
{
    page->view()->setBackgroundColor(Theme::commonBackgroundColor());
    // The title is left empty because the page has its own heading in the band.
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
    // A page outside a navigation stack has no bar to colour, so null is accepted and ignored.
    if (nav)
        InterfaceOrientationsConfig::configTitleColor(nav,
                                                      green ? QColor(Qt::white) : Theme::textBlackColor(),
                                                      green ? Theme::textGreenColor() : QColor(Qt::white));
}

namespace {
constexpr double kBandHeight = 165, kHeadingTop = 20, kHeadingHeight = 32, kListGap = 35;
constexpr double kListBottom = 54, kBtnWidth = 174, kBtnHeight = 38;
} // namespace

platform::View *makeBand(platform::ViewController *page)
{
    auto *band = new platform::View(page->view());
    band->setObjectName(QStringLiteral("bandView"));
    band->setBackgroundColor(Theme::textGreenColor());
    return band;
}

platform::TableView *makeList(platform::ViewController *page, platform::TableViewDataSource *dataSource,
                              platform::TableViewDelegate *delegate, const QString &cellId,
                              std::function<platform::TableViewCell *()> makeCell)
{
    auto *table = new platform::TableView(platform::TableView::Style::Plain, page->view());
    table->setObjectName(QStringLiteral("listTableView"));
    // Lets the green band show through behind and between the cards, which start on top of it.
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorsHidden(true);
    table->setTableFooterView(new platform::View);
    table->registerCell(cellId, std::move(makeCell));
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    return table;
}

QVGradientButton *makeHomeButton(platform::ViewController *page, std::function<void()> onTap)
{
    auto *btn = new QVGradientButton(page->view());
    btn->setObjectName(QStringLiteral("payBtn"));
    btn->setTitle(QStringLiteral("返回首页"));
    btn->setTitleFont(platform::Font::systemFont(16));
    btn->setClickedHandler(std::move(onTap));
    return btn;
}

// Places the four views, none of which may be null, within the page's current size.
void layout(platform::ViewController *page, QWidget *band, QWidget *heading, QWidget *list, QWidget *button)
{
    const double w = page->view()->width(), h = page->view()->height();
    const auto place = [](QWidget *v, double x, double y, double width, double height) {
        // As View::setFrame rounds.
        v->setGeometry(QRect(qRound(x), qRound(y), qRound(width), qRound(height)));
    };
    place(band, 0, 0, w, kBandHeight);
    place(heading, 0, kHeadingTop, w, kHeadingHeight);
    // 20 + 32 + 35 = 87, so the list begins 78 points above the band's lower edge at 165.
    const double listTop = kHeadingTop + kHeadingHeight + kListGap;
    // On a view 375 by 800 the list is 343 wide and 659 high. The limits at 0 keep a view that has
    // no size yet from producing negative sizes.
    place(list, 16, listTop, std::max(0.0, w - 32), std::max(0.0, h - kListBottom - listTop));
    const double btnBottom = SafeArea::hasHomeIndicator() ? 42 : 8;
    // Centred: at width 375 the left edge is 100.5, which place rounds to 101.
    place(button, (w - kBtnWidth) / 2, h - btnBottom - kBtnHeight, kBtnWidth, kBtnHeight);
}

void layoutOnResize(platform::ViewController *page, std::function<void()> layoutPage)
{
    // The handler belongs to the view, so the page is checked before layoutPage, which may use it,
    // is run.
    QPointer<platform::ViewController> self(page);
    page->view()->setLayoutHandler([self, layoutPage = std::move(layoutPage)](platform::View *) {
        if (self)
            layoutPage();
    });
}

void showRetry(platform::ViewController *page, const QString &msg, std::function<void()> retry)
{
    QPointer<platform::ViewController> self(page);
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
        page->view(), QVPlaceholderTypeNoNetwork, msg, [self, retry = std::move(retry)] {
            if (!self)
                return;
            // Removed before retry, so that a new failure can put up its own placeholder without
            // having it taken away again.
            UIViewQVPlaceholderView::wp_removePlaceholderView(self->view());
            retry();
        });
}

} // namespace QVPayFinishPage
