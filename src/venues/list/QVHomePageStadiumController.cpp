/*
 * Runs a venue search page whose one result list appears both as table rows and as map markers,
 * with a card of teams for the selected marker. Filter choices go into m_paramers and start a new
 * request; a usable reply replaces or extends m_dataList, from which rows and markers are made in
 * the same order. Selecting a marker fills the card's head and asks for its teams, and the reply
 * brings the card up; deselecting it or leaving the map drops that request. The current sport goes
 * into both requests and on to the venue pages opened from here.
 */
#include "venues/list/QVHomePageStadiumController.h"

#include "booking/grid/QVCourtSelectController.h"
#include "core/account/QVAccountManager.h"
#include "core/link/ReplyData.h"
#include "core/services/QVLocationManager.h"
#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "sdk/QVRefreshAutoFooterHelper.h"
#include "teams/join/QVTeamMakeDetailController.h"
#include "teams/join/QVTeamMakeJoinController.h"
#include "ui/UIColorTheme.h"
#include "ui/UIViewQVHUD.h"
#include "ui/UIViewQVPlaceholderView.h"
#include "ui/list/QVStadiumListCell.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/Screens.h"
#include "venues/detail/QVStadiumDetailController.h"
#include "venues/detail/QVStadiumDetailHead.h"
#include "venues/list/QVHomePageStadiumListHeadView.h"
#include "venues/list/QVHomePageStadiumTeamCell.h"
#include "venues/list/QVHomePageStadiumTopView.h"
#include "venues/list/QVOrderLogisticsTableView.h"
#include "venues/list/QVStadiumAnnotationView.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// The list request fills m_dataList, the team request m_stadiumTeamDataList.
const QString kListMethod = QStringLiteral("vm.basic.gym");
const QString kTeamMethod = QStringLiteral("vm.team.list");
const QString kAnnotationId = QStringLiteral("QVStadiumAnnotationView");
constexpr double kMenuHeight = 44;
constexpr int kMaxTeams = 20;

// toInt gives 0 for text that is no number or does not fit an int, so such a code counts as no
// area and area_id is left out of the requests.
bool positiveCode(const QString &code)
{
    return code.toInt() >= 1;
}

// Callers first check enableDistance; without it these keys stay out of the request altogether.
void putLocationKeys(Params &p)
{
    QVLocationManager &m = QVLocationManager::shared();
    // The 'f' format keeps six decimals. The default format keeps six significant digits, which
    // would turn 12.345678 into 12.3457 and shift the position.
    p.insert(QStringLiteral("longitude"), QString::number(m.longitude(), 'f', 6));
    p.insert(QStringLiteral("latitude"), QString::number(m.latitude(), 'f', 6));
    p.insert(QStringLiteral("province_id"), m.provinceId());
    p.insert(QStringLiteral("city_id"), m.cityId());
}

} // namespace

QVHomePageStadiumController::QVHomePageStadiumController(QObject *parent) : platform::ViewController(parent)
{
}

QVHomePageStadiumController::~QVHomePageStadiumController()
{
    // The map must not call back into a controller that is being destroyed.
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
}

double QVHomePageStadiumController::topBarHeight()
{
    // A bottom safe area on a phone marks a screen with a home indicator, whose top bar is taller
    // too. createUI makes the same test for the card's bottom inset.
    const bool homeIndicator = platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
    return homeIndicator ? 88 : 64;
}

std::vector<std::shared_ptr<QVSearchSortItem>> QVHomePageStadiumController::fetchSortList()
{
    const QStringList titles = {QStringLiteral("综合排序"), QStringLiteral("离我最近"),
                                QStringLiteral("好评优先"), QStringLiteral("低价优先"),
                                QStringLiteral("高价优先"), QStringLiteral("最近发布"),
                                QStringLiteral("人气优先")};
    std::vector<std::shared_ptr<QVSearchSortItem>> list;
    // The position in titles becomes the item's number, so reordering the titles renumbers the
    // choices. Number 0, the first, fits the "sort" of 0 that viewDidLoad sends.
    for (int i = 0; i < titles.size(); ++i)
        list.push_back(std::make_shared<QVSearchSortItem>(i, titles.at(i)));
    return list;
}

