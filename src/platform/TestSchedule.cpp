/*
 * Keeps the test clock's work in two maps: one sorted by due time and id, which gives the firing
 * order, and one from id to due time, from which remove rebuilds the sorted key. The two must
 * change together.
 */
#include "platform/TestSchedule.h"

namespace platform {

TestSchedule &TestSchedule::instance()
{
    static TestSchedule s;
    return s;
}

quint64 TestSchedule::add(double due, QObject *context, bool hasContext, std::function<void()> fn)
{
    const quint64 id = ++m_seq;
    m_entries.emplace(std::make_pair(due, id), Entry{due, context, hasContext, std::move(fn)});
    m_dueById[id] = due;
    return id;
}

void TestSchedule::remove(quint64 id)
{
    auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_entries.erase(std::make_pair(it->second, id));
    m_dueById.erase(it);
}

void TestSchedule::clear()
{
    m_entries.clear();
    m_dueById.clear();
}

void TestSchedule::runUntil(double target, const std::function<void(double)> &setNow)
{
    while (!m_entries.empty()) {
        auto it = m_entries.begin();
        if (it->first.first > target)
            break;
        // The entry leaves both maps before its callback runs, so the callback may itself add,
        // remove or clear entries.
        Entry e = std::move(it->second);
        m_dueById.erase(it->first.second);
        m_entries.erase(it);
        setNow(e.due);
        if (e.hasContext && !e.context)
            continue;
        if (e.fn)
            e.fn();
    }
}

} // namespace platform
