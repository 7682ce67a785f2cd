#pragma once

#include <QList>
#include <memory>
#include <mutex>

// The running requests a shared agent holds on to, so none is freed while it runs.
// Any thread.
template <typename Request> class RequestKeeper {
public:
    void add(const std::shared_ptr<Request> &request)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.append(request);
    }
    void remove(const std::shared_ptr<Request> &request)
    {
        std::shared_ptr<Request> last; // released outside the lock
        std::lock_guard<std::mutex> guard(m_lock);
        const qsizetype index = m_requests.indexOf(request);
        if (index >= 0)
            last = m_requests.takeAt(index);
    }
    QList<std::shared_ptr<Request>> all() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }

private:
    mutable std::mutex m_lock;
    QList<std::shared_ptr<Request>> m_requests;
};