// Has to run before createUI and the first request: it creates m_dataItem for the menu and settles
// m_currentBallItem, whose name and id they use.
void QVHomePageStadiumController::fillMenuData()
{
    m_dataItem = std::make_shared<QVMapMenuDataItem>();
    QVMapMenuDataItem::List<QVMapMenuBallEntry> balls;
    for (const auto &b : QVAccountManager::allBallList())
        if (b)
            balls.push_back(b);
    m_dataItem->setBallList(balls);
    QVMapMenuDataItem::List<QVMapMenuSortEntry> sorts;
    for (const auto &s : fetchSortList())
        sorts.push_back(s);
    m_dataItem->setSortList(sorts);

    QVMapMenuDataItem::List<QVMapRegionItem> regions;
    auto any = std::make_shared<QVMapRegionItem>();
    any->setName(QStringLiteral("不限"));
    any->setCode(QStringLiteral(""));
    regions.push_back(any);
    for (const auto &area : QVLocationManager::shared().areaList()) {
        if (!area)
            continue;
        auto r = std::make_shared<QVMapRegionItem>();
        r->setName(area->name());
        r->setCode(area->mId());
        regions.push_back(r);
    }
    m_dataItem->setRegionList(regions);

    // A sport set before the page loaded is matched by id, since the menu may hold another object
    // for the same sport. If none matches, no entry is marked and the given sport still counts.
    if (m_currentBallItem) {
        for (const auto &b : balls) {
            auto ball = std::static_pointer_cast<QVBaseBallItem>(b);
            if (ball->ballId() == m_currentBallItem->ballId()) {
                ball->setSelected(true);
                break;
            }
        }
    } else if (!balls.empty()) {
        // Without a given sport the first one is taken. The cast down is valid because the entries
        // were put in above as QVBaseBallItem.
        m_currentBallItem = std::static_pointer_cast<QVBaseBallItem>(balls.front());
        m_currentBallItem->setSelected(true);
    }
    // Marks the entry that stands for the first request's sort order.
    if (!sorts.empty())
        sorts.front()->setSelected(true);
}

void QVHomePageStadiumController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("QVHomePageStadiumController"));
    view()->setBackgroundColor(Theme::commonBackgroundColor());
    if (navigationController())
        navigationController()->setBackSwipeEnabled(false);
    fillMenuData();
    createUI();

    // Read once, so the list and team parameters agree on whether they carry a position.
    const bool located = QVLocationManager::shared().enableDistance();
    if (located)
        putLocationKeys(m_paramers);
    m_paramers.insert(QStringLiteral("ball_id"), m_currentBallItem ? m_currentBallItem->ballId() : QString());
    m_paramers.insert(QStringLiteral("page"), QStringLiteral("1"));
    // A full page is 20 venues; the reply handler takes more than 19 as a sign that another page
    // may follow, so the two numbers belong together.
    m_paramers.insert(QStringLiteral("limit"), QStringLiteral("20"));
    m_paramers.insert(QStringLiteral("sort"), QStringLiteral("0"));
    m_paramers.insert(QStringLiteral("search_list_tag"), QStringLiteral("1"));
    // Sent after createUI, because the request touches the list table straight away to remove its
    // placeholder.
    reqForListDataWithParamer(m_paramers, false);

    // The venue, sport and area are added when a marker is selected; no team request goes out
    // here.
    m_teamListParamer.insert(QStringLiteral("limit"), QStringLiteral("20"));
    m_teamListParamer.insert(QStringLiteral("page"), QStringLiteral("1"));
    if (located)
        putLocationKeys(m_teamListParamer);
}

void QVHomePageStadiumController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (navigationController()) {
        navigationController()->setNavigationBarHidden(true, animated);
        navigationController()->setBackSwipeEnabled(false);
    }
    // viewWillDisappear took the delegate away, so it has to be set again on each return to the
    // page.
    if (m_mapView)
        m_mapView->setDelegate(this);
}

void QVHomePageStadiumController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    if (navigationController()) {
        // The bar and the back swipe belong to the navigation controller, which other pages share,
        // so both are put back on leaving.
        navigationController()->setNavigationBarHidden(false, animated);
        navigationController()->setBackSwipeEnabled(true);
    }
    if (m_mapView)
        m_mapView->setDelegate(nullptr);
}

