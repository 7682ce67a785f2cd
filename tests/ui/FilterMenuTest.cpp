/*
 * Drives the filter menu with clicks and checks its geometry, titles, selection and callbacks. A
 * VenueListMenuOwner serves as the menu's data source and delegate: tests change its data item or
 * kinds, tap, and then read what it recorded in selectedKinds, params, toasts and similar fields.
 * Openings are posted to a later event loop turn, so a tap has to be followed by pumping events
 * before the list can be checked. Choices live in the shared data objects, not in the widgets,
 * which is why tests can set them directly and expect the menu to follow. The last two tests use
 * the row cells and the data item without a menu.
 */
#include "fixtures/VenueListMenuFixture.h"
#include "platform/Animations.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/ui/View.h"
#include "support/Pump.h"
#include "ui/QVFilterItemCell.h"
#include "ui/QVFilterItemInputCell.h"
#include "ui/QVFilterStationCell.h"
#include "ui/QVFilterTitleCell.h"
#include "ui/UIColorTheme.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using fixtures::VenueListMenuOwner;

struct Page {
    // The comma expression sizes and shows the view before its address reaches the owner, so the
    // menu is built on a visible 375 by 812 page. It depends on view being declared above owner,
    // because members are initialised in declaration order.
    explicit Page(int sports = 5) : owner((view.resize(375, 812), view.show(), &view), sports) {}
    platform::View view;
    VenueListMenuOwner owner;
    QVFilterMenuView *menu() const { return owner.menu; }
    // Clicks and then pumps, so a posted opening has run on return. Tests that look at the moment
    // between the tap and the opening click the button directly instead.
    void tapTab(int i)
    {
        QTest::mouseClick(menu()->buttonArr()[i], Qt::LeftButton);
        vesmar::test::pumpEvents();
    }
    // A list counts as shown only while it is both a child of the page and visible, so one taken
    // out of the page or merely hidden fails alike. A null pointer is not shown.
    bool shown(QWidget *w) const { return w && w->parentWidget() == &view && w->isVisible(); }
    void tapRow(platform::TableView *list, int row)
    {
        // rectForRow answers in content coordinates, while the click needs a point in the widget,
        // so the scroll offset is subtracted: a row centred at 110 in a list scrolled by 44 is
        // clicked at 66. The helper doesn't scroll, so the row must already be in view.
        const QRectF r = list->rectForRow(platform::IndexPath{0, row});
        QTest::mouseClick(list, Qt::LeftButton, {}, (r.center() - list->contentOffset()).toPoint());
        vesmar::test::pumpEvents();
    }
};

