#pragma once

#include "platform/ui/ViewController.h"

// The teams tab's root. Its team list comes with the team screens; here it reloads on a
// login.
class QVTeamMakeController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVTeamMakeController(QObject *parent = nullptr);
    void viewDidLoad() override;
    void reloadData();
    int reloadCount() const { return m_reloadCount; }

private:
    int m_reloadCount = 0;
};
