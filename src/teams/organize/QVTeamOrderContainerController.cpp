#include "teams/organize/QVTeamOrderContainerController.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "teams/organize/QVTeamOrderListController.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

#include <QPainterPath>

namespace {
constexpr double kBarHeight = 47;
}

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
    m_titles = {QStringLiteral("全部"), QStringLiteral("待付款"), QStringLiteral("未开始"),
                QStringLiteral("进行中"), QStringLiteral("待评价")};

    auto *container =
        new platform::ListContainerView(platform::ListContainerView::Type::CollectionView, this, view());
    m_listContainerView = container;

    auto *bar = new platform::CategoryTitleView(view());
    bar->setObjectName(QStringLiteral("categoryView"));
    bar->setGeometry(0, 0, int(platform::Screen::width()), int(kBarHeight));
    bar->setTitles(m_titles);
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
    // The first selection is a setting, not a tap: the page it makes loads by itself, and
    // a selection report now would send its first request twice.
    bar->selectItemAtIndex(int(m_defalutSelectIndex));
    bar->setDelegate(this);
    m_freshIndex = -1;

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

void QVTeamOrderContainerController::refreshData()
{
    if (!m_listContainerView || !m_categoryView)
        return;
    auto *page =
        dynamic_cast<QVTeamOrderListController *>(m_listContainerView->list(m_categoryView->selectedIndex()));
    if (page)
        page->refreshData();
}

void QVTeamOrderContainerController::reloadForNewAccount()
{
    if (!m_listContainerView || !m_categoryView)
        return;
    for (const auto &[index, list] : m_listContainerView->validListDict())
        if (auto *page = dynamic_cast<QVTeamOrderListController *>(list))
            page->clearAndReload();
    m_categoryView->setCounts({0, 0, 0, 0, 0});
    m_categoryView->reloadDataWithoutListContainer();
}

void QVTeamOrderContainerController::updateCounts(qint32 unpaid, qint32 notStart, qint32 onGoing,
                                                  qint32 toEvaluated)
{
    if (!m_categoryView)
        return;
    m_categoryView->setCounts({0, unpaid, notStart, onGoing, toEvaluated});
    if (m_categoryDidScrolling) {
        m_categoryShouldReload = true;
        return;
    }
    m_categoryView->reloadDataWithoutListContainer();
}

void QVTeamOrderContainerController::didSelectedItemAtIndex(platform::CategoryTitleView *, int index)
{
    // A page the container made for this very selection is loading its first page already.
    if (m_freshIndex == index)
        m_freshIndex = -1;
    else
        refreshData();
    if (m_categoryShouldReload) {
        m_categoryView->reloadDataWithoutListContainer();
        m_categoryShouldReload = false;
    }
    m_categoryDidScrolling = false;
}

void QVTeamOrderContainerController::categoryViewDidScroll(platform::CategoryTitleView *, int, int, double)
{
    m_categoryDidScrolling = true;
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
