// One page of 20 team orders as the list shows it: the reply text of
// "vm.member.team.order" parsed, mapped into team order records, each record configured on
// a card and the card laid out, beside a floor: the same text parsed into a JSON document
// only. The last line is "teamorderpage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "teams/organize/QVTeamOrderListCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonArray members(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"uid", QString::number(9001 + i)},
                                {"nickname", QStringLiteral("球友%1").arg(i)},
                                {"head_url", "http://127.0.0.1/images/avatar.svg"},
                                {"phone", i == 0 ? "13800000001" : ""},
                                {"is_leader", i == 0 ? 1 : 0},
                                {"is_contact", 1},
                                {"number_boy", 1},
                                {"number_girl", 0}});
    return list;
}

QByteArray pageText()
{
    QJsonArray list;
    const qint64 start = 1772503200;
    const int states[] = {6, 1, 2, 3, 4, 5};
    for (int i = 0; i < 20; ++i) {
        const QString s = QString::number(start + i * 3600), e = QString::number(start + i * 3600 + 7200);
        const QJsonObject team{{"team_id", QString::number(5701 + i)},
                               {"team_name", "天鹅湖羽毛球畅打"},
                               {"officer", 2},
                               {"gym_id", "101"},
                               {"gym_name", "天鹅湖羽毛球馆"},
                               {"ball_id", "1"},
                               {"ball_name", "羽毛球"},
                               {"place_name", "3号场"},
                               {"pt_code", "83726154,83726155"},
                               {"s_time", s},
                               {"e_time", e},
                               {"level_name", "初级"},
                               {"price_boy", "30"},
                               {"price_girl", "20"},
                               {"max_number", 8},
                               {"number", 5},
                               {"supplies", 2},
                               {"describe", "欢迎新手，一起打球"},
                               {"status", 1},
                               {"members", members(5)}};
        list.append(QJsonObject{{"tm_id", QString::number(700101 + i)},
                                {"team_id", QString::number(5701 + i)},
                                {"team_name", "天鹅湖羽毛球畅打"},
                                {"create_uid", "9001"},
                                {"s_time", s},
                                {"e_time", e},
                                {"gym_id", "101"},
                                {"gym_name", "天鹅湖羽毛球馆"},
                                {"place_id", "3"},
                                {"place_name", i % 4 ? "3号场" : ""},
                                {"ball_id", "1"},
                                {"ball_name", "羽毛球"},
                                {"pt_code", i % 3 ? "83726154,83726155" : ""},
                                {"supplies", 1 + i % 2},
                                {"max_number", "8"},
                                {"state", states[i % 6]},
                                {"state_name", "未开始"},
                                {"apply_time", QString::number(start - 86400)},
                                {"pay_deadline", QString::number(start - 86400 + 900)},
                                {"pay_remaining_time", 0},
                                {"amount", "50.00"},
                                {"discount_amount", "0.00"},
                                {"card_pay_amount", "0.00"},
                                {"pay_amount", "50.00"},
                                {"number_boy", 1},
                                {"number_girl", 1},
                                {"members", members(5)},
                                {"team_info", team}});
    }
    return QJsonDocument(QJsonObject{{"code", 0},
                                     {"msg", ""},
                                     {"data", QJsonObject{{"list", list},
                                                          {"red_dot", QJsonObject{{"unpaid", 3},
                                                                                  {"not_start", 4},
                                                                                  {"on_going", 3},
                                                                                  {"to_evaluated", 3}}}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char **argv)
{
    return bench::runCardPage<QVTeamOrderListCell>(
        argc, argv, "teamorderpage", pageText,
        [](const QJsonValue &list) { return QVTeamOrderListItem::jsonMapper().listFromJson(list); },
        [](QVTeamOrderListCell &cell, const auto &item) {
            cell.resize(345, int(QVTeamOrderListCell::heightForOrder(item)));
        });
}
