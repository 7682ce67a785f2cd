/*
 * Describes the device through fixed texts, two settable values and an identifier kept in a
 * sandbox file. The settable values and the file share one mutex, so code holding it must not call
 * back into those methods.
 */
#include "platform/Device.h"

#include "platform/Locked.h"
#include "platform/Sandbox.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <mutex>

namespace platform {

namespace {
std::mutex g_lock; // "device.values"
QString g_machine = QStringLiteral("iPhone10,3");
QString g_radio = QStringLiteral("CTRadioAccessTechnologyLTE");

QString idPath()
{
    return Sandbox::applicationSupport() + QStringLiteral("/identifierForVendor");
}
} // namespace

QString Device::identifierForVendor()
{
    // Held from the read to the write: otherwise two first calls could each create an identifier,
    // and one caller would get a value that is then overwritten.
    std::lock_guard<std::mutex> guard(g_lock);
    const QString path = idPath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QString kept = QString::fromLatin1(f.readAll()).trimmed();
        static const QRegularExpression uuid(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        // A missing, unreadable or damaged file falls through to a new identifier, which takes its
        // place.
        if (uuid.match(kept).hasMatch())
            return kept;
    }
    // QUuid writes lower-case hex digits, which the pattern above would reject on the next call,
    // hence toUpper.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Sandbox::writeFile(path, fresh.toLatin1());
    return fresh;
}

QString Device::name()
{
    return QStringLiteral("iPhone");
}
QString Device::model()
{
    return QStringLiteral("iPhone");
}

QString Device::machine()
{
    return lockedCopy(g_lock, g_machine);
}

void Device::setMachine(const QString &machine)
{
    lockedSet(g_lock, g_machine, machine);
}

QString Device::systemName()
{
    return QStringLiteral("iOS");
}
QString Device::systemVersion()
{
    return QStringLiteral("16.0");
}
bool Device::isPhone()
{
    return true;
}

QString Device::radioAccessTechnology()
{
    return lockedCopy(g_lock, g_radio);
}

void Device::setRadioAccessTechnology(const QString &value)
{
    lockedSet(g_lock, g_radio, value);
}

} // namespace platform
