/*
 * Passes a request to the shared agent to run or cancel, and reads the response back through its
 * task. The agent takes shared ownership, so start and stop first recover the shared_ptr that
 * holds this object.
 */
#include "core/http/QVBaseRequest.h"

#include "core/http/QVNetworkAgent.h"
#include "core/http/QVNetworkConfig.h"
#include "core/http/QVNetworkUtils.h"

QVBaseRequest::QVBaseRequest()
    : m_isSignatureVerification(QVNetworkConfig::sharedConfig().isSignatureVerification()),
      m_isUrlArgumentsFilterEnabel(QVNetworkConfig::sharedConfig().isUrlArgumentsFilterEnabel())
{
}

QVBaseRequest::~QVBaseRequest() = default;

void QVBaseRequest::start()
{
    // lock() gives null for an object outside a shared_ptr, where shared_from_this would throw;
    // the request is then logged and not sent.
    std::shared_ptr<QVBaseRequest> self = weak_from_this().lock();
    if (!self) {
        QVNetworkUtils::log(QStringLiteral("a request must be held in a shared_ptr to start"));
        return;
    }
    QVNetworkAgent::sharedAgent().addRequest(self);
}

void QVBaseRequest::stop()
{
    m_delegate = nullptr;
    if (std::shared_ptr<QVBaseRequest> self = weak_from_this().lock())
        QVNetworkAgent::sharedAgent().cancelRequest(self);
}

void QVBaseRequest::startWithCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure)
{
    m_successCompletionBlock = std::move(success);
    m_failureCompletionBlock = std::move(failure);
    start();
}

void QVBaseRequest::clearCompletionBlock()
{
    m_successCompletionBlock = nullptr;
    m_failureCompletionBlock = nullptr;
}

std::optional<QVHttpResponse> QVBaseRequest::response() const
{
    // No task yet means no response, which responseStatusCode turns into 0.
    return m_requestTask ? m_requestTask->response() : std::nullopt;
}

int QVBaseRequest::responseStatusCode() const
{
    const auto r = response();
    return r ? r->statusCode : 0;
}
