/*
 * Provides delegates that store what the request and IM clients call back with, so that a test can
 * poll for it from its own thread. Callbacks append under a mutex, and the readers take the same
 * mutex and return copies, so a result stays valid while more callbacks arrive. Nothing is ever
 * removed: counts cover the recorder's whole life.
 */
#pragma once

#include "sdk/IMClient.h"
#include "sdk/ReqClient.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vesmar::test {

// Records what the client library calls back with; callbacks come on its own thread.
class ReplyRecorder : public ReqClientDelegate {
public:
    struct Reply {
        quint32 code = 0;
        QString data;
        // Lets a test check that the callback did not run on its own thread.
        std::thread::id thread;
    };

    void onResponce(quint32 reqId, quint32 code, const QString &data) override
    {
        std::lock_guard lock(m_mutex);
        // Ids are sent signed and come back unsigned; the cast restores the sender's value, so -1
        // returned as 4294967295 is filed under -1 again. Repeated replies are kept in order of
        // arrival, which is how a duplicate shows.
        m_replies[qint32(reqId)].push_back(Reply{code, data, std::this_thread::get_id()});
    }

    bool has(qint32 id) const
    {
        std::lock_guard lock(m_mutex);
        return m_replies.count(id) > 0;
    }
    // The first reply for id; call only after has(id).
    Reply reply(qint32 id) const
    {
        std::lock_guard lock(m_mutex);
        // at() throws for an id without a reply. A stored list is never empty, so front() is valid
        // once the id is found.
        return m_replies.at(id).front();
    }
    int countFor(qint32 id) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_replies.find(id);
        return it == m_replies.end() ? 0 : int(it->second.size());
    }
    // Counts replies, not ids: two replies to one id add 2.
    int total() const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto &entry : m_replies)
            n += int(entry.second.size());
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::map<qint32, std::vector<Reply>> m_replies;
};

class ImRecorder : public IMClientDelegate {
public:
    void onNetStat(quint32 state) override
    {
        std::lock_guard lock(m_mutex);
        m_states.push_back(state);
    }
    void onMessage(const QString &message) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.append(message);
    }
    void onOtherLogin(const QVariant &info) override
    {
        std::lock_guard lock(m_mutex);
        m_otherLogins.push_back(info);
    }

    std::vector<quint32> states() const
    {
        std::lock_guard lock(m_mutex);
        return m_states;
    }
    bool sawState(quint32 state) const
    {
        std::lock_guard lock(m_mutex);
        for (quint32 s : m_states)
            if (s == state)
                return true;
        return false;
    }
    // Counts each report of the state, including repeats in a row.
    int countState(quint32 state) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (quint32 s : m_states)
            n += s == state ? 1 : 0;
        return n;
    }
    QStringList messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<QVariant> otherLogins() const
    {
        std::lock_guard lock(m_mutex);
        return m_otherLogins;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<quint32> m_states;
    QStringList m_messages;
    std::vector<QVariant> m_otherLogins;
};

} // namespace vesmar::test
