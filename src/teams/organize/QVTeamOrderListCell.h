#pragma once

#include "core/util/QVSafeTimer.h"
#include "model/QVTeamOrderListItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "ui/team/QVTeamManagerView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// One team order as a white card: court, day and time, shuttlecock supply, sport and
// venue, leader and head count, the state or the payment countdown, and the actions the
// state allows. It acts on nothing itself: a button reports the order and an action code.
class QVTeamOrderListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    using OrderPtr = std::shared_ptr<QVTeamOrderListItem>;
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
    void countTime();
    static QString countDisplayTime(qint32 seconds);
    platform::Button *factoryBtnWithTitle(const QString &title, void (QVTeamOrderListCell::*action)());
    // The card's height with the 9-point gap above it.
    static double heightForOrder(const OrderPtr &item);

    void clickPayBtn() { report(Pay); }
    void clickCancelBtn() { report(Cancel); }
    void clickExistBtn() { report(Exist); }
    void clickEvaluateBtn() { report(Evaluate); }
    void clickQrCodeBtn() { report(QrCode); }

    std::function<void(const OrderPtr &, int code)> clickOperateBtnBlock;
    std::function<void()> timeCountDoneBlock;

    OrderPtr orderItem() const { return m_orderItem; }
    QVSafeTimer *countdownTimer() const { return m_countdownTimer.get(); }
    platform::View *bgView() const { return m_bgView; }
    platform::ImageView *siteContainerView() const { return m_siteContainerView; }
    platform::Label *siteLabel() const { return m_siteLabel; }
    platform::Label *dateLabel() const { return m_dateLabel; }
    platform::View *freeTagContainerView() const { return m_freeTagContainerView; }
    platform::Label *freeTagLabel() const { return m_freeTagLabel; }
    platform::Label *addressLabel() const { return m_addressLabel; }
    platform::View *numberContainerView() const { return m_numberContainerView; }
    platform::Label *numberLabel() const { return m_numberLabel; }
    platform::Label *statusLabel() const { return m_statusLabel; }
    platform::Label *managerLabel() const { return m_managerLabel; }
    QVTeamManagerView *infoView() const { return m_infoView; }
    platform::Label *memberLabel() const { return m_memberLabel; }
    platform::Label *memberInfoLabel() const { return m_memberInfoLabel; }
    // The action buttons, left to right.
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
    QPointer<platform::View> m_freeTagContainerView;
    QPointer<platform::Label> m_freeTagLabel;
    QPointer<platform::Label> m_addressLabel;
    QPointer<platform::View> m_numberContainerView;
    QPointer<platform::Label> m_numberLabel;
    QPointer<platform::Label> m_statusLabel;
    QPointer<platform::Label> m_managerLabel;
    QPointer<QVTeamManagerView> m_infoView;
    QPointer<platform::Label> m_memberLabel;
    QPointer<platform::Label> m_memberInfoLabel;
    Decision m_decision;
};
