/*
 * Builds fixed server replies as compact UTF-8 JSON text for lists of venues, court orders, teams,
 * managed teams and team orders. Each page builder makes its rows in a loop, derives the varying
 * fields from the row index i and wraps the array in an envelope of code 0, an empty msg and
 * data.list. Remainders of i by different divisors mix the cases from row to row. No clock, random
 * source or shared state is involved, so repeated calls give the same bytes and timings stay
 * comparable. teamOrderMembers is the one helper, used by the team order page at two levels.
 */
#pragma once

// The reply texts of one 20-row page of each long list, shared by the page benchmarks and
// the frame benchmark.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace bench {

// The deepest part of a venue row is its service list: groups, each holding an array of items.
// Only ids, names, coordinates, the area and a few small counts change with the row.
inline QByteArray venuePageText()
{
    QJsonArray list;
    for (int i = 0; i < 20; ++i) {
        QJsonArray services;
        // The groups depend on c alone, so all venues carry the same three, with one item each.
        // The item's config_id is c * 10, which gives "0", "10" and "20".
        for (int c = 0; c < 3; ++c)
            services.append(
                QJsonObject{{"category_id", QString::number(c)},
                            {"name", QStringLiteral("设施%1").arg(c)},
                            {"service", QJsonArray{QJsonObject{{"config_id", QString::number(c * 10)},
                                                               {"name", QStringLiteral("淋浴")}}}}});
        // Coordinates are strings with six fixed decimals and move a little per row: row 2 gives
        // "31.806000" and "117.208000". Ids and prices are strings while parking_free, team_count
        // and place_count are JSON numbers, so a reader of this text has to cope with both kinds.
        list.append(QJsonObject{{"gym_id", QString::number(101 + i)},
                                {"gym_name", QStringLiteral("合肥羽毛球馆%1").arg(i)},
                                {"photo", ""},
                                {"latitude", QString::number(31.80 + i * 0.003, 'f', 6)},
                                {"longitude", QString::number(117.20 + i * 0.004, 'f', 6)},
                                {"area", QStringLiteral("蜀山区 黄山路 %1 号").arg(i)},
                                {"business_time_str", QStringLiteral("周一至周日 09:00-22:00")},
                                {"parking_free", i % 2},
                                {"ball", QJsonArray{QJsonObject{{"ball_id", "1"},
                                                                {"ball_name", QStringLiteral("羽毛球")},
                                                                {"place_price", "40.00"},
                                                                {"place_num", 8}},
                                                    QJsonObject{{"ball_id", "3"},
                                                                {"ball_name", QStringLiteral("乒乓球")},
                                                                {"place_price", "25.50"},
                                                                {"place_num", 4}}}},
                                {"placeServiceList", services},
                                {"team_count", i % 4},
                                {"place_count", 8 + i}});
    }
    // QJsonObject keeps its keys sorted, so the text runs code, data, msg whatever the order
    // written here; the same holds inside the rows. Compact leaves out indentation and line
    // breaks, which would otherwise add bytes to parse.
    return QJsonDocument(QJsonObject{{"code", 0}, {"msg", ""}, {"data", QJsonObject{{"list", list}}}})
        .toJson(QJsonDocument::Compact);
}

// The order page benchmark passes this function itself to runCardPage, so it has to stay callable
// without arguments. A field added or lengthened here changes the amount of work measured there,
// and results from before and after no longer compare.
inline QByteArray orderPageText()
{
    QJsonArray list;
    // Base of the row times. pay_end_time uses it unshifted, so that field is equal in all rows
    // while start_time and end_time move on.
    const qint64 start = 1772503200;
    for (int i = 0; i < 20; ++i) {
        // Cycles through 1 to 6. Twenty rows are three full cycles and two more, so states 1 and 2
        // come four times and 3 to 6 three times.
        const int state = 1 + i % 6;
        // team_id and is_team must change together: both test i % 5 == 0, so rows 0, 5, 10 and 15
        // have a team id and is_team 2, the others an empty id and 1. is_make follows i % 4
        // instead, so row 0 is both and row 4 only the latter. Each row starts 3600 after the one
        // before and lasts 7200, so neighbours overlap.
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

// Rows differ in the length of their member list as well as in their values, so the work per row
// is uneven.
inline QByteArray teamPageText()
{
    QJsonArray list;
    const qint64 start = 1772622000;
    for (int i = 0; i < 20; ++i) {
        QJsonArray members;
        // The member count cycles from 1 to 9: row 0 has one member, row 8 nine, row 9 one again.
        // It is never zero, so there is always a leader, member 0, whose uid "9000" equals the
        // team's create_uid.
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
        // Even rows have a place and a level; odd rows have place_id "0" and empty names, which
        // covers the missing case. Prices climb by 5 over five rows: row 7 has 7 % 5 = 2, so 20 +
        // 10 = "30" and 15 + 10 = "25". s_time and e_time are strings, but deadline is a number,
        // 7200 before the start.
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

// Differs from the team page in its settlement fields, an empty gym_gallery and member entries
// without pictures.
inline QByteArray teamManagePageText()
{
    QJsonArray list;
    const qint64 start = 1772503200;
    for (int i = 0; i < 20; ++i) {
        QJsonArray members;
        // One to six members, by the same 1 + i % 6 as the row's number field below; change both
        // together to keep them equal. The first member is the leader and has the create_uid,
        // "10001".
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
        // Rows are 86400 apart and last 7200, so unlike the other team pages these times do not
        // overlap. The level is empty where i % 3 is 0 (rows 0, 3, 6 and so on), and status runs
        // from 1 to 5, four rows each.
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

// Makes n members with uids from "9001" up. Only the first is leader and has a phone number, and
// its uid matches the create_uid of the team orders. With n of zero or less the loop does not run
// and the array is empty.
inline QJsonArray teamOrderMembers(int n)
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

// Each row holds a whole team object besides its own fields, and both carry five members, so a
// page contains 20 * 2 * 5 = 200 member objects.
inline QByteArray teamOrderPageText()
{
    QJsonArray list;
    const qint64 start = 1772503200;
    // Order in which the rows take their states: row 0 gets 6, row 1 gets 1, row 6 gets 6 again.
    // The index below is i % 6, so the divisor has to match the length of this array.
    const int states[] = {6, 1, 2, 3, 4, 5};
    for (int i = 0; i < 20; ++i) {
        // Formatted once and used in both the order and its team_info, so the two levels agree on
        // the times.
        const QString s = QString::number(start + i * 3600), e = QString::number(start + i * 3600 + 7200);
        // The nested team always has a place name and codes, even in rows where the order's own
        // are empty. Its team_id repeats the formula of the outer one.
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
                               {"members", teamOrderMembers(5)}};
        // place_name is empty where i % 4 is 0 and pt_code where i % 3 is 0, so rows 0 and 12 lack
        // both. max_number is a string here but a number in team_info. apply_time and pay_deadline
        // hang on start, not on i, so they are the same in all rows.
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
                                {"members", teamOrderMembers(5)},
                                {"team_info", team}});
    }
    // The only page with something beside list in data. The red_dot counts are literals, not
    // tallied from the rows, so changing the states above does not change them.
    return QJsonDocument(QJsonObject{{"code", 0},
                                     {"msg", ""},
                                     {"data", QJsonObject{{"list", list},
                                                          {"red_dot", QJsonObject{{"unpaid", 3},
                                                                                  {"not_start", 4},
                                                                                  {"on_going", 3},
                                                                                  {"to_evaluated", 3}}}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace bench
