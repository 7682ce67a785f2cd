#pragma once

#include "core/util/Params.h"
#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/PagerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class QVStadiumInfoCell;
class QVStadiumInfoServiceCell;

// The "门店信息" list of the venue detail page: opening hours, courts, facilities,
// booking and cancellation rules, parking. Read only; it asks the server nothing.
class QVStadiumInfoController : public platform::ViewController,
                                public platform::PagerViewListViewDelegate,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVStadiumInfoController(QObject *parent = nullptr);
    ~QVStadiumInfoController() override;

    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    void setStadiumItem(const std::shared_ptr<QVMapStadiumItem> &item) { m_stadiumItem = item; }
    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    void setCurrentBallItem(const std::shared_ptr<QVBaseBallItem> &item) { m_currentBallItem = item; }
    platform::TableView *listTableView() const { return m_listTableView; }
    Params mParamers() const { return m_mParamers; }

    void viewDidLoad() override;
    // The list template's paging request; this list has nothing to load.
    void reqForListDataWithParamer(const Params &paramer, bool isAdd);

    // Nested pager.
    QWidget *listView() override { return view(); }
    platform::ScrollView *listScrollView() override;
    void listViewDidScrollCallback(std::function<void(platform::ScrollView *)> callback) override
    {
        m_scrollCallback = std::move(callback);
    }

    // Table.
    std::optional<int> numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

private:
    void fill(platform::TableViewCell *cell, const platform::IndexPath &indexPath);

    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    QPointer<platform::TableView> m_listTableView;
    Params m_mParamers;
    std::function<void(platform::ScrollView *)> m_scrollCallback;
    // Rows measure themselves with these (automatic row height).
    std::unique_ptr<QVStadiumInfoCell> m_sizingCell;
    std::unique_ptr<QVStadiumInfoServiceCell> m_sizingServiceCell;
};
