#pragma once

#include "core/account/QVAccount.h"
#include "core/link/RequestScope.h"
#include "model/QVBaseBallItem.h"

#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QVCommonDateItem;

// The session: the current account every screen reads, its restore at start, its set-up
// from a login reply, the profile refresh and its end; also the sports and days the home
// page and the teams tab share. Main thread only.
class QVAccountManager : public QObject {
    Q_OBJECT
public:
    static QVAccountManager &sharedAccountManager();

    using BallList = std::vector<std::shared_ptr<QVBaseBallItem>>;
    using DateList = std::vector<std::shared_ptr<QVCommonDateItem>>;

    static QVAccountPtr currentAccount();
    static bool isLogin(); // a current account with uid 1 or more
    // Makes the stored row with isLogin 1 (and uid 1 or more) current; false when none.
    static bool configLoginAccount();
    // A login reply's data: the account is made current and stored only when it maps to
    // a uid of 1 or more with a session id; false (nothing stored) otherwise.
    static bool setupAccountInfo(const QJsonValue &data);
    // Refreshes eleven profile and counter fields; the completion runs in every case.
    static void reqCurrentUserInfoComplicationBlock(std::function<void()> completion = {});
    // Ends the session: the row stays with isLogin 0, the parser stops, the per-user
    // database closes, the link's uid, cookie and user agent go back to signed out.
    static void exitAccount();
    static void setupHomePageData(const QJsonObject &data);
    static void setupAllDateList(const DateList &list);
    static BallList allBallList(); // copies, so each screen selects on its own
    static DateList allDateList();
    static void reqForLevelInfo();

    void clearAccountInfo();
    QVAccountPtr account() const { return m_account; }
    void setAccount(QVAccountPtr account) { m_account = std::move(account); }
    void setAllBallList(BallList list) { m_allBallList = std::move(list); }
    void setAllDateList(DateList list) { m_allDateList = std::move(list); }

    // The crash reporter hears the user id (set by the app shell).
    static void setUserIdentifierSink(std::function<void(const QString &)> sink);

private:
    QVAccountManager();
    QVAccountPtr m_account;
    BallList m_allBallList;
    DateList m_allDateList;
    RequestScope m_requests;
};
