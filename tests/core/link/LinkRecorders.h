/*
 * Collects what the request link, the IM manager and the notification center report, so that tests
 * can check it afterwards. The two delegate recorders are process-wide singletons that append
 * under a mutex and hand out copies, because callbacks may come from other threads than the
 * test's. As they outlive each test, their reset has to run before a test counts anything.
 * LinkReply and NotificationRecorder have no lock and belong to one test. Where the thread
 * matters, it is noted inside the callback itself.
 */
#pragma once

#include "core/link/QVIMClientCallbackDelegate.h"
#include "core/link/QVUdpNetworkCallbackDelegate.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vesmar::test {

// One completion of the request link, as it was called.
struct LinkReply {
    int calls = 0;
    uint status = 99;
    int code = 12345;
    QString msg;
    // Undefined differs from JSON null, so a completion that passed null can be told from one that
    // never ran.
    QJsonValue data = QJsonValue::Undefined;
    bool onMain = false;
};

inline std::shared_ptr<LinkReply> newReply()
{
    return std::make_shared<LinkReply>();
}

inline auto recordInto(std::shared_ptr<LinkReply> reply)
{
    // The lambda holds its own reference to the reply, so a completion that fires after the test
    // body has returned still writes to live memory. The last call overwrites the values while
    // calls keeps counting, which is how a double completion shows up.
    return [reply](uint status, int code, const QString &msg, const QJsonValue &data) {
        ++reply->calls;
        reply->status = status;
        reply->code = code;
        reply->msg = msg;
        reply->data = data;
        reply->onMain = platform::Dispatch::isMainThread();
    };
}

// The link's delegate. Lives for the process, so a late callback never meets a dead one.
class LinkDelegateRecorder : public QVUdpNetworkCallbackDelegate {
public:
    static LinkDelegateRecorder &instance()
    {
        static LinkDelegateRecorder recorder;
        return recorder;
    }
    // Also drops the extra parameters, so that those set by one test are not sent with the
    // requests of the next.
    void reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        logs.clear();
        codes.clear();
        preParamer.reset();
    }
    std::optional<Params> udpNetworkPreParamer() override
    {
        std::lock_guard<std::mutex> guard(lock);
        return preParamer;
    }
    void udpNetworkOutputLog(const QString &line) override
    {
        std::lock_guard<std::mutex> guard(lock);
        logs.append(line);
    }
    void udpNetworkCommonReqErrorCallback(const QString &code) override
    {
        std::lock_guard<std::mutex> guard(lock);
        codes.append(code);
    }
    QStringList logLines() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return logs;
    }
    QStringList errorCodes() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return codes;
    }
    void setPreParamer(std::optional<Params> extra)
    {
        std::lock_guard<std::mutex> guard(lock);
        preParamer = std::move(extra);
    }

private:
    // Mutable, because the const getters lock too.
    mutable std::mutex lock;
    QStringList logs;
    QStringList codes;
    std::optional<Params> preParamer;
};

// The IM manager's delegate: every call with whether it ran on the main thread.
class IMDelegateRecorder : public QVIMClientCallbackDelegate {
public:
    struct Call {
        QString what;
        QString text;
        bool onMain = false;
        std::thread::id thread;
    };
    static IMDelegateRecorder &instance()
    {
        static IMDelegateRecorder recorder;
        return recorder;
    }
    void reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.clear();
    }
    void imClientDidOutputLog(const QString &line) override { add(QStringLiteral("log"), line); }
    void imClientDidLoginOut() override { add(QStringLiteral("loginOut")); }
    void imClientDidTimeout() override { add(QStringLiteral("timeout")); }
    void imClientDidOk() override { add(QStringLiteral("ok")); }
    void imClientDidReceiveMessage(const QString &message) override
    {
        add(QStringLiteral("message"), message);
    }

    std::vector<Call> all() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    // Calls other than log lines.
    std::vector<Call> events() const
    {
        // Filters a snapshot: all() takes the lock and releases it before the loop starts. Locking
        // here as well would block forever, since std::mutex is not recursive.
        std::vector<Call> out;
        for (const Call &c : all())
            if (c.what != QLatin1String("log"))
                out.push_back(c);
        return out;
    }
    int count(const QString &what) const
    {
        int n = 0;
        for (const Call &c : all())
            n += c.what == what;
        return n;
    }

private:
    void add(const QString &what, const QString &text = QString())
    {
        std::lock_guard<std::mutex> guard(lock);
        // Both thread facts are read on the calling thread, before any hand-over, so they describe
        // the caller and not the reader.
        calls.push_back({what, text, platform::Dispatch::isMainThread(), std::this_thread::get_id()});
    }
    mutable std::mutex lock;
    std::vector<Call> calls;
};

// Notifications of the given names, in order, with their objects; removed with the test.
class NotificationRecorder {
public:
    struct Posted {
        QString name;
        QVariant object;
        bool onMain = false;
    };
    // The observers capture this, so the recorder must stay where it was built. The QObject member
    // already rules out copying and moving it.
    explicit NotificationRecorder(const QStringList &names)
    {
        for (const QString &name : names)
            platform::NotificationCenter::defaultCenter().addObserver(
                &owner, name, [this](const platform::Notification &n) {
                    posted.push_back({n.name, n.object, platform::Dispatch::isMainThread()});
                });
    }
    QStringList names() const
    {
        QStringList out;
        for (const Posted &p : posted)
            out.append(p.name);
        return out;
    }
    std::vector<Posted> posted; // main thread only

private:
    // Declared after posted and therefore destroyed before it, so the observers registered under
    // it go while the vector they append to still exists.
    QObject owner;
};

} // namespace vesmar::test
