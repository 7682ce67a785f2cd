#pragma once

#include "core/link/RequestScope.h"
#include "model/QVMapStadiumItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QJsonValue>
#include <QPointer>
#include <memory>

class QVCourtOrderDetailCourtCell;

// What the court and team order pages share: one request by the order's id, reloaded by
// pulling down, and a table of three sections (the courts with their entry codes, the
// order's own card, the venue) with grey gaps between them. The subclass reads the reply,
// fills the first two sections and opens the screens of other features.
class OrderDetailScreen : public platform::ViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    struct Config {
        QString title;
        QString method;
        // The request's key for the order's id.
        QString idKey;
        platform::TableView::Style style = platform::TableView::Style::Plain;
        // The root view's objectName, when the page names it.
        QString viewName;
    };

    QString orderId() const { return m_orderId; }
    void setOrderId(const QString &v) { m_orderId = v; }
    std::shared_ptr<QVMapStadiumItem> stadiumItem() const { return m_stadiumItem; }
    platform::TableView *listTableView() const { return m_listTableView; }

    void viewDidLoad() override;
    void reqForDetailInfo();
    void createUI();

    std::optional<int> numberOfSections(platform::TableView *) override { return 3; }
    int numberOfRowsInSection(platform::TableView *, int) override { return 1; }
    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &ip) override;
    std::optional<double> heightForHeaderInSection(platform::TableView *, int) override { return 0.0; }
    std::optional<double> heightForFooterInSection(platform::TableView *, int section) override;
    QWidget *viewForFooterInSection(platform::TableView *, int section) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &ip) override;

protected:
    OrderDetailScreen(Config config, QObject *parent);

    // Takes the order from a successful reply; false when the reply cannot be used (the
    // page then shows the failure and keeps what it had).
    virtual bool takeOrder(const QJsonValue &data) = 0;
    virtual void registerInfoCell(platform::TableView *table) = 0;
    virtual void configCourtCell(QVCourtOrderDetailCourtCell *cell) = 0;
    virtual platform::TableViewCell *infoCell(platform::TableView *tableView) = 0;
    // The kind of team the venue card is drawn for.
    virtual uint stadiumTeamType() const = 0;
    virtual void openRoute() = 0;
    virtual void openPicture(const QString &url, int index) = 0;
    // Whether the venue row leads to the venue; openStadium runs only when it does, with a
    // venue and a navigation controller.
    virtual bool opensStadium() const { return true; }
    virtual void openStadium() = 0;

    // Pushes vc on the navigation controller; without one vc is dropped.
    void push(platform::ViewController *vc);

private:
    void showFailure(const QString &msg);

    Config m_config;
    QString m_orderId;
    std::shared_ptr<QVMapStadiumItem> m_stadiumItem;
    QPointer<platform::TableView> m_listTableView;
    RequestScope m_requests;
};
