#include "orders/pager/QVCourtOrderContainerController.h"

#include "orders/list/QVCourtOrderListController.h"
#include "ui/UIColorTheme.h"

QVCourtOrderContainerController::QVCourtOrderContainerController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVCourtOrderContainerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("courtOrderContainerView"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setTitle(QString());
    m_titles = QVOrderCategoryPager::titles();

    auto *container =
        new platform::ListContainerView(platform::ListContainerView::Type::CollectionView, this, view());
    m_listContainerView = container;

    auto *bar = m_pager.makeBar(view(), QStringLiteral("courtCategoryView"), m_titles);
    bar->setDelegate(this);

    bar->setListContainer(container->scrollView());
    container->reloadData();
    bar->selectItemAtIndex(m_defalutSelectIndex);

    m_pager.addIndicator();

    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listContainerView)
            m_pager.layout(v, m_listContainerView);
    });
}

void QVCourtOrderContainerController::refreshData()
{
    if (auto *page = m_pager.selectedPage<QVCourtOrderListController>(m_listContainerView))
        page->refreshData();
}

void QVCourtOrderContainerController::reloadForNewAccount()
{
    if (!m_listContainerView || !m_pager.bar())
        return;
    QVOrderCategoryPager::forEachPage<QVCourtOrderListController>(
        m_listContainerView, [](QVCourtOrderListController *page) { page->clearAndReload(); });
    m_pager.clearCounts();
}

void QVCourtOrderContainerController::updateCounts(int nopay, int nostart, int underway, int evaluate)
{
    m_pager.setCounts({0, nopay, nostart, underway, evaluate});
}

void QVCourtOrderContainerController::didSelectedItemAtIndex(platform::CategoryTitleView *, int)
{
    refreshData();
    m_pager.finishSelection();
}

void QVCourtOrderContainerController::categoryViewDidScroll(platform::CategoryTitleView *, int, int, double)
{
    m_pager.didScroll();
}

int QVCourtOrderContainerController::numberOfListsInListContainerView(platform::ListContainerView *)
{
    return int(m_titles.size());
}

platform::ListContainerViewListDelegate *
QVCourtOrderContainerController::initListForIndex(platform::ListContainerView *, int index)
{
    auto *page = new QVCourtOrderListController;
    page->setListType(uint(index));
    QPointer<QVCourtOrderContainerController> self(this);
    page->updateCategoryCountBlock = [self](int nopay, int nostart, int underway, int evaluate) {
        if (self)
            self->updateCounts(nopay, nostart, underway, evaluate);
    };
    addChildViewController(page);
    page->view(); // loads the page: its first request goes out now
    return page;
}
