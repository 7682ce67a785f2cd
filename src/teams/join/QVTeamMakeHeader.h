/*
 * Declares a view that implements the data source and delegate interfaces of a collection view and
 * keeps the list of sports with the current one. A host hands the list in through reloadDateView,
 * reads the choice from ballItem and can set clickChangeBallBlock as its hook. Items are held by
 * shared pointer, so one that a caller keeps outlives a replaced list.
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QVBaseBallItem;

// The teams tab's sport strip: a scrolling row of sport chips, one current.
class QVTeamMakeHeader : public platform::View,
                         public platform::CollectionViewDataSource,
                         public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    using BallPtr = std::shared_ptr<QVBaseBallItem>;
    explicit QVTeamMakeHeader(QWidget *parent = nullptr);

    // The first selected item becomes the current one (none selected: it stays).
    void reloadDateView(const std::vector<BallPtr> &list);
    // Empty until a host sets it; calling an empty std::function throws, so test it before a call.
    std::function<void(const BallPtr &)> clickChangeBallBlock;

    BallPtr ballItem() const { return m_ballItem; }
    // Refers to the member itself: copy it to keep the list past a change.
    const std::vector<BallPtr> &dataList() const { return m_dataList; }
    platform::CollectionView *dateCollectionView() const { return m_dateCollectionView; }
    // A tap on chip `index`.
    void selectItem(int index);

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    std::optional<QSizeF> sizeForItem(platform::CollectionView *cv,
                                      const platform::IndexPath &indexPath) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &indexPath) override;

    void layoutSubviews() override;

private:
    QPointer<platform::CollectionView> m_dateCollectionView;
    BallPtr m_ballItem;
    std::vector<BallPtr> m_dataList;
};
