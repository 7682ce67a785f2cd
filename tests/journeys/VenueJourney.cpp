// Venues: from home to the list, each filter, the map, a venue's detail and its route,
// and back to a home that still has its bar.
#include "journeys/Journey.h"
#include "journeys/JourneyHelpers.h"

#include "home/QVHomePageController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/list/QVHomePageStadiumController.h"
#include "venues/route/QVMapNavigateController.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// The point is in window coordinates, so a later comparison also catches a shift of any parent of
// the widget, not only of the widget within its parent.
QPoint placeOf(Journey &j, const QString &name)
{
    QWidget *w = j.waitForVisible(name);
    return w->mapTo(w->window(), QPoint(0, 0));
}

// One venue card of the list as the user reads it.
struct VenueRow {
    QString name, ball, distance, price;
};

// A cell without the label gives an empty string instead of a failure, so the caller's check on
// the row decides what that means.
QString labelIn(QWidget *cell, const char *name)
{
    auto *l = cell->findChild<platform::Label *>(QLatin1String(name));
    return l ? l->text() : QString();
}

// The cards on screen, top to bottom.
QList<VenueRow> venueRows(Journey &j)
{
    // While the list is not on screen the result is empty, which waitForRows takes as "not yet"
    // and polls again.
    QWidget *list = j.visible("listTableView");
    if (!list)
        return {};
    QList<QWidget *> cells;
    // A cell scrolled out of the viewport still reports isVisible(), so the height of its visible
    // region is tested too. A partly clipped card counts as on screen.
    for (QWidget *cell : list->findChildren<QWidget *>("QVStadiumListCell"))
        if (cell->isVisible() && cell->visibleRegion().boundingRect().height() > 0)
            cells.append(cell);
    // findChildren returns the cells in object-tree order, which need not be screen order. The
    // checks on rows.first() and on ascending neighbours depend on this sort.
    std::sort(cells.begin(), cells.end(), [list](QWidget *a, QWidget *b) {
        return a->mapTo(list, QPoint()).y() < b->mapTo(list, QPoint()).y();
    });
    QList<VenueRow> rows;
    for (QWidget *cell : cells)
        rows.append({labelIn(cell, "nameLabel"), labelIn(cell, "ballLabel"), labelIn(cell, "distanceLabel"),
                     labelIn(cell, "priceLabel")});
    return rows;
}

// "756m", "2.4km" in metres; "¥40起" in yuan.
double metres(const QString &text)
{
    // "km" is tested first because it also ends in "m": "2.4km" loses two characters and becomes
    // 2400, while "756m" loses one and becomes 756.
    return text.endsWith("km") ? text.chopped(2).toDouble() * 1000 : text.chopped(1).toDouble();
}

double yuan(const QString &text)
{
    // Works on a copy because remove() changes the string in place. "¥40起" loses the sign (0xA5)
    // and the suffix and gives 40.
    return QString(text).remove(QChar(0xA5)).remove(QStringLiteral("起")).toDouble();
}

// Every card on screen passes `ok` (and there is at least one), once the list has loaded.
void waitForRows(Journey &j, const QString &what, const std::function<bool(const QList<VenueRow> &)> &ok)
{
    // The cards are read afresh on each poll, since a reload may replace them. The empty case is
    // refused here because all_of, none_of and ascending are true of an empty list and would pass
    // before anything had loaded.
    j.waitUntil(
        [&] {
            const QList<VenueRow> rows = venueRows(j);
            return !rows.isEmpty() && ok(rows);
        },
        what);
}

// Equal neighbours are in order: 40, 40, 55 passes, while 40, 55, 50 fails at i = 2 because 50 <
// 55.
template <class Key> bool ascending(const QList<VenueRow> &rows, Key key)
{
    for (int i = 1; i < rows.size(); ++i)
        if (key(rows[i]) < key(rows[i - 1]))
            return false;
    return true;
}

// A tab of the filter bar opened, one of its rows chosen, the list loaded again.
void filterBy(Journey &j, int tab, const QString &list, const QString &row)
{
    // Tab 0 holds the sort orders, 1 the sports and 2 the areas. Tab 3 switches to the map and has
    // no rows to choose, so the map steps tap it directly.
    j.tap(QStringLiteral("menuTab%1").arg(tab));
    tapTextIn(j, list, row);
    j.waitForNoText(QStringLiteral("获取场馆信息中"));
    j.waitForScreen<QVHomePageStadiumController>();
}

} // namespace

