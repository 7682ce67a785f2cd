/*
 * Builds, starts and interprets the app's HTTP calls: plain URL requests, signed server methods,
 * uploads and downloads. Each operation wraps its completion with guarded(), configures a
 * QVBaseRequest, starts it, and turns the outcome into the arguments of that completion. Server
 * methods and uploads first pass their address through isAllowedServerUrl() and report a refusal
 * through the completion while returning nullptr. The addresses and the session id provider are
 * process-wide settings shared under g_lock.
 */
#include "core/http/QVNetwork.h"

#include "core/http/QVNetworkUtils.h"
#include "core/http/QVRequestSerializer.h"
#include "core/link/QVSessionNotifications.h"
#include "core/link/QVUdpNetwork.h"
#include "core/util/Foundation.h"
#include "core/util/QVCurrentUser.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QUrl>
#include <mutex>

namespace {

// Applied by reqForCustomeWithUrl() only; a QVHttpTransferRequest left alone would use 60 seconds.
constexpr double kTimeout = 20.0;
constexpr int kForcedExitCode = 10002;

std::mutex g_lock; // "http.network.settings"
QString g_apiAddress;
QString g_uploadAddress;
std::function<QString()> g_sessionIdProvider;

// Runs fn only while the context (if one was given) is alive.
template <class Fn> auto guarded(QObject *context, Fn fn)
{
    // A QPointer is null both when no context was given and when it has been destroyed, so
    // hasContext records which case applies: without a context fn runs regardless, with a dead one
    // it is dropped.
    QPointer<QObject> ctx(context);
    const bool hasContext = context != nullptr;
    return [ctx, hasContext, fn = std::move(fn)](auto &&...args) {
        if (hasContext && !ctx)
            return;
        fn(std::forward<decltype(args)>(args)...);
    };
}

QVariantMap toVariantMap(const Params &params)
{
    QVariantMap map;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// set refers to one of the globals above, so callers hold g_lock for the whole call, including the
// configuration lookup.
QString configured(const QString &set, const char *key)
{
    if (!set.isEmpty())
        return set;
    return platform::Bundle::config().value(QString::fromLatin1(key)).toString();
}

} // namespace

bool QVNetwork::isAllowedServerUrl(const QString &url)
{
    // Strict mode rejects malformed text that Qt's tolerant parser would repair, so what is
    // checked is what was written.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Compared by name because QHostAddress parses only literal addresses and does no lookup;
    // "localhost" would come out null below.
    if (parsed.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(parsed.host());
    // Plain http to a numeric loopback address passes; a host name or a LAN address does not.
    return !address.isNull() && address.isLoopback();
}

QString QVNetwork::apiAddress()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return configured(g_apiAddress, "httpApiAddress");
}

void QVNetwork::setApiAddress(const QString &address)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_apiAddress = address;
}

void QVNetwork::setUploadAddress(const QString &address)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_uploadAddress = address;
}

void QVNetwork::setSessionIdProvider(std::function<QString()> provider)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_sessionIdProvider = std::move(provider);
}

QString QVNetwork::currentSessionId()
{
    std::function<QString()> provider;
    {
        // Only the copy is made under the lock. The provider is foreign code, and if it called
        // apiAddress() or another locked method while g_lock was held, the non-recursive mutex
        // would deadlock.
        std::lock_guard<std::mutex> guard(g_lock);
        provider = g_sessionIdProvider;
    }
    return provider ? provider() : QString();
}

QString QVNetwork::backUsableHost(const QVariant &)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Empty when neither a set nor a configured address exists; reqForUploadWithFilepath() reports
    // that as no file server.
    return configured(g_uploadAddress, "httpUploadAddress");
}

QString QVNetwork::secretKeyWithParamer(const Params &paramer)
{
    return QVUdpNetwork::secretKeyWithParamer(paramer);
}

std::shared_ptr<QVBaseRequest> QVNetwork::factoryIMRequest()
{
    auto request = std::make_shared<QVBaseRequest>();
    // The address is read once here, so a later setApiAddress() affects only requests created
    // after it.
    request->setBaseUrl(apiAddress());
    return request;
}

