#include "platform/av/CaptureVideoPreviewLayer.h"

#include <QPainter>

namespace platform {

CaptureVideoPreviewLayer::CaptureVideoPreviewLayer(CaptureSession *session, QWidget *parent)
    : View(parent), m_session(session)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setBackgroundColor(Qt::black);
    if (session)
        session->addFrameObserver(this, [this](const SampleBufferRef &f) {
            m_frame = f;
            update();
        });
}

bool CaptureVideoPreviewLayer::mirrored() const
{
    auto cam = m_session ? m_session->currentCamera() : nullptr;
    return cam && cam->position() == CaptureDevicePosition::Front;
}

// The upright picture (portrait: height = the sensor's width) placed in the layer.
QRectF CaptureVideoPreviewLayer::pictureRect() const
{
    QSizeF s(CaptureSession::kFrameHeight, CaptureSession::kFrameWidth);
    if (videoGravity == VideoGravity::Resize)
        return rect();
    s.scale(size(), videoGravity == VideoGravity::ResizeAspectFill ? Qt::KeepAspectRatioByExpanding
                                                                   : Qt::KeepAspectRatio);
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

QPointF CaptureVideoPreviewLayer::captureDevicePointOfInterestForPoint(const QPointF &p) const
{
    const QRectF r = pictureRect();
    double u = (p.x() - r.x()) / r.width();
    const double v = (p.y() - r.y()) / r.height();
    if (mirrored())
        u = 1.0 - u;
    // Upright (u, v) is the sensor's (v, 1 − u): the sensor lies turned a quarter left.
    return QPointF(std::clamp(v, 0.0, 1.0), std::clamp(1.0 - u, 0.0, 1.0));
}

void CaptureVideoPreviewLayer::paintEvent(QPaintEvent *e)
{
    View::paintEvent(e);
    if (!m_frame || m_frame->image.isNull() || !m_session || !m_session->isRunning())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = pictureRect();
    p.translate(r.center());
    if (mirrored())
        p.scale(-1, 1);
    p.rotate(90);
    // After the quarter turn the picture's width runs along the layer's height.
    p.drawImage(QRectF(-r.height() / 2, -r.width() / 2, r.height(), r.width()), m_frame->image);
    ++m_painted;
}

} // namespace platform
