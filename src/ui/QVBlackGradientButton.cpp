/*
 * Sets the title colours in the constructor but builds the background images at layout, because
 * the gradient pixmap is drawn for the button's actual size. layoutSubviews runs the base layout
 * first and then calls configBackgroundImage, which does its work once.
 */
#include "ui/QVBlackGradientButton.h"

#include "platform/ui/Font.h"
#include "ui/QVGradientButton.h"
#include "ui/UIColorRZAdd.h"
#include "ui/UIColorTheme.h"
#include "ui/UIImageRZAdd.h"

namespace {
constexpr double kTitleFontSize = 16;
}

QVBlackGradientButton::QVBlackGradientButton(QWidget *parent) : platform::Button(parent)
{
    setTitleColor(Qt::white, platform::ControlState::Normal);
    setTitleColor(RZAdd::colorWithHexString(QStringLiteral("999999")), platform::ControlState::Highlighted);
    setTitleColor(Theme::textDarkGrayColor(), platform::ControlState::Disabled);
    setTitleFont(platform::Font::systemFont(kTitleFontSize));
}

void QVBlackGradientButton::layoutSubviews()
{
    platform::Button::layoutSubviews();
    configBackgroundImage();
}

void QVBlackGradientButton::configBackgroundImage()
{
    // A layout without a size leaves the flag unset, so a later one tries again; once styled, a
    // resize does not redraw the gradient.
    if (m_isConfigImage || width() <= 0 || height() <= 0)
        return;
    m_isConfigImage = true;
    const QList<QColor> colors{RZAdd::colorWithHexString(QStringLiteral("3C3B40")),
                               RZAdd::colorWithHexString(QStringLiteral("29282E"))};
    const QList<double> locations{0.5, 1.0};
    const QPixmap gradient = QVGradientButton::createImageWithSize(size(), colors, locations, 2);
    setBackgroundImage(gradient, platform::ControlState::Normal);
    // Same pixmap as Normal: a press shows only in the title colour.
    setBackgroundImage(gradient, platform::ControlState::Highlighted);
    setBackgroundImage(RZAdd::imageWithColor(RZAdd::colorWithHexString(QStringLiteral("E0E0E0"))),
                       platform::ControlState::Disabled);
}