void QVHomePageStadiumController::createUI()
{
    const double w = platform::Screen::width(), h = platform::Screen::height();
    const double top = topBarHeight();
    // The views hold the callbacks below and may call them after the controller is gone; the
    // QPointer is null by then and the callback does nothing.
    QPointer<QVHomePageStadiumController> self(this);

    m_navView = new QVHomePageStadiumTopView(view());
    m_navView->clickBackBtnBlock = [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    };
    m_navView->clickSearchBtnBlock = [self] {
        if (!self || !self->navigationController())
            return;
        self->navigationController()->pushViewController(
            Screens::venueSearch(self->m_currentBallItem, self->m_currentAreaId), true);
    };

    m_menuView = new QVFilterMenuView(QRectF(0, 0, w, kMenuHeight), h - 88, view());
    m_menuView->setObjectName(QStringLiteral("menuView"));
    // The order of the titles is that of the tab numbers in downTypeInTabIndex and
    // selectMenuAtTabIndex; the map switch is tab 3. The two image lists below follow it as well.
    m_menuView->setTitleArr({QStringLiteral("综合排序"),
                             m_currentBallItem ? m_currentBallItem->ballName() : QString(),
                             QStringLiteral("区域"), QStringLiteral("地图")});
    m_menuView->setImageNameArr(
        {QStringLiteral("icon_filter_menu_arrow_down"), QStringLiteral("icon_filter_menu_arrow_down"),
         QStringLiteral("icon_filter_menu_arrow_down"), QStringLiteral("icon_filter_menu_arrow_map")});
    m_menuView->setSelectImageNameArr(
        {QStringLiteral("icon_filter_menu_arrow_up"), QStringLiteral("icon_filter_menu_arrow_up"),
         QStringLiteral("icon_filter_menu_arrow_up"), QStringLiteral("icon_filter_menu_arrow_map")});
    m_menuView->setMenuContainerView(view());
    m_menuView->setDataItem(m_dataItem);
    m_menuView->setFm_delegate(this);
    m_menuView->setFm_dataSource(this);
    // Comes last, once the container, the data, the delegate and the data source are in place.
    m_menuView->beginShowMenuView();

    m_listTableView = new platform::TableView(platform::TableView::Style::Plain, view());
    m_listTableView->setObjectName(QStringLiteral("listTableView"));
    m_listTableView->setSeparatorsHidden(true);
    // The page's own colour, opaque: a scroll moves the painted rows instead of painting them all.
    m_listTableView->setBackgroundColor(Theme::commonBackgroundColor());
    m_listTableView->setTableFooterView(new QWidget);
    m_listTableView->setDataSource(this);
    m_listTableView->setDelegate(this);

    m_mapView = new MapView(view());
    m_mapView->resize(int(w), int(h - top - kMenuHeight));
    m_mapView->setUserTrackingMode(MapUserTrackingMode::Follow);
    m_mapView->setShowsUserLocation(true);
    m_mapView->setDelegate(this);
    // The page opens on the list; tab 3 shows the map.
    m_mapView->setHidden(true);
    m_mapView->setMinZoomLevel(10);
    m_mapView->setMaxZoomLevel(18);
    if (QVLocationManager::shared().enableDistance())
        m_mapView->setCenterCoordinate(
            {QVLocationManager::shared().latitude(), QVLocationManager::shared().longitude()}, false);

    m_stadiumTeamTableView = new QVOrderLogisticsTableView(platform::TableView::Style::Plain, view());
    m_stadiumTeamTableView->setObjectName(QStringLiteral("stadiumTeamTableView"));
    m_stadiumTeamTableView->setBackgroundColor(Qt::transparent);
    m_stadiumTeamTableView->setDataSource(this);
    m_stadiumTeamTableView->setDelegate(this);
    m_stadiumTeamTableView->setShowsVerticalScrollIndicator(false);
    auto *foot = new platform::View;
    foot->setBackgroundColor(Theme::commonBackgroundColor());
    m_stadiumTeamTableView->setTableFooterView(foot);
    m_stadiumTeamTableView->setSeparatorsHidden(true);
    const bool homeIndicator = platform::Device::isPhone() && platform::Screen::safeAreaInsets().bottom() > 0;
    // On a screen 812 high with a top bar of 88, the inset is 812 - 88 - 44 - 284 = 396. The table
    // itself starts at 88, so the card's top rests at 484 and 328 of the card shows.
    m_stadiumTeamTableView->setContentInset(
        QMarginsF(0, h - top - kMenuHeight - 284, 0, homeIndicator ? -34 : 0));
    // At rest the content starts below the inset, the map showing above it.
    m_stadiumTeamTableView->setContentOffset(QPointF(0, -m_stadiumTeamTableView->contentInset().top()));
    // Hidden until a team reply arrives; showing the map does not bring it up.
    m_stadiumTeamTableView->setHidden(true);

    m_stadiumListHeadView = new QVHomePageStadiumListHeadView;
    // The head gets its size before it is handed to the table.
    m_stadiumListHeadView->resize(int(w), int(QVHomePageStadiumListHeadView::kHeight));
    m_stadiumListHeadView->clickStadiumInfoView = [self](const std::shared_ptr<QVMapStadiumItem> &item) {
        if (self)
            self->openDetail(item);
    };
    m_stadiumListHeadView->clickReserveCourtBtn = [self](const std::shared_ptr<QVMapStadiumItem> &item) {
        if (self)
            self->openCourtSelect(item);
    };
    m_stadiumTeamTableView->setTableHeaderView(m_stadiumListHeadView);

    // Positions follow later size changes through the handler; the direct call after it places the
    // views a first time.
    view()->setLayoutHandler([self](platform::View *) {
        if (self)
            self->layout();
    });
    layout();
}

// The map takes the list's exact place, so showing or hiding it switches between the two. The
// card's table starts higher, at the menu's top, and would cover the menu if the menu and the bar
// were not raised at the end.
void QVHomePageStadiumController::layout()
{
    const int w = view()->width(), h = view()->height();
    const int top = int(topBarHeight());
    m_navView->setGeometry(0, 0, w, top);
    m_menuView->setGeometry(0, top, w, int(kMenuHeight));
    // The max keeps the height from going negative while the view is smaller than the bars, as
    // before its first real layout.
    m_listTableView->setGeometry(0, top + int(kMenuHeight), w, std::max(0, h - top - int(kMenuHeight)));
    m_mapView->setGeometry(m_listTableView->geometry());
    m_stadiumTeamTableView->setGeometry(0, top, w, std::max(0, h - top));
    m_menuView->raise();
    m_navView->raise();
}

