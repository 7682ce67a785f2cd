#include "ui/QVFilterMenuView.h"

#include "platform/Dispatch.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/FilterMenuParts.h"
#include "ui/QVFilterItemCell.h"
#include "ui/QVFilterItemInputCell.h"
#include "ui/QVFilterStationCell.h"
#include "ui/QVFilterTitleCell.h"
#include "ui/UIColorTheme.h"

// The menu's views and taps, reset and confirm. The tab bar's titles are drawn in
// QVFilterMenuTitleBar.cpp, the drop-down opens in QVFilterMenuDropDown.cpp, and the lists
// answer in QVFilterMenuLists.cpp (the area's three columns in QVFilterMenuAreaLists.cpp).

using namespace filtermenu;

QVFilterMenuView::QVFilterMenuView(const QRectF &frame, double maxHeight, QWidget *parent)
    : platform::View(parent), m_maxHeight(maxHeight)
{
    setObjectName(QStringLiteral("QVFilterMenuView"));
    setFrame(frame);
    setBackgroundColor(Qt::white);
    m_titleColor = Theme::textBlackColor();
    m_titleSelectedColor = Theme::textRedColor();
    setLineColor(Qt::transparent);
}

QVFilterMenuView::~QVFilterMenuView()
{
    // The drop-down's views live in the container while shown, and nowhere once closed.
    for (QWidget *w : std::initializer_list<QWidget *>{m_leftTableView, m_mediumTableView, m_rightTableView,
                                                       m_backGroundView, m_bottomView})
        delete w;
}

void QVFilterMenuView::setTitleArr(const QStringList &titles)
{
    m_titleArr = titles;
    m_menuCount = titles.size();
}

void QVFilterMenuView::setLineColor(const QColor &c)
{
    m_lineColor = c;
    lineView()->setBackgroundColor(c);
}

void QVFilterMenuView::setShowLine(bool on)
{
    m_showLine = on;
    lineView()->setHidden(!on);
}

platform::View *QVFilterMenuView::lineView()
{
    if (!m_lineView) {
        m_lineView = new platform::View(this);
        m_lineView->setObjectName(QStringLiteral("lineView"));
        const QRectF f = frameOf(this);
        m_lineView->setFrame(0, f.bottom() - 0.5, f.width(), 0.5);
        m_lineView->setBackgroundColor(Qt::transparent);
    }
    return m_lineView;
}

platform::TableView *QVFilterMenuView::makeList(const QString &name)
{
    auto *list = new platform::TableView(platform::TableView::Style::Plain);
    list->setObjectName(name);
    list->setRowHeight(48);
    list->setBackgroundColor(Qt::white);
    list->setSeparatorColor(Qt::transparent);
    list->setSeparatorsHidden(true);
    list->setShowsVerticalScrollIndicator(false);
    list->registerCell(kTitleCell, [] { return new QVFilterTitleCell(); });
    list->registerCell(kStationCell, [] { return new QVFilterStationCell(); });
    list->registerCell(kItemCell, [] { return new QVFilterItemCell(); });
    list->registerCell(kInputCell, [] { return new QVFilterItemInputCell(); });
    list->setDataSource(this);
    list->setDelegate(this);
    list->hide();
    return list;
}

platform::TableView *QVFilterMenuView::leftTableView()
{
    if (!m_leftTableView)
        m_leftTableView = makeList(QStringLiteral("leftTableView"));
    return m_leftTableView;
}

platform::TableView *QVFilterMenuView::mediumTableView()
{
    if (!m_mediumTableView)
        m_mediumTableView = makeList(QStringLiteral("mediumTableView"));
    return m_mediumTableView;
}

platform::TableView *QVFilterMenuView::rightTableView()
{
    if (!m_rightTableView)
        m_rightTableView = makeList(QStringLiteral("rightTableView"));
    return m_rightTableView;
}

platform::View *QVFilterMenuView::backGroundView()
{
    if (!m_backGroundView) {
        m_backGroundView = new platform::View;
        m_backGroundView->setObjectName(QStringLiteral("backGroundView"));
        m_backGroundView->setBackgroundColor(QColor(0, 0, 0, 0));
        m_backGroundView->hide();
        new platform::TapGestureRecognizer(m_backGroundView,
                                           [this](platform::GestureRecognizer *) { hideMenuList(); });
    }
    return m_backGroundView;
}