// The steps share one running app, so each starts on the screen and with the filters that the one
// before it left. The area step, for instance, narrows a list already set to 羽毛球.
TEST(Journeys, Venues)
{
    Journey j(Journey::Start::Returning);
    // Filled in by the first step and compared in the last two, which is why those lambdas capture
    // by reference.
    QPoint barAt, contentAt;
    j.walk({
        {"home, its bar and its sports",
         [&](Journey &j) {
             j.closeUpdateOffer();
             j.waitForScreen<QVHomePageController>();
             j.waitForText("发起组队");
             // Measured only once home's text is up, so these are the positions of a page that has
             // been laid out.
             barAt = placeOf(j, "homeCityButton");
             contentAt = placeOf(j, "homeSportsView");
         }},
        {"羽毛球: the venue list",
         [](Journey &j) {
             tapTextIn(j, "homeSportsView", "羽毛球");
             j.waitForScreen<QVHomePageStadiumController>();
             // The list's figure is the venue's lowest price.
             waitForRows(j, "天鹅湖羽毛球馆 from ¥40", [](const QList<VenueRow> &rows) {
                 return rows.first().name == "天鹅湖羽毛球馆" && rows.first().price == "¥40起";
             });
         }},
        {"sorted: 离我最近",
         [](Journey &j) {
             filterBy(j, 0, "leftTableView", "离我最近");
             waitForRows(j, "the nearest first", [](const QList<VenueRow> &rows) {
                 // Compared in metres because as text "2.4km" would sort before "756m".
                 return ascending(rows, [](const VenueRow &r) { return metres(r.distance); });
             });
         }},
        {"sorted: 低价优先",
         [](Journey &j) {
             filterBy(j, 0, "leftTableView", "低价优先");
             waitForRows(j, "the cheapest first", [](const QList<VenueRow> &rows) {
                 // Compared as numbers because as text "¥100起" would sort before "¥40起".
                 return ascending(rows, [](const VenueRow &r) { return yuan(r.price); });
             });
         }},
        {"sorted back: 综合排序", [](Journey &j) { filterBy(j, 0, "leftTableView", "综合排序"); }},
        {"the sport: 乒乓球",
         [](Journey &j) {
             filterBy(j, 1, "leftTableView", "乒乓球");
             waitForRows(j, "only 乒乓球 venues", [](const QList<VenueRow> &rows) {
                 // The label is searched, not compared whole, since a venue can offer several
                 // sports.
                 return std::all_of(rows.begin(), rows.end(),
                                    [](const VenueRow &r) { return r.ball.contains("乒乓球"); });
             });
         }},
        {"the sport: 羽毛球 again",
         [](Journey &j) {
             filterBy(j, 1, "leftTableView", "羽毛球");
             waitForRows(j, "羽毛球 venues, not only those with 乒乓球 too", [](const QList<VenueRow> &rows) {
                 // The first condition alone could hold with the 乒乓球 filter still in force, if
                 // those venues offer both sports. One venue without 乒乓球 shows that the old filter
                 // is gone.
                 return std::all_of(rows.begin(), rows.end(),
                                    [](const VenueRow &r) { return r.ball.contains("羽毛球"); }) &&
                        std::any_of(rows.begin(), rows.end(),
                                    [](const VenueRow &r) { return !r.ball.contains("乒乓球"); });
             });
         }},
        {"the area: 蜀山区",
         [](Journey &j) {
             filterBy(j, 2, "mediumTableView", "蜀山区");
             waitForRows(j, "蜀山区's venues, not 滨湖新区's", [](const QList<VenueRow> &rows) {
                 // One venue known to lie in the other area stands for the filter's effect: the
                 // wait ends when it has left the visible cards and others remain.
                 return std::none_of(rows.begin(), rows.end(),
                                     [](const VenueRow &r) { return r.name == "奥体中心综合馆"; });
             });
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
             // The same tab toggles: it opened the map in the step before and now brings the list
             // back.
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
             // The type would match another alert as well, so the object name below pins down
             // which one is up.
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
             // Both pages use the same name for their back button, so the detail must be reached
             // before the second tap, or that tap could land on the page being left.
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
             // The comparison is exact: a shift by a single pixel fails.
             EXPECT_EQ(placeOf(j, "homeCityButton"), barAt);
             EXPECT_EQ(placeOf(j, "homeSportsView"), contentAt);
         }},
        {"the list and home once more: nothing moved",
         [&](Journey &j) {
             tapTextIn(j, "homeSportsView", "羽毛球");
             j.waitForScreen<QVHomePageStadiumController>();
             j.tap("backBtn");
             j.waitForScreen<QVHomePageController>();
             // A second round trip catches a shift that appears or grows only on a repeated
             // return.
             j.waitForVisible("homeTeamBuildBtn");
             EXPECT_EQ(placeOf(j, "homeCityButton"), barAt);
             EXPECT_EQ(placeOf(j, "homeSportsView"), contentAt);
         }},
    });
}

} // namespace vesmar::test