void QVHomePageStadiumController::reqForListDataWithParamer(const Params &paramer, bool isAdd)
{
    // A placeholder from an earlier empty or failed reply would otherwise stay over the new rows.
    UIViewQVPlaceholderView::wp_removePlaceholderView(m_listTableView);
    // A fresh list supersedes every list request still out: a late page of the old
    // filters must not land in the new list.
    if (!isAdd) {
        for (qint32 id : std::as_const(m_listReqIds))
            m_requests.cancel(id);
        m_listReqIds.clear();
    }
    // The callback needs the request's own id, but send returns it only after the callback has
    // been built. The shared integer is captured first and filled in by the assignment.
    auto reqId = std::make_shared<qint32>(0);
    *reqId =
        m_requests.send(kListMethod, paramer,
                        [this, isAdd, reqId](uint status, int, const QString &msg, const QJsonValue &data) {
                            m_listReqIds.removeAll(*reqId);
                            auto *footer = QVRefreshAutoFooterHelper::footer(m_listTableView);
                            const bool usable = ReplyData::hasListsOfObjects(data, {QStringLiteral("list")});
                            // Unusable data is treated like an error status. A failed further page
                            // just stops the footer: the rows stay, and as the page number was not
                            // advanced, the next attempt asks for the same page.
                            if (status != 0 || !usable) {
                                if (footer)
                                    footer->endRefreshing();
                                // Only a failed fresh list covers the table, with the server's
                                // message or, for unusable data, a general text.
                                if (!isAdd)
                                    showListFailure(status != 0 ? msg : ReplyData::kUnusableText);
                                return;
                            }
                            const QJsonArray list = data.toObject().value(QStringLiteral("list")).toArray();
                            auto items = QVMapStadiumItem::jsonMapper().listFromJson(list);
                            if (isAdd)
                                m_dataList.insert(m_dataList.end(), items.begin(), items.end());
                            else
                                m_dataList = items;
                            // Counts the entries of this reply, not the whole list. 45 venues
                            // arrive as 20, 20 and 5, and the 5 end the paging; 40 venues take a
                            // third request that comes back empty.
                            isShowTableViewFooterView(list.size() > 19);
                            // Has to follow the update of m_dataList, which it compares with the
                            // markers on the map.
                            replaceAnnotations();
                            if (m_dataList.empty()) {
                                UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
                                    m_listTableView, QVPlaceholderTypeNoRecommend, QStringLiteral("暂无数据"),
                                    std::function<void()>());
                                m_navView->raise();
                            }
                            m_listTableView->reloadData();
                            m_stadiumTeamTableView->reloadData();
                        });
    // An id of 0 is not kept, so the list holds just ids that can be cancelled.
    if (*reqId)
        m_listReqIds.append(*reqId);
}

void QVHomePageStadiumController::showListFailure(const QString &msg)
{
    // A view not laid out yet has no width, so it gets the size below the bars before the
    // placeholder is put on the table.
    if (view()->width() < 1)
        view()->setGeometry(0, 0, int(platform::Screen::width()),
                            int(platform::Screen::height() - topBarHeight() - kMenuHeight));
    QPointer<QVHomePageStadiumController> self(this);
    UIViewQVPlaceholderView::wp_showPlaceholderViewWithType(
        m_listTableView, QVPlaceholderTypeNoNetwork, msg, [self] {
            if (!self)
                return;
            // A retry starts from page 1 with the filters as they are at that moment, not as they
            // were when the request failed.
            self->m_paramers.insert(QStringLiteral("page"), QStringLiteral("1"));
            self->reqForListDataWithParamer(self->m_paramers, false);
        });
    m_navView->raise();
}

// Runs after a successful list reply, with m_dataList already updated. It does more than show the
// footer: it also moves the page number on for the next load.
void QVHomePageStadiumController::isShowTableViewFooterView(bool more)
{
    auto *footer = QVRefreshAutoFooterHelper::footer(m_listTableView);
    if (more) {
        // The footer is still in its loading state from the page just received, or may show the
        // end of an earlier list; both are reset.
        if (footer) {
            footer->endRefreshing();
            footer->resetNoMoreData();
        }
        // Advanced after success and before the next load, so "1" becomes "2" and the footer's
        // request asks for page 2.
        m_paramers.insert(QStringLiteral("page"),
                          QString::number(m_paramers.value(QStringLiteral("page")).toInt() + 1));
        // One footer serves the later pages too, because its callback reads m_paramers at the time
        // of loading.
        if (!footer) {
            QPointer<QVHomePageStadiumController> self(this);
            QVRefreshAutoFooterHelper::setFooter(
                m_listTableView, QVRefreshAutoFooterHelper::qv_footerWithAutoRefresh(true, [self] {
                    if (self)
                        self->reqForListDataWithParamer(self->m_paramers, true);
                }));
        }
        return;
    }
    // The last page has come. With 9 rows or more a footer marks the end, and it is created here
    // if the list never had one: 12 venues get it, 5 do not.
    if (m_dataList.size() >= 9) {
        if (!footer) {
            QPointer<QVHomePageStadiumController> self(this);
            footer = QVRefreshAutoFooterHelper::qv_footerWithAutoRefresh(true, [self] {
                if (self)
                    self->reqForListDataWithParamer(self->m_paramers, true);
            });
            QVRefreshAutoFooterHelper::setFooter(m_listTableView, footer);
        }
        footer->endRefreshingWithNoMoreData();
        return;
    }
    // A list this short drops the footer, also one left from a longer list before.
    QVRefreshAutoFooterHelper::setFooter(m_listTableView, nullptr);
}

