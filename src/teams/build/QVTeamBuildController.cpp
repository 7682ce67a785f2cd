#include "teams/build/QVTeamBuildController.h"

#include "ui/UIColorTheme.h"

QVTeamBuildController::QVTeamBuildController(QObject *parent) : platform::ViewController(parent) {}

void QVTeamBuildController::viewDidLoad()
{
    setTitle(QStringLiteral("发起组队"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
}
