#include "teams/organize/QVTeamOrderContainerController.h"

#include "ui/UIColorTheme.h"

QVTeamOrderContainerController::QVTeamOrderContainerController(QObject *parent)
    : platform::ViewController(parent)
{
}

void QVTeamOrderContainerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamOrderContainerView"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
}