TEST(QVFilterMenuView, OpeningSwitchingAndClosing)
{
    Page page(9);
    QVFilterMenuView *menu = page.menu();
    ASSERT_EQ(menu->buttonArr().size(), 4);
    // Four buttons share the 375 points less 50 for margins and gaps, so each is 81.25 wide. The
    // second starts at 101.25, which rounds to 101.
    const double w = (375 - 50) / 4.0;
    EXPECT_EQ(menu->buttonArr()[1]->geometry(), QRectF(w + 20, 0, w, 44).toRect());

    // The opening comes on a later turn, never inside the tap.
    QTest::mouseClick(menu->buttonArr()[0], Qt::LeftButton);
    // The chosen index changes inside the tap, but isShow waits for the posted opening, so for one
    // turn the menu has a selected tab and no list.
    EXPECT_EQ(menu->selectedTabIndex(), 0);
    EXPECT_FALSE(menu->isShow());
    vesmar::test::pumpEvents();
    EXPECT_TRUE(menu->isShow());
    EXPECT_TRUE(page.shown(menu->backGroundView()));
    // The dimming begins under the 44-point bar and is 724 high, so it ends at y 768.
    EXPECT_EQ(menu->backGroundView()->geometry(), QRect(0, 44, 375, 812 - 88));
    EXPECT_NEAR(menu->backGroundView()->backgroundColor().alphaF(), 0.3, 0.01);
    // Seven sort rows of 44 and 12 more give 320.
    EXPECT_EQ(menu->leftTableView()->geometry(), QRect(0, 44, 375, 7 * 44 + 12));
    EXPECT_EQ(menu->leftTableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(menu->buttonArr()[0]->currentTitleColor(), Theme::textRedColor());

    page.tapTab(1); // switches at once under the same dimming
    EXPECT_EQ(menu->selectedTabIndex(), 1);
    // By the sort list's sum nine rows would need 9 * 44 + 12 = 408, so 364 is a limited height.
    EXPECT_EQ(menu->leftTableView()->geometry(), QRect(0, 44, 375, 364)); // nine sports
    EXPECT_TRUE(page.shown(menu->backGroundView()));

    page.tapTab(1); // the open tab closes
    // An index of -1 means no tab is open.
    EXPECT_EQ(menu->selectedTabIndex(), -1);
    EXPECT_FALSE(menu->isShow());
    EXPECT_FALSE(page.shown(menu->leftTableView()));
    EXPECT_FALSE(page.shown(menu->backGroundView()));

    // Two taps on one tab before the opening ran: the stale opening does nothing.
    QTest::mouseClick(menu->buttonArr()[2], Qt::LeftButton);
    QTest::mouseClick(menu->buttonArr()[2], Qt::LeftButton);
    vesmar::test::pumpEvents();
    EXPECT_FALSE(menu->isShow());
    EXPECT_FALSE(page.shown(menu->backGroundView()));

    // The dimmed area closes without applying anything.
    page.tapTab(2);
    EXPECT_TRUE(menu->isShow());
    // The area tab splits the width between two lists of equal height: 77 for the left one and the
    // remaining 298 for the regions.
    EXPECT_EQ(menu->leftTableView()->geometry(), QRect(0, 44, 77, 288));
    EXPECT_EQ(menu->mediumTableView()->geometry(), QRect(77, 44, 375 - 77, 288));
    // The point is relative to the dimmed view, so it lies at y 644 of the page, well below the
    // lists, which end at 332.
    QTest::mouseClick(menu->backGroundView(), Qt::LeftButton, {}, QPoint(100, 600));
    vesmar::test::pumpEvents();
    EXPECT_FALSE(menu->isShow());
    EXPECT_TRUE(page.owner.selectedKinds.isEmpty());
}

TEST(QVFilterMenuView, HeightsAreCappedAndTheBottomBarSitsUnder)
{
    platform::View view;
    view.resize(375, 812);
    view.show();
    VenueListMenuOwner owner(&view, 9);
    // A second menu with a height limit of 300 shares the fixture's owner as data source and
    // delegate, so confirmKind and the data item steer it as well.
    auto *menu = new QVFilterMenuView(QRectF(0, 0, 375, 44), 300, &view);
    menu->setFm_dataSource(&owner);
    menu->setFm_delegate(&owner);
    menu->setTitleArr({"a", "b", "c", "d"});
    menu->setImageNameArr(QStringList(4, QStringLiteral("icon_filter_menu_arrow_down")));
    menu->setMenuContainerView(&view);
    menu->setDataItem(owner.dataItem);
    menu->beginShowMenuView();
    // The fixture's own menu sits on the same view, so it is hidden to leave only the one being
    // tested.
    owner.menu->hide();
    menu->menuTappedWithIndex(1);
    vesmar::test::pumpEvents();
    EXPECT_EQ(menu->leftTableView()->height(), 300);
    // The list is closed before confirmKind changes, so the heights below come from a fresh
    // opening with the new value.
    menu->menuTappedWithIndex(1);
    owner.confirmKind = 1;
    menu->menuTappedWithIndex(1);
    vesmar::test::pumpEvents();
    // The limit covers the list and the bottom bar together: 300 less the bar's 50 leaves 250.
    EXPECT_EQ(menu->leftTableView()->height(), 250);
    EXPECT_EQ(menu->bottomView()->geometry(), QRect(0, 44 + 250, 375, 50));
    EXPECT_TRUE(menu->bottomView()->isVisible());
    // The sort list isn't simply cut to the limit: seven entries give 7 * 44 + 12 = 320, above
    // 300.
    EXPECT_EQ(menu->getListHeightWithDownType(5, 0), 320);
    owner.dataItem->setSortList([] {
        auto l = fixtures::fetchSortList();
        auto more = fixtures::fetchSortList();
        l.insert(l.end(), more.begin(), more.begin() + 2);
        return l;
    }());
    // With nine entries the height drops to 276, which equals six rows of 44 and 12 more.
    EXPECT_EQ(menu->getListHeightWithDownType(5, 0), 276);
}

// Walks through three tabs on one page, so each step starts from the choices left by the one
// before. Without a confirm kind, a tap on a new row applies it at once: it moves the selection,
// sets the tab's title, changes the request parameters and closes the list.
TEST(QVFilterMenuView, SortSportAndAreaChangeTheItemInPlace)
{
    Page page;
    QVFilterMenuView *menu = page.menu();
    auto data = page.owner.dataItem;

    page.tapTab(0);
    page.tapRow(menu->leftTableView(), 0); // already chosen: stays open
    EXPECT_TRUE(menu->isShow());
    EXPECT_TRUE(page.owner.selectedKinds.isEmpty());
    page.tapRow(menu->leftTableView(), 1);
    EXPECT_FALSE(menu->isShow());
    // Exactly one callback arrived, with the sort kind, so the earlier tap on the already chosen
    // row reported nothing.
    EXPECT_EQ(page.owner.selectedKinds, QList<unsigned long>{5});
    EXPECT_FALSE(data->sortList()[0]->selected());
    EXPECT_TRUE(data->sortList()[1]->selected());
    EXPECT_EQ(menu->buttonArr()[0]->currentTitle(), "离我最近");
    EXPECT_EQ(menu->buttonArr()[0]->titleColor(), Theme::textRedColor());
    EXPECT_EQ(page.owner.params["sort"], "1");

    page.tapTab(1);
    page.tapRow(menu->leftTableView(), 2);
    EXPECT_EQ(page.owner.params["ball_id"], "3");
    EXPECT_EQ(menu->buttonArr()[1]->currentTitle(), "足球");

    page.tapTab(2);
    page.tapRow(menu->mediumTableView(), 2); // applies at once
    EXPECT_FALSE(menu->isShow());
    EXPECT_EQ(page.owner.params["area_id"], "310104");
    EXPECT_EQ(menu->buttonArr()[2]->currentTitle(), "徐汇区");
    EXPECT_TRUE(menu->buttonArr()[2]->isSelected());
    page.tapTab(2);
    page.tapRow(menu->mediumTableView(), 0); // "不限": the default title, idle
    EXPECT_EQ(menu->buttonArr()[2]->currentTitle(), "区域");
    EXPECT_FALSE(menu->buttonArr()[2]->isSelected());
    EXPECT_EQ(menu->buttonArr()[2]->titleColor(), Theme::textBlackColor());
    // The unlimited choice removes the key altogether instead of sending an empty value.
    EXPECT_FALSE(page.owner.params.contains("area_id"));
    // One request for each applied choice: sort, sport, region and the return to unlimited. The
    // tap on the chosen sort row made none.
    EXPECT_EQ(page.owner.listRequests, 4);
}

TEST(QVFilterMenuView, ConfirmAndResetWithTheBottomBar)
{
    Page page;
    // With this kind the menu shows its bottom bar, and row taps wait for the confirm button.
    page.owner.confirmKind = 1;
    QVFilterMenuView *menu = page.menu();
    page.tapTab(2);
    page.tapRow(menu->mediumTableView(), 3); // only moves the check mark
    EXPECT_TRUE(menu->isShow());
    EXPECT_TRUE(page.owner.dataItem->regionList()[3]->selected());
    EXPECT_TRUE(page.owner.selectedKinds.isEmpty());
    QTest::mouseClick(menu->bottomView()->confirmButton(), Qt::LeftButton);
    // No events are pumped after the click, so the callback, the new parameter and the closing all
    // have to happen within it.
    EXPECT_EQ(page.owner.selectedKinds, QList<unsigned long>{0});
    EXPECT_EQ(page.owner.params["area_id"], "310105");
    EXPECT_FALSE(menu->isShow());

    page.tapTab(2);
    // Reset needs no confirmation: it moves the selection back to the first region, restores the
    // default title and closes the list.
    QTest::mouseClick(menu->bottomView()->resetButton(), Qt::LeftButton);
    EXPECT_EQ(page.owner.resetKinds, QList<unsigned long>{0});
    EXPECT_FALSE(menu->isShow());
    EXPECT_TRUE(page.owner.dataItem->regionList()[0]->selected());
    EXPECT_FALSE(page.owner.dataItem->regionList()[3]->selected());
    EXPECT_EQ(menu->buttonArr()[2]->currentTitle(), "区域");
}

// Quick taps while the menu slides: the last open or close wins, and a menu that says it
// is open shows its list.
TEST(QVFilterMenuView, TapsDuringItsSlidingKeepOneState)
{
    Page page;
    QVFilterMenuView *menu = page.menu();
    // A finger's tap: through the window, which passes it by while the bar takes none.
    auto tapTabAsUser = [&](int i) {
        QWidget *tab = menu->buttonArr()[i];
        // The page view is the top-level window, so a point mapped to it is also a point in the
        // window.
        QTest::mouseClick(page.view.windowHandle(), Qt::LeftButton, {},
                          tab->mapTo(&page.view, tab->rect().center()));
        vesmar::test::pumpEvents();
    };
    // The switch is global and is turned off again near the end of this test, because the others
    // expect lists to open and close without a slide.
    platform::Animations::setEnabled(true);
    tapTabAsUser(0);
    platform::Clock::advance(0.1);
    page.tapRow(menu->leftTableView(), 1); // chosen while the list still slides down
    platform::Clock::advance(0.25);        // the opening has ended, the closing not
    tapTabAsUser(1);
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    // Which tap wins isn't fixed here. The rule is that isShow, the list and the dimming agree
    // once everything has come to rest.
    EXPECT_EQ(menu->isShow(), page.shown(menu->leftTableView()));
    EXPECT_EQ(menu->isShow(), page.shown(menu->backGroundView()));

    tapTabAsUser(1);
    platform::Clock::advance(1.0);
    vesmar::test::pumpEvents();
    platform::Animations::setEnabled(false);
    EXPECT_EQ(menu->isShow(), page.shown(menu->leftTableView()));
    // The row picked in mid-slide must still have been applied, whatever the later taps did.
    EXPECT_EQ(page.owner.params["sort"], "1");
}

// The fourth tab opens no list but flips between list and map. Its title names the view the next
// tap leads to, so it reads as the list while the map is up.
TEST(QVFilterMenuView, ListAndMapToggle)
{
    Page page;
    QVFilterMenuView *menu = page.menu();
    page.tapTab(3);
    EXPECT_TRUE(menu->isDisplayMap());
    EXPECT_TRUE(page.owner.mapShown);
    EXPECT_FALSE(menu->isShow());
    EXPECT_EQ(menu->buttonArr()[3]->currentTitle(), "列表");
    page.tapTab(3);
    EXPECT_FALSE(page.owner.mapShown);
    EXPECT_EQ(menu->buttonArr()[3]->currentTitle(), "地图");
    // The delegate gets the state after the flip: true for the tap that brings up the map, false
    // for the one that leaves it.
    EXPECT_EQ(page.owner.tabTaps, (QList<std::pair<long, bool>>{{3, true}, {3, false}}));
}

TEST(QVFilterMenuView, PriceRangeRules)
{
    Page page;
    page.owner.tabOneKind = QVFilterMenuDownTypePrice;
    page.owner.confirmKind = 1;
    auto data = page.owner.dataItem;
    QVMapMenuDataItem::List<QVMapPriceRangeItem> presets;
    for (const char *name : {"100以下", "100-200", "200-300", "300-500", "500以上"}) {
        auto p = std::make_shared<QVMapPriceRangeItem>();
        p->setName(QString::fromUtf8(name));
        presets.push_back(p);
    }
    data->setPriceRangeList(presets);
    QVFilterMenuView *menu = page.menu();
    // Five presets take two rows of 40, and 104 and 12 more make 196.
    EXPECT_EQ(menu->getListHeightWithDownType(1, 1), 2 * 40 + 104 + 12);

    // A range is refused only when both bounds are given and the minimum is greater. An empty
    // maximum isn't read as 0, or 5 with no maximum would be refused. Bounds compare as decimals:
    // 9.9 over 9.5 is refused, though both have the whole part 9. Equal bounds pass.
    const struct {
        const char *min, *max;
        bool refused;
    } cases[] = {
        {"5", "", false},        {"0", "", false},      {"", "100", false},
        {nullptr, "100", false}, {"200", "100", true},  {"100", "200", false},
        {"9.9", "9.5", true},    {"9.5", "9.9", false}, {"100", "100", false},
    };
    for (const auto &c : cases) {
        // The null check comes first because building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.min ? c.min : "(absent)") + " / " + c.max);
        page.owner.toasts.clear();
        data->setMinPrice(c.min ? QString::fromUtf8(c.min) : QString());
        data->setMaxPrice(QString::fromUtf8(c.max));
        page.tapTab(1);
        ASSERT_TRUE(menu->isShow());
        menu->confirmAction();
        // A refusal shows a toast and keeps the menu open, so the user can correct the range. An
        // accepted range does neither.
        EXPECT_EQ(!page.owner.toasts.isEmpty(), c.refused);
        EXPECT_EQ(menu->isShow(), c.refused);
        // A tap toggles the tab, so a list left open by a refused case would be closed by the next
        // case's tap.
        if (menu->isShow())
            menu->hideMenuList();
    }

    // The title: a typed range in the idle look, else the presets.
    data->setMinPrice("100");
    data->setMaxPrice("200");
    menu->hideMenuList();
    // The title is rewritten on closing, so new bounds need this open and close pair before it can
    // be checked.
    page.tapTab(1);
    page.tapTab(1);
    EXPECT_EQ(menu->buttonArr()[1]->currentTitle(), "100-200万");
    EXPECT_FALSE(menu->buttonArr()[1]->isSelected());
    data->setMinPrice(QString());
    data->setMaxPrice("300");
    page.tapTab(1);
    page.tapTab(1);
    // A missing minimum leaves its side of the dash empty.
    EXPECT_EQ(menu->buttonArr()[1]->currentTitle(), "-300万");

    // Typing unchooses the presets; a preset empties the fields and the stored bounds.
    page.tapTab(1);
    // One row holds the preset buttons and both text fields, so the whole price list is reached
    // through row 0.
    auto *row =
        static_cast<QVFilterItemInputCell *>(menu->leftTableView()->cellForRow(platform::IndexPath{0, 0}));
    ASSERT_NE(row, nullptr);
    presets[1]->setSelected(true);
    data->setMaxPrice(QString());
    // The preset and the bounds changed after the list had opened, so the row is configured again
    // to take them in.
    row->configInputCell(presets, data);
    QTest::keyClicks(row->minTextField(), "1a2.345");
    // The letter is dropped, and so is the third decimal: 1a2.345 becomes 12.34. The accepted text
    // goes straight into the data item without a confirm.
    EXPECT_EQ(row->minTextField()->text(), "12.34");
    EXPECT_EQ(data->minPrice(), "12.34");
    EXPECT_FALSE(presets[1]->selected());
    QInputMethodEvent composing(QStringLiteral("9"), {});
    QCoreApplication::sendEvent(row->maxTextField(), &composing);
    EXPECT_TRUE(data->maxPrice().isEmpty()); // nothing stored while composing
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("90"));
    QCoreApplication::sendEvent(row->maxTextField(), &commit);
    EXPECT_EQ(data->maxPrice(), "90");
    QTest::mouseClick(row->btnList()[3], Qt::LeftButton);
    EXPECT_TRUE(row->minTextField()->text().isEmpty());
    EXPECT_TRUE(data->minPrice().isEmpty());
    EXPECT_TRUE(data->maxPrice().isEmpty());
    // A second preset joins the first instead of replacing it, so the confirmed title says that
    // several are chosen.
    QTest::mouseClick(row->btnList()[4], Qt::LeftButton);
    EXPECT_TRUE(presets[3]->selected() && presets[4]->selected());
    menu->confirmAction();
    EXPECT_EQ(menu->buttonArr()[1]->currentTitle(), "多选");
    EXPECT_TRUE(menu->buttonArr()[1]->isSelected());
    presets[3]->setSelected(false);
    page.tapTab(1);
    page.tapTab(1);
    EXPECT_EQ(menu->buttonArr()[1]->currentTitle(), "500以上万");
}

