#pragma once

#include "platform/ui/View.h"

#include <QPainterPath>

// Loading progress of a picture over dark content: a thin white ring on a faint dark
// disc, a white pie growing clockwise from 12 o'clock, or a white cross on failure.
// Always 50 x 50 at the origin it is given.
class QVCircleProgressView : public platform::View {
    Q_OBJECT
public:
    explicit QVCircleProgressView(QWidget *parent = nullptr);
    QVCircleProgressView(const QRectF &frame, QWidget *parent);

    double progress() const { return m_progress; }
    // Not clamped; hides the cross and shows the pie.
    void setProgress(double progress);
    // Shows the cross instead of the pie; the progress stays.
    void showError();

    bool isErrorShown() const { return m_errorShown; }
    bool isPieShown() const { return !m_errorShown; }

    QPainterPath circlePath() const;
    QPainterPath pathForProgress(double progress) const;
    // Before the layer's 45-degree turn: a plus sign.
    QPainterPath errorPath() const;
    // The pie's current path; empty until the first progress.
    QPainterPath fanshapedPath() const { return m_fanshaped; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void setupUI();
    void updateProgressLayer();

    double m_progress = 0;
    QPainterPath m_fanshaped;
    bool m_errorShown = false;
};
