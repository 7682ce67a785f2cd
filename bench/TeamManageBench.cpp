// One page of 20 teams as the organiser's list shows it: the "vm.member.team.myList" reply
// text parsed, mapped into team records, each record configured on a management card and
// the card laid out, beside a floor: the same text parsed into a JSON document only. The
// last line is "teammanage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "teams/organize/QVTeamManagerCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray pageText()
{
    QJsonArray list;
    const qint64 start = 1772503200;
    for (int i = 0; i < 20; ++i) {
        QJsonArray members;
        for (int m = 0; m < 1 + i % 6; ++m)
            members.append(QJsonObject{{"uid", QString::number(10001 + m)},
                                       {"nickname", QStringLiteral("球友%1").arg(m)},
                                       {"head_url", ""},
                                       {"phone", ""},
                                       {"level_id", "1"},
                                       {"level_name", "初级"},
                                       {"gender", 1},
                                       {"is_leader", m == 0 ? 1 : 0},
                                       {"is_contact", 1},
                                       {"number_boy", 1},
                                       {"number_girl", 0}});
        list.append(QJsonObject{{"team_id", QString::number(5401 + i)},
                                {"create_uid", "10001"},
                                {"officer", 1 + i % 2},
                                {"gym_id", "101"},
                                {"gym_name", "天鹅湖羽毛球馆"},
                                {"gym_gallery", QJsonArray{}},
                                {"ball_id", "1"},
                                {"ball_name", "羽毛球"},
                                {"place_id", "3"},
                                {"place_name", "3号场"},
                                {"team_name", QStringLiteral("周末羽毛球畅打%1").arg(i)},
                                {"s_time", QString::number(start + i * 86400)},
                                {"e_time", QString::number(start + i * 86400 + 7200)},
                                {"deadline", start + i * 86400 - 7200},
                                {"level_id", i % 3 ? "1" : ""},
                                {"level_name", i % 3 ? "初级" : ""},
                                {"sex", i % 3},
                                {"price_boy", "30"},
                                {"price_girl", "25"},
                                {"max_number", 8},
                                {"number", 1 + i % 6},
                                {"is_refund", i % 2},
                                {"refund_cfg", "24_0,6_50"},
                                {"refund_cfg_text", "活动前24小时(含)以上退出全额退款"},
                                {"supplies", 1 + i % 2},
                                {"describe", "欢迎球友报名"},
                                {"status", 1 + i % 5},
                                {"settlement_state", 1},
                                {"settlement_amount", "30.00"},
                                {"settlement_remark", "活动结束后3个工作日内结算"},
                                {"members", members}});
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char **argv)
{
    return bench::runCardPage<QVTeamManagerCell>(
        argc, argv, "teammanage", pageText,
        [](const QJsonValue &list) { return QVTeamDetailItem::jsonMapper().listFromJson(list); },
        [](QVTeamManagerCell &cell, const auto &) { cell.resize(375, int(QVTeamManagerCell::kRowHeight)); });
}
