/*
 * Runs HTTP requests from building to callback. addRequest makes a data or download task, stores
 * it in the request, records the request under the task's identifier and only then resumes it. The
 * transport's completion hops to the processing queue, where handleRequestResult decodes and
 * parses the body, and the outcome hops on to the main thread. The later stages look the
 * identifier up again in m_requestsRecord; a missing entry means the request was cancelled, and
 * its result is dropped. Identifier 0 marks a request that failed before it had a task.
 */
#include "core/http/QVNetworkAgent.h"

#include "core/http/QVNetworkConfig.h"
#include "core/http/QVNetworkUtils.h"
#include "core/http/QVQtHttpTransport.h"
#include "platform/Dispatch.h"
#include "platform/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>

namespace {

// Indexed by the request type, so the order must follow the QVRequestMethod constants and PATCH
// must stay last: sessionTaskForRequest rejects values above QVRequestMethodPATCH before it
// indexes.
const QByteArray kMethods[] = {"GET", "POST", "HEAD", "PUT", "DELETE", "PATCH"};

// Replaces target in one step; across file systems through a save file beside it, so the
// old target stays whole until the new one is complete.
bool replaceFile(const QString &from, const QString &target)
{
    // The error_code overload reports failure instead of throwing. Any failure, not just a move
    // across file systems, leads to the copy below.
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), target.toStdString(), ec);
    if (!ec)
        return true;
    QFile source(from);
    QSaveFile out(target);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    // Copies in pieces of 1 MiB, so a large download is not held in memory; 2.5 MiB takes three
    // rounds. An empty read before the end is a read error and, like a short write, abandons the
    // copy with the target untouched.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    // The source goes only after the commit, so a failed copy still leaves the partial file to try
    // again.
    QFile::remove(from);
    return true;
}

} // namespace

QVNetworkAgent &QVNetworkAgent::sharedAgent()
{
    static QVNetworkAgent *agent = new QVNetworkAgent; // lives for the process
    return *agent;
}

QVNetworkAgent::QVNetworkAgent()
    : m_processingQueue(
          platform::DispatchQueue::concurrent(QStringLiteral("com.keltor.networkagent.processing")))
{
    // Fills 100 to 599, 500 codes in all. The serializers receive this set, so the status alone
    // does not make them refuse a body.
    for (int code = 100; code < 600; ++code)
        m_allStatusCodes.insert(code);
}

QVNetworkConfig &QVNetworkAgent::config() const
{
    return QVNetworkConfig::sharedConfig();
}

// Returns a shared pointer, so a caller keeps its transport alive even if setTransport replaces it
// during the call. The default is made under the same lock, which keeps two threads from making
// two, and is kept while another transport is set.
std::shared_ptr<QVHttpTransport> QVNetworkAgent::manager() const
{
    std::lock_guard<std::mutex> guard(m_transportLock);
    if (m_transport)
        return m_transport;
    if (!m_defaultTransport)
        m_defaultTransport = std::make_shared<QVQtHttpTransport>();
    return m_defaultTransport;
}

void QVNetworkAgent::setTransport(std::shared_ptr<QVHttpTransport> transport)
{
    std::lock_guard<std::mutex> guard(m_transportLock);
    m_transport = std::move(transport);
}

std::shared_ptr<const QVJSONResponseSerializer> QVNetworkAgent::jsonResponseSerializer()
{
    // Built on first use from m_allStatusCodes, which the constructor has already filled. Threads
    // arriving together wait here until the one instance exists.
    std::call_once(m_jsonOnce, [this] {
        m_jsonResponseSerializer = std::make_shared<QVJSONResponseSerializer>(m_allStatusCodes);
    });
    return m_jsonResponseSerializer;
}

std::shared_ptr<const QVXMLParserResponseSerializer> QVNetworkAgent::xmlParserResponseSerialzier()
{
    std::call_once(m_xmlOnce, [this] {
        m_xmlParserResponseSerialzier = std::make_shared<QVXMLParserResponseSerializer>(m_allStatusCodes);
    });
    return m_xmlParserResponseSerialzier;
}

