#pragma once

#include "model/QVTeamOrderListItem.h"
#include "ui/list/OrderCardCell.h"
#include "ui/team/QVTeamManagerView.h"

#include <QList>

// One team order as a white card: court, day and time, shuttlecock supply, sport and
// venue, leader and head count, the state or the payment countdown, and the actions the
// state allows. It acts on nothing itself: a button reports the order and an action code.
class QVTeamOrderListCell : public OrderCardCellOf<QVTeamOrderListItem> {
    Q_OBJECT
public:
    enum Action { Pay = 0, Cancel = 1, Exist = 2, Evaluate = 3, QrCode = 4 };
    enum class CodeTag { Hidden, Green, Gray };
    // What a card shows for an order at a moment (whole seconds since 1970).
    struct Decision {
        bool gray = false;
        CodeTag code = CodeTag::Hidden;
        bool countdown = false;  // unpaid: the status line counts down
        bool statusName = false; // the server's state text in grey
        QList<int> left, right;
    };
    static Decision decide(const QVTeamOrderListItem &item, qint64 now);

    explicit QVTeamOrderListCell(const QString &reuseIdentifier = QStringLiteral("QVTeamOrderListCell"),
                                 QWidget *parent = nullptr);
    ~QVTeamOrderListCell() override;

    void configList(const OrderPtr &item);
    void countTime() override;
    static QString countDisplayTime(qint32 seconds);
    platform::Button *factoryBtnWithTitle(const QString &title, void (QVTeamOrderListCell::*action)());
    // The card's height with the 9-point gap above it.
    static double heightForOrder(const OrderPtr &item);

    void clickPayBtn() { report(Pay); }
    void clickCancelBtn() { report(Cancel); }
    void clickExistBtn() { report(Exist); }
    void clickEvaluateBtn() { report(Evaluate); }
    void clickQrCodeBtn() { report(QrCode); }

    platform::View *freeTagContainerView() const { return m_freeTagContainerView; }
    platform::Label *freeTagLabel() const { return m_freeTagLabel; }
    platform::Label *managerLabel() const { return m_managerLabel; }
    QVTeamManagerView *infoView() const { return m_infoView; }
    platform::Label *memberLabel() const { return m_memberLabel; }
    platform::Label *memberInfoLabel() const { return m_memberInfoLabel; }

    void layoutSubviews() override;

protected:
    platform::Button *buttonFor(int code) override;

private:
    void makeSupplyTag();
    void makeRows();
    void showStatus(const QVTeamOrderListItem &item);
    // The date line and the supply tag beside it, up to the state text when that is beside them.
    void layoutDateLine(double top);
    QPointer<platform::View> m_freeTagContainerView;
    QPointer<platform::Label> m_freeTagLabel;
    QPointer<platform::Label> m_managerLabel;
    QPointer<QVTeamManagerView> m_infoView;
    QPointer<platform::Label> m_memberLabel;
    QPointer<platform::Label> m_memberInfoLabel;
    Decision m_decision;
};
