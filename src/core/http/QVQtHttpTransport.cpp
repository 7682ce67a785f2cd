/*
 * Runs HTTP transfers through Qt's network manager as tasks that keep a body in memory or write it
 * to a partial file. The factory methods only build a task; resume() moves to the main thread,
 * where the checks, the sending and the signal handling take place. QtTask holds the common life
 * cycle and leaves sending, body handling and the final report to its two subclasses. An ending
 * goes through finishOnce(), so the completion is called at most once. Downloads can continue from
 * earlier bytes, using a small JSON record that resumeDataFor() writes and send() reads back.
 */
#include "core/http/QVQtHttpTransport.h"

#include "platform/AppNetwork.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <cmath>

namespace {

// Body of a refused download kept for the caller; more is not read.
constexpr qint64 kMaxErrorBody = 1024 * 1024;

// Fixed texts: Qt's own error strings name the whole URL, query and all, and these
// descriptions end up in log lines.
QVNetworkError errorFromReply(QNetworkReply::NetworkError code, bool cancelledByUs)
{
    // Our own abort() also ends with OperationCanceledError, which the switch below maps to a
    // time-out, so the flag has to be looked at first.
    if (cancelledByUs)
        return QVNetworkError::url(QVNetworkError::Cancelled, QStringLiteral("cancelled"));
    switch (code) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Only the transfer time-out aborts a reply we did not cancel ourselves.
        return QVNetworkError::url(QVNetworkError::TimedOut, QStringLiteral("The request timed out."));
    case QNetworkReply::HostNotFoundError:
        return QVNetworkError::url(
            QVNetworkError::CannotFindHost,
            QStringLiteral("A server with the specified hostname could not be found."));
    case QNetworkReply::ConnectionRefusedError:
        return QVNetworkError::url(QVNetworkError::CannotConnectToHost,
                                   QStringLiteral("Could not connect to the server."));
    case QNetworkReply::RemoteHostClosedError:
        return QVNetworkError::url(QVNetworkError::NetworkConnectionLost,
                                   QStringLiteral("The network connection was lost."));
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QVNetworkError::url(QVNetworkError::NotConnectedToInternet,
                                   QStringLiteral("The Internet connection appears to be offline."));
    case QNetworkReply::SslHandshakeFailedError:
        return QVNetworkError::url(QVNetworkError::ServerCertificateUntrusted,
                                   QStringLiteral("The certificate for this server is invalid."));
    case QNetworkReply::ProtocolUnknownError:
        return QVNetworkError::url(QVNetworkError::UnsupportedURL, QStringLiteral("unsupported URL"));
    // Only Qt's number goes into the text, for example "network error 99" for UnknownNetworkError.
    default:
        return QVNetworkError::url(QVNetworkError::Unknown,
                                   QStringLiteral("network error %1").arg(int(code)));
    }
}

QVHttpResponse responseOf(QNetworkReply *reply)
{
    QVHttpResponse response;
    // Without an HTTP answer the attribute is missing and toInt() gives 0; onFinished() reads 0 as
    // "no response".
    response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // After followed redirects this is the last URL, which can differ from the one requested.
    response.url = reply->url();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    return response;
}