// A method name with both scheme and host is taken as the full URL. Otherwise it is resolved
// against the request's own base, or the shared one when that is empty.
QString QVNetworkAgent::buildRequestUrl(const QVBaseRequest &request) const
{
    const QString detailUrl = request.methodName();
    const QUrl temp(detailUrl);
    if (!temp.host().isEmpty() && !temp.scheme().isEmpty())
        return detailUrl;
    QString base =
        !request.baseUrl().isEmpty() ? request.baseUrl() : QVNetworkConfig::sharedConfig().baseUrl();
    // URL resolution replaces what follows the last slash of the base. Without this step "user"
    // against a base ending in "/api" would give "/user"; with it the result is "/api/user". A
    // name that starts with a slash still drops the base path.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // With no base the name goes back as it is, possibly empty; sessionTaskForRequest turns an
    // empty result into a BadURL error.
    if (base.isEmpty())
        return detailUrl;
    return QUrl(base).resolved(QUrl(detailUrl)).toString();
}

// Merges the shared filter into the request's arguments, then signs them for GET. No arguments and
// no applied filter give nullopt, which skips signing; an applied but empty filter gives an empty
// map, which can still be signed.
std::optional<QVariantMap> QVNetworkAgent::buildRequestArgument(const QVBaseRequest &request) const
{
    const QVNetworkConfig &config = QVNetworkConfig::sharedConfig();
    std::optional<QVariantMap> arguments = request.requestArgument();
    const std::optional<QVariantMap> filter = config.urlArgumentsFilter();
    if (filter && request.isUrlArgumentsFilterEnabel()) {
        if (!arguments)
            arguments = QVariantMap();
        // Inserting replaces an equal key, so the filter wins: {v: 1} with a filter of {v: 2} is
        // sent as {v: 2}.
        for (auto it = filter->cbegin(); it != filter->cend(); ++it)
            arguments->insert(it.key(), it.value());
    }
    if (!arguments)
        return std::nullopt;
    // Signing comes after the merge so that the signature covers the filter's entries too. Other
    // methods send their arguments unsigned even when the request asks for a signature.
    if (request.requestType() == QVRequestMethodGET && request.isSignatureVerification())
        return config.signatureVerificationWithOriginalArgument(*arguments);
    return arguments;
}

std::unique_ptr<QVRequestSerializer>
QVNetworkAgent::requestSerializerForRequest(const QVBaseRequest &request) const
{
    std::unique_ptr<QVRequestSerializer> serializer;
    if (request.requestSerializerType() == QVRequestSerializerTypeHTTP)
        serializer = std::make_unique<QVRequestSerializer>();
    else if (request.requestSerializerType() == QVRequestSerializerTypeJSON)
        serializer = std::make_unique<QVJSONRequestSerializer>();
    else
        return nullptr;
    serializer->timeoutInterval = request.requestTimeoutInterval();
    serializer->allowsCellularAccess = request.allowsCellularAccess();
    // The delegate is asked again for each request, so changed header values reach the next one.
    // When it returns nothing, the serializer's own header fields stay as they are.
    if (const auto headers = QVNetworkConfig::sharedConfig().requestHeaderFieldValueDictionary())
        serializer->headerFields = *headers;
    return serializer;
}

QString QVNetworkAgent::incompleteDownloadTempCacheFolder()
{
    const QString folder = platform::Sandbox::tmp() + QStringLiteral("/Incomplete");
    // Callers take the empty string as failure, so no path is built on a folder that does not
    // exist.
    if (!platform::Sandbox::ensureDir(folder)) {
        QVNetworkUtils::log(QStringLiteral("Failed to create cache directory at %1").arg(folder));
        return {};
    }
    return folder;
}

