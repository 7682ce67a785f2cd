/*
 * Moves the address table between two resting heights and shifts the map, strip and relocate
 * button along with it. A drag step is limited to the range between the heights, and a release
 * picks the nearer intent by a threshold and starts an animated move. The table's scroll offset
 * decides who gets the drag: at zero the panel moves, otherwise the rows do.
 */
#include "venues/picker/QVLocationSearchController.h"

#include "platform/Logging.h"
#include "platform/Screen.h"
#include "platform/ui/Animator.h"
#include "ui/QVSearchBarView.h"
#include "venues/picker/QVMapGestureTableView.h"

#include <cmath>

// The address panel over the map: dragged or scrolled between its top and bottom places.

namespace {

constexpr double kMoveDuration = 0.3;

// The panel's places, set at once or over the move; then what follows.
void arrange(QObject *context, bool animated, const std::function<void()> &place,
             const std::function<void()> &after)
{
    if (!animated) {
        place();
        after();
        return;
    }
    // place ignores the progress value and sets the final positions at each call.
    platform::Animator::animate(
        kMoveDuration, context, [place](double) { place(); }, after);
}

} // namespace

void QVLocationSearchController::setTopArrangement()
{
    const int W = int(platform::Screen::width());
    m_addressTable->move(0, int(m_topOriginY));
    // The map travels half as far as the panel: with top 100 and bottom 400 it ends at -150. This
    // must match the 0.5 factor in applyPan, or the map jumps when a drag reaches the top.
    m_mapView->move(0, int(std::lround((double(m_bottomOriginY) - m_topOriginY) * -0.5)));
    m_hideMenuView->setGeometry(0, int(m_topOriginY - 40), W, 50);
    m_relocationBtn->setGeometry(W - 63, m_hideMenuView->y() - 65, 49, 49);
}

void QVLocationSearchController::setBottomArrangement()
{
    const int W = int(platform::Screen::width());
    m_addressTable->move(0, int(m_bottomOriginY));
    m_mapView->move(0, 0);
    m_hideMenuView->setGeometry(0, int(m_hideMenuY), W, 50);
    m_relocationBtn->setGeometry(W - 63, m_hideMenuView->y() - 65, 49, 49);
}

void QVLocationSearchController::moveToTop(bool animated)
{
    // The animation may outlast the controller; the QPointer then reads null and the callbacks do
    // nothing.
    QPointer<QVLocationSearchController> self(this);
    auto after = [self] {
        if (!self)
            return;
        // applyPan switches scrolling off between the two places, so it has to come back on at
        // rest or the list would stay locked.
        self->m_addressTable->setScrollEnabled(true);
        self->reloadMyTable();
    };
    arrange(
        this, animated,
        [self] {
            if (self)
                self->setTopArrangement();
        },
        after);
}

void QVLocationSearchController::moveToBottom(bool animated)
{
    QPointer<QVLocationSearchController> self(this);
    auto after = [self] {
        if (!self)
            return;
        // Typed text keeps the search open even with the panel down.
        if (!self->m_searchBar || self->m_searchBar->text().isEmpty())
            self->hideSearchViewWithUpdateFrame(false);
        self->m_addressTable->setScrollEnabled(true);
        self->reloadMyTable();
    };
    arrange(
        this, animated,
        [self] {
            if (self)
                self->setBottomArrangement();
        },
        after);
}

void QVLocationSearchController::handlePan(platform::PanGestureRecognizer *pan)
{
    if (pan->state() == platform::GestureRecognizer::State::Began && m_searchBar)
        m_searchBar->inputViewResignFirstResponder();
    const double dy = pan->translationInWindow().y();
    if (m_addressTable->contentOffset().y() != 0) {
        qCDebug(lcApp) << "offset" << m_addressTable->contentOffset().y();
        m_alsoPanGesture = true;
        return;
    }
    applyPan(dy, pan->state());
    // Zeroing makes the next reading a step. Otherwise readings of 10 and then 20 would move the
    // panel by 30 instead of 20.
    pan->setTranslationInWindow(QPointF());
}

void QVLocationSearchController::applyPan(double dy, platform::GestureRecognizer::State state)
{
    m_alsoPanGesture = true;
    if (m_addressTable->contentOffset().y() != 0)
        return;
    const int W = int(platform::Screen::width());
    const double T = m_addressTable->y() + dy;
    if (T <= m_topOriginY) {
        setTopArrangement();
        m_addressTable->setScrollEnabled(true);
    } else if (T >= m_bottomOriginY) {
        setBottomArrangement();
        m_addressTable->setScrollEnabled(true);
    } else {
        m_addressTable->move(0, int(std::lround(T)));
        // For dy = 10 the panel moves 10, the map 5 and the strip 12. Each step is rounded, and
        // the arrangement set after release restores the exact places.
        m_mapView->move(0, int(std::lround(m_mapView->y() + dy * 0.5)));
        m_hideMenuView->setGeometry(0, int(std::lround(m_hideMenuView->y() + dy * 1.2)), W, 50);
        m_relocationBtn->setGeometry(W - 63, m_hideMenuView->y() - 65, 49, 49);
        m_addressTable->setScrollEnabled(false);
    }
    if (state != platform::GestureRecognizer::State::Ended &&
        state != platform::GestureRecognizer::State::Cancelled)
        return;
    const double Y = m_addressTable->y();
    // The threshold grows with the screen: 30 at width 360, 60 at 720. With width 360 and top 100,
    // a drag from the top returns there when released at 130 and goes down from 131.
    const double S = W * 30.0 / 360.0;
    if (m_topOrBottom == 1) {
        if (Y <= m_topOriginY + S) {
            moveToTop();
        } else {
            m_topOrBottom = 0;
            moveToBottom();
        }
    } else {
        if (Y >= m_bottomOriginY - S) {
            moveToBottom();
        } else {
            m_topOrBottom = 1;
            moveToTop();
        }
    }
}

void QVLocationSearchController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (scrollView != m_addressTable)
        return;
    const double y = scrollView->contentOffset().y();
    const double top = m_addressTable->y();
    const bool reset = y < 0 || !m_alsoPanGesture || (top > m_topOriginY && top < m_bottomOriginY) ||
                       (top == m_topOriginY && y < 0) || (top == m_bottomOriginY && y > 0);
    // The comparison with zero ends the chain if setting the offset triggers this callback again.
    if (reset && scrollView->contentOffset() != QPointF(0, 0))
        scrollView->setContentOffset(QPointF(0, 0));
}
