/*
 * Serves typed settings from a map in memory that is backed by a JSON file. The typed getters go
 * through objectForKey, which looks at the stored values first and the registered ones second, and
 * then convert by the type they find. The typed setters go through setObject, which rewrites the
 * whole file while it still holds the lock. When the sandbox home changes, the stored values are
 * loaded anew and the registered ones stay.
 */
#include "platform/UserDefaults.h"

#include "platform/Numbers.h"
#include "platform/Sandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace platform {

UserDefaults &UserDefaults::standard()
{
    // Made on first use and never deleted, so the callback given to Sandbox keeps a valid object
    // up to the end of the process.
    static UserDefaults *defaults = new UserDefaults;
    return *defaults;
}

UserDefaults::UserDefaults()
{
    reload();
    Sandbox::onHomeChanged([this] { reload(); });
}

QString UserDefaults::filePath() const
{
    return Sandbox::library() + QStringLiteral("/Preferences/defaults.json");
}

void UserDefaults::reload()
{
    // The file is read before the lock is taken, so other threads wait only for the assignment. A
    // missing file, or one that holds no JSON object, leaves the stored values empty.
    QVariantMap values;
    QFile f(filePath());
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (doc.isObject())
            values = doc.object().toVariantMap();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_values = values;
}

// The caller must hold m_lock already: the map is read here without taking it, and the mutex is
// not recursive.
bool UserDefaults::writeLocked()
{
    const QByteArray data =
        QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson(QJsonDocument::Indented);
    return Sandbox::writeFile(filePath(), data);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd())
        return *it;
    return m_registered.value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return v.toString();
    // Numbers read as text, as the platform does; other kinds are not text.
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
        type == QMetaType::UInt || type == QMetaType::ULongLong)
        return v.toString();
    return QString();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString) {
        // " Yes " and "0.5" are true; "no" does not parse, gives 0 and so is false.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("yes") || s == QLatin1String("true"))
            return true;
        // Any number but zero, also one past the 64-bit range ("1e300", 20 nines).
        const double d = s.toDouble();
        return d != 0 && !std::isnan(d);
    }
    if (v.typeId() == QMetaType::Double)
        return v.toDouble() != 0 && !std::isnan(v.toDouble());
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    // Out of range clamps; a value that is no finite number is 0.
    if (v.typeId() == QMetaType::Double)
        return finiteInt64(v.toDouble());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // Text such as "12" converts here; "12.7" fails as a whole number and is parsed as a double at
    // the end.
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    return finiteInt64(v.toString().trimmed().toDouble());
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toDouble();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Once the key is gone, reads fall back to its registered value.
    if (!value.isValid() || value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    writeLocked();
}

void UserDefaults::setString(const QString &value, const QString &key)
{
    setObject(QVariant(value), key);
}
void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(QVariant(value), key);
}
void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant(value), key);
}
void UserDefaults::setDouble(double value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A key that is only registered is not touched, and the file is then not rewritten.
    if (m_values.remove(key))
        writeLocked();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    QVariantMap all = m_registered;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

void UserDefaults::registerDefaults(const QVariantMap &values)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Adds to what was registered before; the same key takes the newer value.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        m_registered.insert(it.key(), it.value());
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return writeLocked();
}

} // namespace platform
