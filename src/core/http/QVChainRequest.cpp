/*
 * Runs a list of requests strictly in sequence by making the chain the delegate of the step in
 * progress. start() registers the chain with the shared agent, whose reference keeps it alive, and
 * launches the first step; requestFinished() then runs that step's callback and launches the next.
 * m_nextRequestIndex points one past the step started last, so the current step is at index - 1.
 * Finish, failure and stop() each end by removing the chain from the agent.
 */
#include "core/http/QVChainRequest.h"

#include "core/http/QVNetworkUtils.h"

QVChainRequest::QVChainRequest() : m_emptyCallback([](const auto &, const auto &) {}) {}

QVChainRequest::~QVChainRequest()
{
    clearRequest();
}

void QVChainRequest::addRequest(const std::shared_ptr<QVBaseRequest> &request, Callback callback)
{
    if (!request)
        return;
    // The two lists stay parallel: the empty callback fills the gap, so one index serves both.
    m_requestArray.append(request);
    m_requestCallbackArray.append(callback ? std::move(callback) : m_emptyCallback);
}

void QVChainRequest::start()
{
    // clearRequest() leaves the index alone, so a chain that has run a step cannot be started
    // again, even after stop().
    if (m_nextRequestIndex > 0) {
        QVNetworkUtils::log(QStringLiteral("Error! Chain request has already started."));
        return;
    }
    if (m_requestArray.isEmpty()) {
        QVNetworkUtils::log(QStringLiteral("Error! Chain request array is empty."));
        return;
    }
    QVChainRequestAgent::sharedAgent().addChainRequest(shared_from_this());
    startNextRequest();
}

void QVChainRequest::stop()
{
    // lock() gives null rather than throwing when no shared_ptr owns the chain, and otherwise
    // keeps it alive until the agent has let go.
    auto self = weak_from_this().lock();
    clearRequest();
    if (self)
        QVChainRequestAgent::sharedAgent().removeChainRequest(self);
}

bool QVChainRequest::startNextRequest()
{
    if (m_nextRequestIndex >= m_requestArray.size())
        return false;
    const std::shared_ptr<QVBaseRequest> request = m_requestArray[m_nextRequestIndex];
    // Advanced before start(), so a result delivered from inside it would already find this step
    // at index - 1.
    ++m_nextRequestIndex;
    request->setDelegate(this);
    request->clearCompletionBlock();
    request->start();
    return true;
}

void QVChainRequest::clearRequest()
{
    const int current = m_nextRequestIndex - 1;
    // A step that has since been given another delegate is left running.
    if (current >= 0 && current < m_requestArray.size() && m_requestArray[current]->delegate() == this)
        m_requestArray[current]->stop();
    m_requestArray.clear();
    m_requestCallbackArray.clear();
}

void QVChainRequest::requestFinished(const std::shared_ptr<QVBaseRequest> &request)
{
    auto self = shared_from_this(); // the agent may hold the last reference
    const int index = m_nextRequestIndex - 1;
    if (index < 0 || index >= m_requestCallbackArray.size() || m_requestArray[index] != request)
        return;
    // A copy, because the callback may append to the list or clear it while it runs.
    const Callback callback = m_requestCallbackArray[index];
    callback(self, request);
    if (m_requestArray.isEmpty())
        return; // the callback stopped the chain
    if (!startNextRequest()) {
        if (m_delegate)
            m_delegate->chainRequestFinished(self);
        QVChainRequestAgent::sharedAgent().removeChainRequest(self);
    }
}

void QVChainRequest::requestFailed(const std::shared_ptr<QVBaseRequest> &request)
{
    auto self = shared_from_this();
    if (m_delegate)
        m_delegate->chainRequestFailed(self, request);
    QVChainRequestAgent::sharedAgent().removeChainRequest(self);
}

QVChainRequestAgent &QVChainRequestAgent::sharedAgent()
{
    // Never deleted, so chains destroyed during program exit can still reach it.
    static QVChainRequestAgent *agent = new QVChainRequestAgent;
    return *agent;
}

void QVChainRequestAgent::addChainRequest(const std::shared_ptr<QVChainRequest> &request)
{
    m_requestArray.add(request);
}

void QVChainRequestAgent::removeChainRequest(const std::shared_ptr<QVChainRequest> &request)
{
    m_requestArray.remove(request);
}

QList<std::shared_ptr<QVChainRequest>> QVChainRequestAgent::requestArray() const
{
    return m_requestArray.all();
}
