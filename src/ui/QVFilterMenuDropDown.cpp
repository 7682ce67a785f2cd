/*
 * Opens and closes the drop-down by animating frames and the dimmed area's alpha, and works out
 * the sizes involved. animateMenuViewWithShow is the entry: it blocks taps, picks the duration and
 * hands over to openDropDown or closeDropDown, whose ending gives the taps back. Opening takes the
 * target height from getListHeightWithDownType and, for the area tab, column widths from the
 * current choice. Both directions share the m_slide counter, so only the callbacks of the latest
 * slide have an effect. The data source is asked for the tab's types, so m_selectedTabIndex must
 * stay valid until they are read.
 */
#include "ui/QVFilterMenuView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
#include "ui/FilterMenuParts.h"

// The drop-down under the bar: its dimmed area, lists and reset/confirm bar opening and
// closing, their heights and the area columns' widths.

using namespace filtermenu;

namespace {

// The widget is held weakly: a list deleted during the slide reads as null and its move is
// skipped.
struct Move {
    QPointer<QWidget> w;
    QRectF from, to;
};

// A column keeps its top and height.
void place(QWidget *w, double x, double width)
{
    const QRectF f = frameOf(w);
    w->setGeometry(QRectF(x, f.y(), width, f.height()).toRect());
}

} // namespace

// In window mode only the top is replaced, by m_inWindowMinY; x, width and height stay the bar's
// own. container() switches on the same flag, so the frames computed from this and the parent they
// are placed in belong together.
QRectF QVFilterMenuView::barFrame() const
{
    QRectF f = frameOf(this);
    if (m_showInWindow)
        f.moveTop(m_inWindowMinY);
    return f;
}

QWidget *QVFilterMenuView::container() const
{
    if (m_showInWindow)
        return platform::Window::keyWindow();
    return m_menuContainerView;
}

// Taps stay off from here until the slide's ending. The slide takes 0.3 only when the shown state
// changes; showing while already shown, as when moving from one open tab to another, gets a
// duration of 0.
void QVFilterMenuView::animateMenuViewWithShow(bool show)
{
    const bool wasShown = m_isShow;
    setUserInteractionEnabled(false);
    const QVFilterMenuConfirmType c = getConfirmTypeBySelectedTabIndex(m_selectedTabIndex);
    const double duration = wasShown != show ? 0.3 : 0;
    if (show) {
        openDropDown(c, duration);
        reloadLists();
        m_isShow = true;
        m_isOpen = true;
        return;
    }
    // The selected index is reset only after the confirm type has been read for it and passed on,
    // since that lookup goes by the index.
    closeDropDown(c, duration);
    m_selectedTabIndex = -1;
    m_isShow = false;
    m_isOpen = false;
}

