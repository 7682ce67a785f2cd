#include "platform/NotificationCenter.h"

#include "platform/Dispatch.h"
#include "platform/Logging.h"

#include <QDebug>
#include <algorithm>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: owners may be destroyed during static teardown and still call in.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    if (!owner || !handler) {
        qCWarning(lcPlatform, "NotificationCenter: observer without owner or handler ignored");
        return;
    }
    bool firstForOwner = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        pruneLocked();
        firstForOwner = std::none_of(m_entries.begin(), m_entries.end(),
                                     [owner](const Entry &e) { return e.owner.data() == owner; });
        m_entries.push_back(Entry{++m_seq, QPointer<QObject>(owner), name, std::move(handler)});
    }
    if (firstForOwner) {
        // The owner's QPointers are already cleared when destroyed() is emitted, so
        // pruning dead entries removes exactly this owner's observers.
        QObject::connect(owner, &QObject::destroyed, [this] {
            std::lock_guard<std::mutex> guard(m_lock);
            pruneLocked();
        });
    }
}

void NotificationCenter::removeObserver(QObject *owner)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_entries, [owner](const Entry &e) { return e.owner.isNull() || e.owner.data() == owner; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_entries, [&](const Entry &e) {
        return e.owner.isNull() || (e.owner.data() == owner && e.name == name);
    });
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    Notification n{name, object};
    if (Dispatch::isMainThread()) {
        deliver(n);
        return;
    }
    Dispatch::toMain([this, n] { deliver(n); });
}

int NotificationCenter::observerCount(const QString &name) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry &e) { return !e.owner.isNull() && e.name == name; }));
}

void NotificationCenter::pruneLocked()
{
    std::erase_if(m_entries, [](const Entry &e) { return e.owner.isNull(); });
}

bool NotificationCenter::isRegistered(quint64 id) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [id](const Entry &e) { return e.id == id && !e.owner.isNull(); });
}

void NotificationCenter::deliver(const Notification &n)
{
    // Handlers run on a snapshot taken before the first one, so they may add or remove
    // observers; one removed (or whose owner died) during delivery is skipped.
    std::vector<std::pair<quint64, Handler>> snapshot;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const Entry &e : m_entries)
            if (e.name == n.name && !e.owner.isNull())
                snapshot.emplace_back(e.id, e.handler);
    }
    for (auto &[id, handler] : snapshot) {
        if (!isRegistered(id))
            continue;
        handler(n);
    }
}

} // namespace platform
