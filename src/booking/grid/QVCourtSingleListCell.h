#pragma once

#include "platform/ui/CollectionView.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QVCourtSelectConfig;
class QVCourtSelectItem;

// What a court column tells the chart.
class QVCourtSingleListCellDelegate {
public:
    virtual ~QVCourtSingleListCellDelegate() = default;
    virtual void itemCollectionViewDidScroll(platform::ScrollView *listView) { Q_UNUSED(listView); }
    virtual void itemDidSelectIndexPath(const platform::IndexPath &listIndexPath, qint64 itemIndex)
    {
        Q_UNUSED(listIndexPath);
        Q_UNUSED(itemIndex);
    }
};

// One court column: its slots top to bottom in a vertical list, scrolled in step with the
// time column by the chart.
class QVCourtSingleListCell : public platform::CollectionViewCell,
                              public platform::CollectionViewDataSource,
                              public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit QVCourtSingleListCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    // Keeps the grid's settings, applies its gaps and reloads.
    void setConfig(const std::shared_ptr<QVCourtSelectConfig> &config);
    void configSingleList(const std::vector<std::shared_ptr<QVCourtSelectItem>> &list);
    // Both at once, with one reload: the chart configures a column in view this way.
    void configSingleList(const std::vector<std::shared_ptr<QVCourtSelectItem>> &list,
                          const std::shared_ptr<QVCourtSelectConfig> &config);
    const std::vector<std::shared_ptr<QVCourtSelectItem>> &dataList() const { return m_dataList; }
    platform::IndexPath listIndexPath() const { return m_listIndexPath; }
    void setListIndexPath(const platform::IndexPath &ip) { m_listIndexPath = ip; }
    platform::CollectionView *mCollectionView() const { return m_mCollectionView; }
    // The chart; it outlives its columns.
    void setListDelegate(QVCourtSingleListCellDelegate *d) { m_listDelegate = d; }
    std::function<void(const platform::IndexPath &, qint64)> listSelectBlock;

    void layoutSubviews() override;

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    std::optional<QSizeF> sizeForItem(platform::CollectionView *cv,
                                      const platform::IndexPath &indexPath) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;

private:
    void applyConfig(const std::shared_ptr<QVCourtSelectConfig> &config);
    std::shared_ptr<QVCourtSelectConfig> m_config;
    std::vector<std::shared_ptr<QVCourtSelectItem>> m_dataList;
    platform::IndexPath m_listIndexPath;
    QPointer<platform::CollectionView> m_mCollectionView;
    QVCourtSingleListCellDelegate *m_listDelegate = nullptr;
};
