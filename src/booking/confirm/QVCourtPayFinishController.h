#pragma once

#include "model/QVCourtOrderListItem.h"
#include "ui/pay/PayFinishScreen.h"

#include <QPointer>
#include <memory>
#include <vector>

// The outcome of a court payment: the server's state on a green band and one card per
// order it produced, each leading to its detail, a new team or a transfer.
class QVCourtPayFinishController : public PayFinishScreen {
    Q_OBJECT
public:
    explicit QVCourtPayFinishController(QObject *parent = nullptr);

    QString payId() const { return m_payId; }
    void setPayId(const QString &v) { m_payId = v; }
    std::vector<std::shared_ptr<QVCourtOrderListItem>> dataList() const { return m_dataList; }
    qint32 payState() const { return m_payState; }
    QString payResultTitle() const { return m_payResultTitle; }
    platform::Label *remindLabel() const { return m_remindLabel; }
    // The result icon shown ("icon_commom_status_finish" when paid).
    QString resultIconName() const { return m_resultIconName; }

    int preferredStatusBarStyle() const override { return 1; } // light content

    void reqForDetail() override;
    void createUI();
    void clickPayBtn() override;

    // Table.
    std::optional<int> numberOfSections(platform::TableView *tableView) override;
    int numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRow(platform::TableView *tableView,
                                       const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    void buildTeamFrom(const std::shared_ptr<QVCourtOrderListItem> &order);
    void transfer(const std::shared_ptr<QVCourtOrderListItem> &order);

    QString m_payId;
    std::vector<std::shared_ptr<QVCourtOrderListItem>> m_dataList;
    qint32 m_payState = 0;
    QString m_payResultTitle;
    QString m_resultIconName;
    QPointer<platform::Label> m_remindLabel;
};
