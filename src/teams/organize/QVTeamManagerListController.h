#pragma once

#include "model/QVTeamDetailItem.h"
#include "ui/list/PagedListPage.h"

// One tab of team management: the signed-in user's teams of one kind ("officer" 0 all,
// 1 launched, 2 assigned), 20 a page, with pull-down refresh, load-more and placeholders.
class QVTeamManagerListController : public PagedListPageOf<QVTeamDetailItem> {
    Q_OBJECT
public:
    using TeamPtr = ItemPtr;
    static inline const QString kListMethod = QStringLiteral("vm.member.team.myList");

    explicit QVTeamManagerListController(QObject *parent = nullptr);

    platform::TableViewCell *cellForRow(platform::TableView *tableView,
                                        const platform::IndexPath &indexPath) override;

    // The member list of a card's team.
    void openMembers(const TeamPtr &team);

protected:
    double rowHeight(size_t row) const override;
    void openRow(size_t row) override;
    double unlaidHeight(bool failed) const override;
    // An empty list says so without a button: a tab selection or a notification reloads it.
    void putPlaceholder(bool failed, const QString &message) override;
};
