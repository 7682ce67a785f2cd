#pragma once

#include "core/http/QVBaseRequest.h"
#include "core/http/QVRequestDelegate.h"
#include "core/http/RequestKeeper.h"

#include <QList>
#include <functional>
#include <memory>

class QVBatchRequest;

class QVBatchRequestDelegate {
public:
    virtual ~QVBatchRequestDelegate() = default;
    virtual void batchRequestFinished(const std::shared_ptr<QVBatchRequest> &batchRequest) {}
    virtual void batchRequestFailed(const std::shared_ptr<QVBatchRequest> &batchRequest) {}
};

// Starts its members together; reports once, when all succeeded or at the first failure
// (the others are then stopped). Main thread. Started once; leaves its agent whenever
// it finishes, fails or is stopped.
class QVBatchRequest : public QVRequestDelegate, public std::enable_shared_from_this<QVBatchRequest> {
public:
    using CompletionBlock = std::function<void(const std::shared_ptr<QVBatchRequest> &)>;

    // nullptr when a member is missing.
    static std::shared_ptr<QVBatchRequest>
    initWithRequestArray(const QList<std::shared_ptr<QVBaseRequest>> &requests);
    ~QVBatchRequest() override;

    void start();
    void stop();
    void startWithCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure);
    void setCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure);
    void clearCompletionBlock();
    void clearRequest(); // stops every member and drops the callbacks

    const QList<std::shared_ptr<QVBaseRequest>> &requestArray() const { return m_requestArray; }
    QVBatchRequestDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVBatchRequestDelegate *delegate) { m_delegate = delegate; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::shared_ptr<QVBaseRequest> failedRequest() const { return m_failedRequest; }
    int finishedCount() const { return m_finishedCount; }

    void requestFinished(const std::shared_ptr<QVBaseRequest> &request) override;
    void requestFailed(const std::shared_ptr<QVBaseRequest> &request) override;

    explicit QVBatchRequest(QList<std::shared_ptr<QVBaseRequest>> requests); // use initWithRequestArray

private:
    void finish(bool success);
    QList<std::shared_ptr<QVBaseRequest>> m_requestArray;
    QVBatchRequestDelegate *m_delegate = nullptr;
    CompletionBlock m_successCompletionBlock;
    CompletionBlock m_failureCompletionBlock;
    int m_tag = 0;
    std::shared_ptr<QVBaseRequest> m_failedRequest;
    int m_finishedCount = 0;
    bool m_started = false;
    bool m_ended = false;
};

// Keeps running batches alive.
class QVBatchRequestAgent {
public:
    static QVBatchRequestAgent &sharedAgent();
    void addBatchRequest(const std::shared_ptr<QVBatchRequest> &request);
    void removeBatchRequest(const std::shared_ptr<QVBatchRequest> &request);
    QList<std::shared_ptr<QVBatchRequest>> requestArray() const;

private:
    RequestKeeper<QVBatchRequest> m_requestArray; // its lock: "http.batch.agent"
};