std::shared_ptr<QVBaseRequest> QVNetwork::reqForCustomeWithUrl(const QString &url, const Params &paramer,
                                                               bool isPost,
                                                               CustomCompletion completionHandler,
                                                               QObject *context)
{
    QVHttpTransferRequest urlRequest;
    urlRequest.url = QUrl(url);
    urlRequest.timeoutInterval = kTimeout;
    if (isPost) {
        urlRequest.method = "POST";
        // The arguments travel in the body; in the GET case paramer is not used at all.
        urlRequest.body = QVRequestSerializer::queryStringFromParameters(toVariantMap(paramer)).toUtf8();
    }
    auto request = std::make_shared<QVBaseRequest>();
    auto done = guarded(context, std::move(completionHandler));
    if (url.isEmpty()) {
        // No URL, no request: fail the way a request that cannot be built fails.
        request->setMethodName(QString());
        request->startWithCompletionBlockWithSuccess(
            {}, [done](const std::shared_ptr<QVBaseRequest> &r) { done(false, QByteArray(), r->error()); });
        // The caller gets a request object here too, unlike the refusals in reqWithMethod() and
        // the upload, which return nullptr.
        return request;
    }
    request->setCustomRequest(urlRequest);
    request->startWithCompletionBlockWithSuccess(
        [done](const std::shared_ptr<QVBaseRequest> &r) { done(true, r->responseData(), QVNetworkError{}); },
        [done](const std::shared_ptr<QVBaseRequest> &r) { done(false, QByteArray(), r->error()); });
    return request;
}

std::shared_ptr<QVBaseRequest> QVNetwork::reqWithMethod(const QString &method, const Params &paramer,
                                                        bool isPost, MethodCompletion completionHandler,
                                                        QObject *context)
{
    auto done = guarded(context, std::move(completionHandler));
    auto request = factoryIMRequest();
    // Checked before the uid, session id and signature are gathered, so none of them is put into a
    // request for a refused address.
    if (!isAllowedServerUrl(request->baseUrl())) {
        QVNetworkUtils::log(
            QStringLiteral("refused server address %1").arg(QVNetworkUtils::redactedUrl(request->baseUrl())));
        // Code and text equal those of a failed transfer below, so only the nullptr return tells a
        // refusal apart.
        platform::Dispatch::toMain([done] { done(false, -1, QVNetworkFailedText, QJsonValue::Undefined); });
        return nullptr;
    }
    request->setMethodName(request->baseUrl());

    Params arguments = paramer;
    arguments.insert(QStringLiteral("cmd"), method);
    arguments.insert(QStringLiteral("uid"), QString::number(QVCurrentUser::uid()));
    arguments.insert(QStringLiteral("ctype"), QStringLiteral("3"));
    const QString sessionId = currentSessionId();
    if (!sessionId.isEmpty())
        arguments.insert(QStringLiteral("session_token"), sessionId);
    else
        arguments.remove(QStringLiteral("session_token"));
    arguments.insert(QStringLiteral("platform"), QStringLiteral("0"));
    // The signature is computed last, over all the other arguments. A token passed in by the
    // caller must go first or it would be signed as well, and an argument added after this step
    // would not be covered by the signature.
    arguments.remove(QStringLiteral("token"));
    arguments.insert(QStringLiteral("token"), secretKeyWithParamer(arguments));
    request->setRequestArgument(toVariantMap(arguments));
    request->setRequestType(isPost ? QVRequestMethodPOST : QVRequestMethodGET);

    request->startWithCompletionBlockWithSuccess(
        [done](const std::shared_ptr<QVBaseRequest> &r) {
            // success here means that a readable envelope arrived, not that the server accepted
            // the call: {"code":5,"msg":"x"} gives done(true, 5, "x", Undefined), so callers must
            // check code too. A reply such as [1] parses but is no object and gives -2, while -1
            // stands for a failed transfer.
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(r->responseData(), &error);
            // Only an object is an envelope; anything else is no reply we can read.
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                done(false, -2, QVNetworkBadReplyText, QJsonValue::Undefined);
                return;
            }
            const QJsonObject object = document.object();
            const int code = Foundation::intValueOf(object.value(QStringLiteral("code")));
            done(true, code, Foundation::textOf(object.value(QStringLiteral("msg"))),
                 object.value(QStringLiteral("data")));
            // Posted after done, so the caller sees the code first. It does not pass through
            // guarded(), so the notification goes out even when the caller's context is gone.
            if (code == kForcedExitCode)
                platform::Dispatch::toMain([] {
                    platform::NotificationCenter::defaultCenter().post(QVUserDidExistForReqErrorNotification);
                });
        },
        [done](const std::shared_ptr<QVBaseRequest> &) {
            done(false, -1, QVNetworkFailedText, QJsonValue::Undefined);
        });
    return request;
}

