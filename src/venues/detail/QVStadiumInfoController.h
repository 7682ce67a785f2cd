#pragma once

#include "model/QVBaseBallItem.h"
#include "model/QVMapStadiumItem.h"
#include "venues/detail/StadiumTabList.h"

#include <memory>

class QVStadiumInfoCell;
class QVStadiumInfoServiceCell;

// The "门店信息" list of the venue detail page: opening hours, courts, facilities,
// booking and cancellation rules, parking. Read only; it asks the server nothing.
class QVStadiumInfoController : public StadiumTabList {
    Q_OBJECT
public:
    explicit QVStadiumInfoController(QObject *parent = nullptr);
    ~QVStadiumInfoController() override;

    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    void setStadiumItem(const std::shared_ptr<QVMapStadiumItem> &item) { m_stadiumItem = item; }
    std::shared_ptr<QVBaseBallItem> currentBallItem() const { return m_currentBallItem; }
    void setCurrentBallItem(const std::shared_ptr<QVBaseBallItem> &item) { m_currentBallItem = item; }

    void viewDidLoad() override;

    // Table.
    std::optional<int> numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;

private:
    void fill(platform::TableViewCell *cell, const platform::IndexPath &indexPath);

    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    std::shared_ptr<QVBaseBallItem> m_currentBallItem;
    // Rows measure themselves with these (automatic row height).
    std::unique_ptr<QVStadiumInfoCell> m_sizingCell;
    std::unique_ptr<QVStadiumInfoServiceCell> m_sizingServiceCell;
};