bool isHttpUrl(const QUrl &url)
{
    // Qt's manager would also open other schemes such as file:, so they are turned away here,
    // along with URLs that have no host.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A reply on the main thread, started by resume() and finished once.
class QtTask : public QVHttpTask, public std::enable_shared_from_this<QtTask> {
public:
    QtTask(QVQtHttpTransport *transport, QVHttpTransferRequest request)
        : m_transport(transport), m_request(std::move(request))
    {
    }

    ~QtTask() override
    {
        // Disconnected before the abort, because abort() emits finished and the subclass part of
        // the task is already destroyed at this point.
        if (m_reply) {
            m_reply->disconnect();
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    void resume() override
    {
        // Needs the task to be held by a shared_ptr, as the factory methods do. Only a weak
        // reference travels, so a task let go by its last owner before the call runs never starts
        // and its completion is not called.
        std::weak_ptr<QtTask> weak = shared_from_this();
        platform::Dispatch::onMain([weak] {
            if (auto self = weak.lock())
                self->startOnMain();
        });
    }

    void cancel() override
    {
        std::weak_ptr<QtTask> weak = shared_from_this();
        platform::Dispatch::onMain([weak] {
            if (auto self = weak.lock())
                self->cancelOnMain();
        });
    }

protected:
    // Creates the reply; called at most once, on the main thread, after the URL and the manager
    // have been checked.
    virtual QNetworkReply *send(QNetworkAccessManager *manager) = 0;
    virtual void connectBody(QNetworkReply *reply) {}
    // Reports the outcome. m_reply is still set when a transfer ended and null when the start
    // itself failed, so implementations must test it.
    virtual void finish(const QVHttpResponse &response, const QVNetworkError &error) = 0;

    void startOnMain()
    {
        // A second resume() has no effect, even after the task has finished.
        if (m_started)
            return;
        m_started = true;
        // Cancelling before the start only sets the flag; the completion then gets its cancelled
        // error here, without anything being sent.
        if (m_cancelled) {
            finishOnce({}, QVNetworkError::url(QVNetworkError::Cancelled, QStringLiteral("cancelled")));
            return;
        }
        if (!isHttpUrl(m_request.url)) {
            finishOnce(
                {}, QVNetworkError::url(QVNetworkError::UnsupportedURL, QStringLiteral("unsupported URL")));
            return;
        }
        QNetworkAccessManager *manager = m_transport ? m_transport->accessManager() : nullptr;
        // The manager is null when there is no application object.
        if (!manager) {
            finishOnce({}, QVNetworkError::url(QVNetworkError::Unknown, QStringLiteral("no network")));
            return;
        }
        m_reply = send(manager);
        // Keep the task alive while Qt holds the reply; the reply never outlives it.
        auto self = shared_from_this();
        connectBody(m_reply);
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [self] { self->onFinished(); });
    }

    void cancelOnMain()
    {
        // Must be set before abort(), which runs onFinished() before it returns; that is where the
        // flag is read. With no reply under way nothing else happens.
        m_cancelled = true;
        if (m_reply)
            m_reply->abort(); // emits finished, reported as cancelled
    }

    void onFinished()
    {
        QNetworkReply *reply = m_reply;
        if (!reply)
            return;
        const QVHttpResponse response = responseOf(reply);
        // Recorded on the task first, so that it is in place when the completion runs.
        setResponse(response);
        QVNetworkError error;
        const QNetworkReply::NetworkError code = reply->error();
        // Qt's codes below ContentAccessDenied are connection and proxy failures and always count
        // as errors, even if a 200 came before the connection broke. Higher codes mostly mirror an
        // HTTP status: a 404 gives ContentNotFoundError with status 404 and passes without error,
        // while the same code with status 0 is an error.
        if (m_cancelled)
            error = errorFromReply(code, true);
        else if (code != QNetworkReply::NoError &&
                 (code < QNetworkReply::ContentAccessDenied || response.statusCode == 0))
            error = errorFromReply(code, false);
        // An HTTP status is a response, not a transfer error: the caller decides.
        finishOnce(response, error);
        // Comes after finishOnce(), because finish() still reads from m_reply. Disconnecting drops
        // the lambda that holds the task, which ends the cycle between task and reply.
        // deleteLater() is needed since this runs inside the reply's own signal.
        reply->disconnect();
        reply->deleteLater();
        m_reply = nullptr;
    }

    void finishOnce(const QVHttpResponse &response, const QVNetworkError &error)
    {
        if (m_finished)
            return;
        // Raised before finish(), so a completion that calls back into the task cannot cause a
        // second report.
        m_finished = true;
        finish(response, error);
    }

    // Not owned, and read only in startOnMain(); the transport must still exist when the task
    // starts.
    QVQtHttpTransport *m_transport;
    QVHttpTransferRequest m_request;
    // Becomes null by itself if Qt deletes the reply, for instance together with its manager.
    QPointer<QNetworkReply> m_reply;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_finished = false;
};

QNetworkReply *sendRequest(QNetworkAccessManager *manager, const QVHttpTransferRequest &request,
                           float priority)
{
    const QNetworkRequest qreq = QVQtHttpTransport::networkRequest(request, priority);
    // Methods are compared as exact upper-case text. GET and HEAD go out without the body; other
    // methods are sent under their own name with it.
    if (request.method == "GET")
        return manager->get(qreq);
    if (request.method == "HEAD")
        return manager->head(qreq);
    return manager->sendCustomRequest(qreq, request.method, request.body);
}

// Collects the whole body in memory and hands it over in one piece at the end, so memory use grows
// with the size of the response.
class QtDataTask : public QtTask {
public:
    QtDataTask(QVQtHttpTransport *transport, QVHttpTransferRequest request, QVHttpTransport::Progress upload,
               QVHttpTransport::Progress download, QVHttpTransport::DataCompletion completion)
        : QtTask(transport, std::move(request)), m_upload(std::move(upload)), m_download(std::move(download)),
          m_completion(std::move(completion))
    {
    }

protected:
    QNetworkReply *send(QNetworkAccessManager *manager) override
    {
        return sendRequest(manager, m_request, priority());
    }

    void connectBody(QNetworkReply *reply) override
    {
        // These lambdas hold a bare this. That works because the finished connection made in
        // startOnMain() owns the task until the reply is disconnected.
        if (m_upload)
            QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64 total) {
                // Qt also signals with a total of 0 or -1 when there is no body or its size is
                // unknown; such upload reports are dropped, while download reports pass through
                // with a total of -1.
                if (total > 0)
                    m_upload({sent, total});
            });
        if (m_download)
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [this](qint64 received, qint64 total) {
                                 m_download({received, total});
                             });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this, reply] { m_body += reply->readAll(); });
    }

    void finish(const QVHttpResponse &response, const QVNetworkError &error) override
    {
        // Picks up bytes that arrived after the last readyRead.
        if (m_reply)
            m_body += m_reply->readAll();
        // Moved out, and the progress callbacks cleared, so the finished task no longer keeps
        // alive what they captured, which may include the task itself.
        auto completion = std::move(m_completion);
        m_upload = {};
        m_download = {};
        // A transfer error discards a partly received body. A 404 is not a transfer error, so its
        // body is passed on.
        if (completion)
            completion(response, error ? QByteArray() : m_body, error);
    }

