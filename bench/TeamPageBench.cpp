// One page of 20 teams as the teams tab shows it: the reply text parsed, mapped into team
// records, each record configured on a team card and the card laid out, beside a floor:
// the same text parsed into a JSON document only. The last line is
// "teampage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "PageTexts.h"
#include "model/QVTeamDetailItem.h"
#include "teams/join/QVTeamMakeListCell.h"

int main(int argc, char **argv)
{
    return bench::runCardPage<QVTeamMakeListCell>(
        argc, argv, "teampage", bench::teamPageText,
        [](const QJsonValue &list) { return QVTeamDetailItem::jsonMapper().listFromJson(list); },
        [](QVTeamMakeListCell &cell, const auto &) { cell.resize(375, int(cell.fittingHeight(375))); });
}
