// One page of 20 court orders as the list shows it: the reply text parsed, mapped into
// order records, each record configured on a card and the card laid out, beside a floor:
// the same text parsed into a JSON document only. The last line is
// "orderpage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "PageTexts.h"
#include "orders/list/QVCourtOrderListCell.h"

int main(int argc, char **argv)
{
    return bench::runCardPage<QVCourtOrderListCell>(
        argc, argv, "orderpage", bench::orderPageText,
        [](const QJsonValue &list) { return QVCourtOrderListItem::jsonMapper().listFromJson(list); },
        [](QVCourtOrderListCell &cell, const auto &item) {
            cell.resize(345, int(QVCourtOrderListCell::heightForOrder(item)));
        });
}
