// The place picker: locating, nearby places, keyword tips, "确定", the drag panel, and the
// home page keeping the pick.
#include "core/account/QVAccountManager.h"
#include "home/QVHomePageController.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "sdk/OutsideApps.h"
#include "sdk/PlaceSearch.h"
#include "tests/venues/VenueTestSupport.h"
#include "ui/ProgressHUD.h"
#include "ui/QVSearchBarView.h"
#include "venues/picker/QVLocationSearchCell.h"
#include "venues/picker/QVLocationSearchController.h"
#include "venues/picker/QVMapGestureTableView.h"

#include <QJsonObject>

using namespace vesmar::test;
using State = platform::GestureRecognizer::State;

namespace {

// What the picker's callback last handed over, and how often it was called. The callback holds a
// plain pointer to it, so it must outlive any confirming in that picker.
struct Pick {
    double latitude = 0, longitude = 0;
    QString province, city, name, address;
    int calls = 0;
};

// Opens pickers on the venue fixture's navigation stack with a scripted locating outcome, so each
// test decides beforehand whether the user is found.
class PlacePickerTest : public VenueScreenTest {
protected:
    void SetUp() override
    {
        VenueScreenTest::SetUp();
        // The search settings are static and could carry over from an earlier test. The "fix"
        // outcome makes locating succeed unless a test scripts another before opening the page.
        PlaceSearch::resetSimulation();
        script("fix");
    }
    // The next locating's outcome, replacing any still queued.
    static void script(const QString &outcome)
    {
        sdk::OutsideApps::shared().reset();
        sdk::OutsideApps::shared().setPlayer({}, {});
        sdk::OutsideApps::shared().scriptOutcome("location", outcome);
    }
    QVLocationSearchController *open(Pick *pick = nullptr)
    {
        // The callback is installed before the page is pushed. It replaces the whole Pick, but the
        // old count is read before the assignment, so calls goes 0, 1, 2 and a double confirm
        // would show.
        auto *picker = new QVLocationSearchController;
        if (pick)
            picker->chooseMapPointFullBlock = [pick](double la, double lo, const QString &p, const QString &c,
                                                     const QString &n, const QString &a) {
                *pick = {la, lo, p, c, n, a, pick->calls + 1};
            };
        return push(picker);
    }
    // Waits for the first nearby places and is false if they do not come. Tests call it before
    // they touch roundPois().first(), which needs a non-empty list.
    static bool listed(QVLocationSearchController *p)
    {
        return pumpUntil([p] { return !p->roundPois().isEmpty(); });
    }
    // Text of the first visible HUD, its details text when the main label is empty, or an empty
    // string when none is showing. Hidden HUDs are skipped because they can still be in the widget
    // tree.
    static QString toast(QWidget *v)
    {
        for (auto *hud : v->findChildren<ProgressHUD *>())
            if (hud->isVisible())
                return hud->labelText().isEmpty() ? hud->detailsLabelText() : hud->labelText();
        return {};
    }
};

TEST_F(PlacePickerTest, LocatedThenConfirmedHandsBackTheFirstNearbyPlace)
{
    Pick pick;
    auto *p = open(&pick);
    ASSERT_TRUE(listed(p));
    EXPECT_DOUBLE_EQ(p->mapView()->zoomLevel(), 16.5);
    // The first row is selected without a tap, which is why confirming straight away hands back
    // the first place.
    EXPECT_EQ(p->selectedIndexPath()->row, 0);
    EXPECT_EQ(p->regeoProvinceName(), "安徽省");
    EXPECT_EQ(p->regeoCityName(), "合肥市");
    EXPECT_TRUE(p->userGeocode().has_value());
    ASSERT_EQ(p->mapView()->annotations().size(), 1) << "the pin at the centre";
    // Copied before the tap, because confirming pops the picker and p must not be relied on
    // afterwards.
    const PlacePOI first = p->roundPois().first();
    ASSERT_TRUE(tap(p->doneButton()));
    pumpEvents();
    EXPECT_EQ(pick.calls, 1);
    EXPECT_EQ(pick.name, first.name);
    EXPECT_EQ(pick.province, "安徽省");
    EXPECT_EQ(pick.city, "合肥市");
    EXPECT_DOUBLE_EQ(pick.latitude, first.location.latitude);
    EXPECT_EQ(nav->topViewController(), root) << "popped";
}

TEST_F(PlacePickerTest, TheThreeLocationErrors)
{
    struct Case {
        QString outcome;
        sdk::LocationAuthorizationStatus status;
        bool alert;
        QString toast;
    };
    // Code "2" raises the alert only when the authorization is Denied; with AuthorizedAlways it
    // stays silent. Code "4" shows a toast and no alert.
    const Case cases[] = {
        {"2", sdk::LocationAuthorizationStatus::Denied, true, ""},
        {"2", sdk::LocationAuthorizationStatus::AuthorizedAlways, false, ""},
        {"4", sdk::LocationAuthorizationStatus::AuthorizedAlways, false, "获取位置失败"},
    };
    for (const Case &c : cases) {
        // Two rows share the code "2", so the alert flag is added to tell them apart in a failure.
        SCOPED_TRACE(c.outcome.toStdString() + (c.alert ? " denied" : ""));
        // Both the authorization and the outcome are set before the page opens, since locating
        // starts with the page.
        sdk::MapLocationManager::resetSimulation(c.status);
        script(c.outcome);
        auto *p = open();
        ASSERT_TRUE(listed(p)) << "the fallback centre's places";
        EXPECT_NEAR(p->mapView()->centerCoordinate().latitude, 31.820567, 1e-6);
        EXPECT_NEAR(p->mapView()->centerCoordinate().longitude, 117.227267, 1e-6);
        EXPECT_DOUBLE_EQ(p->mapView()->zoomLevel(), 16.5);
        // The map shows places around the fallback centre, but that is not the user's position, so
        // no user geocode may be kept.
        EXPECT_FALSE(p->userGeocode().has_value());
        // qobject_cast passes null through, so a page that presents nothing gives a null alert and
        // not a crash.
        auto *alert = qobject_cast<platform::AlertController *>(p->presentedViewController());
        EXPECT_EQ(alert != nullptr, c.alert);
        EXPECT_EQ(toast(p->view()), c.toast);
        if (alert) {
            saveScreenshot(&window, QStringLiteral("venue-picker-denied"));
            // "去设置" opens the settings page, also when no other screen has shown it before.
            const auto opened = sdk::OutsideApps::shared().openedUrls().size();
            alert->tapAction(1);
            pumpEvents();
            ASSERT_EQ(sdk::OutsideApps::shared().openedUrls().size(), opened + 1);
            EXPECT_EQ(sdk::OutsideApps::shared().openedUrls().last(), QUrl("app-settings:"));
            // The tap may already have closed the alert. If it has not, it is dismissed here so
            // that it is not left over the stack when the page is popped.
            if (p->presentedViewController())
                p->dismissViewController(false);
        }
        // Back to the root, so the next case opens on the same stack. p is not used after this.
        nav->popToRootViewController(false);
        pumpEvents();
    }
}

// The city asked for is that of the user's own geocode, not of the map centre. When locating fails
// the map still shows its fallback centre, yet the request names 北京市.
TEST_F(PlacePickerTest, TipsAreAskedInTheLocatedCityElseBeijing)
{
    for (const bool located : {true, false}) {
        SCOPED_TRACE(located);
        script(located ? "fix" : "4");
        auto *p = open();
        ASSERT_TRUE(listed(p));
        p->clickSearchBtn();
        p->searchTextDidChange(QStringLiteral("体育"));
        // The last request is static, so it is read only after this page's tips have arrived;
        // before that it could be an earlier round's.
        ASSERT_TRUE(pumpUntil([p] { return !p->tips().isEmpty(); }));
        EXPECT_EQ(PlaceSearch::lastTipsRequest()->city, located ? "合肥市" : "北京市");
        // Typing turns "确定" off until a tip that has a location is chosen.
        EXPECT_FALSE(p->doneButton()->isEnabled());
        nav->popToRootViewController(false);
        pumpEvents();
    }
}

TEST_F(PlacePickerTest, TheDistrictSplit)
{
    struct Case {
        QString district, province, city;
    };
    // 安徽省合肥市蜀山区 is cut at 省 and 市 into 安徽 and 合肥. Without 省, the name before 市 serves as both, as
    // with 北京. Regions keep their full name, and a region without 市 is its own city. When no
    // marker is found, both previous values come back unchanged.
    const Case cases[] = {
        {"安徽省合肥市蜀山区", "安徽", "合肥"},
        {"北京市朝阳区", "北京", "北京"},
        {"", "上次省", "上次市"},
        {"某某区", "上次省", "上次市"},
        {"内蒙古自治区呼和浩特市新城区", "内蒙古自治区", "呼和浩特"},
        {"广西壮族自治区南宁市青秀区", "广西壮族自治区", "南宁"},
        {"香港特别行政区九龙城区", "香港特别行政区", "香港特别行政区"},
    };
    for (const Case &c : cases) {
        // The second and third arguments are the previous province and city, the values to keep
        // when the district cannot be split.
        const auto [province, city] = QVLocationSearchController::splitDistrict(
            c.district, QStringLiteral("上次省"), QStringLiteral("上次市"));
        EXPECT_EQ(province, c.province) << c.district.toStdString();
        EXPECT_EQ(city, c.city) << c.district.toStdString();
    }
}

TEST_F(PlacePickerTest, TheDoneButtonThroughSearchAndATipWithoutALocation)
{
    Pick pick;
    auto *p = open(&pick);
    ASSERT_TRUE(listed(p));
    EXPECT_TRUE(p->doneButton()->isEnabled());
    p->clickSearchBtn();
    // topOrBottom() is 1 with the panel up and 0 with it down; entering search mode moves it up.
    EXPECT_EQ(p->topOrBottom(), 1u);
    // Widget positions are whole pixels, so the fractional origin is cut to an int before
    // comparing.
    EXPECT_EQ(p->addressTable()->y(), int(p->topOriginY()));
    p->searchBar()->setText(QStringLiteral("合肥体育"));
    p->searchTextDidChange(QStringLiteral("合肥体育"));
    EXPECT_FALSE(p->doneButton()->isEnabled());
    // Exactly two tips are needed: one has a location and one has not, and the row arithmetic
    // below relies on that.
    ASSERT_TRUE(pumpUntil([p] { return p->tips().size() == 2; }));
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-search-tips"));
    // The bus line has no location: neither centred nor confirmed.
    const int busRow = p->tips().at(0).location ? 1 : 0;
    // Read before the choice, so that the comparison shows the map stayed where it was.
    const auto centre = p->mapView()->centerCoordinate();
    p->didSelectRow(p->addressTable(), platform::IndexPath{0, busRow});
    EXPECT_EQ(p->mapView()->centerCoordinate(), centre);
    EXPECT_FALSE(p->doneButton()->isEnabled());
    // Calls the confirm handler directly, past the disabled button: the handler itself must refuse
    // while no place with a location is chosen.
    p->navRightClick();
    EXPECT_EQ(pick.calls, 0);
    // With two rows, 1 - busRow is the other one: 0 gives 1 and 1 gives 0.
    p->didSelectRow(p->addressTable(), platform::IndexPath{0, 1 - busRow});
    EXPECT_TRUE(p->doneButton()->isEnabled());
    EXPECT_NEAR(p->mapView()->centerCoordinate().latitude, 31.838, 1e-3);
    // The text emptied: no tips, the plain footer, "确定" still off until search mode ends.
    p->searchBar()->setText(QString());
    p->searchTextDidChange(QString());
    EXPECT_TRUE(p->tips().isEmpty());
    p->clickCancelSearchBtn();
    pumpEvents();
    EXPECT_FALSE(p->searchViewDisplayed());
    // Leaving search mode turns the button on again and, as checked below, sends the panel back
    // down.
    EXPECT_TRUE(p->doneButton()->isEnabled());
    EXPECT_EQ(p->topOrBottom(), 0u);
    EXPECT_EQ(p->addressTable()->y(), int(p->bottomOriginY()));
}

TEST_F(PlacePickerTest, AReverseGeocodingForAnEarlierCentreIsDropped)
{
    auto *p = open();
    ASSERT_TRUE(listed(p));
    const QString here = p->roundPois().first().name;
    // The delay is changed between the two calls, so the replies arrive in reverse order: the
    // second at once, the first half a second later.
    PlaceSearch::setReplyDelay(0.5);
    p->searchPoiByCenterCoordinate({31.8715, 117.2904}); // 逍遥津, slow
    PlaceSearch::setReplyDelay(0);
    p->searchPoiByCenterCoordinate({31.8163, 117.2335}); // back near 天鹅湖
    // One request still pending means the quick reply has been handled and the slow one is
    // outstanding.
    ASSERT_TRUE(pumpUntil([p] { return p->search()->pendingCount() == 1; }));
    // Moves the clock past the 0.5 s delay so the late reply really arrives; without this the
    // check below would pass without testing anything.
    platform::Clock::advance(1.0);
    pumpEvents();
    EXPECT_NE(p->roundPois().first().name, "逍遥津公园");
    Q_UNUSED(here);
}

TEST_F(PlacePickerTest, ReleasesSettleByTheThresholdAndDragsClamp)
{
    // Set before the page opens, because the panel's two rest positions depend on the screen. The
    // numbers in this test hold for this profile only.
    platform::Screen::setProfile(platform::Screen::Profile::Classic);
    auto *p = open();
    ASSERT_TRUE(listed(p));
    // The cases below are worked out from these two positions, so there is no point in going on if
    // they differ.
    ASSERT_EQ(p->topOriginY(), 238.f);
    ASSERT_EQ(p->bottomOriginY(), 440.f);
    EXPECT_NEAR(p->hideMenuY(), 440.4, 1e-3);
    struct Case {
        unsigned from;
        double releaseAt;
        unsigned settles;
    };
    // The panel switches sides after 32 pixels of travel, not after 31. From 440, a release at 409
    // has moved 31 and falls back, while 408 has moved 32 and goes up. From 238, 269 has moved 31
    // and stays, while 270 has moved 32 and goes down.
    for (const Case c : {Case{0, 409, 0}, Case{0, 408, 1}, Case{1, 269, 1}, Case{1, 270, 0}}) {
        SCOPED_TRACE(c.releaseAt);
        if (c.from == 1)
            p->moveToTop(false);
        else
            p->moveToBottom(false);
        const double start = p->addressTable()->y();
        // applyPan takes a distance, not a position: from 440 to 409 it is -31.
        p->applyPan(c.releaseAt - start, State::Changed);
        EXPECT_EQ(p->addressTable()->y(), int(c.releaseAt));
        // Ending with no further movement releases the panel where it is, so only the distance
        // already covered decides where it settles.
        p->applyPan(0, State::Ended);
        pumpEvents();
        EXPECT_EQ(p->topOrBottom(), c.settles);
        EXPECT_EQ(p->addressTable()->y(), int(c.settles ? p->topOriginY() : p->bottomOriginY()));
    }
    // A drag past the top stops exactly there; the map rose half as far, the bar 1.2 times.
    p->moveToBottom(false);
    // The table stops after 440 - 238 = 202 pixels. Half of that puts the map at -101, and 1.2
    // times it is 242.4, which takes the bar from 440.4 to 198.
    p->applyPan(-1000, State::Changed);
    EXPECT_EQ(p->addressTable()->y(), 238);
    EXPECT_EQ(p->mapView()->y(), -101);
    EXPECT_EQ(p->hideMenuView()->y(), 198);
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-picker-up-classic"));
    // The same drag goes on without an end in between, and the lower limit holds just as the upper
    // one does.
    p->applyPan(2000, State::Changed);
    EXPECT_EQ(p->addressTable()->y(), 440);
    saveScreenshot(&window, QStringLiteral("venue-picker-down-classic"));
}

// No profile is chosen here, so the panel is compared with the page's own origins and not with
// fixed numbers.
TEST_F(PlacePickerTest, NotchedPanelUp)
{
    auto *p = open();
    ASSERT_TRUE(listed(p));
    p->moveToTop(false);
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-picker-up"));
    EXPECT_EQ(p->addressTable()->y(), int(p->topOriginY()));
    p->moveToBottom(false);
    pumpEvents();
    saveScreenshot(&window, QStringLiteral("venue-picker-down"));
    EXPECT_EQ(p->addressTable()->y(), int(p->bottomOriginY()));
}

TEST_F(PlacePickerTest, APickTheHomePageThenShows)
{
    auto *home = new QVHomePageController;
    push(home);
    auto *cityButton = findByName<platform::Button>(&window, "homeCityButton");
    ASSERT_NE(cityButton, nullptr);
    ASSERT_TRUE(tap(cityButton));
    pumpEvents();
    // The cast gives null if the button opened some other page, which the next line catches.
    auto *p = qobject_cast<QVLocationSearchController *>(nav->topViewController());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(listed(p));
    // Row 1 and not the preselected row 0, so the result cannot come from the default selection.
    p->didSelectRow(p->addressTable(), platform::IndexPath{0, 1});
    const PlacePOI chosen = p->roundPois().at(1);
    ASSERT_TRUE(tap(p->doneButton()));
    pumpEvents();
    EXPECT_EQ(nav->topViewController(), home);
    // The home page and the location manager must agree: the name is kept in the shared manager
    // and shown as the button's title.
    EXPECT_EQ(QVLocationManager::shared().addressName(), chosen.name);
    // Only the start is compared, so the city passes with or without a closing 市.
    EXPECT_TRUE(QVLocationManager::shared().cityName().startsWith("合肥"));
    EXPECT_EQ(cityButton->title(), chosen.name);
    EXPECT_TRUE(QVLocationManager::shared().userAddressSetted());
}

} // namespace
