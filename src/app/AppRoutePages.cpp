/*
 * Fills the route registry with pairs of a class-name string and a maker, so that a page can be
 * created from the name a route carries.
 */
#include "app/AppRoutePages.h"

#include "home/QVHomePageSearchController.h"
#include "mine/QVSettingController.h"
#include "orders/QVAllOrderContainerController.h"
#include "teams/organize/QVTeamBuildController.h"
#include "teams/organize/QVTeamManagerController.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "venues/list/QVHomePageStadiumController.h"

namespace {
// The name and the type are given separately and the compiler does not compare them, so each pair
// must be kept in step by hand. The maker builds a new page on every call.
template <class T> void registerPage(const char *className)
{
    QVControllerPushHelper::registerRoutePage(QString::fromLatin1(className), [] { return new T; });
}
} // namespace

void registerAppRoutePages()
{
    registerPage<QVHomePageStadiumController>("QVHomePageStadiumController");
    registerPage<QVHomePageSearchController>("QVHomePageSearchController");
    registerPage<QVTeamBuildController>("QVTeamBuildController");
    registerPage<QVTeamManagerController>("QVTeamManagerController");
    registerPage<QVAllOrderContainerController>("QVAllOrderContainerController");
    registerPage<QVSettingController>("QVSettingController");
}
