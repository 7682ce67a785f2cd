// One page of 20 teams as the teams tab shows it: the reply text parsed, mapped into team
// records, each record configured on a team card and the card laid out, beside a floor:
// the same text parsed into a JSON document only. The last line is
// "teampage/parse ratio X.XX (page Y.YY ms)".
#include "CardPageBench.h"
#include "teams/join/QVTeamDetailItem.h"
#include "teams/join/QVTeamMakeListCell.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray pageText()
{
    QJsonArray list;
    const qint64 start = 1772622000;
    for (int i = 0; i < 20; ++i) {
        QJsonArray members;
        for (int m = 0; m < 1 + i % 9; ++m)
            members.append(QJsonObject{{"uid", QString::number(9000 + m)},
                                       {"nickname", QStringLiteral("球友%1").arg(m)},
                                       {"head_url", "http://127.0.0.1:1/images/avatar.svg"},
                                       {"phone", ""},
                                       {"level_id", "1"},
                                       {"level_name", "初级"},
                                       {"gender", 1 + m % 2},
                                       {"is_leader", m == 0 ? 1 : 0},
                                       {"is_contact", 0},
                                       {"number_boy", 1},
                                       {"number_girl", m % 2}});
        list.append(
            QJsonObject{{"team_id", QString::number(5601 + i)},
                        {"create_uid", "9000"},
                        {"officer", 2},
                        {"gym_id", "105"},
                        {"gym_name", "明光路羽毛球馆"},
                        {"gym_gallery", QJsonArray{"http://127.0.0.1:1/images/gym_101.svg"}},
                        {"gym_notice", "请穿运动鞋入场"},
                        {"ball_id", "1"},
                        {"ball_name", "羽毛球"},
                        {"place_id", i % 2 ? "0" : "3"},
                        {"place_name", i % 2 ? "" : "3号场"},
                        {"pt_code", ""},
                        {"s_time", QString::number(start + i * 3600)},
                        {"e_time", QString::number(start + i * 3600 + 7200)},
                        {"team_name", QStringLiteral("明光路羽毛球%1").arg(i + 1)},
                        {"address", "合肥市政务区天鹅湖路18号"},
                        {"longitude", "117.228"},
                        {"latitude", "31.818"},
                        {"level_id", i % 2 ? "" : "1"},
                        {"level_name", i % 2 ? "" : "初级"},
                        {"sex", i % 3},
                        {"price_boy", QString::number(20 + i % 5 * 5)},
                        {"price_girl", QString::number(15 + i % 5 * 5)},
                        {"max_number", 8},
                        {"number", 1 + i % 7},
                        {"deadline", start + i * 3600 - 7200},
                        {"is_refund", 1},
                        {"refund_cfg", "24_100,6_50"},
                        {"refund_cfg_text", "开场前24小时全额退款"},
                        {"supplies", 1 + i % 2},
                        {"describe", "欢迎新手，一起打球"},
                        {"status", 1},
                        {"can_join", 1},
                        {"member_tags", QJsonArray{QJsonObject{{"name", "准时"}, {"color", "#07C160"}}}},
                        {"members", members}});
    }
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char **argv)
{
    return bench::runCardPage<QVTeamMakeListCell>(
        argc, argv, "teampage", pageText,
        [](const QJsonValue &list) { return QVTeamDetailItem::jsonMapper().listFromJson(list); },
        [](QVTeamMakeListCell &cell, const auto &) { cell.resize(375, int(cell.fittingHeight(375))); });
}
