#pragma once

#include "core/link/RequestScope.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/QVGradientButton.h"

#include <QPointer>
#include <functional>

// What the two "paid" pages (a court booking, a team place) share as screens: the green bar
// while they show, the back arrow, the band with its heading over the order cards (a gap
// under each) and "返回首页". The subclass loads the cards and says what a card does.
class PayFinishScreen : public platform::ViewController,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
    Q_OBJECT
public:
    platform::TableView *listTableView() const { return m_listTableView; }
    QVGradientButton *payBtn() const { return m_payBtn; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void navGoBack();
    virtual void reqForDetail() = 0;
    virtual void clickPayBtn() = 0;

    std::optional<double> heightForHeaderInSection(platform::TableView *tableView, int section) override;
    std::optional<double> heightForFooterInSection(platform::TableView *tableView, int section) override;
    QWidget *viewForFooterInSection(platform::TableView *tableView, int section) override;

protected:
    explicit PayFinishScreen(QObject *parent) : platform::ViewController(parent) {}

    // White title on green while the page shows, black on white when it leaves.
    void configBar(bool green);
    // The band, the centred heading named headingName, the cards' list (cells from makeCell)
    // and the button, laid out now and on every resize. Returns the heading.
    platform::Label *buildPage(const QString &headingName, const QString &cellId,
                               std::function<platform::TableViewCell *()> makeCell);
    // The failure placeholder over the page; a tap loads again.
    void showRetry(const QString &msg);
    // Pushes vc on the navigation controller; without one vc is dropped.
    void push(platform::ViewController *vc);
    // The home tab, through the route the push messages use.
    static void goHome();
    void layoutPage();

    RequestScope m_requests;

private:
    // Leaving, the page may already be off its stack: the stack it showed on is kept.
    QPointer<platform::NavigationController> m_nav;
    QPointer<platform::View> m_bandView;
    QPointer<platform::Label> m_heading;
    QPointer<platform::TableView> m_listTableView;
    QPointer<QVGradientButton> m_payBtn;
};
