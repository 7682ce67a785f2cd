// One page of 20 team orders as the list shows it: the reply text of
// "vm.member.team.order" parsed, mapped into team order records, each record configured on
// a card and the card laid out, beside a floor: the same text parsed into a JSON document
// only. The last line is "teamorderpage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "PageTexts.h"
#include "teams/organize/QVTeamOrderListCell.h"

int main(int argc, char **argv)
{
    return bench::runCardPage<QVTeamOrderListCell>(
        argc, argv, "teamorderpage", bench::teamOrderPageText,
        [](const QJsonValue &list) { return QVTeamOrderListItem::jsonMapper().listFromJson(list); },
        [](QVTeamOrderListCell &cell, const auto &item) {
            cell.resize(345, int(QVTeamOrderListCell::heightForOrder(item)));
        });
}
