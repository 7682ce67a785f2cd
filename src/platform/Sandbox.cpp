/*
 * Lays out the app's folders under one home and writes files into them. The home is settled on
 * first use and kept until setHome replaces it; the folder getters build their path on it and
 * create the folder on each call. Both writers create the parent folder first and put the new
 * content in place by renaming a finished temporary file. The lock guards the home and the
 * listeners, and is released before folders are created or listeners run.
 */
#include "platform/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {

namespace {
std::mutex g_lock; // "sandbox.home"
QString g_home;
// Built on first use, so registering works even during static initialisation. Callers hold g_lock.
std::vector<std::function<void()>> &listeners()
{
    static std::vector<std::function<void()>> l;
    return l;
}

constexpr QFileDevice::Permissions kDirPerms =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFilePerms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString sub(const QString &rel)
{
    const QString p = Sandbox::home() + QLatin1Char('/') + rel;
    Sandbox::ensureDir(p);
    return p;
}
} // namespace

QString Sandbox::home()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_home.isEmpty())
            return g_home;
    }
    QString h = qEnvironmentVariable("VESMAR_HOME");
    if (h.isEmpty())
        h = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vesmar");
    h = QDir::cleanPath(QDir(h).absolutePath());
    ensureDir(h);
    std::lock_guard<std::mutex> guard(g_lock);
    // Another thread may have settled the home while the lock was free; the first one stored
    // stays, so both get the same path.
    if (g_home.isEmpty())
        g_home = h;
    return g_home;
}

void Sandbox::setHome(const QString &path)
{
    const QString h = QDir::cleanPath(QDir(path).absolutePath());
    ensureDir(h);
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_home = h;
        // Listeners run from a copy after the lock is released, because one that calls home() or
        // onHomeChanged() would otherwise deadlock.
        fns = listeners();
    }
    for (auto &fn : fns)
        fn();
}

QString Sandbox::documents()
{
    return sub(QStringLiteral("Documents"));
}
QString Sandbox::library()
{
    return sub(QStringLiteral("Library"));
}
QString Sandbox::caches()
{
    return sub(QStringLiteral("Library/Caches"));
}
QString Sandbox::applicationSupport()
{
    return sub(QStringLiteral("Library/Application Support"));
}
QString Sandbox::tmp()
{
    return sub(QStringLiteral("tmp"));
}

bool Sandbox::ensureDir(const QString &path)
{
    QFileInfo fi(path);
    if (fi.isDir())
        return true;
    if (fi.exists())
        return false;
    // Create one level at a time so every new folder gets owner-only permissions.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // For /a/b/c with only /a present, the loop skips /a, then makes /a/b and /a/b/c. Folders
    // already there keep their permissions.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur;
    for (const QString &part : parts) {
        cur += QLatin1Char('/') + part;
        QFileInfo ci(cur);
        if (ci.isDir())
            continue;
        // mkdir also fails when someone else has just made the folder, so the result is then
        // whether the whole path exists as a folder.
        if (ci.exists() || !QDir().mkdir(cur))
            return QFileInfo(clean).isDir();
        QFile::setPermissions(cur, kDirPerms);
    }
    return true;
}

bool Sandbox::writeFile(const QString &path, const QByteArray &data)
{
    ensureDir(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the data is written, so the temporary file never holds it under wider
    // permissions.
    f.setPermissions(kFilePerms);
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    QFile::setPermissions(path, kFilePerms);
    return true;
}

bool Sandbox::writeFileForApp(const QString &path, const QByteArray &data)
{
    ensureDir(QFileInfo(path).absolutePath());
    // Kept beside the target, so the rename stays within one file system.
    const QString part = path + QStringLiteral(".part");
    QFile f(part);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, kFilePerms))
        return false;
    // flush() hands Qt's buffer to the system, so a failed write shows up here, before the old
    // file is replaced.
    const bool written = f.write(data) == data.size() && f.flush();
    f.close();
    // rename() replaces the old file in one step; QFile::rename would refuse an existing one.
    if (!written ||
        std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    QFile::setPermissions(path, kFilePerms);
    return true;
}

QString Sandbox::safeFileName(const QString &name)
{
    QString n = name;
    // Removed before the checks below, so two dots with a NUL between them are refused as "..".
    n.remove(QChar(0));
    // Both kinds of separator count on any platform: "a/b\c.txt" gives "c.txt", and "a/" gives an
    // empty name.
    const qsizetype slash = std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        n = n.mid(slash + 1);
    if (n == QLatin1String(".") || n == QLatin1String(".."))
        return QString();
    return n;
}

bool Sandbox::isInside(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    // The added slash keeps /a/bc from counting as inside /a/b. The folder itself counts as
    // inside. Only the text is compared; symbolic links are not resolved.
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

// There is no way to unregister, so whatever fn captures must stay valid as long as setHome can be
// called.
void Sandbox::onHomeChanged(std::function<void()> fn)
{
    std::lock_guard<std::mutex> guard(g_lock);
    listeners().push_back(std::move(fn));
}

} // namespace platform
