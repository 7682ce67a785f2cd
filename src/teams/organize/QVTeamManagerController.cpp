/*
 * Hosts a tab bar above a container of list pages and ties the two together. viewDidLoad builds
 * both, and the container asks initListForIndex for a page when it needs one. A selection in the
 * bar arrives at didSelectedItemAtIndex, which reloads the page unless it was only just made or
 * the view is still being built. The navigation bar's colours are switched as the screen comes and
 * goes.
 */
#include "teams/organize/QVTeamManagerController.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "teams/organize/QVTeamManagerListController.h"
#include "ui/UIColorTheme.h"
#include "ui/UINavigationControllerInterfaceOrientationsConfig.h"

#include <utility>

namespace {
constexpr int kBarHeight = 44;
}

QVTeamManagerController::QVTeamManagerController(QObject *parent) : platform::ViewController(parent) {}

void QVTeamManagerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamManagerView"));
    view()->setBackgroundColor(Theme::chatTopBackgroundColor());
    setTitle(QStringLiteral("组队管理"));
    // Set before the container exists, because numberOfListsInListContainerView answers with the
    // size of this list.
    m_titles = {QStringLiteral("全部"), QStringLiteral("我发起的"), QStringLiteral("平台指派")};

    auto *container =
        new platform::ListContainerView(platform::ListContainerView::Type::CollectionView, this, view());
    container->setObjectName(QStringLiteral("listContainerView"));
    m_listContainerView = container;

    auto *bar = new platform::CategoryTitleView(view());
    bar->setObjectName(QStringLiteral("categoryView"));
    bar->setGeometry(0, 0, int(platform::Screen::width()), kBarHeight);
    bar->setDelegate(this);
    bar->setTitles(m_titles);
    bar->setCellSpacing(28);
    bar->setTitleLabelVerticalOffset(-3);
    bar->setAverageCellSpacingEnabled(false);
    bar->setBackgroundColor(Theme::commonBackgroundColor());
    bar->setTitleColor(Theme::textBlackColor());
    bar->setTitleFont(platform::Font::systemFont(15));
    bar->setTitleSelectedColor(Theme::textGreenColor());
    bar->setTitleSelectedFont(platform::Font::boldSystemFont(16));
    bar->setTitleColorGradientEnabled(true);
    bar->setTitleLabelZoomEnabled(false);
    // Links the bar to the container's scroll view, so the container has to be created first.
    bar->setListContainer(container->scrollView());
    m_categoryView = bar;
    container->reloadData();
    // The first selection only picks the opening tab: its page loads by itself.
    m_building = true;
    bar->selectItemAtIndex(m_defalutSelectIndex);
    // From here on a selection counts as the user's and may reload its page.
    m_building = false;

    platform::CategoryIndicatorLine line;
    line.color = Theme::textGreenColor();
    line.width = 18;
    line.height = 2;
    line.verticalMargin = 10;
    bar->setIndicators({line});

    view()->setLayoutHandler([this](platform::View *v) {
        // The handler can run after either widget has gone, and the guarded pointers then read
        // null.
        if (!m_categoryView || !m_listContainerView)
            return;
        m_categoryView->setGeometry(0, 0, v->width(), kBarHeight);
        m_listContainerView->setGeometry(0, kBarHeight, v->width(), std::max(0, v->height() - kBarHeight));
    });
}

// Does nothing outside a navigation controller. On screen the bar takes the page's background
// colour, and on leaving it goes back to white.
void QVTeamManagerController::configBar(bool onScreen)
{
    auto *nav = navigationController();
    if (!nav)
        return;
    InterfaceOrientationsConfig::configTitleColor(
        nav, Theme::textBlackColor(), onScreen ? Theme::commonBackgroundColor() : QColor(Qt::white));
}

void QVTeamManagerController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    configBar(true);
}

void QVTeamManagerController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // Repeats the colours from viewWillAppear, overriding any change made during the transition.
    configBar(true);
}

void QVTeamManagerController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    configBar(false);
}

void QVTeamManagerController::didSelectedItemAtIndex(platform::CategoryTitleView *, int index)
{
    // A page the container has just made for this selection has its first page on the way.
    const bool justMade = index == std::exchange(m_justMade, -1);
    // The exchange above clears the mark on every selection, even for another index or during
    // building, so one new page suppresses at most one reload.
    if (!m_listContainerView || m_building || justMade)
        return;
    if (auto *page = dynamic_cast<QVTeamManagerListController *>(m_listContainerView->list(index)))
        page->refreshData();
}

int QVTeamManagerController::numberOfListsInListContainerView(platform::ListContainerView *)
{
    return int(m_titles.size());
}

platform::ListContainerViewListDelegate *
QVTeamManagerController::initListForIndex(platform::ListContainerView *, int index)
{
    auto *page = new QVTeamManagerListController;
    // The tab index doubles as the list type, so the order of m_titles must match it: 0 all, 1
    // launched, 2 assigned. It has to be set before view() below, which starts the first request.
    page->setListType(uint(index));
    m_justMade = index;
    addChildViewController(page);
    page->view(); // its first page goes out now
    return page;
}
