/*
 * Gathers what one HTTP exchange needs and yields in a single object. The caller fills in the
 * settings, start passes the object to the shared agent, and the task, the body in its several
 * forms and the error are stored back through the setters. The outcome can be taken from a
 * delegate or from a pair of callbacks. The setters only store: none checks a range or whether two
 * settings fit together.
 */
#pragma once

#include "core/http/QVHttpTransport.h"
#include "core/http/QVMultipartFormData.h"
#include "core/http/QVNetworkError.h"
#include "core/http/QVRequestDelegate.h"

#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// Unscoped with a fixed uint base, so an enumerator converts straight to the plain uint that
// setRequestType takes. GET is 0 and also the starting value of a new request.
enum QVRequestMethod : uint {
    QVRequestMethodGET = 0,
    QVRequestMethodPOST = 1,
    QVRequestMethodHEAD = 2,
    QVRequestMethodPUT = 3,
    QVRequestMethodDELETE = 4,
    QVRequestMethodPATCH = 5,
};

// Ordered around zero: a larger number is a higher priority, and a request left alone sits in the
// middle at 0.
enum QVRequestPriority : int {
    QVRequestPriorityLow = -4,
    QVRequestPriorityDefault = 0,
    QVRequestPriorityHigh = 4
};
// The form of the outgoing arguments; a new request starts with HTTP, so JSON has to be chosen.
enum QVRequestSerializerType : int { QVRequestSerializerTypeHTTP = 0, QVRequestSerializerTypeJSON = 1 };
// The form wanted for the reply. A new request starts with HTTP, so JSON or XML has to be chosen
// through setResponseSerializerType before start.
enum QVResponseSerializerType : int {
    QVResponseSerializerTypeHTTP = 0,
    QVResponseSerializerTypeJSON = 1,
    QVResponseSerializerTypeXMLParser = 2,
};

// One HTTP exchange. Hold it in a shared_ptr (make_shared): while it runs the agent keeps
// it alive, so the caller need not. Set it up and start it on the main thread; outcomes
// arrive there. Callbacks that refer back to a screen must guard it (QPointer): the
// request holds them until it ends.
class QVBaseRequest : public std::enable_shared_from_this<QVBaseRequest> {
public:
    using CompletionBlock = std::function<void(const std::shared_ptr<QVBaseRequest> &)>;
    using ConstructingBodyBlock = std::function<void(QVMultipartFormData &)>;
    using ProgressBlock = std::function<void(const QVProgress &)>;

    QVBaseRequest(); // takes the configuration's two flags
    virtual ~QVBaseRequest();

