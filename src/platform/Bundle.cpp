#include "platform/Bundle.h"

#include "platform/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

namespace platform {

namespace {
QVariantMap readJsonObject(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}
} // namespace

// The running program's own file: the build tree and an installed prefix put the shared
// folder at the same place beside it, so neither needs a path compiled in.
QString Bundle::sharedDataPath()
{
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (dir.isEmpty())
        dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return QDir::cleanPath(dir + QStringLiteral("/../share/vesmar"));
}

QString Bundle::resourcesPath()
{
    const QString p = qEnvironmentVariable("VESMAR_RESOURCES");
    if (p.isEmpty())
        return sharedDataPath() + QStringLiteral("/resources");
    return QDir::cleanPath(QDir(p).absolutePath());
}

QString Bundle::samplePhotoLibraryPath()
{
    return sharedDataPath() + QStringLiteral("/PhotoLibrary");
}

QString Bundle::pathForResource(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QString root = resourcesPath();
    // Relative names like "images/x.svg" are fine; nothing may point outside the bundle.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!Sandbox::isInside(path, root) || path == root)
        return QString();
    return QFileInfo::exists(path) ? path : QString();
}

QVariantMap Bundle::infoDictionary()
{
    return readJsonObject(resourcesPath() + QStringLiteral("/Info.json"));
}

QString Bundle::shortVersion()
{
    const QString v = infoDictionary().value(QStringLiteral("CFBundleShortVersionString")).toString();
    return v.isEmpty() ? QStringLiteral("1.0.0") : v;
}

QString Bundle::bundleIdentifier()
{
    return infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString Bundle::displayName()
{
    return infoDictionary().value(QStringLiteral("CFBundleDisplayName")).toString();
}

// Read once per resources folder: every request looks its server up here.
QVariantMap Bundle::config()
{
    static std::mutex lock; // "bundle.config"
    static QString readFrom;
    static QVariantMap values;
    const QString path = resourcesPath() + QStringLiteral("/config.json");
    std::lock_guard<std::mutex> guard(lock);
    if (path != readFrom) {
        values = readJsonObject(path);
        readFrom = path;
    }
    return values;
}

} // namespace platform
