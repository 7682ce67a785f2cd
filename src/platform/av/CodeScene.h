#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

namespace platform {

// Pictures for the synthetic camera: a code printed on a white card, placed in the
// upright (portrait) picture and turned into the sensor's landscape frame.
namespace CodeScene {

// A QR code of the UTF-8 text (libqrencode), module size in pixels, with a white margin.
QImage qrCard(const QString &text, int moduleSize = 8);
// A bar code of the given platform type name (ZXing's writer), on a white card.
QImage barcodeCard(const QString &type, const QString &text, int width = 600, int height = 240);
// A sensor frame (1920 x 1080) showing the card upright over a dark table: its centre at
// `centre` of the upright picture (0 ... 1 across, 0 ... 1 down), `widthFraction` of the
// picture's width wide, turned by `degrees` clockwise.
QImage frameWithCard(const QImage &card, const QPointF &centre = {0.5, 0.5}, double widthFraction = 0.4,
                     double degrees = 0);
// An empty table: no code.
QImage emptyFrame();

} // namespace CodeScene

} // namespace platform
