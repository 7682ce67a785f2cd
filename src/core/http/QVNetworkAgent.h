#pragma once

#include "core/http/QVBaseRequest.h"
#include "core/http/QVHttpTransport.h"
#include "core/http/QVRequestSerializer.h"
#include "core/http/QVResponseSerializer.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <mutex>
#include <optional>

class QVNetworkConfig;

namespace platform {
class DispatchQueue;
}

// Turns requests into transfer tasks, keeps them while they run and delivers their
// outcome on the main thread: the delegate first, then the callback, then the request
// leaves the record and drops its callbacks. Results are handled on a concurrent queue.
class QVNetworkAgent {
public:
    static QVNetworkAgent &sharedAgent();

    // Builds, records and resumes the request's task. A request that cannot be built (no
    // URL, an unknown method, a bad body) fails at once on the main thread, unrecorded.
    void addRequest(const std::shared_ptr<QVBaseRequest> &request);
    // Cancels and forgets; a download keeps what it has for its next start.
    void cancelRequest(const std::shared_ptr<QVBaseRequest> &request);
    void cancelAllRequests();

    QString buildRequestUrl(const QVBaseRequest &request) const;
    std::optional<QVariantMap> buildRequestArgument(const QVBaseRequest &request) const;
    // nullptr for a serializer type it does not know.
    std::unique_ptr<QVRequestSerializer> requestSerializerForRequest(const QVBaseRequest &request) const;

    // Made once, safely across threads, with every status code acceptable.
    std::shared_ptr<const QVJSONResponseSerializer> jsonResponseSerializer();
    std::shared_ptr<const QVXMLParserResponseSerializer> xmlParserResponseSerialzier();

    // tmp/Incomplete, created owner-only on each call; empty when it cannot be made.
    QString incompleteDownloadTempCacheFolder();
    // The file a download writes into until it is complete, named by the digest of its path.
    QString incompleteDownloadTempPathForDownloadPath(const QString &downloadPath);
    static QString resumeDataPathForIncompletePath(const QString &incompletePath);
    // The file a finished download replaces: inside a folder, the URL's plain base name;
    // empty when the URL has none.
    static QString downloadTargetPath(const QString &resumableDownloadPath, const QUrl &url);

    QVNetworkConfig &config() const;
    const QSet<int> &allStatusCodes() const { return m_allStatusCodes; }
    int recordedRequestCount() const;
    bool isRecorded(const std::shared_ptr<QVBaseRequest> &request) const;

    // The HTTP client underneath; tests put in a fake. Null goes back to Qt Network.
    std::shared_ptr<QVHttpTransport> manager() const;
    void setTransport(std::shared_ptr<QVHttpTransport> transport);

private:
    QVNetworkAgent();
    std::shared_ptr<QVHttpTask> sessionTaskForRequest(const std::shared_ptr<QVBaseRequest> &request,
                                                      QVNetworkError *error);
    std::shared_ptr<QVHttpTask> dataTask(const std::shared_ptr<QVBaseRequest> &request,
                                         const QVHttpTransferRequest &transferRequest, bool withProgress);
    std::shared_ptr<QVHttpTask> downloadTask(const std::shared_ptr<QVBaseRequest> &request,
                                             const QVHttpTransferRequest &transferRequest,
                                             QVNetworkError *error);
    void handleRequestResult(quint64 taskIdentifier, const QVariant &responseObject,
                             const QVNetworkError &error);
    void requestDidSucceedWithRequest(const std::shared_ptr<QVBaseRequest> &request, quint64 taskIdentifier);
    void requestDidFailWithRequest(const std::shared_ptr<QVBaseRequest> &request, const QVNetworkError &error,
                                   quint64 taskIdentifier);
    void addRequestToRecord(const std::shared_ptr<QVBaseRequest> &request);
    void removeRequestFromRecord(const std::shared_ptr<QVBaseRequest> &request);
    std::shared_ptr<QVBaseRequest> recordedRequest(quint64 taskIdentifier) const;
    void writeResumeData(const QVBaseRequest &request, const QByteArray &resumeData);

    QSet<int> m_allStatusCodes;
    std::shared_ptr<platform::DispatchQueue> m_processingQueue;

    mutable std::mutex m_lock; // "http.agent.record": requestsRecord only
    QHash<quint64, std::shared_ptr<QVBaseRequest>> m_requestsRecord;

    mutable std::mutex m_transportLock; // "http.agent.transport"
    std::shared_ptr<QVHttpTransport> m_transport;
    mutable std::shared_ptr<QVHttpTransport> m_defaultTransport; // made on first use

    std::once_flag m_jsonOnce;
    std::shared_ptr<const QVJSONResponseSerializer> m_jsonResponseSerializer;
    std::once_flag m_xmlOnce;
    std::shared_ptr<const QVXMLParserResponseSerializer> m_xmlParserResponseSerialzier;
};
