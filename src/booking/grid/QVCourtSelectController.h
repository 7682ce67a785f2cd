#pragma once

#include "booking/grid/QVCourtSelectBottomView.h"
#include "booking/grid/QVCourtSelectChartView.h"
#include "booking/model/QVCourtPlaceItem.h"
#include "booking/model/QVCourtSelectConfig.h"
#include "booking/model/QVCourtSelectItem.h"
#include "booking/model/QVCourtTimeItem.h"
#include "core/link/RequestScope.h"
#include "core/services/QVPayTypeItem.h"
#include "core/util/Params.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/ViewController.h"
#include "ui/QVCommonDateView.h"

#include <QPointer>
#include <memory>
#include <vector>

// The page on which a user books courts at one venue for one sport: the day strip, the
// court chart and the booking bar. The opener sets `stadiumItem` and `currentBallItem`
// and pushes it; login is asked for only on paying or joining.
class QVCourtSelectController : public platform::ViewController, public QVCourtSelectChartViewDelegate {
    Q_OBJECT
public:
    using SlotList = std::vector<std::shared_ptr<QVCourtSelectItem>>;

    explicit QVCourtSelectController(QObject *parent = nullptr);

    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    void setStadiumItem(const std::shared_ptr<QVMapStadiumItem> &v) { m_stadiumItem = v; }
    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    void setCurrentBallItem(const std::shared_ptr<QVBaseBallItem> &v) { m_currentBallItem = v; }

    QVCommonDateView *dateView() const { return m_dateView; }
    QVCommonDateItemPtr selectDateItem() const { return m_selectDateItem; }
    std::shared_ptr<QVCourtSelectConfig> config() const { return m_config; }
    QVCourtSelectChartView *chartView() const { return m_chartView; }
    QVCourtSelectBottomView *bottomView() const { return m_bottomView; }
    Params paramer() const { return m_paramer; }
    const std::vector<QVCommonDateItemPtr> &dateList() const { return m_dateList; }
    const std::vector<std::shared_ptr<QVCourtTimeItem>> &timeList() const { return m_timeList; }
    const std::vector<std::shared_ptr<QVCourtPlaceItem>> &placeList() const { return m_placeList; }
    const std::vector<SlotList> &dataList() const { return m_dataList; }
    const std::vector<std::shared_ptr<QVPayTypeItem>> &payTypeList() const { return m_payTypeList; }

    void viewDidLoad() override;

    void chartDidSelect(QVCourtSelectChartView *chartView, uint type,
                        const std::optional<platform::IndexPath> &indexPath, qint64 index) override;
    void reqForPlaceInfo();
    void resetCourtContents();
    void reqForCheck(const SlotList &list);
    void reqForTeamDetailWithTeamId(const QString &teamId);

    // Grows the cells to fill the room the screen leaves for n time rows (at most 40 high);
    // with too little room they keep 59 × 27 and the last font.
    static void sizeGrid(QVCourtSelectConfig &config, double screenHeight, bool hasBottomInset,
                         qsizetype rows);

private:
    void createUI();
    void layoutPage();
    void selectDate(const QVCommonDateItemPtr &item);
    void unselectAll();
    SlotList chosenInGridOrder() const;
    // A grid reply with every list the grid is drawn from.
    bool isUsableGrid(const QJsonValue &data) const;
    void applyGrid(const QJsonValue &data);
    platform::ViewController *gatePresenter();

    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    QPointer<QVCommonDateView> m_dateView;
    QVCommonDateItemPtr m_selectDateItem;
    std::shared_ptr<QVCourtSelectConfig> m_config;
    QPointer<QVCourtSelectChartView> m_chartView;
    QPointer<QVCourtSelectBottomView> m_bottomView;
    Params m_paramer;
    std::vector<QVCommonDateItemPtr> m_dateList;
    std::vector<std::shared_ptr<QVCourtTimeItem>> m_timeList;
    std::vector<std::shared_ptr<QVCourtPlaceItem>> m_placeList;
    std::vector<SlotList> m_dataList;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payTypeList;
    RequestScope m_requests;
    qint32 m_gridReq = 0;
    int m_teamTicket = 0;
};
