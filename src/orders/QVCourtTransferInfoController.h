#pragma once

#include "core/link/RequestScope.h"
#include "model/QVCourtOrderListItem.h"
#include "platform/ui/ViewController.h"
#include "ui/QVTextField.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace platform {
class Button;
class Label;
class View;
} // namespace platform

// The small card over a dimmed backdrop in which a paid booking is offered for transfer
// (to WeChat friends or on the platform) or the price of a transfer is changed. The server
// owns every price rule; the sheet sends one request, closes on success and then calls its
// opener back with the amount exactly as typed.
class QVCourtTransferInfoController : public platform::ViewController, public QVTextFieldDelegate {
    Q_OBJECT
public:
    // price: shown in the amount field when above 0; isTransfer: a new transfer (true) or a
    // price change (false). The sheet sets its own presentation style.
    static QVCourtTransferInfoController *
    initWithPrice(const QString &price, const std::shared_ptr<QVCourtOrderListItem> &orderItem,
                  bool isTransfer);

    QString price() const { return m_price; }
    std::shared_ptr<QVCourtOrderListItem> orderItem() const { return m_orderItem; }
    bool isTransfer() const { return m_isTransfer; }

    std::function<void(const QString &amount)> sendFriendsBlock;
    std::function<void(const QString &amount)> sendPlatformBlock;
    std::function<void(const QString &amount)> changePriceBlock;

    // Always the custom style, whatever the opener sets.
    platform::ModalPresentationStyle modalPresentationStyle() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void createTransferUI();
    void createChangeUI();

    void qv_textFieldDidBeginEditing(QVTextField *field) override;
    void qv_textFieldTextChange(QVTextField *field) override;
    void qv_textFieldDidMatchMaxPrice(double maxPrice) override;

    void reqForSendFriend();
    void reqForSendPlatform();
    void reqForChangePrice();
    // The share card of a transfer to friends; runs on after the sheet has gone, on the
    // key window.
    static void reqForShareInfo(const QString &orderId);

    void closeSheet();
    bool isBusy() const { return m_busy; }

    QVTextField *textField() const { return m_textField; }
    platform::Button *sendFriendsBtn() const { return m_sendFriendsBtn; }
    platform::Button *sendPlatformBtn() const { return m_sendPlatformBtn; }
    platform::Button *changePriceBtn() const { return m_changePriceBtn; }
    platform::Button *closeBtn() const { return m_closeBtn; }
    platform::View *cardView() const { return m_card; }

private:
    QVCourtTransferInfoController() = default;
    void buildCard(bool transfer);
    void layoutCard();
    void sendMakeOver(const QString &method, const QString &open, int kind);
    QString m_price;
    std::shared_ptr<QVCourtOrderListItem> m_orderItem;
    bool m_isTransfer = true;
    bool m_busy = false;
    RequestScope m_requests;
    QPointer<platform::View> m_card;
    QPointer<platform::Label> m_titleLabel, m_noticeLabel, m_amountLabel, m_unitLabel;
    QPointer<platform::View> m_amountBox;
    QPointer<QVTextField> m_textField;
    QPointer<platform::Button> m_closeBtn, m_sendFriendsBtn, m_sendPlatformBtn, m_changePriceBtn, m_cancelBtn;
};
