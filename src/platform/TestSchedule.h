#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <utility>

namespace platform {

// The manual schedule behind the test clock: entries ordered by due time, then by
// the order they were added. Main thread only.
class TestSchedule {
public:
    static TestSchedule &instance();

    quint64 add(double due, QObject *context, bool hasContext, std::function<void()> fn);
    void remove(quint64 id);
    void clear();
    bool isEmpty() const { return m_entries.empty(); }
    // Fires every entry due at or before target, in order; entries added while firing
    // that fall due before target fire too.
    void runUntil(double target, const std::function<void(double)> &setNow);

private:
    struct Entry {
        double due;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    std::map<std::pair<double, quint64>, Entry> m_entries;
    std::map<quint64, double> m_dueById;
    quint64 m_seq = 0;
};

} // namespace platform
