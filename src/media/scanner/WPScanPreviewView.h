#pragma once

#include "media/scanner/WPScanningLineAnimation.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

#include <QColor>
#include <memory>

namespace platform {
class Label;
class ShapeLayer;
} // namespace platform

// Where the corner marks sit against the border: 0 inside, 1 on the border's outer edge,
// 2 centred on the border, other values on the frame line itself.
using WPScanAngleAttachment = long;

// What a scanner overlay draws.
class WPScanPreviewViewConfiguration {
public:
    WPScanPreviewViewConfiguration();
    static std::shared_ptr<WPScanPreviewViewConfiguration> defaultConfiguration();

    bool showScanCropBorder = true;
    double scanCropXMargin = 60.0;
    double scanCropAspectRatio = 1.0; // width / height; 0 keeps the inset height
    double scanCropCenterYOffset = 0;
    QColor scanCropBorderColor = Qt::white;
    double scanCropBorderWidth = 0.5;
    WPScanAngleAttachment angleAttachment = 1;
    std::shared_ptr<WPScanningAnimationProtocol> scanningAnimationItem; // nullptr runs none
    QColor angleLineColor = QColor(0, 255, 0);
    double angleLineWidth = 2.0;
    double angleLineHeight = 20.0;
    QColor maskFillColor = QColor::fromRgbF(0, 0, 0, 0.6);
    platform::AttributedString tipText;
};
using WPScanPreviewViewConfigurationRef = std::shared_ptr<WPScanPreviewViewConfiguration>;

// The scanner's overlay: dims all but the scan frame, strokes its border, draws the corner
// marks and the tip, runs the scanning line, and converts the frame into the engine's rect
// of interest. The camera's preview goes beneath everything (insertPreviewLayer).
class WPScanPreviewView : public platform::View {
    Q_OBJECT
public:
    WPScanPreviewView(const QRectF &frame, WPScanPreviewViewConfigurationRef configuration,
                      QWidget *parent = nullptr);
    explicit WPScanPreviewView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    static WPScanPreviewView *defaultPreview();

    WPScanPreviewViewConfigurationRef configuration() const { return m_configuration; }
    void setConfiguration(WPScanPreviewViewConfigurationRef configuration);

    platform::ShapeLayer *maskLayer() const { return m_maskLayer; }
    platform::ShapeLayer *interestRectLayer() const { return m_interestRectLayer; }
    platform::Label *tipTextLabel() const { return m_tipTextLabel; }
    platform::ShapeLayer *topLeftAngleLayer() const { return m_angles[0]; }
    platform::ShapeLayer *topRightAngleLayer() const { return m_angles[1]; }
    platform::ShapeLayer *bottomLeftAngleLayer() const { return m_angles[2]; }
    platform::ShapeLayer *bottomRightAngleLayer() const { return m_angles[3]; }

    QRectF scanCrop() const;
    QRectF getScanCropRect() const { return scanCrop(); }
    QRectF getRectOfInterest() const;
    static QSizeF calculateTitleSizeWithString(const QString &string);

    void startScanningAnimation();
    void stopScanningAnimation();
    void hideTipView();
    // Puts the camera's picture under the mask, border and marks.
    void insertPreviewLayer(QWidget *preview);

    void layoutSubviews() override;
    int layoutCount() const { return m_layouts; }
    // Runs after every layout (the page follows the frame with its rect of interest).
    void setDidLayoutHandler(std::function<void()> fn) { m_didLayout = std::move(fn); }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildLayers();
    void configMaskLayer();
    void configInterestRectLayer();
    void configInterestRectAngleLayer();
    void configTipTextLayer();
    double angleOffset() const;

    WPScanPreviewViewConfigurationRef m_configuration;
    platform::ShapeLayer *m_maskLayer = nullptr;
    platform::ShapeLayer *m_interestRectLayer = nullptr;
    platform::Label *m_tipTextLabel = nullptr;
    platform::ShapeLayer *m_angles[4] = {};
    bool m_tipHidden = false;
    int m_layouts = 0;
    std::function<void()> m_didLayout;
};