QString QVNetworkAgent::incompleteDownloadTempPathForDownloadPath(const QString &downloadPath)
{
    const QString folder = incompleteDownloadTempCacheFolder();
    if (folder.isEmpty())
        return {};
    // The digest turns a path with slashes into one flat file name, and the same path gives the
    // same name, which is how a later start finds the earlier partial file. Pass the request's
    // configured path, as downloadTask and writeResumeData both do; the resolved target would give
    // another name.
    return folder + QLatin1Char('/') + QVNetworkUtils::md5StringFromString(downloadPath);
}

QString QVNetworkAgent::resumeDataPathForIncompletePath(const QString &incompletePath)
{
    return incompletePath + QStringLiteral(".resume");
}

QString QVNetworkAgent::downloadTargetPath(const QString &resumableDownloadPath, const QUrl &url)
{
    // A path that does not exist yet is not a folder, so it is taken as the file itself. For an
    // existing folder "dl" and a URL ending in "/a/b.zip" the target becomes "dl/b.zip".
    if (!QFileInfo(resumableDownloadPath).isDir())
        return resumableDownloadPath;
    // The URL is outside text: only a plain base name may join the folder.
    const QString name = platform::Sandbox::safeFileName(url.fileName(QUrl::FullyDecoded));
    if (name.isEmpty())
        return {};
    return QDir(resumableDownloadPath).filePath(name);
}

int QVNetworkAgent::recordedRequestCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_requestsRecord.size());
}

bool QVNetworkAgent::isRecorded(const std::shared_ptr<QVBaseRequest> &request) const
{
    // Searches by pointer rather than by identifier, since a request may be asked about before it
    // has a task.
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto &recorded : m_requestsRecord)
        if (recorded == request)
            return true;
    return false;
}

void QVNetworkAgent::addRequest(const std::shared_ptr<QVBaseRequest> &request)
{
    if (!request)
        return;
    if (isRecorded(request)) {
        // One transfer per request at a time; a second would outlive the record of the first.
        QVNetworkUtils::log(QStringLiteral("Request already running"));
        return;
    }
    QVNetworkError error;
    std::shared_ptr<QVHttpTask> task;
    // A custom request is sent as it stands: no URL building, arguments or serializer, and no
    // progress reports.
    if (request->customRequest()) {
        task = dataTask(request, *request->customRequest(), false);
    } else {
        task = sessionTaskForRequest(request, &error);
    }
    // The transport may return no task without an error, so a general one is filled in. Identifier
    // 0 tells the failure path that there is no record to check or remove.
    if (!task) {
        if (!error)
            error = QVNetworkError::url(QVNetworkError::BadURL, QStringLiteral("the request has no task"));
        requestDidFailWithRequest(request, error, 0);
        return;
    }
    // Must come before addRequestToRecord, which reads the identifier from the request's task.
    request->setRequestTask(task);
    if (request->requestPriority() == QVRequestPriorityLow)
        task->setPriority(0.0f);
    else if (request->requestPriority() == QVRequestPriorityHigh)
        task->setPriority(1.0f);
    const QString url =
        request->customRequest() ? request->customRequest()->url.toString() : buildRequestUrl(*request);
    QVNetworkUtils::log(QStringLiteral("Add request: %1").arg(QVNetworkUtils::redactedUrl(url)));
    // Recorded before the task starts; a fast completion would otherwise find no entry and be
    // dropped as cancelled.
    addRequestToRecord(request);
    task->resume();
}

