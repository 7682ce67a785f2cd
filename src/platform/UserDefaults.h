#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <mutex>

namespace platform {

// Typed values kept in one file in the sandbox (Library/Preferences/defaults.json),
// plus a registration domain that is consulted for missing keys and never stored.
class UserDefaults {
public:
    static UserDefaults &standard();

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const; // empty when absent or not text
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;

    void setObject(const QVariant &value, const QString &key); // invalid value removes
    void setString(const QString &value, const QString &key);
    void setBool(bool value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Whole-dictionary read: the stored values over the registered ones.
    QVariantMap dictionaryRepresentation() const;
    void registerDefaults(const QVariantMap &values);
    bool synchronize(); // writes the file now; writes also happen on every change

    void reload(); // re-reads the file (after the sandbox home changed)

private:
    UserDefaults();
    QString filePath() const;
    bool writeLocked();
    mutable std::mutex m_lock; // "user.defaults"
    QVariantMap m_values;
    QVariantMap m_registered;
};

} // namespace platform
