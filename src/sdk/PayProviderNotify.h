#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

// What the payment providers do besides answering the app: tell the merchant's server
// that a payment went through (an HTTP POST of form fields to its notification address).
// Only loopback addresses are ever posted to: the stand-ins talk to the local server only.
namespace sdk {

class PayProviderNotify {
public:
    // The merchant's notification address; at start VESMAR_PAY_NOTIFY_URL, else none.
    static void setNotifyUrl(const QUrl &url);
    static QUrl notifyUrl();
    static bool isLoopback(const QUrl &url);

    // Posts the form to url (or the set address when url is empty), then runs done on the
    // main thread: after the server's answer, a failure or at once when there is nowhere
    // to post. At most a few seconds.
    using Form = QList<QPair<QString, QString>>;
    static void post(const Form &form, std::function<void()> done, const QUrl &url = QUrl());

    // Tests: how many notifications were posted.
    static int postedCount();
};

} // namespace sdk