std::shared_ptr<QVHttpTask>
QVNetworkAgent::sessionTaskForRequest(const std::shared_ptr<QVBaseRequest> &request, QVNetworkError *error)
{
    // As an unsigned value a negative type becomes very large, so the single upper check covers
    // both ends of kMethods.
    const uint method = request->requestType();
    if (method > QVRequestMethodPATCH) {
        *error =
            QVNetworkError::url(QVNetworkError::UnsupportedURL, QStringLiteral("unknown request method"));
        return nullptr;
    }
    const QString url = buildRequestUrl(*request);
    const std::optional<QVariantMap> arguments = buildRequestArgument(*request);
    const std::unique_ptr<QVRequestSerializer> serializer = requestSerializerForRequest(*request);
    if (url.isEmpty()) {
        *error = QVNetworkError::url(QVNetworkError::BadURL, QStringLiteral("the request has no URL"));
        return nullptr;
    }
    if (!serializer) {
        *error = QVNetworkError::url(QVNetworkError::Unknown, QStringLiteral("unknown request serializer"));
        return nullptr;
    }
    // Logged before the body is serialized, so a request that fails there still leaves a trace,
    // with URL and arguments redacted.
    QVNetworkUtils::log(QStringLiteral("请求url=%1,参数=%2")
                            .arg(QVNetworkUtils::redactedUrl(url),
                                 QVNetworkUtils::redactedArguments(arguments.value_or(QVariantMap()))));

    std::optional<QVHttpTransferRequest> transferRequest;
    // Only POST uses the multipart block; with another method the block is ignored and the plain
    // serializer runs.
    if (method == QVRequestMethodPOST && request->constructingBodyBlock())
        transferRequest = serializer->multipartFormRequestWithMethod(kMethods[method], url, arguments,
                                                                     request->constructingBodyBlock(), error);
    else
        transferRequest = serializer->requestWithMethod(kMethods[method], url, arguments, error);
    if (!transferRequest)
        return nullptr;
    // Only a GET with a download path becomes a download; other methods with such a path return
    // their body in memory. cancelRequest repeats this test to choose how to cancel, so change
    // both together.
    if (method == QVRequestMethodGET && !request->resumableDownloadPath().isEmpty())
        return downloadTask(request, *transferRequest, error);
    return dataTask(request, *transferRequest, true);
}

std::shared_ptr<QVHttpTask> QVNetworkAgent::dataTask(const std::shared_ptr<QVBaseRequest> &request,
                                                     const QVHttpTransferRequest &transferRequest,
                                                     bool withProgress)
{
    // The completion needs an identifier that exists only once the task does, so both share this
    // cell. It is filled below, before addRequest resumes the task.
    auto taskId = std::make_shared<std::atomic<quint64>>(0);
    QVHttpTransport::Progress upload, download;
    if (withProgress) {
        // The weak pointer keeps the transport's progress handlers from holding the request alive.
        // Each report fetches the block again on the main thread, so one removed meanwhile is not
        // called, while one set when there was none at task creation gets no reports.
        std::weak_ptr<QVBaseRequest> weak = request;
        if (request->uploadProgressBlock())
            upload = [weak](const QVProgress &p) {
                platform::Dispatch::onMain([weak, p] {
                    if (auto r = weak.lock())
                        if (QVBaseRequest::ProgressBlock block = r->uploadProgressBlock())
                            block(p);
                });
            };
        if (request->downloadProgressBlock())
            download = [weak](const QVProgress &p) {
                platform::Dispatch::onMain([weak, p] {
                    if (auto r = weak.lock())
                        if (QVBaseRequest::ProgressBlock block = r->downloadProgressBlock())
                            block(p);
                });
            };
    }
    // The result moves to the processing queue so that parsing does not hold up the transport's
    // thread. On an error the body is replaced by an invalid QVariant, which makes
    // handleRequestResult skip decoding. The response is not passed on, because
    // handleRequestResult reads it from the request.
    auto task = manager()->dataTask(
        transferRequest, std::move(upload), std::move(download),
        [this, taskId](const QVHttpResponse &, const QByteArray &body, const QVNetworkError &error) {
            const quint64 id = taskId->load();
            m_processingQueue->async([this, id, body, error] {
                handleRequestResult(id, error ? QVariant() : QVariant(body), error);
            });
        });
    if (task)
        taskId->store(task->taskIdentifier());
    return task;
}

