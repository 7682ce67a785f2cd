#pragma once

#include <memory>

class QVBaseRequest;

// Told of a request's outcome on the main thread, before its callbacks.
class QVRequestDelegate {
public:
    virtual ~QVRequestDelegate() = default;
    virtual void requestFinished(const std::shared_ptr<QVBaseRequest> &request) {}
    virtual void requestFailed(const std::shared_ptr<QVBaseRequest> &request) {}
};
