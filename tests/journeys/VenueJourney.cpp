// Venues: from home to the list, each filter, the map, a venue's detail and its route,
// and back to a home that still has its bar.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "home/QVHomePageController.h"
#include "platform/ui/AlertController.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/list/QVHomePageStadiumController.h"
#include "venues/route/QVMapNavigateController.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

QPoint placeOf(Journey &j, const QString &name)
{
    QWidget *w = j.waitForVisible(name);
    return w->mapTo(w->window(), QPoint(0, 0));
}

// A tab of the filter bar opened, one of its rows chosen, the list loaded again.
void filterBy(Journey &j, int tab, const QString &list, const QString &row)
{
    j.tap(QStringLiteral("menuTab%1").arg(tab));
    tapTextIn(j, list, row);
    j.waitForNoText(QStringLiteral("获取场馆信息中"));
    j.waitForScreen<QVHomePageStadiumController>();
    j.waitUntil([&] { return journeyTextIn(j, "listTableView", "天鹅湖羽毛球馆") != nullptr; },
                "天鹅湖羽毛球馆 in the list");
}

} // namespace

TEST(Journeys, Venues)
{
    Journey j(Journey::Start::Returning);
    QPoint barAt, contentAt;
    j.walk({
        {"home, its bar and its sports",
         [&](Journey &j) {
             j.closeUpdateOffer();
             j.waitForScreen<QVHomePageController>();
             j.waitForText("发起组队");
             barAt = placeOf(j, "homeCityButton");
             contentAt = placeOf(j, "homeSportsView");
         }},
        {"羽毛球: the venue list",
         [](Journey &j) {
             tapTextIn(j, "homeSportsView", "羽毛球");
             j.waitForScreen<QVHomePageStadiumController>();
             j.waitUntil([&] { return journeyTextIn(j, "listTableView", "天鹅湖羽毛球馆") != nullptr; },
                         "天鹅湖羽毛球馆 in the list");
         }},
        {"sorted: 离我最近", [](Journey &j) { filterBy(j, 0, "leftTableView", "离我最近"); }},
        {"sorted back: 综合排序", [](Journey &j) { filterBy(j, 0, "leftTableView", "综合排序"); }},
        {"the sport: 乒乓球",
         [](Journey &j) {
             filterBy(j, 1, "leftTableView", "乒乓球");
             j.waitForText("乒乓球");
         }},
        {"the sport: 羽毛球 again", [](Journey &j) { filterBy(j, 1, "leftTableView", "羽毛球"); }},
        {"the area: 蜀山区",
         [](Journey &j) {
             filterBy(j, 2, "mediumTableView", "蜀山区");
             j.waitForNoText("奥体中心综合馆");
         }},
        {"the map, a marker's card",
         [](Journey &j) {
             j.tap("menuTab3");
             j.waitForVisible("QVStadiumAnnotationView");
             j.tap("QVStadiumAnnotationView");
             j.waitForVisible("stadiumListHeadView");
         }},
        {"the list again",
         [](Journey &j) {
             j.tap("menuTab3");
             j.waitForVisible("listTableView");
         }},
        {"天鹅湖羽毛球馆's detail",
         [](Journey &j) {
             tapTextIn(j, "listTableView", "天鹅湖羽毛球馆");
             j.waitForScreen<QVStadiumDetailController>();
             j.waitForText("场馆预定");
         }},
        {"its map and route",
         [](Journey &j) {
             j.tap("navigationBtn");
             j.waitForScreen<QVMapNavigateController>();
             j.tap("routeButton");
             auto *sheet = j.waitForScreen<platform::AlertController>();
             EXPECT_EQ(sheet->objectName(), "routeSheet");
             j.waitForText("使用以下方式找到路线");
         }},
        {"the route sheet closed",
         [](Journey &j) {
             j.tapText("取消");
             j.waitForScreen<QVMapNavigateController>();
         }},
        {"back to the detail, the list",
         [](Journey &j) {
             j.tap("navBackButton");
             j.waitForScreen<QVStadiumDetailController>();
             j.tap("navBackButton");
             j.waitForScreen<QVHomePageStadiumController>();
         }},
        {"home, with its bar where it was",
         [&](Journey &j) {
             j.tap("backBtn");
             j.waitForScreen<QVHomePageController>();
             j.waitForText("发起组队");
             EXPECT_EQ(placeOf(j, "homeCityButton"), barAt);
             EXPECT_EQ(placeOf(j, "homeSportsView"), contentAt);
         }},
        {"the list and home once more: nothing moved",
         [&](Journey &j) {
             tapTextIn(j, "homeSportsView", "羽毛球");
             j.waitForScreen<QVHomePageStadiumController>();
             j.tap("backBtn");
             j.waitForScreen<QVHomePageController>();
             j.waitForVisible("homeTeamBuildBtn");
             EXPECT_EQ(placeOf(j, "homeCityButton"), barAt);
             EXPECT_EQ(placeOf(j, "homeSportsView"), contentAt);
         }},
    });
}

} // namespace vesmar::test
