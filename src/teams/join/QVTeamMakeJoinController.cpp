#include "teams/join/QVTeamMakeJoinController.h"

#include "platform/ui/Label.h"
#include "ui/UIColorTheme.h"

QVTeamMakeJoinController::QVTeamMakeJoinController(QObject *parent) : platform::ViewController(parent) {}

void QVTeamMakeJoinController::viewDidLoad()
{
    setTitle(QStringLiteral("加入组队"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    auto *name = new platform::Label(view());
    name->setObjectName(QStringLiteral("teamNameLabel"));
    name->setTextColor(Theme::textBlackColor());
    name->setText(m_detailItem ? m_detailItem->teamName() : QString());
    name->setFrame(16, 16, 343, 24);
}