void QVHomePageStadiumController::replaceAnnotations()
{
    if (!m_mapView)
        return;
    // A page appended to the list adds its venues' markers beside the earlier pages', which
    // stay: they would come back the same. A new list or a selected marker starts over.
    const QList<std::shared_ptr<MapAnnotation>> shown = m_mapView->annotations();
    // Markers are kept only if nothing is selected and marker i stands for entry i of the list.
    // With 20 markers and 40 venues the first 20 can stay.
    bool keep = m_mapView->selectedAnnotations().isEmpty() && !m_currentSelectAnnotation.lock() &&
                size_t(shown.size()) <= m_dataList.size();
    for (qsizetype i = 0; keep && i < shown.size(); ++i) {
        auto venue = std::dynamic_pointer_cast<QVStadiumAnnotation>(shown[i]);
        // Compares the item pointers, not the ids: a venue held in another object counts as new. A
        // marker that is not a venue's ends the keeping as well.
        keep = venue && venue->stadiumItem() == m_dataList[size_t(i)];
    }
    if (!keep)
        m_mapView->removeAnnotations(shown);
    m_currentSelectAnnotation.reset();
    QList<std::shared_ptr<MapAnnotation>> markers;
    // Starts behind the kept markers, so with 20 kept and 40 venues entries 20 to 39 are added;
    // otherwise it starts at 0. Adding them in list order is what lets the next call compare by
    // position.
    for (size_t i = keep ? size_t(shown.size()) : 0; i < m_dataList.size(); ++i) {
        const auto &venue = m_dataList[i];
        auto a = std::make_shared<QVStadiumAnnotation>();
        a->setStadiumItem(venue);
        markers.append(a);
    }
    m_mapView->addAnnotations(markers);
    // The card stays up over the map's lower part while the markers change: the fit keeps
    // them above it, where the card rests.
    QMarginsF inside(20, 20, 20, 20);
    if (!m_stadiumTeamTableView->isHidden()) {
        // The card's resting top in the map's coordinates. With the table at 88, an inset of 396
        // and the map at 132 it is 352; a map 680 high then has 328 covered, and the bottom margin
        // becomes 348. The clamp keeps the covered part between nothing and the whole map.
        const double cardTop =
            m_stadiumTeamTableView->y() + m_stadiumTeamTableView->contentInset().top() - m_mapView->y();
        inside.setBottom(inside.bottom() +
                         std::clamp(m_mapView->height() - cardTop, 0.0, double(m_mapView->height())));
    }
    // Fits the kept markers as well as the new ones, so an added page widens the view instead of
    // jumping to its own venues.
    m_mapView->showAnnotations(m_mapView->annotations(), inside, true);
}

// ---- filter menu

QVFilterMenuConfirmType QVHomePageStadiumController::confirmTypeInTabIndex(QVFilterMenuView *, long)
{
    return 0;
}

// Follows the order of the menu titles set in createUI. The map tab falls to the default, whose
// type didSelectType ignores.
QVFilterMenuDownType QVHomePageStadiumController::downTypeInTabIndex(QVFilterMenuView *, long tabIndex)
{
    switch (tabIndex) {
    case 0:
        return QVFilterMenuDownTypeSort;
    case 1:
        return QVFilterMenuDownTypeBall;
    case 2:
        return QVFilterMenuDownTypeArea;
    default:
        return QVFilterMenuDownTypeToggle;
    }
}

void QVHomePageStadiumController::willShowAtTabIndex(QVFilterMenuView *menu, long)
{
    menu->setDataItem(m_dataItem);
}

void QVHomePageStadiumController::didResetType(QVFilterMenuView *, QVFilterMenuDownType) {}

void QVHomePageStadiumController::wangType(QVFilterMenuView *, unsigned long kind)
{
    if (kind == 0)
        QVHUD::qv_showError(view(), QStringLiteral("请输入正确的价格区间！"), 1.2);
}

