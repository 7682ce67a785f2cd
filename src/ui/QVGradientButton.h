#pragma once

#include "platform/ui/Button.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSizeF>

// The primary action button: solid green (pressed lighter, disabled grey) with a white
// system 16 title and round ends. The look is applied once, at the first layout with a
// non-zero height: later changes of size or of mCornerRadius do not restyle it.
class QVGradientButton : public platform::Button {
    Q_OBJECT
public:
    explicit QVGradientButton(QWidget *parent = nullptr);

    bool isConfigImage() const { return m_isConfigImage; }
    // 0 or less: half the height at the styling layout. Set before the first layout.
    double mCornerRadius() const { return m_mCornerRadius; }
    void setMCornerRadius(double r) { m_mCornerRadius = r; }

    void layoutSubviews() override;
    void configBackgroundImage();

    // A linear gradient image, extended beyond both ends. Types: 1 top to bottom, 2 left
    // to right, 4 bottom-left to top-right, any other top-left to bottom-right.
    static QPixmap createImageWithSize(const QSizeF &size, const QList<QColor> &gradientColors,
                                       const QList<double> &percentage, int gradientType);

private:
    bool m_isConfigImage = false;
    double m_mCornerRadius = 0;
};
