#pragma once

#include "core/link/RequestScope.h"
#include "core/services/QVPayTypeItem.h"
#include "model/QVTeamDetailItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "ui/QVGradientButton.h"

// "确认订单": the men and women to sign up for a team, consent to the leader's call, the
// payment kind and the pay bar. Paid: the join-finished page takes this page's place; a
// failed payment puts the team orders there instead.
class QVTeamMakeJoinController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit QVTeamMakeJoinController(QObject *parent = nullptr);

    std::shared_ptr<QVTeamDetailItem> detailItem() const { return m_detailItem; }
    void setDetailItem(const std::shared_ptr<QVTeamDetailItem> &v) { m_detailItem = v; }
    // The offered payment kinds; empty: the page loads them itself.
    std::vector<std::shared_ptr<QVPayTypeItem>> payTypeList() const { return m_payTypeList; }
    void setPayTypeList(const std::vector<std::shared_ptr<QVPayTypeItem>> &v) { m_payTypeList = v; }
    std::shared_ptr<QVPayTypeItem> currentPayItem() const { return m_currentPayItem; }
    qint32 boyCount() const { return m_boyCount; }
    qint32 girlCount() const { return m_girlCount; }
    // Single-precision total of the chosen people.
    float payAmount() const;

    platform::TableView *listTableView() const { return m_listTableView; }
    platform::Button *agreeBtn() const { return m_agreeBtn; }
    QVGradientButton *payBtn() const { return m_payBtn; }
    platform::Label *priceLabel() const { return m_priceLabel; }
    // From a tap on pay until the order's reply and, when an outside app pays, its outcome.
    bool isPaying() const { return m_paying; }

    void viewDidLoad() override;
    void reqForPayInfo();
    void createUI();
    void clickAgreeBtn(platform::Button *sender);
    void clickPayBtn();
    void reqForSetupOrder();
    void payFinishCallbackWithOrderId(const QString &orderId);
    void payFailCallbackWithMsg(const QString &msg);
    void userCountChanged(int boyCount, int girlCount);

    // Table.
    std::optional<int> numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForFooterInSection(platform::TableView *tableView, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    void selectFirstKind();
    void refreshPrice();
    void layoutPage();
    void handleReply(const QJsonValue &data, const QString &msg);
    void payWithWxParamer(const QJsonObject &paramer, const QString &orderId);
    void payWithAli(const QString &order, const QString &orderId);
    void refuse(const QString &msg); // toast, the page stays and can pay again

    std::shared_ptr<QVTeamDetailItem> m_detailItem;
    std::vector<std::shared_ptr<QVPayTypeItem>> m_payTypeList;
    std::shared_ptr<QVPayTypeItem> m_currentPayItem;
    qint32 m_boyCount = 0;
    qint32 m_girlCount = 0;
    bool m_paying = false;
    QPointer<platform::TableView> m_listTableView;
    QPointer<platform::Button> m_agreeBtn;
    QPointer<platform::Label> m_agreeLabel;
    QPointer<QVGradientButton> m_payBtn;
    QPointer<platform::Label> m_priceLabel;
    RequestScope m_requests;
};
