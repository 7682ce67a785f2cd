/*
 * Declares the bar that shows the current selection and offers the action that goes with it. The
 * owner calls one of the three config methods, then reads preferredHeight to size the bar, and
 * receives taps through the function members. The bar keeps the slot list and the team so that the
 * button can hand them back, and it serves as data source and delegate of its own chip strip.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "ui/QVGradientButton.h"
#include "ui/team/QVTeamManagerView.h"
#include "ui/team/QVTeamMemberView.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QVCourtSelectItem;
class QVTeamDetailItem;

// The bar under the booking grid: nothing chosen (0), the chosen slots as chips (1), or
// an open team to join (2). The page picks the mode; the bar only reports taps.
class QVCourtSelectBottomView : public platform::View,
                                public platform::CollectionViewDataSource,
                                public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    using SlotList = std::vector<std::shared_ptr<QVCourtSelectItem>>;

    explicit QVCourtSelectBottomView(QWidget *parent = nullptr);

    // Each of these three replaces the panel, so pointers read earlier from the view getters must
    // be fetched again.
    void configDefaultView();
    void configConfirmCourtView(const SlotList &list);
    void configJoinTeamView(const std::shared_ptr<QVTeamDetailItem> &team);

    std::function<void()> clearAllSelectBlock;
    // Gets the tapped slot and the list that still holds it; the owner removes the slot and
    // configures the bar again.
    std::function<void(const std::shared_ptr<QVCourtSelectItem> &, const SlotList &)> deleteOneCourtBlock;
    std::function<void(const SlotList &)> clickPayCourtBtnBlock;
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickJoinTeamBtnBlock;

    uint bottomType() const { return m_bottomType; }
    const SlotList &courtSelectList() const { return m_courtSelectList; }
    std::shared_ptr<QVTeamDetailItem> teamInfoItem() const { return m_teamInfoItem; }
    QVGradientButton *doneBtn() const { return m_doneBtn; }
    // The panels, built and added on first read.
    platform::View *selectCourtContainerView();
    platform::View *joinTeamCourtContainerView();
    // This getter and those below return null while the panel that holds their view does not
    // exist.
    platform::Label *selectCourtTitleLabel() const { return m_selectCourtTitleLabel; }
    platform::CollectionView *courtCollectionView() const { return m_courtCollectionView; }
    QVTeamManagerView *infoView() const { return m_infoView; }
    QVTeamMemberView *memberView() const { return m_memberView; }

    // The bar's height in its mode: the panel, the button and the bottom inset.
    double preferredHeight() const;
    // A phone whose window has a bottom safe-area inset.
    static bool hasHomeIndicator();

    void layoutSubviews() override;

    int numberOfItemsInSection(platform::CollectionView *cv, int section) override;
    platform::CollectionViewCell *cellForItem(platform::CollectionView *cv,
                                              const platform::IndexPath &indexPath) override;
    std::optional<QSizeF> sizeForItem(platform::CollectionView *cv,
                                      const platform::IndexPath &indexPath) override;

private:
    // Must clear every pointer to a view inside a panel, including any added later.
    void removePanels();
    void clickDoneBtn();
    void buildJoinPanel(platform::View *panel);
    double panelHeight() const;

    // Set by the config methods only; it decides the bar's height and what the button reports.
    uint m_bottomType = 0;
    // The list and the team outlive their mode: configDefaultView leaves both in place.
    SlotList m_courtSelectList;
    std::shared_ptr<QVTeamDetailItem> m_teamInfoItem;
    QPointer<QVGradientButton> m_doneBtn;
    // At most one of the two panels is left after a config call, since each begins by removing
    // both.
    QPointer<platform::View> m_selectCourtContainerView;
    QPointer<platform::View> m_joinTeamCourtContainerView;
    QPointer<platform::Label> m_selectCourtTitleLabel;
    QPointer<platform::Button> m_clearBtn;
    QPointer<platform::CollectionView> m_courtCollectionView;
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::View> m_freeTagContainerView;
    QPointer<platform::Label> m_freeTagLabel;
    QPointer<platform::Label> m_priceLabel;
    QPointer<platform::Label> m_numLabel;
    QPointer<platform::Label> m_managerLabel;
    QPointer<QVTeamManagerView> m_infoView;
    QPointer<platform::Label> m_memberLabel;
    QPointer<QVTeamMemberView> m_memberView;
    QPointer<platform::Label> m_levelLabel;
};
