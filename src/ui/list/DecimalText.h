#pragma once

#include <QString>

// A number text read as QString::toFloat reads it. Venue rows read coordinates and prices
// on every configure, and Qt's reader walks each character through the locale's digits:
// plain decimals ("-12.345") are read directly to the same value, anything else goes to Qt.
float decimalToFloat(const QString &text);