// Writes into a partial file and moves it to the target on success. Target and partial paths are
// settled before the transport is asked, so a bad path fails without any transfer.
std::shared_ptr<QVHttpTask> QVNetworkAgent::downloadTask(const std::shared_ptr<QVBaseRequest> &request,
                                                         const QVHttpTransferRequest &transferRequest,
                                                         QVNetworkError *error)
{
    const QString downloadPath = request->resumableDownloadPath();
    const QString target = downloadTargetPath(downloadPath, transferRequest.url);
    if (target.isEmpty()) {
        *error = QVNetworkError::url(QVNetworkError::BadURL, QStringLiteral("the URL names no file"));
        return nullptr;
    }
    const QString partial = incompleteDownloadTempPathForDownloadPath(downloadPath);
    if (partial.isEmpty()) {
        *error = QVNetworkError::url(QVNetworkError::CannotCreateFile,
                                     QStringLiteral("no folder for the download"));
        return nullptr;
    }
    const QString resumePath = resumeDataPathForIncompletePath(partial);
    QByteArray resumeData;
    {
        // A resume file that cannot be opened leaves resumeData empty, like a first start.
        QFile file(resumePath);
        if (file.open(QIODevice::ReadOnly))
            resumeData = file.readAll();
    }
    // Rejected resume data is deleted as well as ignored, so the next start does not read it
    // again.
    if (!QVNetworkUtils::validateResumeData(resumeData)) {
        resumeData.clear();
        QFile::remove(resumePath);
    }

    auto taskId = std::make_shared<std::atomic<quint64>>(0);
    QVHttpTransport::Progress progress;
    if (request->downloadProgressBlock()) {
        std::weak_ptr<QVBaseRequest> weak = request;
        progress = [weak](const QVProgress &p) {
            platform::Dispatch::onMain([weak, p] {
                if (auto r = weak.lock())
                    if (QVBaseRequest::ProgressBlock block = r->downloadProgressBlock())
                        block(p);
            });
        };
    }
    auto task = manager()->downloadTask(
        transferRequest, partial, resumeData, std::move(progress),
        [this, taskId, partial, resumePath, target](const QVHttpResponse &response,
                                                    const QByteArray &errorBody,
                                                    const QVNetworkError &transferError) {
            const quint64 id = taskId->load();
            m_processingQueue->async([=, this] {
                QVNetworkError error = transferError;
                QVariant received;
                // A stopped download leaves its partial file for the next start.
                if (!recordedRequest(id))
                    return;
                // An error status still arrives as a finished transfer, and its body must not
                // replace the target. Status 206 for a resumed part passes; 304 and 404 are
                // refused, and their body is kept as the response data.
                if (!error && (response.statusCode < 200 || response.statusCode >= 300)) {
                    error = QVNetworkError::url(
                        QVNetworkError::BadServerResponse,
                        QStringLiteral("download refused with status %1").arg(response.statusCode));
                    received = errorBody;
                } else if (!error) {
                    // Only a complete body replaces the target; until then the old file stays.
                    if (replaceFile(partial, target)) {
                        // The resume data describes the partial file, which has just been moved
                        // away, so it goes too. After a failed move both stay.
                        QFile::remove(resumePath);
                        // A QUrl is not a byte array, so handleRequestResult hands it on without
                        // decoding or parsing it.
                        received = QUrl::fromLocalFile(target);
                    } else {
                        error = QVNetworkError::url(QVNetworkError::CannotMoveFile,
                                                    QStringLiteral("cannot move the download into place"));
                    }
                }
                handleRequestResult(id, received, error);
            });
        });
    if (task)
        taskId->store(task->taskIdentifier());
    return task;
}

std::shared_ptr<QVBaseRequest> QVNetworkAgent::recordedRequest(quint64 taskIdentifier) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An unknown identifier yields a null pointer. A found request is returned as a shared
    // pointer, so it outlives its removal by another thread.
    return m_requestsRecord.value(taskIdentifier);
}

