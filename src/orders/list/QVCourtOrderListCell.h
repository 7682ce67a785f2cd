#pragma once

#include "core/util/QVSafeTimer.h"
#include "model/QVCourtOrderListItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// One court order of the orders tab as a white card: courts, day and times, sport and
// venue, entry codes, a status line (the server's wording or the payment countdown) and
// the actions its state allows. A tap reports the order and an action code.
class QVCourtOrderListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    using OrderPtr = std::shared_ptr<QVCourtOrderListItem>;
    // Action codes reported by clickOperateBtnBlock.
    enum Action {
        CancelTransfer = 0,
        ChangePrice = 1,
        CancelTeam = 2,
        EditTeam = 3,
        TeamBuild = 4,
        Transfer = 5,
        Refund = 6,
        CancelOrder = 7,
        Pay = 8,
        Evaluate = 9,
    };
    enum class Look { Green, Gray };
    enum class CodesBox { Hidden, Green, Gray };
    enum class Status { Hidden, Countdown, Orange, Gray, Green };
    // What a card shows for an order at a moment (seconds since 1970, whole).
    struct Decision {
        int row = 13;
        Look look = Look::Green;
        CodesBox codes = CodesBox::Hidden;
        Status status = Status::Hidden;
        QList<int> left, right; // codes, left to right
    };
    static Decision decide(const QVCourtOrderListItem &item, qint64 now);
    static bool complaintWindowOpen(const QVCourtOrderListItem &item, qint64 now);

    explicit QVCourtOrderListCell(const QString &reuseIdentifier = QStringLiteral("QVCourtOrderListCell"),
                                  QWidget *parent = nullptr);
    ~QVCourtOrderListCell() override;

    void configList(const OrderPtr &item);
    void countTime();
    static QString countDisplayTime(int seconds);
    platform::Button *factoryBtnWithTitle(const QString &title, void (QVCourtOrderListCell::*action)());
    // The card's height, the 9-point gap above it included.
    static double heightForOrder(const OrderPtr &item);

    void clickCancelTransferBtn() { report(CancelTransfer); }
    void clickChangePriceBtn() { report(ChangePrice); }
    void clickCancelTeamBtn() { report(CancelTeam); }
    void clickEditTeamBtn() { report(EditTeam); }
    void clickTeamBuildBtn() { report(TeamBuild); }
    void clickTransferBtn() { report(Transfer); }
    void clickRefundBtn() { report(Refund); }
    void clickCancelOrderBtn() { report(CancelOrder); }
    void clickPayBtn() { report(Pay); }
    void clickEvaluateBtn() { report(Evaluate); }

    OrderPtr orderItem() const { return m_orderItem; }
    std::function<void(const OrderPtr &, int code)> clickOperateBtnBlock;
    std::function<void()> timeCountDoneBlock;
    QVSafeTimer *countdownTimer() const { return m_countdownTimer.get(); }

    platform::View *bgView() const { return m_bgView; }
    platform::ImageView *siteContainerView() const { return m_siteContainerView; }
    platform::Label *siteLabel() const { return m_siteLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::View *numberContainerView() const { return m_numberContainerView; }
    platform::Label *numberLabel() const { return m_numberLabel; }
    platform::Label *statusLabel() const { return m_statusLabel; }
    // The action buttons, left to right as laid out.
    QList<platform::Button *> actionButtons() const;

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    void report(int code);
    OrderPtr m_orderItem;
    std::unique_ptr<QVSafeTimer> m_countdownTimer;
    QPointer<platform::View> m_bgView;
    QPointer<platform::ImageView> m_siteContainerView;
    QPointer<platform::Label> m_siteLabel;
    QPointer<platform::Label> m_dateLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::View> m_numberContainerView;
    QPointer<platform::Label> m_numberLabel;
    QPointer<platform::Label> m_statusLabel;
    Decision m_decision;
};
