/*
 * Turns a font name into a QFont by finding its family once and remembering the answer for the
 * rest of the process. The three fixed-name functions go through fontWithName, which asks
 * familyFor for the family and then applies the size. The cache is keyed by name alone, so one
 * entry serves every size.
 */
#include "ui/UIFontCustomFont.h"

#include "platform/Bundle.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace CustomFont {

namespace {

// Family registered for each looked-up name; an empty family means "not available".
// Guarded by "custom font lookup".
QMutex g_lock;
QHash<QString, QString> g_families;

QString familyFor(const QString &name)
{
    // Held through the registration too, so two threads asking for the same name do not both
    // register the file.
    QMutexLocker locker(&g_lock);
    auto it = g_families.constFind(name);
    if (it != g_families.constEnd())
        return *it;
    QString family;
    // The name becomes part of a file path, so one with a slash or two dots is never looked up and
    // counts as not available.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."))) {
        const QString dir = platform::Bundle::resourcesPath() + QStringLiteral("/fonts/");
        for (const char *ext : {".ttf", ".otf"}) {
            const QString path = dir + name + QLatin1String(ext);
            if (!QFileInfo::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty()) {
                // The family name inside a font file can differ from the file name, and QFont
                // needs the family.
                family = families.first();
                break;
            }
        }
        if (family.isEmpty() && QFontDatabase::families().contains(name))
            family = name;
    }
    // Misses are stored too, so a font that becomes available later is not noticed until the next
    // start.
    g_families.insert(name, family);
    return family;
}

} // namespace

std::optional<QFont> fontWithName(const QString &name, double size)
{
    const QString family = familyFor(name);
    if (family.isEmpty())
        return std::nullopt;
    QFont font(family);
    // One point is one pixel of the phone window.
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

std::optional<QFont> kvRegularOfSize(double size)
{
    return fontWithName(kRegularFontName, size);
}
std::optional<QFont> kvBoldOfSize(double size)
{
    return fontWithName(kBoldFontName, size);
}
std::optional<QFont> kvLightOfSize(double size)
{
    return fontWithName(kLightFontName, size);
}

} // namespace CustomFont
