#include "teams/organize/QVTeamOrderContainerController.h"

#include "teams/organize/QVTeamOrderListController.h"
#include "ui/UIColorTheme.h"

uint QVTeamOrderContainerController::stateForIndex(int index)
{
    static const uint states[] = {0, 6, 1, 2, 3};
    return index >= 1 && index <= 4 ? states[index] : 0;
}

QVTeamOrderContainerController::QVTeamOrderContainerController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVTeamOrderContainerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamOrderContainerView"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    setTitle(QString());
    m_titles = QVOrderCategoryPager::titles();

    auto *container =
        new platform::ListContainerView(platform::ListContainerView::Type::CollectionView, this, view());
    m_listContainerView = container;

    auto *bar = m_pager.makeBar(view(), QStringLiteral("categoryView"), m_titles);

    bar->setListContainer(container->scrollView());
    container->reloadData();
    // The first selection is a setting, not a tap: the page it makes loads by itself, and
    // a selection report now would send its first request twice.
    bar->selectItemAtIndex(int(m_defalutSelectIndex));
    bar->setDelegate(this);
    m_freshIndex = -1;

    m_pager.addIndicator();

    view()->setLayoutHandler([this](platform::View *v) {
        if (m_listContainerView)
            m_pager.layout(v, m_listContainerView);
    });
}

void QVTeamOrderContainerController::refreshData()
{
    if (auto *page = m_pager.selectedPage<QVTeamOrderListController>(m_listContainerView))
        page->refreshData();
}

void QVTeamOrderContainerController::reloadForNewAccount()
{
    if (!m_listContainerView || !m_pager.bar())
        return;
    QVOrderCategoryPager::forEachPage<QVTeamOrderListController>(
        m_listContainerView, [](QVTeamOrderListController *page) { page->clearAndReload(); });
    m_pager.clearCounts();
}

void QVTeamOrderContainerController::updateCounts(qint32 unpaid, qint32 notStart, qint32 onGoing,
                                                  qint32 toEvaluated)
{
    m_pager.setCounts({0, unpaid, notStart, onGoing, toEvaluated});
}

void QVTeamOrderContainerController::didSelectedItemAtIndex(platform::CategoryTitleView *, int index)
{
    // A page the container made for this very selection is loading its first page already.
    if (m_freshIndex == index)
        m_freshIndex = -1;
    else
        refreshData();
    m_pager.finishSelection();
}

void QVTeamOrderContainerController::categoryViewDidScroll(platform::CategoryTitleView *, int, int, double)
{
    m_pager.didScroll();
}

int QVTeamOrderContainerController::numberOfListsInListContainerView(platform::ListContainerView *)
{
    return int(m_titles.size());
}

platform::ListContainerViewListDelegate *
QVTeamOrderContainerController::initListForIndex(platform::ListContainerView *, int index)
{
    m_freshIndex = index;
    auto *page = new QVTeamOrderListController;
    page->setListType(stateForIndex(index));
    QPointer<QVTeamOrderContainerController> self(this);
    page->updateCategoryCountBlock = [self](qint32 unpaid, qint32 notStart, qint32 onGoing,
                                            qint32 toEvaluated) {
        if (self)
            self->updateCounts(unpaid, notStart, onGoing, toEvaluated);
    };
    addChildViewController(page);
    page->view(); // loads the page: its first request goes out now
    return page;
}