private:
    QVHttpTransport::Progress m_upload;
    QVHttpTransport::Progress m_download;
    QVHttpTransport::DataCompletion m_completion;
    QByteArray m_body;
};

// Writes the body straight into the partial file: appended after the resume offset when
// the server answers the Range with 206, from the start when it sends the whole (200).
class QtDownloadTask : public QtTask {
public:
    QtDownloadTask(QVQtHttpTransport *transport, QVHttpTransferRequest request, QString partialPath,
                   QByteArray resumeData, QVHttpTransport::Progress download,
                   QVHttpTransport::DownloadCompletion completion)
        : QtTask(transport, std::move(request)), m_partialPath(std::move(partialPath)),
          m_resumeData(std::move(resumeData)), m_download(std::move(download)),
          m_completion(std::move(completion))
    {
    }

    QByteArray cancelByProducingResumeData() override
    {
        QByteArray data;
        // Main thread only: the file and the counters belong to it.
        if (!platform::Dispatch::isMainThread()) {
            // From another thread the cancel is only passed on and the result is empty; resume
            // data, if there is some, then reaches the completion inside the error.
            cancel();
            return {};
        }
        // The abort runs finish() and closes the file, so the size read next includes what was
        // still buffered.
        cancelOnMain();
        data = resumeDataNow();
        return data;
    }

protected:
    QNetworkReply *send(QNetworkAccessManager *manager) override
    {
        // Only named here. The file is opened once the response is accepted, so the earlier bytes
        // stay untouched until then.
        m_file.setFileName(m_partialPath);
        // Empty or unreadable resume data parses to an empty object, which gives 0 bytes and so a
        // download from the start.
        const QJsonObject resume = QJsonDocument::fromJson(m_resumeData).object();
        const qint64 bytes = resume.value(QStringLiteral("bytes")).toInteger();
        const QByteArray validator = resume.value(QStringLiteral("validator")).toString().toUtf8();
        // All must hold: some bytes, a validator, the same URL, and a file at least that long. A
        // longer file is fine: with 80 recorded and 100 on disk the request starts at 80 and
        // onHeaders() cuts off the last 20.
        const bool resumable = bytes > 0 && !validator.isEmpty() &&
                               QUrl(resume.value(QStringLiteral("url")).toString()) == m_request.url &&
                               QFile(m_partialPath).size() >= bytes;
        if (resumable) {
            m_offset = bytes;
            m_validator = validator;
            m_request.setHeader("Range", "bytes=" + QByteArray::number(bytes) + "-");
            // Lets the server compare versions: if the content has changed, it answers 200 with
            // the whole body instead of a part that would not fit the bytes on disk.
            m_request.setHeader("If-Range", validator);
        }
        return sendRequest(manager, m_request, priority());
    }

