/*
 * Sweeps a thin line through a frame by turning key-frame positions into moves of a widget. A
 * start puts the line into the view, computes the key frames and hands their y values to a
 * platform driver, whose step callback moves the line's centre. The attached animation is the
 * record of what runs, the driver does the running, and a stop drops both and takes the line out
 * of the view. Whether the line has a parent decides who deletes it.
 */
#include "media/scanner/WPScanningLineAnimation.h"

#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/View.h"

#include <QWidget>
#include <cmath>

WPScanningLineAnimation::WPScanningLineAnimation(QObject *parent) : QObject(parent) {}

WPScanningLineAnimation::~WPScanningLineAnimation()
{
    if (m_driver)
        m_driver->remove();
    // The line belongs to the view it sits in; a line that sits nowhere is ours.
    if (m_lineView && !m_lineView->parentWidget())
        delete m_lineView.data();
}

WPScanningLineAnimation *WPScanningLineAnimation::defaultScanningLineAnimation()
{
    // Has no parent, so the caller must keep and delete it.
    return new WPScanningLineAnimation;
}

void WPScanningLineAnimation::setLineView(QWidget *view)
{
    // Setting the same line again must stop here, or a parentless line would be deleted and then
    // stored.
    if (m_lineView == view)
        return;
    if (m_lineView && !m_lineView->parentWidget())
        delete m_lineView.data();
    m_lineView = view;
}

void WPScanningLineAnimation::startAnimationInView(QWidget *view, const QRectF &L)
{
    if (!view)
        return;
    // The view deletes its child widgets, so a line left in a destroyed view reads as null here
    // and a new one is made.
    if (!m_lineView) {
        auto *line = new platform::View;
        line->setGeometry(QRectF(L.x(), L.y() + 1, L.width() - 4, 1).toRect());
        line->setBackgroundColor(QColor(0, 255, 0));
        m_lineView = line;
    }
    QWidget *line = m_lineView;
    line->hide();
    line->setParent(view);
    // A line wider than the frame is cut to its width, a narrower one is centred. The default line
    // in a 200 wide frame is 196 wide and starts 2 in.
    const double w = std::min<double>(L.width(), line->width());
    const double h = line->height();
    const QRectF F(L.x() + (L.width() - w) / 2, L.y() + 1, w, h);
    line->setGeometry(QRect(int(std::lround(F.x())), int(std::lround(F.y())), int(std::lround(w)),
                            int(std::max<long>(1, std::lround(h)))));
    // Reparenting hides a widget in Qt, so it has to be shown again.
    line->show();
    line->raise();

    // A second start without a stop would otherwise leave two drivers moving one line.
    if (m_driver)
        m_driver->remove();
    // Speed, pacing and type are read here, so changing them later has no effect until the next
    // start.
    m_attached = animationForLineRect(F, L);
    QList<double> ys;
    for (const auto &v : m_attached->values)
        ys.append(v.y());
    const double x = m_attached->values.first().x();
    auto *driver = new platform::KeyframeAnimation(ys, m_attached->cycleSeconds(), false, -1, this);
    if (m_attached->timingFunction == WPTimingFunction::EaseInEaseOut)
        driver->timing = &platform::KeyframeAnimation::easeInEaseOut;
    // The step holds a weak pointer and does nothing once this object is gone; x stays fixed
    // because the sweep is vertical.
    QPointer<WPScanningLineAnimation> self(this);
    driver->step = [self, x](double y) {
        if (self)
            self->applyCentre(QPointF(x, y));
    };
    m_driver = driver;
    driver->start();
}

void WPScanningLineAnimation::applyCentre(const QPointF &c)
{
    if (!m_lineView)
        return;
    QWidget *line = m_lineView;
    line->move(int(std::lround(c.x() - line->width() / 2.0)), int(std::lround(c.y() - line->height() / 2.0)));
}

WPPositionKeyframeAnimation WPScanningLineAnimation::animationForLineRect(const QRectF &F,
                                                                          const QRectF &L) const
{
    WPPositionKeyframeAnimation a;
    a.duration = 1.0;
    a.speed = float(speed);
    a.timingFunction = timingFunction.value_or(WPTimingFunction::Linear);
    const double x = F.x() + F.width() / 2;
    const double H = L.height();
    // For a frame at y 100 with height 200, the line starts at 101. Type 1 gives 101, 201, 300,
    // 201, 101; the others give 101, 151, 201, 251, 300.
    const QList<double> ys =
        lineAnimationType == 1
            ? QList<double>{F.y(), F.y() + H / 2, F.y() + H - 1, F.y() + H / 2, F.y()}
            : QList<double>{F.y(), F.y() + H / 4, F.y() + H / 2, F.y() + 3 * H / 4, F.y() + H - 1};
    for (double y : ys)
        a.values.append(QPointF(x, y));
    return a;
}

std::optional<WPPositionKeyframeAnimation> WPScanningLineAnimation::animationForKey(const QString &key) const
{
    return key == kScanPostionKeyframeValueAnimation ? m_attached : std::nullopt;
}

void WPScanningLineAnimation::stopAnimation()
{
    if (!m_lineView)
        return;
    if (m_driver)
        m_driver->remove();
    m_driver = nullptr;
    m_attached.reset();
    QWidget *line = m_lineView;
    line->hide();
    // Without a parent the line is owned here again and waits for the next start.
    line->setParent(nullptr);
}
