#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A value whose observers are told on every set, even when the value does not change
// (key-value observation as the phone does it for plain properties). Observers are tied
// to an owner and dropped when it is destroyed. Main thread only.
template <class T> class Observable {
public:
    using Observer = std::function<void(const T &)>;

    explicit Observable(T initial = T()) : m_value(std::move(initial)) {}
    Observable(const Observable &) = delete;
    Observable &operator=(const Observable &) = delete;

    const T &value() const { return m_value; }
    operator const T &() const { return m_value; }

    void set(T v)
    {
        m_value = std::move(v);
        // Copy first: an observer may add or remove observers.
        const auto observers = m_observers;
        for (const auto &o : observers) {
            if (!isLive(o.id) || (o.hasOwner && !o.owner))
                continue;
            o.fn(m_value);
        }
        prune();
    }

    // Returns an id for removeObserver. A null owner is never dropped by itself.
    int addObserver(QObject *owner, Observer fn)
    {
        const int id = ++m_nextId;
        m_observers.push_back({id, QPointer<QObject>(owner), owner != nullptr, std::move(fn)});
        return id;
    }
    void removeObserver(int id)
    {
        for (auto &o : m_observers)
            if (o.id == id)
                o.id = 0;
        prune();
    }
    void removeObservers(QObject *owner)
    {
        for (auto &o : m_observers)
            if (o.hasOwner && o.owner == owner)
                o.id = 0;
        prune();
    }
    int observerCount() const
    {
        int n = 0;
        for (const auto &o : m_observers)
            if (o.id != 0 && (!o.hasOwner || o.owner))
                ++n;
        return n;
    }

private:
    struct Entry {
        int id;
        QPointer<QObject> owner;
        bool hasOwner;
        Observer fn;
    };
    bool isLive(int id) const
    {
        for (const auto &o : m_observers)
            if (o.id == id)
                return id != 0;
        return false;
    }
    void prune()
    {
        std::erase_if(m_observers, [](const Entry &o) { return o.id == 0 || (o.hasOwner && !o.owner); });
    }

    T m_value;
    std::vector<Entry> m_observers;
    int m_nextId = 0;
};

using ObservableFlag = Observable<bool>;

} // namespace platform
