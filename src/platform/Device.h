#pragma once

#include <QString>

namespace platform {

class Device {
public:
    // Identifier-for-vendor: an upper-case UUID text, kept in the sandbox so it is the
    // same for every launch of this install.
    static QString identifierForVendor();
    static QString name();
    static QString model();   // "iPhone"
    static QString machine(); // hardware identifier, "iPhone10,3" by default; settable
    static void setMachine(const QString &machine);
    static QString systemName(); // "iOS"
    static QString systemVersion();
    static bool isPhone();
    static QString radioAccessTechnology(); // e.g. "CTRadioAccessTechnologyLTE"; settable
    static void setRadioAccessTechnology(const QString &value);
};

} // namespace platform