    void connectBody(QNetworkReply *reply) override
    {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] { onHeaders(reply); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { onData(reply); });
        if (m_download)
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [this](qint64 received, qint64 total) {
                                 // Reports against the whole file: resuming at 40, 10 of 60
                                 // received gives 50 of 100, and an unknown total stays -1. The
                                 // mode test keeps the bytes of an error page out of the progress.
                                 if (m_mode == Mode::File)
                                     m_download({m_start + received, total >= 0 ? m_start + total : -1});
                             });
    }

    void finish(const QVHttpResponse &response, const QVNetworkError &transferError) override
    {
        // Takes the remaining bytes, and through onHeaders() creates the file even for an empty
        // body. After a cancel or a failure unread bytes are left out; resume data counts what is
        // in the file, so they are requested again.
        if (m_reply && !transferError && !m_cancelled)
            onData(m_reply);
        QVNetworkError error = transferError;
        if (!error && m_mode == Mode::None && response.statusCode == 0)
            error = QVNetworkError::url(QVNetworkError::BadServerResponse, QStringLiteral("no response"));
        // A refused 2xx is a 206 whose range does not fit. Without an error here the caller would
        // see a success status but have no usable file. A refused 404 stays without error and is
        // judged by its status.
        if (!error && m_mode == Mode::Refused && response.statusCode >= 200 && response.statusCode < 300)
            error =
                QVNetworkError::url(QVNetworkError::BadServerResponse, QStringLiteral("unexpected range"));
        if (!error && m_writeFailed)
            error = QVNetworkError::url(QVNetworkError::CannotWriteToFile,
                                        QStringLiteral("cannot write the file"));
        // Closed before the size is measured and the completion runs, so buffered bytes are on
        // disk by then.
        if (m_file.isOpen())
            m_file.close();
        // Covers cancelling as well, since that also arrives as an error.
        if (error && m_mode == Mode::File)
            error.resumeData = resumeDataNow();
        auto completion = std::move(m_completion);
        m_download = {};
        if (completion)
            completion(response, m_mode == Mode::Refused ? m_errorBody : QByteArray(), error);
    }

private:
    // None lasts until the headers are judged; File writes to the partial file; Refused keeps the
    // start of the body in memory. Once File or Refused is set, it does not change again.
    enum class Mode { None, File, Refused };

    void onHeaders(QNetworkReply *reply)
    {
        if (m_mode != Mode::None)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The partial file is left as it was, so a 500 in answer to a resume does not cost the
        // bytes already fetched.
        if (status < 200 || status >= 300) {
            m_mode = Mode::Refused;
            return;
        }
        m_start = 0;
        // The part must begin exactly where the file will end: asked for 40, "bytes 40-99/100" is
        // accepted and 41 is not. A 200 leaves m_start at 0 and replaces the old content.
        if (status == 206 && m_offset > 0 && contentRangeStart(reply) == m_offset)
            m_start = m_offset;
        else if (status == 206) {
            // A range we did not ask for: nothing in the file can be trusted.
            m_mode = Mode::Refused;
            return;
        }
        // Replaces the validator from the resume data with the one of this response, ETag first.
        // If the server sends neither header, a later stop yields no resume data.
        const QByteArray etag = reply->rawHeader("ETag");
        m_validator = !etag.isEmpty() ? etag : reply->rawHeader("Last-Modified");
        // ReadWrite because WriteOnly alone would empty the file on opening. The resize removes
        // bytes beyond the start, or all of them when m_start is 0, and the seek puts the next
        // write there.
        if (!m_file.open(QIODevice::ReadWrite) || !m_file.resize(m_start) || !m_file.seek(m_start)) {
            m_writeFailed = true;
            reply->abort();
            return;
        }
        // Done while the mode is still None, so the owner-only rights are requested before the
        // first byte of this body is written.
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_mode = Mode::File;
    }

    void onData(QNetworkReply *reply)
    {
        // Makes sure the status and range are judged before a byte is written, even if data is
        // signalled ahead of the headers.
        if (m_mode == Mode::None)
            onHeaders(reply);
        const QByteArray chunk = reply->readAll();
        if (m_mode == Mode::Refused) {
            // The chunk is cut to the room left: with 24 bytes free, a chunk of 100 adds 24 and
            // the rest is dropped.
            if (m_errorBody.size() < kMaxErrorBody)
                m_errorBody += chunk.left(kMaxErrorBody - m_errorBody.size());
            return;
        }
        if (m_mode == Mode::File && !chunk.isEmpty() && m_file.write(chunk) != chunk.size()) {
            m_writeFailed = true;
            reply->abort();
        }
    }

    static qint64 contentRangeStart(QNetworkReply *reply)
    {
        // "bytes 40-99/100"
        const QByteArray range = reply->rawHeader("Content-Range").trimmed();
        if (!range.startsWith("bytes "))
            return -1;
        bool ok = false;
        const qint64 start = range.mid(6, range.indexOf('-') - 6).trimmed().toLongLong(&ok);
        return ok ? start : -1;
    }

    QByteArray resumeDataNow()
    {
        // The size is read through a second QFile, which sees only what has been written out.
        if (m_file.isOpen())
            m_file.flush();
        const qint64 bytes = QFile(m_partialPath).size();
        // No record without an accepted response, bytes on disk and a validator, since send()
        // could not resume from it.
        if (m_mode != Mode::File || bytes <= 0 || m_validator.isEmpty())
            return {};
        return QVQtHttpTransport::resumeDataFor(m_request.url, bytes, m_validator);
    }

    QString m_partialPath;
    QByteArray m_resumeData;
    QVHttpTransport::Progress m_download;
    QVHttpTransport::DownloadCompletion m_completion;
    QFile m_file;
    Mode m_mode = Mode::None;
    qint64 m_offset = 0; // asked to resume from here
    qint64 m_start = 0;  // where the body being received begins in the file
    // First taken from the resume data for the request, then from the response being received.
    QByteArray m_validator;
    QByteArray m_errorBody;
    bool m_writeFailed = false;
};

} // namespace

