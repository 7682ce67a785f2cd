/*
 * Posts form fields by plain HTTP, and only to a loopback address. post() takes its target from
 * the argument or the shared State, lets isLoopback() decide whether a network manager is used at
 * all, and has done run on either path. The address and the counter live in one function-local
 * State, so every caller in the process shares them.
 */
#include "sdk/PayProviderNotify.h"

#include "platform/AppNetwork.h"
#include "platform/Dispatch.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

namespace sdk {

namespace {

constexpr int kTimeoutMs = 3000;

struct State {
    QUrl url = QUrl(qEnvironmentVariable("VESMAR_PAY_NOTIFY_URL"));
    int posted = 0;
};

State &state()
{
    static State s;
    return s;
}

QNetworkAccessManager *network()
{
    static QPointer<QNetworkAccessManager> n;
    // The QPointer turns null if the manager is destroyed, and the next call then creates a fresh
    // one.
    if (!n)
        n = platform::createAppNetworkManager();
    return n;
}

} // namespace

void PayProviderNotify::setNotifyUrl(const QUrl &url)
{
    state().url = url;
}

QUrl PayProviderNotify::notifyUrl()
{
    return state().url;
}

bool PayProviderNotify::isLoopback(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

void PayProviderNotify::post(const Form &form, std::function<void()> done, const QUrl &url)
{
    const QUrl target = url.isEmpty() ? state().url : url;
    QNetworkAccessManager *manager = isLoopback(target) ? network() : nullptr;
    if (!manager) {
        platform::Dispatch::toMain([done] {
            if (done)
                done();
        });
        return;
    }
    QUrlQuery body;
    // Values are encoded beforehand because QUrlQuery leaves a plus sign alone and form decoders
    // read it as a space: "a+b&c" goes out as "a%2Bb%26c".
    for (const auto &[key, value] : form)
        body.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kTimeoutMs);
    ++state().posted;
    QNetworkReply *reply = manager->post(request, body.query(QUrl::FullyEncoded).toUtf8());
    // finished also follows errors and the transfer timeout, so done runs whatever the outcome.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        if (done)
            done();
    });
}

int PayProviderNotify::postedCount()
{
    return state().posted;
}

} // namespace sdk