// The menu passes just the kind of filter; the choice itself is read from the selected flags in
// m_dataItem, where the first selected entry counts.
void QVHomePageStadiumController::didSelectType(QVFilterMenuView *, QVFilterMenuDownType type)
{
    if (type == QVFilterMenuDownTypeBall) {
        // With no entry selected the current sport stays, and its id is sent again.
        for (const auto &b : m_dataItem->ballList())
            if (b && b->selected()) {
                m_currentBallItem = std::static_pointer_cast<QVBaseBallItem>(b);
                break;
            }
        m_paramers.insert(QStringLiteral("ball_id"),
                          m_currentBallItem ? m_currentBallItem->ballId() : QString());
    } else if (type == QVFilterMenuDownTypeSort) {
        for (const auto &s : m_dataItem->sortList())
            if (s && s->selected()) {
                m_currentSortItem = std::static_pointer_cast<QVSearchSortItem>(s);
                break;
            }
        if (m_currentSortItem)
            m_paramers.insert(QStringLiteral("sort"), QString::number(m_currentSortItem->sortType()));
    } else if (type == QVFilterMenuDownTypeArea) {
        std::shared_ptr<QVMapRegionItem> chosen;
        for (const auto &r : m_dataItem->regionList())
            if (r && r->selected()) {
                chosen = r;
                break;
            }
        // No selected region gives an empty code, which has to remove area_id; otherwise the area
        // chosen earlier would go on filtering.
        m_currentAreaId = chosen ? chosen->code() : QString();
        if (positiveCode(m_currentAreaId))
            m_paramers.insert(QStringLiteral("area_id"), m_currentAreaId);
        else
            m_paramers.remove(QStringLiteral("area_id"));
    } else {
        // Other types change no parameter, so they must not reload the list.
        return;
    }
    // Paging may have moved the number on, say to 3, and new filters have to begin at page 1. The
    // false replaces the list and cancels requests still out.
    m_paramers.insert(QStringLiteral("page"), QStringLiteral("1"));
    reqForListDataWithParamer(m_paramers, false);
}

void QVHomePageStadiumController::selectMenuAtTabIndex(QVFilterMenuView *, long tabIndex, bool isDisplayMap)
{
    if (tabIndex != 3)
        return;
    if (isDisplayMap) {
        // The order from the bottom is map, card, menu, top bar. The card is raised but not
        // unhidden, so it shows only if a team reply has brought it up.
        m_mapView->setHidden(false);
        m_stadiumTeamTableView->raise();
        m_menuView->raise();
        m_navView->raise();
        return;
    }
    m_mapView->setHidden(true);
    m_stadiumTeamTableView->setHidden(true);
    // Leaving the map drops the selection and its pending teams: no card over the list.
    cancelTeamRequest();
    // The weak pointer locks only while the marker exists. The venue's flag is cleared before the
    // map is told to deselect it, so a marker redrawn from the item is drawn unselected.
    if (auto selected = m_currentSelectAnnotation.lock()) {
        if (selected->stadiumItem())
            selected->stadiumItem()->setSelected(false);
        m_mapView->deselectAnnotation(selected.get(), true);
    }
}

// ---- tables

int QVHomePageStadiumController::numberOfRowsInSection(platform::TableView *tableView, int)
{
    // The card lists at most 20 teams, however many the data holds.
    if (tableView == m_stadiumTeamTableView)
        return int(std::min<size_t>(m_stadiumTeamDataList.size(), kMaxTeams));
    return int(m_dataList.size());
}

platform::TableViewCell *QVHomePageStadiumController::cellForRow(platform::TableView *tableView,
                                                                 const platform::IndexPath &indexPath)
{
    QPointer<QVHomePageStadiumController> self(this);
    if (tableView == m_stadiumTeamTableView) {
        auto *cell = qobject_cast<QVHomePageStadiumTeamCell *>(
            tableView->dequeueReusableCell(QVHomePageStadiumTeamCell::kReuseIdentifier));
        // No cell factory is registered for this table here, so a missing reusable cell is made on
        // the spot.
        if (!cell)
            cell = new QVHomePageStadiumTeamCell;
        // The row limit in numberOfRowsInSection never exceeds the data's size, so at finds an
        // entry as long as the table was reloaded after a change.
        cell->configList(m_stadiumTeamDataList.at(size_t(indexPath.row)));
        cell->clickDetailBtnBlock = [self](const std::shared_ptr<QVTeamDetailItem> &team) {
            if (self)
                self->openTeamDetail(team);
        };
        cell->clickJoinBtnBlock = [self](const std::shared_ptr<QVTeamDetailItem> &team) {
            if (self)
                self->joinTeam(team);
        };
        return cell;
    }
    auto *cell = qobject_cast<QVStadiumListCell *>(
        tableView->dequeueReusableCell(QVStadiumListCell::kReuseIdentifier));
    if (!cell)
        cell = new QVStadiumListCell;
    cell->configList(m_dataList.at(size_t(indexPath.row)),
                     m_currentBallItem ? m_currentBallItem->ballId() : QString());
    // Set on each pass, for new and reused cells alike; the venue comes as the callback's
    // argument, so no row number is kept that a reload could make stale.
    cell->setClickReserveCourtBtn([self](const std::shared_ptr<QVMapStadiumItem> &item) {
        if (self)
            self->openCourtSelect(item);
    });
    return cell;
}

