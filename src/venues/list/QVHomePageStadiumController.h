/*
 * Declares one object that serves as data source and delegate for tables, delegate for the map,
 * and both delegate and data source for the filter menu, so callbacks from all of them meet in the
 * same members. The venue list and the team list each have their own parameters, result vector and
 * request ids. Widgets are held through QPointer, which becomes null once the widget is destroyed,
 * while venues and teams are shared pointers. The public getters expose this state without handing
 * over ownership, and the widget getters give null until the widget exists.
 */
#pragma once

#include "core/link/RequestScope.h"
#include "core/util/Params.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/MapView.h"
#include "ui/QVFilterMenuView.h"
#include "venues/list/QVSearchSortItem.h"
#include "venues/list/QVStadiumAnnotation.h"

#include <QPointer>
#include <memory>
#include <vector>

#include "venues/list/QVHomePageStadiumListHeadView.h"
#include "venues/list/QVHomePageStadiumTopView.h"
#include "venues/list/QVOrderLogisticsTableView.h"

// The venues offering one sport, twenty at a time, with sort, sport and area filters and
// a map of the loaded venues whose markers open a venue's card and its open teams.
class QVHomePageStadiumController : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public MapViewDelegate,
                                    public QVFilterMenuViewDelegate,
                                    public QVFilterMenuViewDetaSource {
    Q_OBJECT
public:
    explicit QVHomePageStadiumController(QObject *parent = nullptr);
    ~QVHomePageStadiumController() override;

    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    // Only stores the pointer: no request starts and no view is refreshed here, so a caller that
    // changes the sport on a loaded page has to trigger the reload separately. Null is accepted.
    void setCurrentBallItem(const std::shared_ptr<QVBaseBallItem> &item) { m_currentBallItem = item; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void reqForListDataWithParamer(const Params &paramer, bool isAdd);
    void isShowTableViewFooterView(bool more);
    // Static, so it can be called without a controller. The vector comes back by value and may be
    // reordered freely, but its entries are shared pointers, so editing an entry affects everyone
    // else holding it.
    static std::vector<std::shared_ptr<QVSearchSortItem>> fetchSortList();
    qint32 reqForTeamListWithParamer(const Params &paramer, bool isAdd);

    // State, for the page's own views and tests.
    const Params &mParamers() const { return m_paramers; }
    // Like the other getters that return a const reference, this is a view of the live member and
    // not a snapshot; copy it if the value must survive a later change.
    const Params &mTeamListParamer() const { return m_teamListParamer; }
    const std::vector<std::shared_ptr<QVMapStadiumItem>> &dataList() const { return m_dataList; }
    const std::vector<std::shared_ptr<QVTeamDetailItem>> &stadiumTeamDataList() const
    {
        return m_stadiumTeamDataList;
    }
    QVMapMenuDataItemPtr dataItem() const { return m_dataItem; }
    std::shared_ptr<QVSearchSortItem> currentSortItem() const { return m_currentSortItem; }
    QString currentAreaId() const { return m_currentAreaId; }
    qint32 teamListReqId() const { return m_teamListReqId; }
    // The pointer from lock() lasts only for this expression, so the raw result keeps nothing
    // alive. Use it at once and do not store it; it is null when nothing is selected or the
    // annotation has been destroyed.
    QVStadiumAnnotation *currentSelectAnnotation() const { return m_currentSelectAnnotation.lock().get(); }
    QVHomePageStadiumTopView *navView() const { return m_navView; }
    QVFilterMenuView *menuView() const { return m_menuView; }
    platform::TableView *listTableView() const { return m_listTableView; }
    MapView *mapView() const { return m_mapView; }
    QVOrderLogisticsTableView *stadiumTeamTableView() const { return m_stadiumTeamTableView; }
    QVHomePageStadiumListHeadView *stadiumListHeadView() const { return m_stadiumListHeadView; }
    // Not const, unlike the getters around it, so it cannot be called through a const controller.
    QWidget *noTeamFootView();
    static double topBarHeight();

    // Filter menu.
    QVFilterMenuConfirmType confirmTypeInTabIndex(QVFilterMenuView *menu, long tabIndex) override;
    QVFilterMenuDownType downTypeInTabIndex(QVFilterMenuView *menu, long tabIndex) override;
    void didSelectType(QVFilterMenuView *menu, QVFilterMenuDownType type) override;
    void didResetType(QVFilterMenuView *menu, QVFilterMenuDownType type) override;
    void wangType(QVFilterMenuView *menu, unsigned long kind) override;
    void willShowAtTabIndex(QVFilterMenuView *menu, long tabIndex) override;
    void selectMenuAtTabIndex(QVFilterMenuView *menu, long tabIndex, bool isDisplayMap) override;

    // Tables.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    // The class holds more than one table, so the tableView argument is what identifies the one
    // asking; an index path alone does not say which vector a row belongs to.
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    // An empty optional is a different answer from a height of 0, so the two must not be swapped.
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

    // Map.
    MapAnnotationView *viewForAnnotation(MapView *mapView,
                                         const std::shared_ptr<MapAnnotation> &annotation) override;
    void didSelectAnnotationView(MapView *mapView, MapAnnotationView *view) override;
    void didDeselectAnnotationView(MapView *mapView, MapAnnotationView *view) override;

private:
    void fillMenuData();
    void createUI();
    void layout();
    void replaceAnnotations();
    void openDetail(const std::shared_ptr<QVMapStadiumItem> &item);
    void openCourtSelect(const std::shared_ptr<QVMapStadiumItem> &item);
    void openTeamDetail(const std::shared_ptr<QVTeamDetailItem> &team);
    void joinTeam(const std::shared_ptr<QVTeamDetailItem> &team);
    void cancelTeamRequest();
    void showListFailure(const QString &msg);

    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    QPointer<QVHomePageStadiumTopView> m_navView;
    QPointer<QVFilterMenuView> m_menuView;
    QPointer<platform::TableView> m_listTableView;
    QPointer<MapView> m_mapView;
    QPointer<QVOrderLogisticsTableView> m_stadiumTeamTableView;
    QPointer<QVHomePageStadiumListHeadView> m_stadiumListHeadView;
    // Entries are shared, so a venue already handed to another holder stays valid when this vector
    // is cleared or replaced.
    std::vector<std::shared_ptr<QVMapStadiumItem>> m_dataList;
    Params m_paramers;
    Params m_teamListParamer;
    qint32 m_teamListReqId = 0;
    // A list, where the team request has a single id: several venue list ids can be held at once,
    // but only one team id.
    QList<qint32> m_listReqIds;
    QPointer<QWidget> m_noTeamFootView;
    std::vector<std::shared_ptr<QVTeamDetailItem>> m_stadiumTeamDataList;
    QVMapMenuDataItemPtr m_dataItem;
    std::shared_ptr<QVSearchSortItem> m_currentSortItem;
    QString m_currentAreaId;
    // Weak, so remembering the selection does not keep an annotation alive after its owners drop
    // it; lock it and test for null before use.
    std::weak_ptr<QVStadiumAnnotation> m_currentSelectAnnotation;
    // Declared last, so it is destroyed first: members are destroyed in reverse order, and
    // whatever this destructor does still finds the vectors and parameters above intact. Keep new
    // members above it.
    RequestScope m_requests;
};
