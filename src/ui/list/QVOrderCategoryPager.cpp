/*
 * Builds a title bar with a count badge per title, places it above a list container and decides
 * when new counts are drawn. makeBar comes first, since it sets the bar pointer the other steps
 * check; that guarded pointer also turns null when the bar is destroyed. While a scroll is marked,
 * setCounts hands the numbers to the bar but holds back the redraw, and finishSelection makes up
 * for it. clearCounts redraws without waiting.
 */
#include "ui/list/QVOrderCategoryPager.h"

#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"

#include <QPainterPath>
#include <algorithm>

QStringList QVOrderCategoryPager::titles()
{
    return {QStringLiteral("全部"), QStringLiteral("待付款"), QStringLiteral("未开始"),
            QStringLiteral("进行中"), QStringLiteral("待评价")};
}

platform::CategoryTitleView *QVOrderCategoryPager::makeBar(platform::View *parent, const QString &objectName,
                                                           const QStringList &titles)
{
    auto *bar = new platform::CategoryTitleView(parent);
    bar->setObjectName(objectName);
    bar->setGeometry(0, 0, int(platform::Screen::width()), int(kBarHeight));
    bar->setTitles(titles);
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
    bar->setCounts(QList<int>(titles.size(), 0));
    m_bar = bar;
    return bar;
}

void QVOrderCategoryPager::addIndicator()
{
    if (!m_bar)
        return;
    platform::CategoryIndicatorLine indicator;
    indicator.background = true;
    indicator.height = 24;
    indicator.verticalMargin = 2;
    indicator.widthIncrement = 30;
    indicator.color = RZAdd::colorWithHexString(QStringLiteral("#E6FFF2"));
    indicator.cornerRadius = -1;
    m_bar->setIndicators({indicator});
}

void QVOrderCategoryPager::layout(platform::View *v, platform::ListContainerView *container)
{
    if (!m_bar)
        return;
    m_bar->setGeometry(0, 0, v->width(), int(kBarHeight));
    // Only the bottom corners are round.
    QPainterPath path;
    // The two shapes below overlap in the upper half. Winding fill keeps the overlap filled, where
    // the default odd-even rule would cut it out of the mask.
    path.setFillRule(Qt::WindingFill);
    const QRectF r(0, 0, v->width(), kBarHeight);
    path.addRoundedRect(r, 10, 10);
    // Squares off the top corners: with a 47-point bar this box covers the upper 23.5 points.
    path.addRect(QRectF(0, 0, r.width(), r.height() / 2));
    m_bar->setMask(QRegion(path.simplified().toFillPolygon().toPolygon()));
    // A view shorter than the bar gives the container height 0, not a negative one.
    container->setGeometry(0, int(kBarHeight), v->width(), std::max(0, v->height() - int(kBarHeight)));
}

void QVOrderCategoryPager::setCounts(const QList<int> &counts)
{
    if (!m_bar)
        return;
    m_bar->setCounts(counts);
    if (m_scrolling) {
        // The bar already holds the new counts, so one later reload shows the latest of several
        // updates.
        m_shouldReload = true;
        return;
    }
    m_bar->reloadDataWithoutListContainer();
}

void QVOrderCategoryPager::clearCounts()
{
    if (!m_bar)
        return;
    m_bar->setCounts(QList<int>(m_bar->titles().size(), 0));
    m_bar->reloadDataWithoutListContainer();
}

void QVOrderCategoryPager::finishSelection()
{
    if (m_shouldReload && m_bar) {
        m_bar->reloadDataWithoutListContainer();
        m_shouldReload = false;
    }
    // Cleared even when no reload was held back, or the next counts would wait for another
    // selection.
    m_scrolling = false;
}
