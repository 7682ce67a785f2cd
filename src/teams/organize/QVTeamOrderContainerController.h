#pragma once

#include "platform/ui/ListContainerView.h"
#include "platform/ui/ViewController.h"

// The team order pager, page 1 of the orders tab. For now an empty grey page; the team
// order lists come with team orders.
class QVTeamOrderContainerController : public platform::ViewController,
                                       public platform::ListContainerViewListDelegate {
    Q_OBJECT
public:
    explicit QVTeamOrderContainerController(QObject *parent = nullptr);
    void viewDidLoad() override;
    // Reloads the selected team order list from its first page (nothing to reload yet).
    void refreshData() {}
    QWidget *listView() override { return view(); }
};
