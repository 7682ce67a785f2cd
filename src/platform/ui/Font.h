#pragma once

#include <QFont>

namespace platform {

// The system font in point sizes (one point = one pixel of the phone window). Chinese
// text is drawn with Noto Sans CJK SC.
class Font {
public:
    static QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
    static QFont boldSystemFont(double size);
    static QFont mediumSystemFont(double size);
    static QString systemFamily();
};

} // namespace platform
