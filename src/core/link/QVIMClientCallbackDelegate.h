#pragma once

#include <QString>

// What the IM manager tells its owner (the application delegate). A delegate that does
// not care about an event keeps the empty body. Held weakly; the owner outlives the
// manager's use of it.
class QVIMClientCallbackDelegate {
public:
    virtual ~QVIMClientCallbackDelegate() = default;

    virtual void imClientDidOutputLog(const QString &line) {}         // the library's thread
    virtual void imClientDidLoginOut() {}                             // main thread
    virtual void imClientDidTimeout() {}                              // the library's thread
    virtual void imClientDidOk() {}                                   // main thread
    virtual void imClientDidReceiveMessage(const QString &message) {} // the library's thread
};
