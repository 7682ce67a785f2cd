/*
 * Styles a button once from the theme's colours and offers a separate helper that paints gradient
 * images. Each layout pass calls configBackgroundImage, which returns early until the button has a
 * height and again after it has done its work. createImageWithSize is independent of this and
 * touches no button state.
 */
#include "ui/QVGradientButton.h"

#include "platform/ui/Font.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {
constexpr double kTitleFontSize = 16;
}

QVGradientButton::QVGradientButton(QWidget *parent) : platform::Button(parent)
{
    setTitleColor(Qt::white, platform::ControlState::Normal);
    setTitleColor(Qt::white, platform::ControlState::Highlighted);
    setTitleColor(Qt::white, platform::ControlState::Disabled);
    setTitleFont(platform::Font::systemFont(kTitleFontSize));
}

void QVGradientButton::layoutSubviews()
{
    platform::Button::layoutSubviews();
    configBackgroundImage();
}

void QVGradientButton::configBackgroundImage()
{
    // A Qt widget's first layouts often come before it has its size; style at the first
    // real one so the round ends follow the real height.
    if (m_isConfigImage || height() <= 0)
        return;
    // Set before the styling calls, so that a layout pass they might cause returns at the check
    // above.
    m_isConfigImage = true;
    setBackgroundImage(RZAdd::imageWithColor(Theme::buttonNormalBackgroundColor()),
                       platform::ControlState::Normal);
    setBackgroundImage(RZAdd::imageWithColor(Theme::buttonHighlightedBackgroundColor()),
                       platform::ControlState::Highlighted);
    setBackgroundImage(RZAdd::imageWithColor(Theme::buttonDisableBackgroundColor()),
                       platform::ControlState::Disabled);
    // The backgrounds are rectangular images; clipping is what lets the corner radius below cut
    // them.
    setClipsToBounds(true);
    setBorderColor(Qt::transparent);
    // At a height of 44 the default radius is 22, a full half circle at each end; an mCornerRadius
    // of 8 gives 8 instead.
    setCornerRadius(m_mCornerRadius > 0 ? m_mCornerRadius : height() / 2.0);
}

QPixmap QVGradientButton::createImageWithSize(const QSizeF &size, const QList<QColor> &gradientColors,
                                              const QList<double> &percentage, int gradientType)
{
    // Rounded up so that a fractional size is fully covered: 10.2 wide gives 11 pixels. An empty
    // size or no colours gives a null pixmap.
    const int w = qCeil(size.width()), h = qCeil(size.height());
    if (w <= 0 || h <= 0 || gradientColors.isEmpty())
        return QPixmap();
    QPointF start, end;
    switch (gradientType) {
    case 1:
        start = QPointF(w / 2.0, 0);
        end = QPointF(w / 2.0, h);
        break;
    case 2:
        start = QPointF(0, h / 2.0);
        end = QPointF(w, h / 2.0);
        break;
    case 4:
        // The y axis points down, so (0, h) is the bottom-left corner.
        start = QPointF(0, h);
        end = QPointF(w, 0);
        break;
    default:
        start = QPointF(0, 0);
        end = QPointF(w, h);
        break;
    }
    QLinearGradient gradient(start, end);
    gradient.setSpread(QGradient::PadSpread);
    for (int i = 0; i < gradientColors.size(); ++i) {
        // A colour without its own location is spread evenly by index: three colours with only 0.2
        // given land at 0.2, 0.5 and 1. A single colour goes to 0, which also avoids dividing by
        // zero.
        const double at = i < percentage.size()
                              ? percentage.at(i)
                              : (gradientColors.size() > 1 ? double(i) / (gradientColors.size() - 1) : 0.0);
        // QGradient accepts positions from 0 to 1 only, so others are pulled to the nearer end.
        gradient.setColorAt(std::clamp(at, 0.0, 1.0), gradientColors.at(i));
    }
    // Before the first location the first colour, after the last the last one.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), gradient);
    // Painting ends before the conversion, so the painter no longer works on the image when it is
    // read.
    p.end();
    return QPixmap::fromImage(image);
}
