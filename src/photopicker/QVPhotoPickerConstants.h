#pragma once

#include <QString>

// Remembers the "原图" toggle from one opening of the picker to the next.
inline const QString KXUserDefaultsKeyOfPhotoPickerOrigianl =
    QStringLiteral("KXUserDefaultsKeyOfPhotoPickerOrigianl");

// Shown when a chosen picture cannot be read or declares more than can be used; the pick
// goes on without it.
inline const QString QVPhotoPickerUnreadablePictureText = QStringLiteral("图片无法读取，已略过");
