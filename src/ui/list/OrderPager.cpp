/*
 * Joins a bar of category tabs to a container that holds one order list page per tab. Loading the
 * view builds the container, links its scroll view to the bar and selects the starting tab. A
 * reported selection reloads that tab's page, unless quiet mode finds that the page was only just
 * made. Counts travel the other way, from a page through its block to the badges.
 */
#include "ui/list/OrderPager.h"

#include "ui/UIColorTheme.h"
#include "ui/list/OrderListPage.h"

OrderPager::OrderPager(Look look, QObject *parent) : platform::ViewController(parent), m_look(std::move(look))
{
}

void OrderPager::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(m_look.viewName);
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setTitle(QString());
    // Filled before the container reloads, since the number of lists is the size of m_titles.
    m_titles = QVOrderCategoryPager::titles();

    auto *container =
        new platform::ListContainerView(platform::ListContainerView::Type::CollectionView, this, view());
    m_listContainerView = container;

    auto *bar = m_pager.makeBar(view(), m_look.barName, m_titles);
    // Without quiet mode the delegate is in place before the starting selection, so that selection
    // can ask for a reload. In quiet mode it is set afterwards.
    if (!m_look.quietNewPages)
        bar->setDelegate(this);
    bar->setListContainer(container->scrollView());
    container->reloadData();
    bar->selectItemAtIndex(int(m_defalutSelectIndex));
    if (m_look.quietNewPages) {
        bar->setDelegate(this);
        // The starting page may have set this mark while its selection went unreported. Left in
        // place, it would swallow the next real selection of that tab.
        m_freshIndex = -1;
    }

    m_pager.addIndicator();

    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listContainerView)
            m_pager.layout(v, m_listContainerView);
    });
}

void OrderPager::refreshData()
{
    if (auto *page = m_pager.selectedPage<OrderListPage>(m_listContainerView))
        page->refreshData();
}

void OrderPager::reloadForNewAccount()
{
    if (!m_listContainerView || !m_pager.bar())
        return;
    QVOrderCategoryPager::forEachPage<OrderListPage>(m_listContainerView,
                                                     [](OrderListPage *page) { page->clearAndReload(); });
    // The old account's counts would otherwise stay on the badges until a page reports new ones.
    m_pager.clearCounts();
}

void OrderPager::updateCounts(int unpaid, int notStart, int underway, int toEvaluate)
{
    // The first tab has no count of its own, so a 0 takes its place: counts 2, 1, 0, 3 become {0,
    // 2, 1, 0, 3}, one per tab.
    m_pager.setCounts({0, unpaid, notStart, underway, toEvaluate});
}

void OrderPager::didSelectedItemAtIndex(platform::CategoryTitleView *, int index)
{
    // In quiet mode, first showing tab 2 makes its page and sets the mark to 2, so the selection
    // only clears the mark. Selecting tab 2 again reloads it.
    if (m_look.quietNewPages && m_freshIndex == index)
        m_freshIndex = -1;
    else
        refreshData();
    m_pager.finishSelection();
}

void OrderPager::categoryViewDidScroll(platform::CategoryTitleView *, int, int, double)
{
    m_pager.didScroll();
}

int OrderPager::numberOfListsInListContainerView(platform::ListContainerView *)
{
    return int(m_titles.size());
}

platform::ListContainerViewListDelegate *OrderPager::initListForIndex(platform::ListContainerView *,
                                                                      int index)
{
    m_freshIndex = index;
    OrderListPage *page = makePage(index);
    QPointer<OrderPager> self(this);
    // Set before the view loads below, so the block is there when the first reply comes.
    page->updateCategoryCountBlock = [self](int unpaid, int notStart, int underway, int toEvaluate) {
        if (self)
            self->updateCounts(unpaid, notStart, underway, toEvaluate);
    };
    addChildViewController(page);
    page->view(); // loads the page: its first request goes out now
    return page;
}
