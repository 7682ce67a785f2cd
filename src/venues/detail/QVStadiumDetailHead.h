/*
 * Declares the header view, which serves as data source and delegate for its own carousel and
 * sports strip. The owner sets the callback members and calls reloadHead with a venue, in either
 * order, since the callbacks are read only at the time of a tap. The view reports taps and leaves
 * opening other screens to its owner.
 */
#pragma once

#include "model/QVMapStadiumItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PagedFlowView.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

// The venue detail page's header: gallery, name, location and distance, phone and map
// buttons, and the sports to book.
class QVStadiumDetailHead : public platform::View,
                            public platform::PagedFlowViewDataSource,
                            public platform::PagedFlowViewDelegate,
                            public platform::CollectionViewDataSource,
                            public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    // Matches the fixed offsets in layoutSubviews: the strip ends at 356 + 86 = 442 and 9 of the
    // band follow. The page controller reports the same value to its pager, so a change in the
    // layout has to be carried over here.
    static constexpr double kHeight = 451;

    explicit QVStadiumDetailHead(QWidget *parent = nullptr);

    // May be called again with another venue or with null, which clears the name, hides the
    // picture count and leaves both lists without items.
    void reloadHead(const std::shared_ptr<QVMapStadiumItem> &item);
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }

    // Each callback may stay unset; it is tested before the call. The picture index is in range
    // for the gallery passed with it.
    std::function<void(int index, const QStringList &gallery)> clickPicBrowserBlock;
    std::function<void(const std::shared_ptr<QVMapStadiumItem> &)> clickNavigationBtnBlock;
    // Gets the stored venue, which is null if the button is pressed before any reloadHead.
    std::function<void(const std::shared_ptr<QVMapStadiumItem> &)> clickCallBtnBlock;
    std::function<void(const std::shared_ptr<QVMapStadiumItem> &, const std::shared_ptr<QVBaseBallItem> &)>
        clickChooseBallBlock;

    void clickCallBtn();
    void clickMapBtn();

    platform::PagedFlowView *topView() const { return m_topView; }
    platform::View *iconCountView() const { return m_iconCountView; }
    platform::Label *iconCountLabel() const { return m_iconCountLabel; }
    platform::Label *nameLabel() const { return m_nameLabel; }
    platform::Label *infoLabel() const { return m_infoLabel; }
    platform::Button *callBtn() const { return m_callBtn; }
    platform::Button *navigationBtn() const { return m_navigationBtn; }
    platform::CollectionView *dateCollectionView() const { return m_dateCollectionView; }
    platform::Label *sectionTitleLabel() const { return m_sectionLabel; }

    // Carousel.
    int numberOfPagesInFlowView(platform::PagedFlowView *flowView) override;
    platform::PagedFlowViewCell *cellForPageAtIndex(platform::PagedFlowView *flowView, int index) override;
    QSizeF sizeForPageInFlowView(platform::PagedFlowView *flowView) override;
    void didSelectCell(platform::PagedFlowViewCell *cell, int index) override;
    // Sports strip.
    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    void didSelectItem(platform::CollectionView *cv, const platform::IndexPath &indexPath) override;

    void layoutSubviews() override;

private:
    void chooseBall(int index);

    // Read afresh by each data source call and tap, so the lists and the callbacks work on the
    // same venue.
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QPointer<platform::PagedFlowView> m_topView;
    QPointer<platform::View> m_iconCountView;
    QPointer<platform::ImageView> m_iconCountImage;
    QPointer<platform::Label> m_iconCountLabel;
    QPointer<platform::Label> m_nameLabel;
    QPointer<platform::Label> m_infoLabel;
    QPointer<platform::Button> m_callBtn;
    QPointer<platform::Button> m_navigationBtn;
    QPointer<platform::View> m_separator;
    QPointer<platform::ImageView> m_sectionIcon;
    QPointer<platform::Label> m_sectionLabel;
    QPointer<platform::View> m_bottomBand;
    QPointer<platform::CollectionView> m_dateCollectionView;
};
