#pragma once

#include "core/link/RequestScope.h"
#include "core/services/QVPayTypeItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// The bottom sheet that pays an earlier, unpaid court order (orderType 0) or team order
// (1): the amount, the pay types and "立即支付". Paid: it closes and runs finishPayBlock;
// every failure keeps it open with a toast.
class QVCoutinusPayAlertController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVCoutinusPayAlertController(QObject *parent = nullptr);

    uint orderType() const { return m_orderType; }
    void setOrderType(uint v) { m_orderType = v; }
    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    QString payAmount() const { return m_payAmount; }
    void setPayAmount(const QString &v) { m_payAmount = v; }
    std::vector<std::shared_ptr<QVPayTypeItem>> payList() const { return m_payList; }
    void setPayList(const std::vector<std::shared_ptr<QVPayTypeItem>> &v) { m_payList = v; }
    std::function<void()> finishPayBlock;
    std::function<void()> cancelBtnClickBlock;

    std::shared_ptr<QVPayTypeItem> currentPayItem() const { return m_currentPayItem; }
    platform::View *containerView() const { return m_containerView; }
    platform::Label *moneyLabel() const { return m_moneyLabel; }
    platform::TableView *listTableView() const { return m_listTableView; }
    // Between a tap on pay and the outcome (request or outside app): taps are ignored.
    bool isPaying() const { return m_paying; }
    // The panel's height: taller with a home indicator.
    static double panelHeight();

    // Always over its opener, whatever the app's full-screen rule sets.
    platform::ModalPresentationStyle modalPresentationStyle() const override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void createUI();
    void clickCloseBtn();
    void clickCommitBtn();
    void payWithWxParamer(const QJsonObject &paramer, const QString &pendroOrderId, const QString &payId);
    void payWithAli(const QString &order, const QString &pendroOrderId, const QString &payId);
    void payFinishCallbackWithOrderId(const QString &orderId);
    void payFailCallbackWithMsg(const QString &msg);

    // Table.
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    void layoutPanel();
    void handleReply(const QJsonValue &data, const QString &msg);
    void fail(const QString &msg); // the request side: toast, taps allowed again

    uint m_orderType = 0;
    QString m_orderId;
    QString m_payAmount;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payList;
    std::shared_ptr<QVPayTypeItem> m_currentPayItem;
    bool m_paying = false;
    double m_panelOffset = 0; // 0: below the screen, 1: shown
    QPointer<platform::View> m_containerView;
    QPointer<platform::Label> m_moneyLabel;
    QPointer<platform::TableView> m_listTableView;
    RequestScope m_requests;
};
