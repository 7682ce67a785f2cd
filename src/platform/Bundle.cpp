#include "platform/Bundle.h"

#include "platform/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

#ifndef VESMAR_RESOURCE_DIR
#define VESMAR_RESOURCE_DIR "resources"
#endif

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

QString Bundle::resourcesPath()
{
    QString p = qEnvironmentVariable("VESMAR_RESOURCES");
    if (p.isEmpty())
        p = QStringLiteral(VESMAR_RESOURCE_DIR);
    return QDir::cleanPath(QDir(p).absolutePath());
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