std::optional<double> QVHomePageStadiumController::heightForRow(platform::TableView *tableView,
                                                                const platform::IndexPath &)
{
    if (tableView == m_stadiumTeamTableView)
        return QVHomePageStadiumTeamCell::kHeight;
    return QVStadiumListCell::kHeight;
}

void QVHomePageStadiumController::didSelectRow(platform::TableView *tableView,
                                               const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (tableView == m_stadiumTeamTableView) {
        // The list may have changed since the tapped row was drawn. The cast also turns a negative
        // row into a huge number, which fails the test.
        if (size_t(indexPath.row) < m_stadiumTeamDataList.size())
            openTeamDetail(m_stadiumTeamDataList.at(size_t(indexPath.row)));
        return;
    }
    if (size_t(indexPath.row) < m_dataList.size())
        openDetail(m_dataList.at(size_t(indexPath.row)));
}

void QVHomePageStadiumController::openDetail(const std::shared_ptr<QVMapStadiumItem> &item)
{
    if (!navigationController() || !item)
        return;
    auto *detail = new QVStadiumDetailController;
    // The detail page gets just the venue's id, while openCourtSelect hands over the item itself.
    detail->setStadiumId(item->stadiumId());
    detail->setCurrentBallItem(m_currentBallItem);
    navigationController()->pushViewController(detail, true);
}

void QVHomePageStadiumController::openCourtSelect(const std::shared_ptr<QVMapStadiumItem> &item)
{
    if (!navigationController() || !item)
        return;
    auto *grid = new QVCourtSelectController;
    grid->setStadiumItem(item);
    grid->setCurrentBallItem(m_currentBallItem);
    navigationController()->pushViewController(grid, true);
}

void QVHomePageStadiumController::openTeamDetail(const std::shared_ptr<QVTeamDetailItem> &team)
{
    if (!navigationController() || !team)
        return;
    auto *detail = new QVTeamMakeDetailController;
    detail->setTeamId(team->teamId());
    navigationController()->pushViewController(detail, true);
}

void QVHomePageStadiumController::joinTeam(const std::shared_ptr<QVTeamDetailItem> &team)
{
    if (!navigationController() || !team)
        return;
    // Joining goes on only if the helper returns true. On false nothing here resumes the join
    // later, so it takes another tap.
    if (!QVControllerPushHelper::presentLoginController(navigationController()))
        return;
    auto *join = new QVTeamMakeJoinController;
    join->setDetailItem(team);
    navigationController()->pushViewController(join, true);
}

// ---- map

MapAnnotationView *
QVHomePageStadiumController::viewForAnnotation(MapView *mapView,
                                               const std::shared_ptr<MapAnnotation> &annotation)
{
    // Other annotations, which are not built from a venue, get no view from here.
    auto venue = std::dynamic_pointer_cast<QVStadiumAnnotation>(annotation);
    if (!venue)
        return nullptr;
    auto *view =
        qobject_cast<QVStadiumAnnotationView *>(mapView->dequeueReusableAnnotationView(kAnnotationId));
    if (!view)
        view = new QVStadiumAnnotationView(annotation, kAnnotationId);
    // A reused view still shows its former venue, so its look and its annotation are both set
    // anew.
    view->refreshAnnotationView(venue->stadiumItem());
    view->setAnnotation(annotation);
    // The venue's details appear in the card, not in a callout on the marker.
    view->setCanShowCallout(false);
    return view;
}

void QVHomePageStadiumController::didSelectAnnotationView(MapView *, MapAnnotationView *view)
{
    auto venue = std::dynamic_pointer_cast<QVStadiumAnnotation>(view->annotation());
    if (!venue)
        return;
    auto item = venue->stadiumItem();
    // The flag is set before refreshAnnotationView, which is given this item to draw from.
    if (item)
        item->setSelected(true);
    m_currentSelectAnnotation = venue;
    if (auto *v = qobject_cast<QVStadiumAnnotationView *>(view))
        v->refreshAnnotationView(item);
    // Stays up until the team reply arrives or cancelTeamRequest takes it down.
    QVHUD::qv_showVIZMessage(this->view(), QStringLiteral("获取场馆信息中"));
    // The head is filled from the venue already at hand; the card itself waits for the reply.
    m_stadiumListHeadView->reloadHeadView(item, m_currentBallItem ? m_currentBallItem->ballId() : QString());
    // Drops the request of the marker selected before, whose reply would put its teams under this
    // venue's head. cancelTeamRequest would not do here: it also hides the progress message just
    // shown.
    m_requests.cancel(std::exchange(m_teamListReqId, 0));
    m_teamListParamer.insert(QStringLiteral("page"), QStringLiteral("1"));
    // Sport and area may have changed since the last selection, and the parameter map is reused,
    // so they are written again or removed.
    m_teamListParamer.insert(QStringLiteral("ball_id"),
                             m_currentBallItem ? m_currentBallItem->ballId() : QString());
    m_teamListParamer.insert(QStringLiteral("gym_id"), item ? item->stadiumId() : QString());
    if (positiveCode(m_currentAreaId))
        m_teamListParamer.insert(QStringLiteral("area_id"), m_currentAreaId);
    else
        m_teamListParamer.remove(QStringLiteral("area_id"));
    // The id is kept so that a deselection or another selection can cancel the request.
    m_teamListReqId = reqForTeamListWithParamer(m_teamListParamer, false);
}

