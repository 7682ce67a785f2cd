#pragma once

#include "booking/grid/QVCourtSingleListCell.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QVCourtSelectChartView;
class QVCourtSelectConfig;
class QVCourtSelectItem;
class QVCourtTimeItem;
class QVCourtPlaceItem;

// Taps of the chart. type 0: a court name (no index path, index = the court); 1: a time
// label (no index path, index = the label); 2: a slot (index path of its court column,
// section = the court; index = the slot in that column).
class QVCourtSelectChartViewDelegate {
public:
    virtual ~QVCourtSelectChartViewDelegate() = default;
    virtual void chartDidSelect(QVCourtSelectChartView *chartView, uint type,
                                const std::optional<platform::IndexPath> &indexPath, qint64 index)
    {
        Q_UNUSED(chartView);
        Q_UNUSED(type);
        Q_UNUSED(indexPath);
        Q_UNUSED(index);
    }
};

// The booking grid: court names along the top, boundary times down the left, one
// scrolling column of slots per court, and the legend below. Sideways the names follow the
// columns; up and down the time column and the columns near the one in view follow.
class QVCourtSelectChartView : public platform::View,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegate,
                               public QVCourtSingleListCellDelegate {
    Q_OBJECT
public:
    explicit QVCourtSelectChartView(const std::shared_ptr<QVCourtSelectConfig> &config,
                                    QWidget *parent = nullptr);

    void
    configChartViewWithDataList(const std::vector<std::vector<std::shared_ptr<QVCourtSelectItem>>> &dataList,
                                const std::vector<std::shared_ptr<QVCourtTimeItem>> &timeList,
                                const std::vector<std::shared_ptr<QVCourtPlaceItem>> &courtNumList);
    // Marks the names and times of the chosen slots and redraws.
    void reloadData();
    // Builds every subview again for the configuration's current sizes.
    void reConfigViews();
    void speedSelectIndexPath(const platform::IndexPath &indexPath);

    // The page; it owns the chart.
    void setDelegate(QVCourtSelectChartViewDelegate *d) { m_delegate = d; }
    std::shared_ptr<QVCourtSelectConfig> config() const { return m_config; }
    platform::CollectionView *headCollectionView() const { return m_headCollectionView; }
    platform::CollectionView *leftCollectionView() const { return m_leftCollectionView; }
    platform::CollectionView *itemCollectionView() const { return m_itemCollectionView; }
    qint64 refreshCount() const { return m_refreshCount; }
    const std::vector<std::shared_ptr<QVCourtTimeItem>> &timeList() const { return m_timeList; }
    const std::vector<std::shared_ptr<QVCourtPlaceItem>> &courtNumList() const { return m_courtNumList; }

    void layoutSubviews() override;

    // Lists.
    std::optional<int> numberOfSections(platform::CollectionView *cv) override;
    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    std::optional<QSizeF> sizeForItem(platform::CollectionView *cv,
                                      const platform::IndexPath &indexPath) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    // Columns.
    void itemCollectionViewDidScroll(platform::ScrollView *listView) override;
    void itemDidSelectIndexPath(const platform::IndexPath &listIndexPath, qint64 itemIndex) override;

private:
    void commonInit();
    platform::CollectionView *makeList(bool horizontal, const QString &name);
    void linkageChartViewDidSelectType(uint type, const std::optional<platform::IndexPath> &indexPath,
                                       qint64 index);
    void updateCollectionViewOffictYWithView(platform::ScrollView *timeColumn);
    void showEmptyState();

    std::shared_ptr<QVCourtSelectConfig> m_config;
    QVCourtSelectChartViewDelegate *m_delegate = nullptr;
    std::vector<std::vector<std::shared_ptr<QVCourtSelectItem>>> m_dataList;
    std::vector<std::shared_ptr<QVCourtTimeItem>> m_timeList;
    std::vector<std::shared_ptr<QVCourtPlaceItem>> m_courtNumList;
    QPointer<platform::CollectionView> m_headCollectionView;
    QPointer<platform::CollectionView> m_leftCollectionView;
    QPointer<platform::CollectionView> m_itemCollectionView;
    QList<QPointer<platform::Label>> m_legendLabels;
    qint64 m_refreshCount = 0;
    bool m_linking = false;
};
