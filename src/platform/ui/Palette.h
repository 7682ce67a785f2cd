/*
 * Gives fixed fallback colours in four groups: surfaces, text, accents and shades. Each is an
 * inline constexpr value, so sources that include the header share one object and depend on no
 * start-up order. Colours with three arguments are opaque; the shades add an alpha from 0 to 255
 * and let part of what lies beneath show through.
 */
#pragma once

#include <QColor>

// The colours the platform's controls draw with when the app sets none (constants, so
// that defaults of objects made before main read them too).
namespace platform::palette {

// Surfaces.
inline constexpr QColor background = QColorConstants::White;
// Opaque, as a background must be before ScrollView fills its content with it and lets Qt move
// painted pixels.
inline constexpr QColor groupedBackground = QColor(0xF2, 0xF2, 0xF7);
inline constexpr QColor sectionHeader = QColor(0xF7, 0xF7, 0xF7);
inline constexpr QColor pressed = QColor(0xEE, 0xEE, 0xEE);
inline constexpr QColor separator = QColor(0xE5, 0xE5, 0xE5);
inline constexpr QColor alertLine = QColor(0xDD, 0xDD, 0xDD);
inline constexpr QColor switchOff = QColor(0xE9, 0xE9, 0xEA);

// Text.
inline constexpr QColor text = QColorConstants::Black;
inline constexpr QColor textDark = QColor(0x1A, 0x1A, 0x1A);
inline constexpr QColor textBody = QColor(0x33, 0x33, 0x33);
inline constexpr QColor textSecondary = QColor(0x66, 0x66, 0x66);
// ScrollView writes its refresh and load-more status lines in this grey.
inline constexpr QColor textMuted = QColor(0x99, 0x99, 0x99);
inline constexpr QColor textSheet = QColor(0x8F, 0x8F, 0x8F);
inline constexpr QColor textCancel = QColor(0x8C, 0x8C, 0x8C);
inline constexpr QColor disabled = QColor(0xB0, 0xB0, 0xB0);
inline constexpr QColor placeholder = QColor(0xBB, 0xBB, 0xBB);
inline constexpr QColor onAccent = QColorConstants::White;

// Accents.
inline constexpr QColor link = QColor(0x00, 0x7A, 0xFF);
inline constexpr QColor green = QColor(0x07, 0xC1, 0x60);
inline constexpr QColor switchOn = QColor(0x34, 0xC7, 0x59);
inline constexpr QColor destructive = QColor(0xFF, 0x3B, 0x30);
inline constexpr QColor badge = QColor(0xF5, 0x4A, 0x45);
inline constexpr QColor countdown = QColor(0xFF, 0x5A, 0x00);
inline constexpr QColor pickerAccent = QColor(0xFF, 0xAA, 0x24);

// Shades over content.
inline constexpr QColor alertDim = QColor(0, 0, 0, 102);
inline constexpr QColor presentDim = QColor(0, 0, 0, 100);
// 77 / 255 is about 30 % black: white beneath comes out near 178.
inline constexpr QColor sheetDim = QColor(0, 0, 0, 77);
inline constexpr QColor pressShade = QColor(0, 0, 0, 90);
inline constexpr QColor hairline = QColor(0, 0, 0, 50);
inline constexpr QColor barShadow = QColor(0, 0, 0, 40);
inline constexpr QColor thumbShadow = QColor(0, 0, 0, 30);
// White, unlike the shades above, so it lightens what is beneath.
inline constexpr QColor pageDot = QColor(255, 255, 255, 110);

} // namespace platform::palette