void QVHomePageStadiumController::didDeselectAnnotationView(MapView *, MapAnnotationView *view)
{
    // The marker is redrawn after its venue's flag is cleared, so that it loses its selected look.
    if (auto venue = std::dynamic_pointer_cast<QVStadiumAnnotation>(view->annotation())) {
        if (venue->stadiumItem())
            venue->stadiumItem()->setSelected(false);
        if (auto *v = qobject_cast<QVStadiumAnnotationView *>(view))
            v->refreshAnnotationView(venue->stadiumItem());
    }
    m_currentSelectAnnotation.reset();
    // A deselected venue's teams are no longer wanted: a late reply must not bring the
    // card back.
    cancelTeamRequest();
    m_stadiumTeamTableView->setHidden(true);
}

void QVHomePageStadiumController::cancelTeamRequest()
{
    // The message is hidden only if a request was out, so without one a message shown for another
    // reason stays. exchange sets the id to 0 as it hands it over, so a second call does nothing.
    if (m_teamListReqId) {
        m_requests.cancel(std::exchange(m_teamListReqId, 0));
        QVHUD::qv_hideHUD(view());
    }
}

qint32 QVHomePageStadiumController::reqForTeamListWithParamer(const Params &paramer, bool isAdd)
{
    return m_requests.send(
        kTeamMethod, paramer, [this, isAdd](uint status, int, const QString &, const QJsonValue &data) {
            // Cleared first on success and failure alike: from here on there is nothing to cancel,
            // and a later deselection must not act on a finished request.
            m_teamListReqId = 0;
            if (status != 0) {
                // A failure still brings up the card, since its head with the venue and the
                // booking button works without teams.
                m_stadiumTeamTableView->setTableFooterView(noTeamFootView());
                m_stadiumTeamTableView->setHidden(false);
                m_stadiumTeamTableView->raise();
                m_menuView->raise();
                m_navView->raise();
                QVHUD::qv_showMessageWithGestureEnable(view(), QStringLiteral("获取组队信息失败"), 2.0);
                return;
            }
            QVHUD::qv_hideHUD(view());
            // A reply without a list reads as an empty array and ends up as the view that says
            // there are no teams.
            const QJsonArray list = data.toObject().value(QStringLiteral("list")).toArray();
            auto teams = QVTeamDetailItem::jsonMapper().listFromJson(list);
            if (isAdd)
                m_stadiumTeamDataList.insert(m_stadiumTeamDataList.end(), teams.begin(), teams.end());
            else
                m_stadiumTeamDataList = teams;
            if (m_stadiumTeamDataList.empty()) {
                m_stadiumTeamTableView->setTableFooterView(noTeamFootView());
            } else {
                // With teams present the footer is a plain view in the page's colour, replacing a
                // notice left from a venue without teams.
                auto *empty = new platform::View;
                empty->setBackgroundColor(Theme::commonBackgroundColor());
                m_stadiumTeamTableView->setTableFooterView(empty);
            }
            m_stadiumTeamTableView->setHidden(false);
            // The card's table begins at the menu's top, so after raising it the menu and the top
            // bar have to be raised again, in this order.
            m_stadiumTeamTableView->raise();
            m_menuView->raise();
            m_navView->raise();
            m_stadiumTeamTableView->reloadData();
        });
}

QWidget *QVHomePageStadiumController::noTeamFootView()
{
    // Built on first need and used for both the empty and the failed reply; it is made again only
    // if the member is null.
    if (!m_noTeamFootView) {
        const int w = int(platform::Screen::width());
        auto *v = new platform::View;
        v->setObjectName(QStringLiteral("noTeamFootView"));
        v->resize(w, 240);
        v->setBackgroundColor(Theme::commonBackgroundColor());
        auto *l = new platform::Label(QStringLiteral("暂无组队"), v);
        l->setObjectName(QStringLiteral("noTeamLabel"));
        l->setGeometry(20, 100, w - 40, 20);
        l->setFont(platform::Font::systemFont(13));
        l->setTextColor(Theme::textLightGrayColor());
        l->setTextAlignment(Qt::AlignCenter);
        m_noTeamFootView = v;
    }
    return m_noTeamFootView;
}
