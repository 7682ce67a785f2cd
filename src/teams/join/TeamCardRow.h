#pragma once

#include "platform/ui/TableView.h"
#include "teams/join/QVTeamMakeListCell.h"

#include <QPointer>
#include <memory>
#include <vector>

class QVTeamDetailItem;
namespace platform {
class ViewController;
}

// A row of team cards in the team lists. Main thread only.
namespace TeamCardRow {

using TeamPtr = std::shared_ptr<QVTeamDetailItem>;

// The row's card, dequeued, named and showing the row's team; its "详情" and "立即加入"
// reach the page while it lives.
template <class Page>
QVTeamMakeListCell *dequeue(platform::TableView *table, const platform::IndexPath &ip, const QString &name,
                            const std::vector<TeamPtr> &teams, Page *page,
                            void (Page::*detail)(const TeamPtr &), void (Page::*join)(const TeamPtr &))
{
    auto *cell =
        static_cast<QVTeamMakeListCell *>(table->dequeueReusableCell(QVTeamMakeListCell::kReuseIdentifier));
    cell->setObjectName(name);
    if (ip.row >= 0 && ip.row < int(teams.size()))
        cell->configList(teams[size_t(ip.row)]);
    QPointer<Page> self(page);
    cell->clickDetailBtnBlock = [self, detail](const TeamPtr &team) {
        if (self)
            (self.data()->*detail)(team);
    };
    cell->clickJoinBtnBlock = [self, join](const TeamPtr &team) {
        if (self)
            (self.data()->*join)(team);
    };
    return cell;
}

// A card's join: behind the login gate (shown over from's navigation stack), the join page
// for the team, which loads the pay types itself. Nothing while from is on no stack.
void join(platform::ViewController *from, const TeamPtr &team);

} // namespace TeamCardRow
