#include "teams/join/QVTeamMakeController.h"

#include "core/account/QVNotificationNames.h"
#include "platform/NotificationCenter.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVPlaceholderView.h"

QVTeamMakeController::QVTeamMakeController(QObject *parent) : platform::ViewController(parent)
{
    setTitle(QStringLiteral("组队"));
}

void QVTeamMakeController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("teamMakeView"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QVUserDidLoginSuccessNotification, [this](const platform::Notification &) { reloadData(); });
    reloadData();
}

void QVTeamMakeController::reloadData()
{
    ++m_reloadCount;
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
        view(), QVPlaceholderTypeNoData, QStringLiteral("暂无球局"), std::function<void()>());
}
