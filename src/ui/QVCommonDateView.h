/*
 * Declares a date strip that answers its own collection view's questions about counts, cells and
 * sizes. reloadDateView is the way to hand in days, since it picks the current item and refreshes
 * the cells together. The plain setters just store a value, so a visible change needs a reload
 * afterwards.
 */
#pragma once

#include "model/QVCommonDateItem.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>
#include <vector>

// A horizontally scrolling strip of day chips; one is current. Style 1 is the home page's
// flat look, any other value the court booking look.
class QVCommonDateView : public platform::View,
                         public platform::CollectionViewDataSource,
                         public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit QVCommonDateView(unsigned long style, QWidget *parent = nullptr);
    // Style 0; the frame is not applied.
    static QVCommonDateView *initWithFrame(const QRect &frame, QWidget *parent = nullptr);

    void reloadDateView(const std::vector<QVCommonDateItemPtr> &list);

    unsigned long dateStyle() const { return m_dateStyle; }
    // Takes effect as cells are asked for again; chips already on screen keep their look until a
    // reload.
    void setDateStyle(unsigned long s) { m_dateStyle = s; }
    platform::CollectionView *dateCollectionView() const { return m_dateCollectionView; }
    // Stores the pointer only: a replacement needs both cell ids registered and this view set as
    // its data source and delegate, as the constructor does.
    void setDateCollectionView(platform::CollectionView *cv) { m_dateCollectionView = cv; }
    QVCommonDateItemPtr selectDateItem() const { return m_selectDateItem; }
    // Leaves the items' selected flags alone and does not call the block.
    void setSelectDateItem(const QVCommonDateItemPtr &item) { m_selectDateItem = item; }
    const std::vector<QVCommonDateItemPtr> &dataList() const { return m_dataList; }
    void setDataList(const std::vector<QVCommonDateItemPtr> &list) { m_dataList = list; }
    std::function<void(const QVCommonDateItemPtr &)> selectDateBlock() const { return m_selectDateBlock; }
    void setSelectDateBlock(std::function<void(const QVCommonDateItemPtr &)> block)
    {
        m_selectDateBlock = std::move(block);
    }

    // Collection answers.
    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    std::optional<QSizeF> sizeForItem(platform::CollectionView *cv,
                                      const platform::IndexPath &indexPath) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &indexPath) override;

    void layoutSubviews() override;

private:
    unsigned long m_dateStyle = 0;
    // Becomes null when the collection view is deleted, which is why layout and reload test it.
    QPointer<platform::CollectionView> m_dateCollectionView;
    QVCommonDateItemPtr m_selectDateItem;
    std::vector<QVCommonDateItemPtr> m_dataList;
    // Called after a tap on a chip that is not current, not when code changes the selection.
    std::function<void(const QVCommonDateItemPtr &)> m_selectDateBlock;
};
