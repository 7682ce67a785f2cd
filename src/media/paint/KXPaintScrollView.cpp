/*
 * Fits the canvas to the screen and lets a pinch zoom it. Setting a picture fixes the canvas size,
 * passes the picture on and derives the largest zoom. Each pinch change goes through setZoomScale,
 * which scales the canvas view, then updates the content size, the offset and finally the centre,
 * in that order.
 */
#include "media/paint/KXPaintScrollView.h"

#include "media/paint/KXPaintView.h"
#include "media/paint/PaintPinchRecognizer.h"
#include "model/QVPhotoPickerHelper.h"
#include "platform/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
// The room the page's menus leave the canvas.
constexpr double kMenusHeight = 100;

// Sizes are compared with the screen in points, not pixels: 1200 pixels at a ratio of 3 count as
// 400.
QSizeF pointSize(const QImage &image)
{
    if (image.isNull())
        return {};
    const double dpr = image.devicePixelRatio();
    return QSizeF(image.width() / dpr, image.height() / dpr);
}
} // namespace

KXPaintScrollView::KXPaintScrollView(const QRectF &frame, QWidget *parent) : platform::ScrollView(parent)
{
    setObjectName(QStringLiteral("paintingScrollView"));
    setFrame(frame);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollEnabled(false);
    setBounces(false);
    m_paintingView = new KXPaintView(contentView());
    m_paintingView->setObjectName(QStringLiteral("paintingView"));
    m_paintingView->setFrameF(QRectF(0, 0, frame.width(), frame.height()));
    m_pinch = new paint::PaintPinchRecognizer(this, [this](paint::PaintPinchRecognizer *p) {
        // The built-in zoom first, then the view's own handler, as one pinch.
        zoomWithPinch(p);
        didRecognizedPinchGes(p);
    });
}

double KXPaintScrollView::maximumZoomScaleFor(double iw, const QSizeF &display)
{
    const double dw = display.width(), dh = display.height();
    // Written as a negated test so that NaN is caught as well as zero and negative sizes, before
    // the divisions below.
    if (!(dw > 0) || !(dh > 0))
        return 2.0;
    double k = iw * 3 / dw;
    if (dh < dw)
        k = std::max(k, platform::Screen::height() / dh);
    if (k * 0.5 <= 2.0)
        return 2.0;
    // Half of k, in whole steps and at least 2. An image 1200 wide displayed at 400 by 800 gives k
    // = 9, and the integer division makes that 4.
    return std::max(2.0, double(int64_t(k) / 2));
}

QSizeF KXPaintScrollView::canvasSizeFor(const QSizeF &image)
{
    const double iw = image.width(), ih = image.height();
    const double SW = platform::Screen::width();
    const double A = platform::Screen::height() - kMenusHeight;
    // On a screen of 400 by 900, A is 800. An image of 1000 by 1600 first becomes 500 by 800,
    // which is still too wide, so it is reduced again to 400 by 640.
    if (iw > SW && ih > A && ih > iw) {
        double h = A, w = iw * A / ih;
        if (w > SW) {
            h = A * SW / w;
            w = SW;
        }
        return QSizeF(w, h);
    }
    // An image that is also taller than A gets here only if it is no taller than wide, so the
    // result is never higher than the screen's width.
    if (iw > SW)
        return QSizeF(SW, ih * SW / iw);
    // The width already fits here, and shrinking to the height only narrows it further. Smaller
    // images are returned as they are, never enlarged.
    if (ih > A)
        return QSizeF(iw * A / ih, A);
    return image;
}

void KXPaintScrollView::setContentImage(const QImage &image)
{
    m_contentImage = image;
    changeImageViewSizeWithImage(image);
    m_paintingView->setBackgroundImage(image);
    m_maximumZoomScale = maximumZoomScaleFor(pointSize(image).width(),
                                             QVPhotoPickerHelper::calculateDisplaySize(pointSize(image)));
}

void KXPaintScrollView::changeImageViewSizeWithImage(const QImage &image)
{
    const QSizeF size = canvasSizeFor(pointSize(image));
    const double A = platform::Screen::height() - kMenusHeight;
    m_paintingView->setFrameF(QRectF(QPointF(0, 0), size));
    setContentSize(size);
    if (size.height() <= A)
        m_paintingView->setCenter(QPointF(width() / 2.0, height() / 2.0));
}

void KXPaintScrollView::setZoomScale(double scale)
{
    setZoomScale(scale, QPointF(width() / 2.0, height() / 2.0));
}

void KXPaintScrollView::setZoomScale(double scale, const QPointF &focus)
{
    scale = std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale);
    // Once a limit is reached, further pinching stops here and the offset no longer moves.
    if (scale == m_zoomScale)
        return;
    const double factor = scale / m_zoomScale;
    // Taken before the content is resized, while the offset still belongs to the old scale.
    const QPointF focusInContent = contentOffset() + focus;
    m_zoomScale = scale;
    m_paintingView->setZoomScale(scale);
    setContentSize(m_paintingView->frameF().size());
    // Keep what lies under the fingers there while the content grows or shrinks.
    const QPointF wanted = focusInContent * factor - focus;
    // With factor 2, offset 0 and focus 100, the wanted offset is 200 - 100 = 100. The limits are
    // asked for after the new content size is set; near an edge the clamp wins over keeping the
    // focus still.
    const QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset(QPointF(std::clamp(wanted.x(), lo.x(), hi.x()), std::clamp(wanted.y(), lo.y(), hi.y())));
    scrollViewDidZoom();
}

void KXPaintScrollView::scrollViewDidZoom()
{
    const QRectF f = m_paintingView->frameF();
    // In a view 400 wide, a canvas of 300 is centred at 200, leaving equal margins. One of 800 is
    // centred at 400, so its left edge lies at the content's origin and all of it can be reached.
    const double x = f.width() > width() ? contentSize().width() / 2 : width() / 2.0;
    const double y = f.height() > height() ? contentSize().height() / 2 : height() / 2.0;
    m_paintingView->setCenter(QPointF(x, y));
}

void KXPaintScrollView::zoomWithPinch(paint::PaintPinchRecognizer *pinch)
{
    using S = paint::PaintPinchRecognizer::State;
    if (pinch->state() == S::Began)
        m_zoomAtPinchStart = m_zoomScale;
    else if (pinch->state() == S::Changed)
        setZoomScale(m_zoomAtPinchStart * pinch->scale(), pinch->location());
}

void KXPaintScrollView::didRecognizedPinchGes(paint::PaintPinchRecognizer *pinch)
{
    Q_UNUSED(pinch);
    m_multipleTouch = true;
    // The pinch zooms the canvas only; the scroll view itself is never scaled, so the
    // page's menus and the canvas's edges stay where they are.
    setContentSize(m_paintingView->frameF().size());
}
