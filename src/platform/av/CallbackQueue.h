#pragma once

#include "platform/Dispatch.h"

#include <functional>
#include <memory>

namespace platform {

// Where a component calls its delegate: the main queue or a dispatch queue. An empty
// CallbackQueue is "no queue".
class CallbackQueue {
public:
    CallbackQueue() = default;
    static CallbackQueue main()
    {
        CallbackQueue q;
        q.m_main = true;
        return q;
    }
    static CallbackQueue of(std::shared_ptr<DispatchQueue> queue)
    {
        CallbackQueue q;
        q.m_queue = std::move(queue);
        return q;
    }
    // A new serial queue of its own under that label.
    static CallbackQueue serial(const QString &label)
    {
        return of(std::make_shared<DispatchQueue>(label, true));
    }
    bool isSet() const { return m_main || m_queue; }
    bool isMain() const { return m_main; }
    std::shared_ptr<DispatchQueue> queue() const { return m_queue; }
    void async(std::function<void()> fn) const
    {
        if (m_main)
            Dispatch::toMain(std::move(fn));
        else if (m_queue)
            m_queue->async(std::move(fn));
    }

private:
    bool m_main = false;
    std::shared_ptr<DispatchQueue> m_queue;
};

} // namespace platform
