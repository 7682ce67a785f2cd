/*
 * Shared ground for the team management tests: it makes team JSON around the current clock,
 * installs canned server replies, and pushes list or detail pages onto the navigation stack. A
 * test installs the answer first and opens the page second, since opening the page can already
 * send its request. It then waits until the page has taken the reply before checking anything.
 */
#pragma once

#include "booking/PayTestSupport.h"
#include "core/account/QVNotificationNames.h"
#include "model/QVTeamDetailItem.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "teams/organize/QVTeamDetailController.h"
#include "teams/organize/QVTeamManagerController.h"
#include "teams/organize/QVTeamManagerListController.h"
#include "ui/QVPlaceholderView.h"

#include <QJsonArray>

namespace teammanage_test {

constexpr qint64 kFixtureUser = 10001;
inline const QString kMyList = QStringLiteral("vm.member.team.myList");
inline const QString kMyDetail = QStringLiteral("vm.member.team.myDetail");
inline const QString kExitJoin = QStringLiteral("vm.member.team.exitJoin");

inline qint64 now()
{
    return qint64(platform::Clock::now());
}

// A team object as the server sends it; times relative to now.
inline QJsonObject teamJson(int id, int status = 1, int officer = 1, qint64 startIn = 3600,
                            qint64 endIn = 7200)
{
    // The start and end go out as strings, the deadline as a number. With the defaults and a clock
    // at 1000, the team starts at 4600, ends at 8200 and has its deadline at 4600 - 1800 = 2800.
    // Its single member has the uid of kFixtureUser and is flagged as leader.
    return QJsonObject{
        {"team_id", QString::number(id)},
        {"officer", officer},
        {"status", status},
        {"s_time", QString::number(now() + startIn)},
        {"e_time", QString::number(now() + endIn)},
        {"gym_name", "天鹅湖羽毛球馆"},
        {"ball_name", "羽毛球"},
        {"place_name", "3号场"},
        {"team_name", QStringLiteral("测试组队%1").arg(id)},
        {"level_name", "初级"},
        {"sex", 0},
        {"price_boy", "30"},
        {"price_girl", "20"},
        {"number", 1},
        {"max_number", 8},
        {"deadline", now() + startIn - 1800},
        {"members", QJsonArray{QJsonObject{{"uid", "10001"}, {"nickname", "我"}, {"is_leader", 1}}}}};
}

inline std::shared_ptr<QVTeamDetailItem> team(const QJsonObject &json)
{
    return QVTeamDetailItem::jsonMapper().fromJson(json);
}

class TeamManageTest : public booking_test::PayFlowTest {
protected:
    // "vm.member.team.myList" answering n made-up teams.
    void answerTeams(int n, int firstId = 1)
    {
        // Both numbers are captured by value because the handler runs after this call has
        // returned. It ignores the requested page, so a second page repeats the same ids unless
        // the test calls answerTeams again with another firstId.
        server.setHandler(kMyList, [n, firstId](const devserver::Request &) {
            QJsonArray list;
            for (int i = 0; i < n; ++i)
                list.append(teamJson(firstId + i));
            return devserver::Reply::ok(QJsonObject{{"list", list}});
        });
    }
    QVTeamManagerListController *openList(uint type)
    {
        openWindow();
        auto *page = new QVTeamManagerListController;
        // Set before the push, because the first request already carries the type as its officer
        // parameter.
        page->setListType(type);
        nav->pushViewController(page, false);
        vesmar::test::pumpEvents();
        return page;
    }
    // Here n is a running total since the page was made, so the second reply needs 2. Failed
    // replies count as applied; dropped ones do not.
    bool settle(QVTeamManagerListController *page, int n)
    {
        return vesmar::test::pumpUntil([&] { return page->appliedReplies() >= n; });
    }
    static QVPlaceholderView *placeholder(QWidget *host)
    {
        for (auto *p : host->findChildren<QVPlaceholderView *>())
            if (p->isVisibleTo(host))
                return p;
        return nullptr;
    }
    // The detail page for a team the server's myDetail answers with.
    QVTeamDetailController *openDetail(const QJsonObject &teamInfo,
                                       const QJsonObject &gym = {{"gym_name", "天鹅湖羽毛球馆"}})
    {
        server.setHandler(kMyDetail, [teamInfo, gym](const devserver::Request &) {
            return devserver::Reply::ok(QJsonObject{{"team_info", teamInfo}, {"gym_info", gym}});
        });
        return openDetailFor(teamInfo.value("team_id").toString());
    }
    QVTeamDetailController *openDetailFor(const QString &teamId)
    {
        if (!window)
            openWindow();
        auto *page = new QVTeamDetailController;
        page->setTeamId(teamId);
        nav->pushViewController(page, false);
        // Loading ends with an item or with the no-network placeholder, so a failing reply ends
        // the wait too. The page is returned even if neither came, which leaves the check of
        // detailItem to the caller.
        vesmar::test::pumpUntil([&] {
            auto *shown = placeholder(page->view());
            return page->detailItem() != nullptr || (shown && shown->type() == QVPlaceholderTypeNoNetwork);
        });
        vesmar::test::pumpEvents();
        return page;
    }
};

} // namespace teammanage_test
