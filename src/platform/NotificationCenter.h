#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QVariant object; // the optional object of the post (e.g. a text)
};

// Names as text; observers are tied to an owner QObject and removed with it.
// Observers always run on the main thread: a post from another thread is queued there.
class NotificationCenter {
public:
    static NotificationCenter &defaultCenter();

    using Handler = std::function<void(const Notification &)>;
    void addObserver(QObject *owner, const QString &name, Handler handler);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);

    void post(const QString &name, const QVariant &object = QVariant());
    int observerCount(const QString &name) const;

private:
    struct Entry {
        quint64 id;
        QPointer<QObject> owner;
        QString name;
        Handler handler;
    };
    void deliver(const Notification &n);
    void pruneLocked();
    bool isRegistered(quint64 id) const;
    mutable std::mutex m_lock; // "notification.center"
    std::vector<Entry> m_entries;
    quint64 m_seq = 0;
};

} // namespace platform
