#pragma once

#include <QString>

// Remembers the "原图" toggle from one opening of the picker to the next.
inline const QString KXUserDefaultsKeyOfPhotoPickerOrigianl =
    QStringLiteral("KXUserDefaultsKeyOfPhotoPickerOrigianl");
