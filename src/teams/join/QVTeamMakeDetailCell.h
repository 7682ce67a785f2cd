/*
 * Shows one team's main block as a single table row and turns taps on it into callbacks for the
 * page. The team comes in through configList as a shared record, and each callback that concerns
 * the team passes such a record on. The row is itself the data source and delegate of its two tag
 * flows, so the flow answers are told by the view argument which flow is asking. Height questions
 * and placement both work from a width, and the two tag heights are kept as fields because the
 * flows' content decides them.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/TextFlowLayoutView.h"
#include "ui/team/QVTeamMemberView.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QVTeamDetailItem;

// The team detail's main block: venue picture with its count, name, notice, fee, the
// booked-court badge, the supplies tag, time, venue with the route button, court, leader,
// tags, head count and member avatars. Rows without a court or without tags fold away.
class QVTeamMakeDetailCell : public platform::TableViewCell,
                             public TextFlowLayoutViewDelegate,
                             public TextFlowLayoutViewDataSource {
    Q_OBJECT
public:
    // The page registers and dequeues the row under this same string, then casts the result to
    // this class, so the two uses must stay in step.
    static inline const QString kReuseIdentifier = QStringLiteral("QVTeamMakeDetailCell");
    explicit QVTeamMakeDetailCell(const QString &reuseIdentifier = kReuseIdentifier,
                                  QWidget *parent = nullptr);

    // The page calls this before it sets the three callbacks, and does so each time the row is
    // dequeued.
    void configList(const std::shared_ptr<QVTeamDetailItem> &item);
    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }

    // The index is zero-based within urls: with three pictures, 0 to 2 are valid. The page refuses
    // an index outside that range.
    std::function<void(int index, const QStringList &urls)> clickStadiumPicBrowserBlock;
    // An unset std::function throws when called, so each of these callbacks needs a check before
    // use.
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickNavigationBlock;
    std::function<void(const std::shared_ptr<QVTeamDetailItem> &)> clickMemberViewBlock;

    void clickStadiumPicView();
    void clickNavigationBtn();
    void tapMemberView();

    // Flow answers.
    int flowLayoutViewNumberOfRows(TextFlowLayoutView *view) override;
    // Two flows share this method and the other flow answers. Compare view with m_addressTagView
    // and m_teamTagView before reading index, as the same index means a different tag in each.
    QVariantMap buttonConfigForRowAtIndex(TextFlowLayoutView *view, int index) override;
    double itemHeightFoxIndex(TextFlowLayoutView *view, int index) override;
    std::optional<double> minimumLineSpacingFoxIndex(TextFlowLayoutView *view, int index) override;
    std::optional<double> minimumInteritemSpacingFoxIndex(TextFlowLayoutView *view, int index) override;
    std::optional<double> flowLayoutViewForExtraWidth(TextFlowLayoutView *view) override;
    void flowLayoutViewDidUpdateFrameWithHeight(double height, TextFlowLayoutView *view) override;

    platform::ImageView *iconView() const { return m_iconView; }
    platform::View *iconCountView() const { return m_iconCountView; }
    platform::Label *iconCountLabel() const { return m_iconCountLabel; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Label *subTitleLabel() const { return m_subTitleLabel; }
    platform::ImageView *statusView() const { return m_statusView; }
    platform::Label *priceLabel() const { return m_priceLabel; }
    platform::View *freeTagContainerView() const { return m_freeTagContainerView; }
    platform::Label *freeTagLabel() const { return m_freeTagLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::Label *addressTagLabel() const { return m_addressTagLabel; }
    TextFlowLayoutView *addressTagView() const { return m_addressTagView; }
    platform::View *seperateLine2() const { return m_seperateLine2; }
    platform::Label *managerLabel() const { return m_managerLabel; }
    platform::ImageView *managerAvatarView() const { return m_managerAvatarView; }
    platform::Label *managerNameLabel() const { return m_managerNameLabel; }
    platform::Label *userTagLabel() const { return m_userTagLabel; }
    TextFlowLayoutView *teamTagView() const { return m_teamTagView; }
    platform::View *seperateLine3() const { return m_seperateLine3; }
    platform::Label *numberLabel() const { return m_numberLabel; }
    QVTeamMemberView *memberView() const { return m_memberView; }
    double addressTagHeight() const { return m_addressTagHeight; }
    double teamTagHeight() const { return m_teamTagHeight; }

    // The page asks for automatic row heights, so this answer has to agree with what
    // layoutSubviews places at the same width, or content is cut off or a gap is left.
    double fittingHeight(double width) override;
    void layoutSubviews() override;

private:
    void commonInit();
    // Places everything for this width; answers the block's height.
    double place(double width, bool apply);

    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    // These pointers do not own the widgets. A QPointer turns null when its widget is destroyed,
    // so it never dangles.
    QPointer<platform::ImageView> m_iconView, m_statusView, m_managerAvatarView, m_indicatorView;
    QPointer<platform::View> m_iconCountView, m_freeTagContainerView, m_seperateLine1, m_seperateLine2,
        m_seperateLine3, m_bottomLine;
    QPointer<platform::Label> m_iconCountLabel, m_titleLabel, m_subTitleLabel, m_priceLabel, m_freeTagLabel,
        m_dateLabel, m_placeTitleLabel, m_addressLabel, m_addressTagLabel, m_managerLabel, m_managerNameLabel,
        m_userTagLabel, m_numberLabel;
    QPointer<platform::Button> m_navigationBtn;
    QPointer<TextFlowLayoutView> m_addressTagView, m_teamTagView;
    QPointer<QVTeamMemberView> m_memberView;
    // Both tag heights start at 18, so there is a usable height before any other value is stored.
    double m_addressTagHeight = 18;
    double m_teamTagHeight = 18;
    bool m_hasLeader = false;
};
