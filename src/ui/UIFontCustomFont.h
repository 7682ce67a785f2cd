#pragma once

#include <QFont>
#include <QString>
#include <optional>

// UIFont(CustomFont): the brand number font (digits, prices, times, counters).
// A font is looked up by its name exactly as written; when it is not available the answer
// is no font (std::nullopt) and the caller keeps its own font. There is no fallback.
namespace CustomFont {

inline const QString kRegularFontName = QStringLiteral("Keltor-Regular");
inline const QString kBoldFontName = QStringLiteral("Keltor-Blod-Bold");
inline const QString kLightFontName = QStringLiteral("Keltor-Light");

std::optional<QFont> kvRegularOfSize(double size);
std::optional<QFont> kvBoldOfSize(double size);
std::optional<QFont> kvLightOfSize(double size);

// The font-by-name lookup the three use: a font file resources/fonts/<name>.ttf|.otf
// (registered on first use) or an installed family of that name.
std::optional<QFont> fontWithName(const QString &name, double size);

} // namespace CustomFont