// Configures the cells directly, without a menu or a table, and checks the button grid, the
// selection rules and what a reused row shows for changed data.
TEST(QVFilterMenuRows, GridsTitlesAndStations)
{
    platform::Screen::setProfile(platform::Screen::Profile::Notched);
    auto data = std::make_shared<QVMapMenuDataItem>();
    QVMapMenuNameList houses;
    for (int i = 0; i < 5; ++i) {
        auto h = std::make_shared<QVMapHouseTypeItem>();
        h->setName(QStringLiteral("%1室").arg(i + 1));
        houses.push_back(h);
    }
    QVFilterItemCell cell;
    cell.resize(375, 140);
    cell.configItemCell(houses, QStringLiteral("房型"), data);
    ASSERT_EQ(cell.btnList().size(), 5);
    // The 67 is two margins of 20 and three gaps of 9, so each button is (375 - 67) / 4 = 77 wide.
    // The fourth starts at 20 + 3 * 86 = 278 and ends at 355, and the fifth wraps to y 88.
    const int w = int(std::ceil((375 - 67) / 4.0));
    EXPECT_EQ(cell.btnList()[0]->geometry(), QRect(20, 48, w, 31));
    EXPECT_EQ(cell.btnList()[3]->geometry().left(), 20 + 3 * (w + 9));
    EXPECT_EQ(cell.btnList()[4]->geometry(), QRect(20, 48 + 31 + 9, w, 31));
    cell.show();
    QTest::mouseClick(cell.btnList()[1], Qt::LeftButton);
    QTest::mouseClick(cell.btnList()[2], Qt::LeftButton);
    EXPECT_TRUE(houses[1]->selected() && houses[2]->selected()); // several by default
    // The cell isn't configured again, so it has to read the flag from the shared data at the
    // moment of the tap. That tap then clears both earlier choices.
    data->setMultiple(false);
    QTest::mouseClick(cell.btnList()[4], Qt::LeftButton);
    EXPECT_FALSE(houses[1]->selected() || houses[2]->selected());
    EXPECT_TRUE(houses[4]->selected());

    auto station = std::make_shared<QVMapSubwayStationItem>();
    station->setStation(QStringLiteral("不限"));
    station->setSelected(true);
    QVFilterStationCell stationRow;
    stationRow.configStation(station);
    // The row is never put on screen, so isVisible would be false for its children whatever the
    // cell did. isHidden tells whether the cell hid the view itself.
    EXPECT_TRUE(stationRow.statusView()->isHidden());
    EXPECT_EQ(stationRow.titleLabel()->textColor(), Theme::textRedColor());
    station->setStation(QStringLiteral("人民广场"));
    station->setSelected(false);
    // The same row is configured twice, as a reused cell would be, so the icon hidden for the
    // unlimited entry has to come back.
    stationRow.configStation(station);
    EXPECT_FALSE(stationRow.statusView()->isHidden());
    EXPECT_EQ(stationRow.statusView()->imageName(), "icon_filter_station_normal");

    QVFilterTitleCell titleRow;
    auto region = std::make_shared<QVMapRegionItem>();
    region->setName(QStringLiteral("徐汇区"));
    titleRow.configRegion(region);
    // In a title row the status icon belongs to the selected region only, unlike the station row,
    // which also has an icon for the normal state.
    EXPECT_TRUE(titleRow.statusView()->isHidden());
    region->setSelected(true);
    titleRow.configRegion(region);
    EXPECT_FALSE(titleRow.statusView()->isHidden());
    EXPECT_TRUE(titleRow.titleLabel()->font().bold());
    EXPECT_EQ(titleRow.backgroundColor(), QColor(Qt::transparent)); // left as it was
}

