#include "teams/organize/QVTeamManagerController.h"

#include "ui/UIColorTheme.h"

QVTeamManagerController::QVTeamManagerController(QObject *parent) : platform::ViewController(parent)
{
    setTitle(QStringLiteral("组队管理"));
}

void QVTeamManagerController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(Theme::commonBackgroundColor());
}