// Runs on the processing queue. Stores the raw result in the request first, then replaces it with
// the parsed object when the request asks for XML or JSON.
void QVNetworkAgent::handleRequestResult(quint64 taskIdentifier, const QVariant &responseObject,
                                         const QVNetworkError &transferError)
{
    const std::shared_ptr<QVBaseRequest> request = recordedRequest(taskIdentifier);
    if (!request)
        return; // stopped
    request->setResponseObject(responseObject);
    QVNetworkError parseError;
    // Skips downloaded files and transfer errors without a body, which arrive as a QUrl or an
    // invalid QVariant.
    if (responseObject.typeId() == QMetaType::QByteArray) {
        const QByteArray data = responseObject.toByteArray();
        request->setResponseData(data);
        request->setResponseString(
            QVNetworkUtils::decodedString(data, QVNetworkUtils::stringEncodingWithRequest(*request)));
        const QVHttpResponse response = request->response().value_or(QVHttpResponse{});
        if (request->responseSerializerType() == QVResponseSerializerTypeXMLParser) {
            request->setResponseObject(
                xmlParserResponseSerialzier()->responseObjectForResponse(response, data, &parseError));
        } else if (request->responseSerializerType() == QVResponseSerializerTypeJSON) {
            const QVariant json =
                jsonResponseSerializer()->responseObjectForResponse(response, data, &parseError);
            request->setResponseObject(json);
            request->setResponseJSONObject(json.value<QJsonValue>());
        }
    }
    // The transfer error comes first: a download refused with 404 and an HTML page reports the
    // status, not the JSON error from parsing that page.
    if (transferError)
        requestDidFailWithRequest(request, transferError, taskIdentifier);
    else if (parseError)
        requestDidFailWithRequest(request, parseError, taskIdentifier);
    else
        requestDidSucceedWithRequest(request, taskIdentifier);
}

void QVNetworkAgent::requestDidSucceedWithRequest(const std::shared_ptr<QVBaseRequest> &request,
                                                  quint64 taskIdentifier)
{
    platform::Dispatch::toMain([this, request, taskIdentifier] {
        // Checked again on the main thread, because a cancel can come between parsing and this
        // block.
        if (recordedRequest(taskIdentifier) != request)
            return; // stopped on its way here
        QVNetworkUtils::log(
            QStringLiteral("Finished Request: %1, paramer = %2")
                .arg(QVNetworkUtils::redactedUrl(buildRequestUrl(*request)),
                     QVNetworkUtils::redactedArguments(request->requestArgument().value_or(QVariantMap()))));
        if (QVRequestDelegate *delegate = request->delegate())
            delegate->requestFinished(request);
        // The delegate may have cancelled the request just now; its completion block must then
        // stay silent.
        if (recordedRequest(taskIdentifier) == request) {
            if (QVBaseRequest::CompletionBlock block = request->successCompletionBlock())
                block(request);
        }
        // Comes after both callbacks, so the request still counts as running inside them and
        // adding it again there is refused as already running.
        removeRequestFromRecord(request);
        // A completion block may capture its own request; dropping it breaks the cycle that would
        // keep both alive.
        request->clearCompletionBlock();
    });
}

