#pragma once

#include "model/QVCourtOrderListItem.h"
#include "ui/list/OrderCardCell.h"

#include <QList>

// One court order of the orders tab as a white card: courts, day and times, sport and
// venue, entry codes, a status line (the server's wording or the payment countdown) and
// the actions its state allows. A tap reports the order and an action code.
class QVCourtOrderListCell : public OrderCardCellOf<QVCourtOrderListItem> {
    Q_OBJECT
public:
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
    void countTime() override;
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

    void layoutSubviews() override;

protected:
    platform::Button *buttonFor(int code) override;

private:
    void showDate(QVCourtOrderListItem &item, bool gray);
    void showStatus(const QVCourtOrderListItem &item);
    Decision m_decision;
};
