#pragma once

#include <QString>
#include <functional>

namespace platform {

// The app's home: Documents, Library, Library/Caches, Library/Application Support and
// tmp under one folder ($VESMAR_HOME, default the user's data folder). Folders are
// created owner-only (0700), files written through here owner-only (0600).
class Sandbox {
public:
    static QString home();
    static void setHome(const QString &path); // tests give each case a fresh folder

    static QString documents();
    static QString library();
    static QString caches();
    static QString applicationSupport();
    static QString tmp();

    // Creates the folder and any missing parents, owner-only. False on failure.
    static bool ensureDir(const QString &path);
    // Writes the whole file atomically with owner-only permissions.
    static bool writeFile(const QString &path, const QByteArray &data);
    // The same, atomic for the app alone: the old or the new file outlives the app's crash,
    // but not the system's, and nothing waits for the disk (a sync can take tens of
    // milliseconds on a busy one). For records that only this app's runs read back.
    static bool writeFileForApp(const QString &path, const QByteArray &data);
    // Keeps only a plain base name: no separators, not "." or "..", no NUL; empty when
    // nothing usable is left. Used wherever outside text becomes part of a path.
    static QString safeFileName(const QString &name);
    // True when path lies inside folder (after resolving "." and "..").
    static bool isInside(const QString &path, const QString &folder);

    // Called after setHome so holders of cached paths or files can reload.
    static void onHomeChanged(std::function<void()> fn);
};

} // namespace platform
