/*
 * Runs a group of requests as one and reports a single outcome. start makes the batch the delegate
 * of its members; each success raises a count, and the last success or the first failure leads to
 * finish. That marks the batch ended, tells the delegate, then the callback, and leaves the agent,
 * which kept the batch alive meanwhile.
 */
#include "core/http/QVBatchRequest.h"

#include "core/http/QVNetworkUtils.h"

std::shared_ptr<QVBatchRequest>
QVBatchRequest::initWithRequestArray(const QList<std::shared_ptr<QVBaseRequest>> &requests)
{
    // One null member rejects the whole list. An empty list passes, and start then reports success
    // at once.
    for (const auto &request : requests)
        if (!request) {
            QVNetworkUtils::log(QStringLiteral("参数错误，必须保证类型为QVBaseRequest"));
            return nullptr;
        }
    return std::make_shared<QVBatchRequest>(requests);
}

QVBatchRequest::QVBatchRequest(QList<std::shared_ptr<QVBaseRequest>> requests)
    : m_requestArray(std::move(requests))
{
}

QVBatchRequest::~QVBatchRequest()
{
    clearRequest();
}

void QVBatchRequest::start()
{
    // The flag is not reset, so a batch runs once, even after a stop.
    if (m_started) {
        QVNetworkUtils::log(QStringLiteral("请求错误！ Batch request has already started."));
        return;
    }
    m_started = true;
    m_failedRequest.reset();
    auto self = shared_from_this();
    if (m_requestArray.isEmpty()) {
        // Nothing to wait for.
        finish(true);
        return;
    }
    QVBatchRequestAgent::sharedAgent().addBatchRequest(self);
    const auto members = m_requestArray;
    for (const auto &request : members) {
        // A member can end the batch from within its own start, for example by failing at once;
        // the remaining ones must then stay unstarted.
        if (m_ended)
            break;
        // The member's own delegate and callbacks are replaced, so its outcome comes here only.
        request->setDelegate(this);
        request->clearCompletionBlock();
        request->start();
    }
}

void QVBatchRequest::stop()
{
    // Held until the end, since leaving the agent may drop the last other reference.
    auto self = weak_from_this().lock();
    m_delegate = nullptr;
    m_ended = true;
    clearRequest();
    if (self)
        QVBatchRequestAgent::sharedAgent().removeBatchRequest(self);
}

void QVBatchRequest::startWithCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure)
{
    setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    start();
}

void QVBatchRequest::setCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure)
{
    m_successCompletionBlock = std::move(success);
    m_failureCompletionBlock = std::move(failure);
}

void QVBatchRequest::clearCompletionBlock()
{
    m_successCompletionBlock = nullptr;
    m_failureCompletionBlock = nullptr;
}

void QVBatchRequest::clearRequest()
{
    // A member given another delegate since is left running. For the others, stop clears the
    // pointer to this batch, which matters when the destructor calls this.
    for (const auto &request : m_requestArray)
        if (request->delegate() == this)
            request->stop();
    clearCompletionBlock();
}

void QVBatchRequest::requestFinished(const std::shared_ptr<QVBaseRequest> &)
{
    if (m_ended)
        return;
    // With three members the count goes 1, 2, 3, and only the third success finishes the batch.
    ++m_finishedCount;
    if (m_finishedCount == m_requestArray.size())
        finish(true);
}

void QVBatchRequest::requestFailed(const std::shared_ptr<QVBaseRequest> &request)
{
    if (m_ended)
        return;
    m_failedRequest = request;
    for (const auto &member : m_requestArray)
        member->stop();
    finish(false);
}

void QVBatchRequest::finish(bool success)
{
    auto self = shared_from_this(); // the agent may hold the last reference
    m_ended = true;
    if (success) {
        if (m_delegate)
            m_delegate->batchRequestFinished(self);
        // Read after the delegate call: a delegate that stops the batch clears the callbacks, and
        // none runs. The copy keeps the function alive if it clears them itself.
        if (CompletionBlock block = m_successCompletionBlock)
            block(self);
    } else {
        if (m_delegate)
            m_delegate->batchRequestFailed(self);
        if (CompletionBlock block = m_failureCompletionBlock)
            block(self);
    }
    clearCompletionBlock();
    QVBatchRequestAgent::sharedAgent().removeBatchRequest(self);
}

QVBatchRequestAgent &QVBatchRequestAgent::sharedAgent()
{
    // Never deleted, so a batch that ends during static destruction still finds its agent.
    static QVBatchRequestAgent *agent = new QVBatchRequestAgent;
    return *agent;
}

void QVBatchRequestAgent::addBatchRequest(const std::shared_ptr<QVBatchRequest> &request)
{
    m_requestArray.add(request);
}

void QVBatchRequestAgent::removeBatchRequest(const std::shared_ptr<QVBatchRequest> &request)
{
    m_requestArray.remove(request);
}

QList<std::shared_ptr<QVBatchRequest>> QVBatchRequestAgent::requestArray() const
{
    return m_requestArray.all();
}
