#pragma once

#include "platform/av/CaptureSession.h"
#include "platform/av/Player.h"
#include "platform/ui/View.h"

#include <QPointer>

namespace platform {

// The live picture of a session: the latest landscape frame painted upright (portrait),
// mirrored for the front camera, in the layer's gravity.
class CaptureVideoPreviewLayer : public View {
    Q_OBJECT
public:
    explicit CaptureVideoPreviewLayer(CaptureSession *session, QWidget *parent = nullptr);
    CaptureSession *session() const { return m_session; }
    VideoGravity videoGravity = VideoGravity::ResizeAspect;
    // A point of the layer in the camera's normalised coordinates (0 ... 1, landscape,
    // top-left of the sensor at the origin).
    QPointF captureDevicePointOfInterestForPoint(const QPointF &p) const;
    int framesPainted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QRectF pictureRect() const;
    bool mirrored() const;
    QPointer<CaptureSession> m_session;
    SampleBufferRef m_frame;
    int m_painted = 0;
};

} // namespace platform
