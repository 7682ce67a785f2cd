#include "orders/pager/QVCourtOrderContainerController.h"

#include "orders/list/QVCourtOrderListController.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

#include <QPainterPath>

namespace {
constexpr double kBarHeight = 47;
}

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
    m_titles = {QStringLiteral("全部"), QStringLiteral("待付款"), QStringLiteral("未开始"),
                QStringLiteral("进行中"), QStringLiteral("待评价")};

    auto *container =
        new platform::ListContainerView(platform::ListContainerView::Type::CollectionView, this, view());
    m_listContainerView = container;

    auto *bar = new platform::CategoryTitleView(view());
    bar->setObjectName(QStringLiteral("courtCategoryView"));
    bar->setGeometry(0, 0, int(platform::Screen::width()), int(kBarHeight));
    bar->setTitles(m_titles);
    bar->setDelegate(this);
    bar->setCellSpacing(8);
    // Five short titles with badges read better spread over the width.
    bar->setAverageCellSpacingEnabled(true);
    bar->setTitleLabelVerticalOffset(-3);
    bar->itemsView()->setBackgroundColor(Qt::white);
    bar->setTitleColor(Theme::textBlackColor());
    bar->setTitleSelectedColor(Theme::textGreenColor());
    bar->setTitleColorGradientEnabled(true);
    bar->setTitleLabelZoomEnabled(false);
    bar->setTitleFont(platform::Font::systemFont(12));
    bar->setTitleSelectedFont(platform::Font::systemFont(12));
    platform::CategoryBadgeStyle badge;
    badge.font = platform::Font::systemFont(10);
    badge.textColor = Qt::white;
    badge.backgroundColor = Theme::textRedColor();
    bar->setBadgeStyle(badge);
    bar->setCounts({0, 0, 0, 0, 0});
    m_categoryView = bar;

    bar->setListContainer(container->scrollView());
    container->reloadData();
    bar->selectItemAtIndex(m_defalutSelectIndex);

    platform::CategoryIndicatorLine indicator;
    indicator.background = true;
    indicator.height = 24;
    indicator.verticalMargin = 2;
    indicator.widthIncrement = 30;
    indicator.color = RZAdd::colorWithHexString(QStringLiteral("#E6FFF2"));
    indicator.cornerRadius = -1;
    bar->setIndicators({indicator});

    view()->setLayoutHandler([this](platform::View *v) {
        if (!m_categoryView)
            return;
        m_categoryView->setGeometry(0, 0, v->width(), int(kBarHeight));
        // Only the bottom corners are round.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const QRectF r(0, 0, v->width(), kBarHeight);
        path.addRoundedRect(r, 10, 10);
        path.addRect(QRectF(0, 0, r.width(), r.height() / 2));
        m_categoryView->setMask(QRegion(path.simplified().toFillPolygon().toPolygon()));
        m_listContainerView->setGeometry(0, int(kBarHeight), v->width(),
                                         std::max(0, v->height() - int(kBarHeight)));
    });
}

void QVCourtOrderContainerController::refreshData()
{
    if (!m_listContainerView || !m_categoryView)
        return;
    auto *page = dynamic_cast<QVCourtOrderListController *>(
        m_listContainerView->list(m_categoryView->selectedIndex()));
    if (page)
        page->refreshData();
}

void QVCourtOrderContainerController::reloadForNewAccount()
{
    if (!m_listContainerView || !m_categoryView)
        return;
    for (const auto &[index, list] : m_listContainerView->validListDict())
        if (auto *page = dynamic_cast<QVCourtOrderListController *>(list))
            page->clearAndReload();
    m_categoryView->setCounts({0, 0, 0, 0, 0});
    m_categoryView->reloadDataWithoutListContainer();
}

void QVCourtOrderContainerController::updateCounts(int nopay, int nostart, int underway, int evaluate)
{
    if (!m_categoryView)
        return;
    m_categoryView->setCounts({0, nopay, nostart, underway, evaluate});
    if (m_categoryDidScrolling) {
        m_categoryShouldReload = true;
        return;
    }
    m_categoryView->reloadDataWithoutListContainer();
}

void QVCourtOrderContainerController::didSelectedItemAtIndex(platform::CategoryTitleView *, int)
{
    refreshData();
    if (m_categoryShouldReload) {
        m_categoryView->reloadDataWithoutListContainer();
        m_categoryShouldReload = false;
    }
    m_categoryDidScrolling = false;
}

void QVCourtOrderContainerController::categoryViewDidScroll(platform::CategoryTitleView *, int, int, double)
{
    m_categoryDidScrolling = true;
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
