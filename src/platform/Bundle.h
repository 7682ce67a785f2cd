#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// The app's resources folder and its identity. The resources folder is
// $VESMAR_RESOURCES, else resources/ in the shared folder.
class Bundle {
public:
    // ../share/vesmar beside the program's folder, installed or in the build tree:
    // resources/, the sample PhotoLibrary/ and the local server's devserver/.
    static QString sharedDataPath();
    static QString resourcesPath();
    static QString samplePhotoLibraryPath();             // copied home at first launch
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
