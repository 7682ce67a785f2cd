/*
 * Keeps passwords in one JSON file, as an object of services that each hold an object of accounts.
 * Calls take the lock and read the whole file afresh, so a changed sandbox home counts from the
 * next call. The two that change something write the whole file back under the same lock; without
 * it, two callers could each write back an old copy and lose the other's change.
 */
#include "platform/Keychain.h"

#include "platform/Sandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

namespace platform {

namespace {
std::mutex g_lock; // "keychain.file"

QString filePath()
{
    return Sandbox::library() + QStringLiteral("/Keychain/keychain.json");
}

// A missing, unreadable or non-object file reads as no passwords.
QJsonObject readAll()
{
    QFile f(filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

bool writeAll(const QJsonObject &all)
{
    return Sandbox::writeFile(filePath(), QJsonDocument(all).toJson(QJsonDocument::Compact));
}
} // namespace

QString Keychain::password(const QString &service, const QString &account)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return readAll().value(service).toObject().value(account).toString();
}

bool Keychain::setPassword(const QString &password, const QString &service, const QString &account)
{
    std::lock_guard<std::mutex> guard(g_lock);
    QJsonObject all = readAll();
    QJsonObject items = all.value(service).toObject();
    items.insert(account, password);
    all.insert(service, items);
    return writeAll(all);
}

bool Keychain::deletePassword(const QString &service, const QString &account)
{
    std::lock_guard<std::mutex> guard(g_lock);
    QJsonObject all = readAll();
    QJsonObject items = all.value(service).toObject();
    // An unknown account returns false without rewriting the file.
    if (!items.contains(account))
        return false;
    items.remove(account);
    if (items.isEmpty())
        all.remove(service);
    else
        all.insert(service, items);
    return writeAll(all);
}

} // namespace platform
