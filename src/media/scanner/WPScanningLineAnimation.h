#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

namespace platform {
class KeyframeAnimation;
}
class QWidget;

// What a scanner overlay runs inside its frame while the scan is on.
class WPScanningAnimationProtocol {
public:
    virtual ~WPScanningAnimationProtocol() = default;
    virtual void startAnimationInView(QWidget *view, const QRectF &limitRect) = 0;
    virtual void stopAnimation() = 0;
};

using WPScanningLineAnimationType = long;

// Pacing of each cycle of a key-frame animation.
enum class WPTimingFunction { Linear, EaseInEaseOut };

// A key-frame animation of a layer's position, as attached to the line.
struct WPPositionKeyframeAnimation {
    QString keyPath = QStringLiteral("position");
    QList<QPointF> values;
    double duration = 1.0;
    float speed = 1.0f;
    bool repeatsForever = true;
    bool removedOnCompletion = false;
    QString fillMode = QStringLiteral("forwards");
    WPTimingFunction timingFunction = WPTimingFunction::Linear;
    // Seconds one cycle lasts on the clock.
    double cycleSeconds() const { return speed > 0 ? duration / speed : 0; }
};

inline const QString kScanPostionKeyframeValueAnimation =
    QStringLiteral("kScanPostionKeyframeValueAnimation");

// A thin line sweeping the scan frame, endlessly, on the platform clock.
class WPScanningLineAnimation : public QObject, public WPScanningAnimationProtocol {
    Q_OBJECT
public:
    explicit WPScanningLineAnimation(QObject *parent = nullptr);
    ~WPScanningLineAnimation() override;
    static WPScanningLineAnimation *defaultScanningLineAnimation();

    // The moving line; made on the first start when none is set, kept from then on.
    QWidget *lineView() const { return m_lineView; }
    void setLineView(QWidget *view);
    WPScanningLineAnimationType lineAnimationType = 0; // 1: down and back up; else one way
    // nullopt sweeps linearly.
    std::optional<WPTimingFunction> timingFunction = WPTimingFunction::EaseInEaseOut;
    double speed = 1.0;

    void startAnimationInView(QWidget *view, const QRectF &limitRect) override;
    void stopAnimation() override;
    WPPositionKeyframeAnimation animationForLineRect(const QRectF &lineRect, const QRectF &limitRect) const;
    // The animation attached to the line under that key, if any.
    std::optional<WPPositionKeyframeAnimation> animationForKey(const QString &key) const;
    bool isAnimating() const { return m_attached.has_value(); }

private:
    void applyCentre(const QPointF &centre);
    QPointer<QWidget> m_lineView;
    std::optional<WPPositionKeyframeAnimation> m_attached;
    QPointer<platform::KeyframeAnimation> m_driver;
};
