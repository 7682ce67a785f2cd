#pragma once

#include "core/http/QVBaseRequest.h"
#include "core/http/QVRequestDelegate.h"
#include "core/http/RequestKeeper.h"

#include <QList>
#include <functional>
#include <memory>
#include <mutex>

class QVChainRequest;

class QVChainRequestDelegate {
public:
    virtual ~QVChainRequestDelegate() = default;
    virtual void chainRequestFinished(const std::shared_ptr<QVChainRequest> &chainRequest) {}
    virtual void chainRequestFailed(const std::shared_ptr<QVChainRequest> &chainRequest,
                                    const std::shared_ptr<QVBaseRequest> &request)
    {
    }
};

// Runs its steps one after another; each step's callback runs before the next starts and
// may add further steps. Main thread. Leaves its agent whenever it finishes, fails or is stopped.
class QVChainRequest : public QVRequestDelegate, public std::enable_shared_from_this<QVChainRequest> {
public:
    using Callback =
        std::function<void(const std::shared_ptr<QVChainRequest> &, const std::shared_ptr<QVBaseRequest> &)>;

    static std::shared_ptr<QVChainRequest> init() { return std::make_shared<QVChainRequest>(); }
    QVChainRequest();
    ~QVChainRequest() override;

    void addRequest(const std::shared_ptr<QVBaseRequest> &request, Callback callback = {});
    void start();
    void stop();
    bool startNextRequest();
    void clearRequest(); // stops the step started last, empties both lists

    QVChainRequestDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVChainRequestDelegate *delegate) { m_delegate = delegate; }
    const QList<std::shared_ptr<QVBaseRequest>> &requestArray() const { return m_requestArray; }
    int nextRequestIndex() const { return m_nextRequestIndex; }

    void requestFinished(const std::shared_ptr<QVBaseRequest> &request) override;
    void requestFailed(const std::shared_ptr<QVBaseRequest> &request) override;

private:
    QVChainRequestDelegate *m_delegate = nullptr;
    QList<std::shared_ptr<QVBaseRequest>> m_requestArray;
    QList<Callback> m_requestCallbackArray;
    int m_nextRequestIndex = 0;
    Callback m_emptyCallback;
};

// Keeps running chains alive.
class QVChainRequestAgent {
public:
    static QVChainRequestAgent &sharedAgent();
    void addChainRequest(const std::shared_ptr<QVChainRequest> &request);
    void removeChainRequest(const std::shared_ptr<QVChainRequest> &request);
    QList<std::shared_ptr<QVChainRequest>> requestArray() const;

private:
    RequestKeeper<QVChainRequest> m_requestArray; // its lock: "http.chain.agent"
};