    // Does nothing but log when no shared_ptr owns the request, for instance one built on the
    // stack.
    void start();
    // Clears the delegate, then cancels: neither the delegate nor a callback is called after.
    void stop();
    // Replaces both callbacks, including with empty ones, and then starts; callbacks set earlier
    // are lost.
    void startWithCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure);
    // Dropping the callbacks also breaks the ownership cycle that arises when one of them captures
    // this request's own shared_ptr. A batch calls it on its members so that they report through
    // the delegate alone.
    void clearCompletionBlock();
    std::optional<QVHttpResponse> response() const; // of requestTask
    int responseStatusCode() const;                 // 0 before a response

    // Starts as the configured value; the setter changes it for this request only.
    bool isSignatureVerification() const { return m_isSignatureVerification; }
    void setIsSignatureVerification(bool on) { m_isSignatureVerification = on; }
    bool isUrlArgumentsFilterEnabel() const { return m_isUrlArgumentsFilterEnabel; }
    void setIsUrlArgumentsFilterEnabel(bool on) { m_isUrlArgumentsFilterEnabel = on; }
    bool allowsCellularAccess() const { return m_allowsCellularAccess; }
    void setAllowsCellularAccess(bool on) { m_allowsCellularAccess = on; }
    // A complete request sent unchanged; the fields from baseUrl to constructingBodyBlock are then unused.
    const std::optional<QVHttpTransferRequest> &customRequest() const { return m_customRequest; }
    // Passing an empty optional takes the custom request away again.
    void setCustomRequest(std::optional<QVHttpTransferRequest> request)
    {
        m_customRequest = std::move(request);
    }
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &url) { m_baseUrl = url; }
    // May hold a number outside QVRequestMethod, as the setter takes any uint.
    uint requestType() const { return m_requestType; }
    void setRequestType(uint type) { m_requestType = type; }
    QString methodName() const { return m_methodName; }
    void setMethodName(const QString &name) { m_methodName = name; }
    // An empty optional means no arguments were set, which can be told apart from a map without
    // entries.
    const std::optional<QVariantMap> &requestArgument() const { return m_requestArgument; }
    void setRequestArgument(std::optional<QVariantMap> argument) { m_requestArgument = std::move(argument); }
    // In seconds; 20 unless changed.
    double requestTimeoutInterval() const { return m_requestTimeoutInterval; }
    void setRequestTimeoutInterval(double seconds) { m_requestTimeoutInterval = seconds; }
    int requestPriority() const { return m_requestPriority; }
    void setRequestPriority(int priority) { m_requestPriority = priority; }
    int requestSerializerType() const { return m_requestSerializerType; }
    void setRequestSerializerType(int type) { m_requestSerializerType = type; }
    int responseSerializerType() const { return m_responseSerializerType; }
    void setResponseSerializerType(int type) { m_responseSerializerType = type; }
    // A reference to the stored function, not a copy. clearCompletionBlock empties it, so code
    // that calls it while it may be cleared needs its own copy first.
    const CompletionBlock &successCompletionBlock() const { return m_successCompletionBlock; }
    void setSuccessCompletionBlock(CompletionBlock block) { m_successCompletionBlock = std::move(block); }
    const CompletionBlock &failureCompletionBlock() const { return m_failureCompletionBlock; }
    void setFailureCompletionBlock(CompletionBlock block) { m_failureCompletionBlock = std::move(block); }
    // Weak: a delegate that goes first must stop the request.
    QVRequestDelegate *delegate() const { return m_delegate; }
    // Replaces the previous delegate without telling it. QVBatchRequest puts itself here for each
    // member it starts, and later takes this pointer as the sign that the member is still its own.
    void setDelegate(QVRequestDelegate *delegate) { m_delegate = delegate; }
    const ConstructingBodyBlock &constructingBodyBlock() const { return m_constructingBodyBlock; }
    void setConstructingBodyBlock(ConstructingBodyBlock block) { m_constructingBodyBlock = std::move(block); }
    // GET only: download into this file (or into this folder under the URL's base name), resumably.
    QString resumableDownloadPath() const { return m_resumableDownloadPath; }
    void setResumableDownloadPath(const QString &path) { m_resumableDownloadPath = path; }
    const ProgressBlock &downloadProgressBlock() const { return m_downloadProgressBlock; }
    void setDownloadProgressBlock(ProgressBlock block) { m_downloadProgressBlock = std::move(block); }
    const ProgressBlock &uploadProgressBlock() const { return m_uploadProgressBlock; }
    void setUploadProgressBlock(ProgressBlock block) { m_uploadProgressBlock = std::move(block); }

    // Null until a task is set; response and responseStatusCode read through it.
    std::shared_ptr<QVHttpTask> requestTask() const { return m_requestTask; }
    void setRequestTask(std::shared_ptr<QVHttpTask> task) { m_requestTask = std::move(task); }
    // This and the result fields below are written from outside through their setters. start does
    // not clear them itself, so they are meaningful once an outcome has been reported.
    QByteArray responseData() const { return m_responseData; }
    void setResponseData(const QByteArray &data) { m_responseData = data; }
    QJsonValue responseJSONObject() const { return m_responseJSONObject; }
    void setResponseJSONObject(const QJsonValue &value) { m_responseJSONObject = value; }
    // Bytes, a QJsonValue, a QVXMLParser, or a finished download's file URL.
    QVariant responseObject() const { return m_responseObject; }
    void setResponseObject(const QVariant &object) { m_responseObject = object; }
    QString responseString() const { return m_responseString; }
    void setResponseString(const QString &text) { m_responseString = text; }
    const QVNetworkError &error() const { return m_error; }
    void setError(const QVNetworkError &error) { m_error = error; }

private:
    // These two flags have no initialiser here because the constructor copies them from the shared
    // configuration. A later change of that configuration does not reach a request that already
    // exists.
    bool m_isSignatureVerification;
    bool m_isUrlArgumentsFilterEnabel;
    bool m_allowsCellularAccess = true;
    std::optional<QVHttpTransferRequest> m_customRequest;
    QString m_baseUrl;
    uint m_requestType = QVRequestMethodGET;
    QString m_methodName;
    std::optional<QVariantMap> m_requestArgument;
    double m_requestTimeoutInterval = 20.0;
    int m_requestPriority = QVRequestPriorityDefault;
    int m_requestSerializerType = QVRequestSerializerTypeHTTP;
    int m_responseSerializerType = QVResponseSerializerTypeHTTP;
    CompletionBlock m_successCompletionBlock;
    CompletionBlock m_failureCompletionBlock;
    // Not owned, and not cleared when the delegate is destroyed; stop resets it.
    QVRequestDelegate *m_delegate = nullptr;
    ConstructingBodyBlock m_constructingBodyBlock;
    QString m_resumableDownloadPath;
    ProgressBlock m_downloadProgressBlock;
    ProgressBlock m_uploadProgressBlock;
    // Ownership is shared with whoever set the task, so the response stays readable for as long as
    // the request is held.
    std::shared_ptr<QVHttpTask> m_requestTask;
    QByteArray m_responseData;
    QJsonValue m_responseJSONObject;
    QVariant m_responseObject;
    QString m_responseString;
    QVNetworkError m_error;
};
