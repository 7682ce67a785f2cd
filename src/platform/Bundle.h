#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// The app's resources folder and its identity. The resources folder is
// $VESMAR_RESOURCES, else the project's resources/ folder.
class Bundle {
public:
    static QString resourcesPath();
    static QString pathForResource(const QString &name); // empty when missing
    static QString shortVersion();                       // "CFBundleShortVersionString"
    static QString bundleIdentifier();                   // "CFBundleIdentifier"
    static QString displayName();                        // "CFBundleDisplayName"
    static QVariantMap infoDictionary();
    // resources/config.json: fixed keys and ids with placeholder values. Read once (again
    // only when the resources folder changes); any thread.
    static QVariantMap config();
};

} // namespace platform
