// One page of 20 court orders as the list shows it: the reply text parsed, mapped into
// order records, each record configured on a card and the card laid out, beside a floor:
// the same text parsed into a JSON document only. The last line is
// "orderpage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "orders/list/QVCourtOrderListCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray pageText()
{
    QJsonArray list;
    const qint64 start = 1772503200;
    for (int i = 0; i < 20; ++i) {
        const int state = 1 + i % 6;
        list.append(QJsonObject{{"order_id", QString::number(210000 + i)},
                                {"order_no", QStringLiteral("VM20260303%1").arg(i)},
                                {"order_title", "天鹅湖羽毛球馆 3号场"},
                                {"team_id", i % 5 == 0 ? "500001" : ""},
                                {"gym_id", "101"},
                                {"gym_name", "天鹅湖羽毛球馆"},
                                {"ball_id", "1"},
                                {"ball_name", "羽毛球"},
                                {"start_time", QString::number(start + i * 3600)},
                                {"end_time", QString::number(start + i * 3600 + 7200)},
                                {"quit_time", ""},
                                {"pt_id", "1010126030305"},
                                {"pt_code", "8831,8832"},
                                {"place_name", "3号场"},
                                {"order_amount", "80.00"},
                                {"pay_amount", "80.00"},
                                {"pay_type", "1"},
                                {"pay_name", "微信支付"},
                                {"pay_state", 2},
                                {"pay_time", ""},
                                {"pay_end_time", QString::number(start)},
                                {"order_state", state},
                                {"order_state_name", "待使用"},
                                {"ctime", 1772400000},
                                {"is_make", i % 4 == 0 ? 2 : 1},
                                {"make_open", 1},
                                {"make_amount", ""},
                                {"make_succeed_amount", ""},
                                {"make_state", i % 7},
                                {"is_team", i % 5 == 0 ? 2 : 1},
                                {"is_evaluate", 1},
                                {"order_type", 1 + i % 2},
                                {"third_pt", false}});
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char **argv)
{
    return bench::runCardPage<QVCourtOrderListCell>(
        argc, argv, "orderpage", pageText,
        [](const QJsonValue &list) { return QVCourtOrderListItem::jsonMapper().listFromJson(list); },
        [](QVCourtOrderListCell &cell, const auto &item) {
            cell.resize(345, int(QVCourtOrderListCell::heightForOrder(item)));
        });
}
