/*
 * Pushes a join page for one team; the login gate is asked last, so a null team or a missing stack
 * never brings up the login screen.
 */
#include "teams/join/TeamCardRow.h"

#include "platform/ui/NavigationController.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "ui/shell/QVControllerPushHelper.h"

namespace TeamCardRow {

void join(platform::ViewController *from, const TeamPtr &team)
{
    platform::NavigationController *nav = from->navigationController();
    if (!team || !nav || !QVControllerPushHelper::presentLoginController(nav))
        return;
    auto *page = new QVTeamMakeJoinController;
    page->setDetailItem(team);
    nav->pushViewController(page, true);
}

} // namespace TeamCardRow
