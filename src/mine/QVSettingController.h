#pragma once

#include "platform/ui/ViewController.h"

// The least settings page: the logout. The IM connection is logged out; the tab frame
// ends the session when the server confirms, and this page finishes or shows the failure.
class QVSettingController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVSettingController(QObject *parent = nullptr);
    void viewDidLoad() override;
    void logoutClicked();
    void didExistAccountFinish();
    void didExistAccountFail();
    bool isLoggingOut() const { return m_loggingOut; }

private:
    bool m_loggingOut = false;
};