TEST(QVMapMenuDataItem, AreaModesCopiesAndJson)
{
    QVMapMenuDataItem item;
    EXPECT_EQ(item.areaSelectedType(), 1u);
    ASSERT_EQ(item.areaViewDatalist().size(), 1u);
    EXPECT_EQ(item.areaViewDatalist()[0]->title(), "区域");
    item.areaViewDatalist()[0]->setSelected(false);
    // With its only group unselected the item still answers 1, so callers get a usable mode even
    // when nothing is chosen.
    EXPECT_EQ(item.areaSelectedType(), 1u);

    auto station = std::make_shared<QVMapSubwayStationItem>();
    auto line = std::make_shared<QVMapSubwayItem>();
    line->setStationList({station});
    item.setSubwayList({line});
    item.setBallList(fixtures::sports(2));
    item.setMinPrice("10");
    // The copy goes to different depths: the price bound is carried over, the sports are left out,
    // and the subway lines become new objects that point to the same stations.
    auto copy = item.copy();
    EXPECT_TRUE(copy->ballList().empty());
    EXPECT_EQ(copy->minPrice(), "10");
    EXPECT_NE(copy->subwayList()[0], line);
    copy->subwayList()[0]->stationList()[0]->setSelected(true);
    EXPECT_TRUE(station->selected()); // stations are shared

    (void)item.moreViewDatalist();
    auto area = std::make_shared<QVMapPriceRangeItem>();
    item.setMoreAreaList({area});
    // The first moreViewDatalist call builds the groups and later calls return them, so lists have
    // to be set before it.
    EXPECT_TRUE(item.moreViewDatalist()[0]->list().empty()); // groups were made before

    auto parsed = QVMapMenuDataItem::fromJson(
        QJsonDocument::fromJson(R"({"cls_area":{"region":[{"id":310104,"name":"徐汇区"}]},
        "hose_type":[], "more":{"propertyType":[{"tag_id":"7","tag_name":"室内"}]}})")
            .object());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->regionList().size(), 1u);
    // The id is a number in the JSON but comes out as text, the form the request parameters use.
    EXPECT_EQ(parsed->regionList()[0]->code(), "310104");
    EXPECT_EQ(parsed->regionList()[0]->name(), "徐汇区");
    EXPECT_TRUE(parsed->hasRegionList());
    // A section missing from the JSON gives no subway list and doesn't make the parse fail.
    EXPECT_FALSE(parsed->hasSubwayList());
    EXPECT_TRUE(parsed->houseTypeList().empty());
    ASSERT_EQ(parsed->morePropertyTypeList().size(), 1u);
    EXPECT_EQ(parsed->morePropertyTypeList()[0]->key(), "7");
    EXPECT_EQ(parsed->morePropertyTypeList()[0]->name(), "室内");
}

} // namespace
