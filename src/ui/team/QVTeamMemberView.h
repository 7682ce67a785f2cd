#pragma once

#include "platform/ui/CollectionView.h"

#include <QPointer>
#include <memory>
#include <vector>

class QVTeamMemberItem;

// A row of round member avatars overlapping like a stack of coins.
class QVTeamMemberView : public platform::View,
                         public platform::CollectionViewDataSource,
                         public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    // Avatars 22 wide overlapping by 4.
    explicit QVTeamMemberView(QWidget *parent = nullptr);
    QVTeamMemberView(double width, qint32 count, double distance, QWidget *parent = nullptr);

    // Shows one avatar per entry and makes the strip as wide as its overlapped avatars;
    // an empty list shows none and is 0 wide.
    void reloadView(const std::vector<std::shared_ptr<QVTeamMemberItem>> &list);
    // itemWidth + (itemWidth − itemDistance) × (n − 1) for n entries, 0 for none.
    double contentWidth() const { return m_contentWidth; }

    double itemWidth() const { return m_itemWidth; }
    qint32 maxCount() const { return m_maxCount; }
    double itemDistance() const { return m_itemDistance; }
    platform::CollectionView *dateCollectionView() const { return m_dateCollectionView; }
    std::vector<std::shared_ptr<QVTeamMemberItem>> dataList() const { return m_dataList; }

    QSize sizeThatFits(const QSize &room) const override;
    void layoutSubviews() override;

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;

private:
    void build();
    double m_itemWidth = 22;
    qint32 m_maxCount = 5; // kept, never limits the strip
    double m_itemDistance = 4;
    double m_contentWidth = 0;
    QPointer<platform::CollectionView> m_dateCollectionView;
    std::vector<std::shared_ptr<QVTeamMemberItem>> m_dataList;
};