QVQtHttpTransport::QVQtHttpTransport() = default;

QVQtHttpTransport::~QVQtHttpTransport()
{
    // deleteLater() needs the application's event loop to carry it out.
    if (m_manager && QCoreApplication::instance())
        m_manager->deleteLater();
}

QNetworkAccessManager *QVQtHttpTransport::accessManager()
{
    // Created on first use, which for tasks is in startOnMain() on the main thread. Without an
    // application object the result stays null and the task reports an error.
    if (!m_manager && QCoreApplication::instance()) {
        // Load the TLS backend here: Qt's own first load from its HTTP thread warns.
        QSslSocket::supportsSsl();
        // Deleted before the application object goes, so Qt's HTTP thread never
        // outlives it (it would reload the TLS backend against a dead application).
        m_manager = platform::createAppNetworkManager();
        // Redirects are followed, never from https down to http.
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return m_manager;
}

QNetworkRequest QVQtHttpTransport::networkRequest(const QVHttpTransferRequest &request, float priority)
{
    QNetworkRequest qreq(request.url);
    for (const auto &pair : request.headers)
        qreq.setRawHeader(pair.first, pair.second);
    // The form type is only a default for a body whose type the caller left out.
    if (!request.body.isEmpty() && request.header("Content-Type").isEmpty())
        qreq.setHeader(QNetworkRequest::ContentTypeHeader,
                       QByteArrayLiteral("application/x-www-form-urlencoded"));
    const double ms = std::round(request.timeoutInterval * 1000);
    // Seconds become whole milliseconds within 1 to INT_MAX: 60 gives 60000. The lower limit
    // matters because 0 would switch Qt's time-out off; the upper one keeps the cast from
    // overflowing, as with 30 days, or 2592000000 ms.
    qreq.setTransferTimeout(ms >= double(INT_MAX) ? INT_MAX : ms < 1 ? 1 : int(ms));
    // Qt gets three levels only; a value equal to the default keeps its normal priority.
    if (priority < QVHttpTask::kDefaultPriority)
        qreq.setPriority(QNetworkRequest::LowPriority);
    else if (priority > QVHttpTask::kDefaultPriority)
        qreq.setPriority(QNetworkRequest::HighPriority);
    // Always the full check of chain and host name; nothing here may loosen it.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    qreq.setSslConfiguration(ssl);
    return qreq;
}

QByteArray QVQtHttpTransport::resumeDataFor(const QUrl &url, qint64 bytes, const QByteArray &validator)
{
    // The field names must stay the same as those read in QtDownloadTask::send(), or earlier
    // downloads start over.
    QJsonObject object{{QStringLiteral("url"), url.toString()},
                       {QStringLiteral("bytes"), bytes},
                       {QStringLiteral("validator"), QString::fromUtf8(validator)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::shared_ptr<QVHttpTask> QVQtHttpTransport::dataTask(const QVHttpTransferRequest &request,
                                                        Progress uploadProgress, Progress downloadProgress,
                                                        DataCompletion completion)
{
    // Nothing is sent until resume() is called, and the caller must hold the task until it has
    // started. Callbacks run on the main thread.
    return std::make_shared<QtDataTask>(this, request, std::move(uploadProgress), std::move(downloadProgress),
                                        std::move(completion));
}

std::shared_ptr<QVHttpTask> QVQtHttpTransport::downloadTask(const QVHttpTransferRequest &request,
                                                            const QString &partialPath,
                                                            const QByteArray &resumeData,
                                                            Progress downloadProgress,
                                                            DownloadCompletion completion)
{
    // The body stays at partialPath when the task ends; moving or deleting it is left to the
    // caller.
    return std::make_shared<QtDownloadTask>(this, request, partialPath, resumeData,
                                            std::move(downloadProgress), std::move(completion));
}