std::shared_ptr<QVBaseRequest> QVNetwork::reqForUploadWithFilepath(const QString &filepath,
                                                                   const QString &extArgument,
                                                                   QVBaseRequest::ProgressBlock progress,
                                                                   UploadCompletion completionHandler,
                                                                   QObject *context)
{
    auto done = guarded(context, std::move(completionHandler));
    const QString address = backUsableHost(QVariant());
    if (address.isEmpty() || !isAllowedServerUrl(address)) {
        platform::Dispatch::toMain([done] { done(false, QString(), QVNetworkNoFileServerText); });
        return nullptr;
    }
    // Tested up front so that a missing file, a directory or an unreadable file gets the upload
    // text and no request is started.
    if (!QFileInfo(filepath).isFile() || !QFileInfo(filepath).isReadable()) {
        platform::Dispatch::toMain([done] { done(false, QString(), QVNetworkUploadFailedText); });
        return nullptr;
    }
    // Joined without a separator, so extArgument must bring its own "/" or "?".
    const QString url = extArgument.isEmpty() ? address : address + extArgument;
    const QString fileName = filepath.section(QLatin1Char('/'), -1);

    auto request = std::make_shared<QVBaseRequest>();
    request->setMethodName(url);
    request->setRequestType(QVRequestMethodPOST);
    request->setUploadProgressBlock(std::move(progress));
    request->setIsSignatureVerification(false);
    request->setIsUrlArgumentsFilterEnabel(false);
    // The file is opened when this block runs, not when it is set, so it can have vanished since
    // the check above; setFailed() records that case. The strings are captured by value because
    // the block outlives this call's arguments.
    request->setConstructingBodyBlock([filepath, fileName](QVMultipartFormData &form) {
        if (!form.appendPartWithFileURL(filepath, QStringLiteral("filename"), fileName,
                                        QStringLiteral("text/plain")))
            form.setFailed(QStringLiteral("cannot read the file"));
    });
    request->startWithCompletionBlockWithSuccess(
        [done, url](const std::shared_ptr<QVBaseRequest> &r) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(r->responseData(), &error);
            // object() is empty for a failed parse or a non-object reply, so those cases end up in
            // the same check as a missing img_path.
            const QJsonValue path = document.object().value(QStringLiteral("img_path"));
            if (error.error != QJsonParseError::NoError || !path.isString() || path.toString().isEmpty()) {
                done(false, QString(), QVNetworkUploadFailedText);
                return;
            }
            // The result is built from the part of the upload URL before "/api?": HOST/api?x=1
            // with img_path a/b.jpg gives HOST/a/b.jpg. When the URL lacks that marker, section()
            // returns all of it and the path is appended to the whole URL.
            const QString host = url.section(QStringLiteral("/api?"), 0, 0);
            done(true, QStringLiteral("%1/%2").arg(host, path.toString()), QString());
        },
        [done](const std::shared_ptr<QVBaseRequest> &) { done(false, QString(), QVNetworkFailedText); });
    return request;
}

std::shared_ptr<QVBaseRequest> QVNetwork::reqForDownloadWithUrl(const QString &url, const QString &savePath,
                                                                QVBaseRequest::ProgressBlock progress,
                                                                CustomCompletion completionHandler,
                                                                QObject *context)
{
    auto done = guarded(context, std::move(completionHandler));
    auto request = std::make_shared<QVBaseRequest>();
    request->setMethodName(url);
    request->setResumableDownloadPath(savePath);
    request->setDownloadProgressBlock(std::move(progress));
    // A failure hands on the request's own QVNetworkError instead of a fixed text as the upload
    // does, so the caller can tell causes apart.
    request->startWithCompletionBlockWithSuccess(
        [done](const std::shared_ptr<QVBaseRequest> &r) { done(true, r->responseData(), QVNetworkError{}); },
        [done](const std::shared_ptr<QVBaseRequest> &r) { done(false, QByteArray(), r->error()); });
    return request;
}
