/*
 * Declares a fixed-height header that is its own source for both the tags and the slot chips. One
 * reload call supplies everything it shows; the venue reaches the tags through tagStadium(), the
 * slots reach the collection view through the data source methods. The owner decides the width,
 * and layoutSubviews fits the rows to it.
 */
#pragma once

#include "booking/model/QVCourtSelectItem.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/TextFlowLayoutView.h"
#include "ui/list/StadiumServiceTags.h"

#include <QPointer>
#include <memory>
#include <vector>

// The confirmation page's header: the venue (picture, name, hours and area, facility
// tags), the day and sport, the chosen slots as chips, their count and the total.
class QVCourtSelectConfirmHead : public platform::View,
                                 public StadiumServiceTags,
                                 public platform::CollectionViewDataSource,
                                 public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    using SlotList = std::vector<std::shared_ptr<QVCourtSelectItem>>;
    explicit QVCourtSelectConfirmHead(QWidget *parent = nullptr);

    // May be called again at any time: it replaces all content and moves the chips back to their
    // start. The venue may be null.
    void reloadConfirmHeadWithStadiumItem(const std::shared_ptr<QVMapStadiumItem> &stadiumItem,
                                          const SlotList &selectCourtList, const QString &confirmTitle,
                                          const QString &payAmountCount);

    // The sum of the rows in layoutSubviews, also used by the page for the header's frame, so it
    // must follow changes to that layout.
    static constexpr double kHeight = 236;

    platform::ImageView *iconView() const { return m_iconView; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    TextFlowLayoutView *tagView() const { return m_tagView; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::CollectionView *dateCollectionView() const { return m_dateCollectionView; }
    platform::Label *priceLabel() const { return m_priceLabel; }

    // Chips.
    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    // The width follows the slot's name, the height is the same for all chips.
    std::optional<QSizeF> sizeForItem(platform::CollectionView *cv,
                                      const platform::IndexPath &indexPath) override;

    void layoutSubviews() override;

protected:
    // StadiumServiceTags asks here for the venue; the answer is null until the first reload with
    // one.
    std::shared_ptr<QVMapStadiumItem> tagStadium() const override { return m_stadiumItem; }

private:
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    // An own copy of the list that shares the slot objects with the caller. A slot's index is its
    // chip's row.
    SlotList m_courtSelectList;
    // The subviews are children of this view, which owns them; these pointers only observe.
    QPointer<platform::ImageView> m_iconView;
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::Label> m_infoLabel;
    QPointer<TextFlowLayoutView> m_tagView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::CollectionView> m_dateCollectionView;
    QPointer<platform::Label> m_priceLabel;
    QPointer<platform::View> m_lineView;
};
