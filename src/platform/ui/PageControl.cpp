/*
 * Draws a centred row of dots, one per page, and turns taps into single page steps. Count and
 * index are clamped when set, so painting and tapping can rely on an index inside the row. A tap
 * reports through valueChanged; a page set by code does not.
 */
#include "platform/ui/PageControl.h"

#include <QMouseEvent>

namespace platform {

namespace {
constexpr double kDot = 7;
constexpr double kGap = 9;
} // namespace

PageControl::PageControl(QWidget *parent) : View(parent) {}

void PageControl::setNumberOfPages(int n)
{
    m_pages = std::max(0, n);
    // A shrinking row pulls the index along: with 5 pages and index 4, a cut to 3 pages gives 2.
    // With no pages it is 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    updateHidden();
    update();
}

void PageControl::setCurrentPage(int p)
{
    m_current = std::clamp(p, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool on)
{
    m_hidesForSingle = on;
    updateHidden();
}

void PageControl::updateHidden()
{
    if (m_hidesForSingle)
        setHidden(m_pages <= 1);
}

QSize PageControl::sizeThatFits(const QSize &) const
{
    // Three pages take 3 * 7 + 2 * 9 = 39 in width.
    return QSize(qCeil(m_pages * kDot + std::max(0, m_pages - 1) * kGap), 26);
}

void PageControl::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double total = m_pages * kDot + std::max(0, m_pages - 1) * kGap;
    double x = (width() - total) / 2;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawEllipse(QRectF(x, (height() - kDot) / 2, kDot, kDot));
        x += kDot + kGap;
    }
}

void PageControl::mousePressEvent(QMouseEvent *e)
{
    // Qt sends the release to the widget that accepted the press.
    e->accept();
}

void PageControl::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_pages == 0 || !rect().contains(e->position().toPoint()))
        return;
    // The half of the control that was hit decides, not where the current dot lies.
    const int next = e->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    if (next < 0 || next >= m_pages)
        return;
    setCurrentPage(next);
    if (valueChanged)
        valueChanged(m_current);
}

} // namespace platform
