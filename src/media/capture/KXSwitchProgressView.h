/*
 * Draws a round button that grows while held and shows a progress ring, and reports both its
 * gestures to one delegate. Tap and hold each arrive at a handler that passes the recognizer on;
 * the hold then also animates the two scales, which painting and the frame follow.
 */
#pragma once

#include "platform/av/Gestures.h"
#include "platform/ui/View.h"

#include <QPointer>

class KXSwitchProgressView;

class KXSwitchProgressViewDelegate {
public:
    virtual ~KXSwitchProgressViewDelegate() = default;
    virtual void switchProgressView(KXSwitchProgressView *view,
                                    platform::GestureRecognizer *gestureRecognizer) = 0;
};

// The round record button: grey disc, white inner disc, green progress ring; tap and hold.
class KXSwitchProgressView : public platform::View {
    Q_OBJECT
public:
    explicit KXSwitchProgressView(QWidget *parent = nullptr);

    // A plain pointer is kept, so the delegate must outlive the button or be cleared first.
    void setDelegate(KXSwitchProgressViewDelegate *delegate) { m_delegate = delegate; }
    void setCurrentProgress(double progress);
    double progress() const { return m_progress; }
    platform::View *topView() const { return m_topView; }

    // The frame at rest; the held look grows the button around its centre.
    void setLayoutFrame(const QRect &frame);
    QRect layoutFrame() const { return m_layoutFrame; }
    double buttonScale() const { return m_buttonScale; }
    double innerScale() const { return m_innerScale; }
    // Stays true after release until the 0.3 second shrink is finished.
    bool isHeldLook() const { return m_buttonScale > 1.0; }
    // Ring geometry in the button's own (unscaled) points.
    double ringRadius() const;
    // The radius runs to the middle of the stroke: a 70 point button gives (70 - 3.5) / 2 = 33.25,
    // so the ring's outer edge meets the disc's.
    static constexpr double kRingWidth = 3.5;

    void tapAction(platform::GestureRecognizer *g);
    void longPress(platform::GestureRecognizer *g);
    platform::TapGestureRecognizer *tapRecognizer() const { return m_tap; }
    platform::HoldGestureRecognizer *holdRecognizer() const { return m_hold; }

    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void applyLook(double buttonScale, double innerScale);
    // The rest frame comes first because width() itself grows during a hold, and painting would
    // then scale twice.
    double baseWidth() const { return m_layoutFrame.isValid() ? m_layoutFrame.width() : width(); }
    double baseHeight() const { return m_layoutFrame.isValid() ? m_layoutFrame.height() : height(); }

    platform::View *m_topView;
    KXSwitchProgressViewDelegate *m_delegate = nullptr;
    platform::TapGestureRecognizer *m_tap;
    platform::HoldGestureRecognizer *m_hold;
    // Share of a full turn: painting caps it at 1 and draws no ring at 0 or below.
    double m_progress = 0;
    QRect m_layoutFrame;
    double m_buttonScale = 1.0;
    double m_innerScale = 1.0;
};