// Puts the open tab's views into the container at no height and grows them to the list's.
void QVFilterMenuView::openDropDown(QVFilterMenuConfirmType c, double duration)
{
    const long tab = m_selectedTabIndex;
    const QVFilterMenuDownType d = getDownTypeBySelectedTabIndex(tab);
    const QRectF F = barFrame();
    QWidget *box = container();
    if (m_delegate)
        m_delegate->willShowAtTabIndex(this, tab);
    backGroundView()->setFrame(0, F.bottom(), F.width(), m_maxHeight);
    if (auto *parent = qobject_cast<QWidget *>(m_menuContainerView.data());
        parent && parentWidget() == parent)
        raise();
    addTo(box, backGroundView());
    // Tabs other than area use the left list alone across the bar's full width, starting at no
    // height. The other two lists are taken out, or they would stay visible from an earlier area
    // tab.
    if (d != QVFilterMenuDownTypeArea) {
        leftTableView()->setFrame(F.x(), F.bottom(), F.width(), 0);
        addTo(box, leftTableView());
        removeFromSuperview(m_mediumTableView);
        removeFromSuperview(m_rightTableView);
    } else {
        // This sets only x and width. Top and height stay from the last use, and the slide below
        // starts from them.
        layoutAreaColumns();
        addTo(box, leftTableView());
        addTo(box, mediumTableView());
        addTo(box, rightTableView());
    }
    const double h = getListHeightWithDownType(d, c);
    bottomView()->hide();
    double b = 0;
    if (c == 1) {
        bottomView()->refreshViewLayoutWithFrame(
            QRectF(F.x(), frameOf(leftTableView()).bottom(), F.width(), 0));
        addTo(box, bottomView());
        b = m_bottomHeight;
    }
    // The list gives up the confirm bar's height so that both together stay within m_maxHeight.
    // With a maximum of 400 and a bar of 50, for instance, a wanted height of 376 becomes 350.
    const double listH = std::min(h, m_maxHeight - b);
    QList<Move> moves;
    if (d != QVFilterMenuDownTypeArea) {
        moves.append(
            {leftTableView(), frameOf(leftTableView()), QRectF(F.x(), F.bottom(), F.width(), listH)});
    } else {
        for (platform::TableView *list : {leftTableView(), mediumTableView(), rightTableView()}) {
            const QRectF from = frameOf(list);
            // The left list lines up with the bar, while the other two keep the x that the column
            // layout has just given them.
            const double x = list == m_leftTableView ? F.x() : from.x();
            moves.append({list, from, QRectF(x, F.y() + F.height(), from.width(), listH)});
        }
    }
    // Fading starts from the present alpha, so opening over a half-faded area does not jump. From
    // 0 the halfway value is 0.15; from 0.3 it stays at 0.3.
    const double fromAlpha = backGroundView()->backgroundColor().alphaF();
    QPointer<QVFilterMenuView> self(this);
    // A tap during a slide starts another: the earlier one's frames and its ending (which
    // takes the lists away or gives the bar back its taps) must not undo the later one.
    const int slide = ++m_slide;
    auto current = [self, slide] { return self && self->m_slide == slide; };
    platform::Animator::animate(
        duration, this,
        [self, current, moves, fromAlpha, c, F, b](double t) {
            if (!current())
                return;
            self->backGroundView()->setBackgroundColor(
                QColor::fromRgbF(0, 0, 0, fromAlpha + (0.3 - fromAlpha) * t));
            for (const Move &m : moves)
                if (m.w)
                    m.w->setGeometry(lerp(m.from, m.to, t).toRect());
            // The bar is placed after the lists have moved, because it hangs from the left list's
            // bottom edge in this same frame while growing from no height to b.
            if (c == 1) {
                self->bottomView()->show();
                self->bottomView()->refreshViewLayoutWithFrame(
                    QRectF(F.x(), frameOf(self->leftTableView()).bottom(), F.width(), b * t));
                self->bottomView()->raise();
            }
        },
        [self, current] {
            if (current())
                self->setUserInteractionEnabled(true);
        });
}

// Shrinks the lists to no height and fades the dimmed area, then takes them all out.
void QVFilterMenuView::closeDropDown(QVFilterMenuConfirmType c, double duration)
{
    const QRectF F = barFrame();
    QList<Move> shrinks;
    // Null lists are left out. The others keep their top and lose height only, so they fold up
    // towards the bar: a list 276 high is 138 high at the halfway point.
    for (platform::TableView *list :
         {m_leftTableView.data(), m_mediumTableView.data(), m_rightTableView.data()})
        if (list) {
            const QRectF from = frameOf(list);
            shrinks.append({list, from, QRectF(from.x(), from.y(), from.width(), 0)});
        }
    const double fromAlpha = m_backGroundView ? m_backGroundView->backgroundColor().alphaF() : 0;
    if (c == 1 && m_bottomView)
        m_bottomView->hide();
    QPointer<QVFilterMenuView> self(this);
    // A tap during a slide starts another: the earlier one's frames and its ending (which
    // takes the lists away or gives the bar back its taps) must not undo the later one.
    const int slide = ++m_slide;
    auto current = [self, slide] { return self && self->m_slide == slide; };
    platform::Animator::animate(
        duration, this,
        [self, current, shrinks, fromAlpha, c, F](double t) {
            if (!current())
                return;
            if (self->m_backGroundView)
                self->m_backGroundView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, fromAlpha * (1 - t)));
            for (const Move &s : shrinks)
                if (s.w)
                    s.w->setGeometry(
                        QRectF(s.from.x(), s.from.y(), s.from.width(), s.from.height() * (1 - t)).toRect());
            if (c == 1 && self->m_bottomView)
                self->m_bottomView->refreshViewLayoutWithFrame(
                    QRectF(F.x(), frameOf(self->m_leftTableView).bottom(), F.width(), 0));
        },
        [self, current] {
            if (!current())
                return;
            // The views leave the container only once the slide has ended; taken out earlier they
            // would vanish instead of folding. Taps come back last.
            removeFromSuperview(self->m_mediumTableView);
            removeFromSuperview(self->m_backGroundView);
            removeFromSuperview(self->m_leftTableView);
            removeFromSuperview(self->m_rightTableView);
            removeFromSuperview(self->m_bottomView);
            self->setUserInteractionEnabled(true);
        });
}
// Without a data source the answer is 0, the type that confirms an area choice on the tap itself.
QVFilterMenuConfirmType QVFilterMenuView::getConfirmTypeBySelectedTabIndex(long index)
{
    return m_dataSource ? m_dataSource->confirmTypeInTabIndex(this, index) : 0;
}

