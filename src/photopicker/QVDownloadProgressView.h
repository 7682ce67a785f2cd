#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPainterPath>
#include <QPointer>

namespace platform {
class KeyframeAnimation;
}

// The overlay over a thumbnail while its original downloads: a dark mask with a ring cut
// into it, a pulsing disc with the percentage, and a finish that opens the hole and
// hides the view.
class QVDownloadProgressView : public platform::View {
    Q_OBJECT
public:
    explicit QVDownloadProgressView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    void startAnima();
    void animationComplete();
    void resetState();
    double showRadius() const;
    QPainterPath bezierWithRadius(double radius, double progressValue) const;

    // The mask layer's path as painted now, and the disc.
    QPainterPath edgeShapePath() const { return m_edgePath; }
    platform::View *centerView();
    platform::Label *progressLabel();
    double centerScale() const { return m_centerScale; }
    bool isPulsing() const;

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void setup();
    void animationDidStop(bool finished);
    void placeCenter();

    double m_progress = 0;
    QPainterPath m_edgePath;
    platform::View *m_centerView = nullptr;
    platform::Label *m_progressLabel = nullptr;
    QPointer<platform::KeyframeAnimation> m_pulse;
    double m_centerScale = 1.0;
    int m_finishRun = 0;
};