QVFilterBottomView *QVFilterMenuView::bottomView()
{
    if (!m_bottomView) {
        m_bottomView = new QVFilterBottomView;
        m_bottomView->initBottomViewWithTarget([this] { resetAction(); }, [this] { confirmAction(); });
        m_bottomView->hide();
    }
    return m_bottomView;
}

void QVFilterMenuView::menuTapped(platform::Button *button)
{
    if (!m_dataSource || !button)
        return;
    menuTappedWithIndex(button->tag());
}

void QVFilterMenuView::menuTappedWithIndex(long i)
{
    if (i == 3)
        m_isDisplayMap = !m_isDisplayMap;
    if (m_delegate)
        m_delegate->selectMenuAtTabIndex(this, i, m_isDisplayMap);
    if (i == 3) {
        updateMenuTitleWithShow(false);
        animateMenuViewWithShow(false);
        return;
    }
    const long previous = m_selectedTabIndex;
    updateMenuTitleWithShow(false);
    if (previous == i) {
        animateMenuViewWithShow(false);
        return;
    }
    m_selectedTabIndex = i;
    // The opening runs on a later turn; by then another tap may have moved on.
    auto open = [this, i] {
        if (m_selectedTabIndex != i)
            return;
        updateMenuTitleWithShow(true);
        animateMenuViewWithShow(true);
    };
    if (m_showInWindow && m_waitTime > 0)
        platform::Dispatch::after(m_waitTime, this, open);
    else
        platform::Dispatch::toMain(this, open);
}

void QVFilterMenuView::hideMenuList()
{
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
}

void QVFilterMenuView::removeMenuList()
{
    removeFromSuperview(m_rightTableView);
    removeFromSuperview(m_backGroundView);
    removeFromSuperview(m_leftTableView);
    removeFromSuperview(m_mediumTableView);
    removeFromSuperview(m_bottomView);
}

// Reset and confirm

void QVFilterMenuView::confirmAction()
{
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    if (d == QVFilterMenuDownTypePrice && m_dataItem) {
        // Only a range given at both ends can be the wrong way round.
        bool minOk = false, maxOk = false;
        const double min = m_dataItem->minPrice().toDouble(&minOk);
        const double max = m_dataItem->maxPrice().toDouble(&maxOk);
        if (minOk && maxOk && min > max) {
            if (m_delegate)
                m_delegate->wangType(this, 0);
            return;
        }
    }
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
    if (m_delegate)
        m_delegate->didSelectType(this, d);
}

void QVFilterMenuView::resetAction()
{
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(m_selectedTabIndex);
    clearKind(d);
    if (m_delegate)
        m_delegate->didResetType(this, d);
    reloadLists();
    updateMenuTitleWithShow(false);
    animateMenuViewWithShow(false);
}

void QVFilterMenuView::clearKind(QVFilterMenuDownType kind)
{
    if (!m_dataItem)
        return;
    switch (kind) {
    case QVFilterMenuDownTypeArea:
        unchooseAll(m_dataItem->areaViewDatalist());
        unchooseAll(m_dataItem->regionList());
        unchooseAll(m_dataItem->nearbyList());
        unchooseLines(m_dataItem->subwayList());
        chooseFirstAreaModeAndRegion();
        break;
    case QVFilterMenuDownTypePrice:
        unchooseAll(m_dataItem->priceRangeList());
        break;
    case QVFilterMenuDownTypeHouseType:
        unchooseAll(m_dataItem->houseTypeList());
        break;
    case QVFilterMenuDownTypeMore:
        unchooseAll(m_dataItem->moreAreaList());
        unchooseAll(m_dataItem->morePropertyTypeList());
        unchooseAll(m_dataItem->moreCharacterList());
        unchooseAll(m_dataItem->moreSaleStateList());
        unchooseAll(m_dataItem->moreOpenTimeList());
        break;
    case QVFilterMenuDownTypeSort:
        unchooseAll(m_dataItem->sortList());
        break;
    case QVFilterMenuDownTypeBall:
        unchooseAll(m_dataItem->ballList());
        break;
    default:
        break;
    }
}