// The index is passed on unchecked against any range, and it is -1 after a close, so a data source
// has to have an answer for that too.
QVFilterMenuDownType QVFilterMenuView::getDownTypeBySelectedTabIndex(long index)
{
    return m_dataSource ? m_dataSource->downTypeInTabIndex(this, index) : QVFilterMenuDownTypeNone;
}

// Rounds up to whole grid rows: with 3 items a row, 7 items give (7 + 2) / 3 = 3 rows and 0 items
// give 0. m_lineNum must be above zero, as it is the divisor.
long QVFilterMenuView::rowsOf(size_t count) const
{
    return long((count + size_t(m_lineNum) - 1) / size_t(m_lineNum));
}

// These sums repeat the row heights in heightForRow (40 a grid row, 44 a plain row) plus fixed
// margins, so the two have to change together. Seven prices at 3 a row, for example, need 3 * 40 +
// 104 + 12 = 236. openDropDown may still cut the result down.
double QVFilterMenuView::getListHeightWithDownType(QVFilterMenuDownType down, QVFilterMenuConfirmType)
{
    if (!m_dataItem)
        return down == QVFilterMenuDownTypeArea ? 288 : 0;
    switch (down) {
    case QVFilterMenuDownTypeArea:
        return 288;
    case QVFilterMenuDownTypePrice:
        return rowsOf(m_dataItem->priceRangeList().size()) * 40.0 + 104 + 12;
    case QVFilterMenuDownTypeHouseType:
        return rowsOf(m_dataItem->houseTypeList().size()) * 40.0 + 40 + 12;
    case QVFilterMenuDownTypeMore: {
        double h = 12;
        for (const auto &group : m_dataItem->moreViewDatalist())
            h += 48 + rowsOf(group ? group->list().size() : 0) * 40.0 - 1;
        return h;
    }
    case QVFilterMenuDownTypeSort: {
        const size_t n = m_dataItem->sortList().size();
        return n <= 8 ? n * 44.0 + 12 : 276;
    }
    case QVFilterMenuDownTypeBall: {
        const size_t n = m_dataItem->ballList().size();
        // The limit 364 is 8 * 44 + 12, so the height stops growing at eight rows.
        return n <= 8 ? n * 44.0 + 12 : 364;
    }
    default:
        return 0;
    }
}

// Unused columns are parked at the right edge with no width. With data and a width of 375 the left
// column gets 77 and the middle 298; without data the left column takes all 375.
void QVFilterMenuView::updateTableViewWidthWithItemArrHaveData(bool haveData)
{
    const double W = width();
    const double leftX = frameOf(leftTableView()).x();
    if (haveData) {
        place(leftTableView(), leftX, 77);
        place(mediumTableView(), 77, W - 77);
        place(rightTableView(), W, 0);
    } else {
        place(leftTableView(), leftX, W);
        place(mediumTableView(), W, 0);
        place(rightTableView(), W, 0);
    }
}

// The station column starts at 197, which is 77 + 120. At a width of 375 the three columns are 77,
// 120 and 178 wide; without stations the middle one takes the 298 that remain.
void QVFilterMenuView::updateTableViewWidthWithThirdItemArrHaveData(bool haveData)
{
    const double W = width();
    const double leftX = frameOf(leftTableView()).x();
    place(leftTableView(), leftX, 77);
    if (haveData) {
        place(mediumTableView(), 77, 120);
        place(rightTableView(), 197, W - 197);
    } else {
        place(mediumTableView(), 77, W - 77);
        place(rightTableView(), W, 0);
    }
}

// Derives the widths again from the current choice each time the area tab opens, since another tab
// may have stretched the left list over the full width. Any mode other than 1 or 2, none included,
// is sized by the nearby list.
void QVFilterMenuView::layoutAreaColumns()
{
    if (!m_dataItem) {
        updateTableViewWidthWithItemArrHaveData(false);
        return;
    }
    const unsigned long mode = m_dataItem->areaSelectedType();
    if (mode == 2) {
        const auto line = firstChosenLine();
        updateTableViewWidthWithThirdItemArrHaveData(line && line->hasStationList());
    } else if (mode == 1) {
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasRegionList());
    } else {
        updateTableViewWidthWithItemArrHaveData(m_dataItem->hasNearbyList());
    }
}

// All three are reloaded because a choice in one column decides what the columns to its right
// hold.
void QVFilterMenuView::reloadLists()
{
    leftTableView()->reloadData();
    mediumTableView()->reloadData();
    rightTableView()->reloadData();
}
