// One page of 20 teams as the organiser's list shows it: the "vm.member.team.myList" reply
// text parsed, mapped into team records, each record configured on a management card and
// the card laid out, beside a floor: the same text parsed into a JSON document only. The
// last line is "teammanage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "PageTexts.h"
#include "teams/organize/QVTeamManagerCell.h"

int main(int argc, char **argv)
{
    return bench::runCardPage<QVTeamManagerCell>(
        argc, argv, "teammanage", bench::teamManagePageText,
        [](const QJsonValue &list) { return QVTeamDetailItem::jsonMapper().listFromJson(list); },
        [](QVTeamManagerCell &cell, const auto &) { cell.resize(375, int(QVTeamManagerCell::kRowHeight)); });
}