void QVNetworkAgent::requestDidFailWithRequest(const std::shared_ptr<QVBaseRequest> &request,
                                               const QVNetworkError &error, quint64 taskIdentifier)
{
    // Set before the hop to the main thread, so the delegate and block can read the error from the
    // request.
    request->setError(error);
    // An interrupted download can carry resume data in its error. It is stored here even if the
    // request is cancelled before the main thread reports the failure.
    if (!error.resumeData.isEmpty() && !request->resumableDownloadPath().isEmpty())
        writeResumeData(*request, error.resumeData);
    QVNetworkUtils::log(QStringLiteral("Request %1 failed, status code = %2, error = %3")
                            .arg(QVNetworkUtils::redactedUrl(buildRequestUrl(*request)))
                            .arg(request->responseStatusCode())
                            .arg(error.localizedDescription));
    platform::Dispatch::toMain([this, request, taskIdentifier] {
        // An unrecorded request (it never got a task) fails unless it was stopped, which
        // dropped its delegate and callbacks.
        if (taskIdentifier != 0 && recordedRequest(taskIdentifier) != request)
            return;
        if (QVRequestDelegate *delegate = request->delegate())
            delegate->requestFailed(request);
        if (taskIdentifier == 0 || recordedRequest(taskIdentifier) == request) {
            if (QVBaseRequest::CompletionBlock block = request->failureCompletionBlock())
                block(request);
        }
        if (taskIdentifier != 0)
            removeRequestFromRecord(request);
        request->clearCompletionBlock();
    });
}

// Uses the same path steps as downloadTask, so the next start with this download path finds the
// file. A failure is only logged, as the download can begin again without it.
void QVNetworkAgent::writeResumeData(const QVBaseRequest &request, const QByteArray &resumeData)
{
    const QString partial = incompleteDownloadTempPathForDownloadPath(request.resumableDownloadPath());
    if (partial.isEmpty() ||
        !platform::Sandbox::writeFile(resumeDataPathForIncompletePath(partial), resumeData))
        QVNetworkUtils::log(QStringLiteral("Resume download failed, reason = cannot store resume data"));
}

void QVNetworkAgent::cancelRequest(const std::shared_ptr<QVBaseRequest> &request)
{
    if (!request)
        return;
    // Read before the removal below, after which the answer would be false. A finished request
    // keeps its old task, and this flag prevents that task from being cancelled.
    const bool running = isRecorded(request);
    // Forgotten first, so the cancelled transfer's own completion finds nothing to report.
    removeRequestFromRecord(request);
    request->clearCompletionBlock();
    const std::shared_ptr<QVHttpTask> task = request->requestTask();
    if (!task || !running)
        return;
    // The same test that chose the download task, plus the custom request, which runs as a data
    // task even when a download path is set.
    if (!request->resumableDownloadPath().isEmpty() && !request->customRequest() &&
        request->requestType() == QVRequestMethodGET) {
        const QByteArray resumeData = task->cancelByProducingResumeData();
        if (!resumeData.isEmpty())
            writeResumeData(*request, resumeData);
    } else {
        task->cancel();
    }
}

void QVNetworkAgent::cancelAllRequests()
{
    // Copies the keys and releases the lock before stopping, since the mutex is not recursive and
    // cancelRequest takes it too. Each key is looked up again because its request may have
    // finished meanwhile.
    QList<quint64> keys;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        keys = m_requestsRecord.keys();
    }
    for (quint64 key : keys)
        if (const std::shared_ptr<QVBaseRequest> request = recordedRequest(key))
            request->stop();
}

void QVNetworkAgent::addRequestToRecord(const std::shared_ptr<QVBaseRequest> &request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The request must already hold its task. An entry with the same identifier would be replaced.
    m_requestsRecord.insert(request->requestTask()->taskIdentifier(), request);
}

void QVNetworkAgent::removeRequestFromRecord(const std::shared_ptr<QVBaseRequest> &request)
{
    qsizetype size = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (const auto task = request->requestTask()) {
            auto it = m_requestsRecord.find(task->taskIdentifier());
            // The pointer is compared too, so an old task's identifier cannot remove another
            // request recorded under the same number. Removing an absent request changes nothing.
            if (it != m_requestsRecord.end() && it.value() == request)
                m_requestsRecord.erase(it);
        }
        // Taken under the lock, while the logging waits until it is released.
        size = m_requestsRecord.size();
    }
    QVNetworkUtils::log(QStringLiteral("Request queue size = %1").arg(size));
}
