#pragma once

#include "platform/ui/ViewController.h"

// The organiser's team lists. For now a titled page that the form ends on.
class QVTeamManagerController : public platform::ViewController {
    Q_OBJECT
public:
    explicit QVTeamManagerController(QObject *parent = nullptr);
    void viewDidLoad() override;
};
