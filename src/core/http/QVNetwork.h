#pragma once

#include "core/http/QVBaseRequest.h"
#include "core/util/Params.h"

#include <QJsonValue>
#include <QObject>
#include <functional>
#include <memory>

// Ready-made HTTP operations over the request framework. Completions run on the main
// thread; with a context they are dropped once it is gone (a screen passes itself).
class QVNetwork {
public:
    using CustomCompletion =
        std::function<void(bool success, const QByteArray &data, const QVNetworkError &error)>;
    using MethodCompletion =
        std::function<void(bool success, int code, const QString &msg, const QJsonValue &data)>;
    using UploadCompletion = std::function<void(bool success, const QString &url, const QString &error)>;

    // One complete-URL request with a 20 s time-out. Every HTTP status is a success with
    // its raw body; only a transfer error fails. A GET sends no arguments (the query is
    // in the URL); a POST sends them form-encoded.
    static std::shared_ptr<QVBaseRequest> reqForCustomeWithUrl(const QString &url, const Params &paramer,
                                                               bool isPost,
                                                               CustomCompletion completionHandler,
                                                               QObject *context = nullptr);
    // A server method over https with the user's uid, session and signature. Code 10002
    // reaches the caller and then ends the session. nullptr when the address is refused
    // (the completion then reports the failure).
    static std::shared_ptr<QVBaseRequest> reqWithMethod(const QString &method, const Params &paramer,
                                                        bool isPost, MethodCompletion completionHandler,
                                                        QObject *context = nullptr);
    // nullptr when there is no usable upload address or the file cannot be read.
    static std::shared_ptr<QVBaseRequest> reqForUploadWithFilepath(const QString &filepath,
                                                                   const QString &extArgument,
                                                                   QVBaseRequest::ProgressBlock progress,
                                                                   UploadCompletion completionHandler,
                                                                   QObject *context = nullptr);
    // Resumable: the file at savePath is replaced only once the download is complete.
    static std::shared_ptr<QVBaseRequest> reqForDownloadWithUrl(const QString &url, const QString &savePath,
                                                                QVBaseRequest::ProgressBlock progress,
                                                                CustomCompletion completionHandler,
                                                                QObject *context = nullptr);

    static std::shared_ptr<QVBaseRequest> factoryIMRequest();
    static QString backUsableHost(const QVariant &unused = {});
    // The request link's signature rule with its salt.
    static QString secretKeyWithParamer(const Params &paramer);

    // https, or plain http to this machine only (the local server in tests).
    static bool isAllowedServerUrl(const QString &url);

    // Deployment addresses, from resources/config.json ("httpApiAddress",
    // "httpUploadAddress") unless set here; empty goes back to the configured one.
    static QString apiAddress();
    static void setApiAddress(const QString &address);
    static void setUploadAddress(const QString &address);
    // The signed-in session's id for "session_token"; the session hands it in. Empty: none.
    static void setSessionIdProvider(std::function<QString()> provider);
    static QString currentSessionId();
};

inline const QString QVNetworkFailedText = QStringLiteral("网络请求失败，请重试");
inline const QString QVNetworkBadReplyText = QStringLiteral("返回内容格式错误");
inline const QString QVNetworkNoFileServerText = QStringLiteral("获取文件服务器失败，请稍后重试");
inline const QString QVNetworkUploadFailedText = QStringLiteral("文件上传失败，请重试");
