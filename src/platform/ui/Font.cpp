/*
 * Builds fonts from one family, chosen from the installed ones and shared by all the weights.
 */
#include "platform/ui/Font.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

QString Font::systemFamily()
{
    // Looked up on the first call and kept, so fonts added later do not change the choice.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        // Order is preference; with none installed, Qt's default family is used.
        for (const QString &f : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                                 QStringLiteral("Noto Sans")}) {
            if (families.contains(f))
                return f;
        }
        return QFont().family();
    }();
    return family;
}

QFont Font::systemFont(double size, QFont::Weight weight)
{
    QFont f(systemFamily());
    // Qt needs a pixel size above zero, so 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(weight);
    return f;
}

QFont Font::boldSystemFont(double size)
{
    return systemFont(size, QFont::Bold);
}
QFont Font::mediumSystemFont(double size)
{
    return systemFont(size, QFont::Medium);
}

} // namespace platform
