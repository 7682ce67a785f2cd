#pragma once

#include "core/http/QVNetworkError.h"
#include "core/http/QVSecurityPolicy.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

using QVHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One complete HTTP request as the transport sends it (the "URL request").
struct QVHttpTransferRequest {
    QByteArray method = "GET";
    QUrl url;
    QVHttpHeaders headers;
    QByteArray body;
    double timeoutInterval = 60.0; // seconds without progress before the transfer gives up
    bool allowsCellularAccess = true;

    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value); // replaces, case-insensitive
};

struct QVHttpResponse {
    int statusCode = 0;
    QUrl url;
    QVHttpHeaders headers;

    QByteArray header(const QByteArray &name) const;
    // The charset named by Content-Type, empty when none.
    QString textEncodingName() const;
};

struct QVProgress {
    qint64 completedUnitCount = 0;
    qint64 totalUnitCount = -1; // -1 = unknown
    double fractionCompleted() const
    {
        return totalUnitCount > 0 ? double(completedUnitCount) / double(totalUnitCount) : 0.0;
    }
};

// A running transfer. Identifiers are unique for the process.
class QVHttpTask {
public:
    static constexpr float kDefaultPriority = 0.5f;

    QVHttpTask();
    virtual ~QVHttpTask();

    quint64 taskIdentifier() const { return m_identifier; }
    virtual void resume() = 0;
    // The completion still runs, with a Cancelled error.
    virtual void cancel() = 0;
    // Downloads: cancels and answers what a later start needs to resume (empty: nothing).
    virtual QByteArray cancelByProducingResumeData();

    std::optional<QVHttpResponse> response() const;
    float priority() const { return m_priority.load(); }
    void setPriority(float priority) { m_priority.store(priority); }

protected:
    void setResponse(const QVHttpResponse &response);

private:
    const quint64 m_identifier;
    std::atomic<float> m_priority{kDefaultPriority};
    mutable std::mutex m_lock; // "http.task.response"
    std::optional<QVHttpResponse> m_response;
};

// The seam under the agent: Qt Network in the app, a fake in tests. Completions and
// progress may arrive on any thread.
class QVHttpTransport {
public:
    using Progress = std::function<void(const QVProgress &)>;
    using DataCompletion = std::function<void(const QVHttpResponse &response, const QByteArray &body,
                                              const QVNetworkError &error)>;
    // A successful download has its whole body in partialPath. A failed one leaves what
    // arrived there and may carry resume data in the error; errorBody holds the body of
    // a response that was not written (a status other than 2xx).
    using DownloadCompletion = std::function<void(const QVHttpResponse &response, const QByteArray &errorBody,
                                                  const QVNetworkError &error)>;

    virtual ~QVHttpTransport() = default;
    virtual std::shared_ptr<QVHttpTask> dataTask(const QVHttpTransferRequest &request,
                                                 Progress uploadProgress, Progress downloadProgress,
                                                 DataCompletion completion) = 0;
    // resumeData is what an earlier cancel or failure handed over (may be empty).
    virtual std::shared_ptr<QVHttpTask> downloadTask(const QVHttpTransferRequest &request,
                                                     const QString &partialPath, const QByteArray &resumeData,
                                                     Progress downloadProgress,
                                                     DownloadCompletion completion) = 0;
    virtual void setSecurityPolicy(const QVSecurityPolicy &policy) {}
};
