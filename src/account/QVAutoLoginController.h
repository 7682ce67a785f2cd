#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QPointer>

namespace platform {
class ActivityIndicatorView;
class View;
} // namespace platform

// The first login screen: carrier one-tap login with the device's own number; hands
// over to the SMS login when pre-login fails or the user asks for another number.
class QVAutoLoginController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVAutoLoginController(QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createUI();
    void customAutoLoginUIConfig();
    void checkPreLogin();
    void autoLoginHandle();
    void oneClickTokenLoginHandle(const QString &token);
    void navCloseClick();
    void loginFromAutoClicked();
    void colseOneClickAuthor();
    // The unreached agreement handler: true lets the platform open the link.
    bool textViewShouldInteractWithURL(const QString &url);

    platform::View *oneClickAuthorView() const { return m_oneClickAuthorView; }
    void setOneClickAuthorView(platform::View *v) { m_oneClickAuthorView = v; }

    static constexpr int kPreLoginTimeoutMs = 10000;

private:
    void presentSmsLogin();
    void authorizationResult(const QJsonObject &result);
    void finishFlow();

    QPointer<platform::View> m_oneClickAuthorView;
    platform::ActivityIndicatorView *m_indicator = nullptr;
    bool m_retriedExpired = false; // a 6006 of this attempt already re-ran pre-login
    RequestScope m_requests;
};
