/*
 * Follows the signed-in user through the places that hold it: the account manager's current
 * account, the stored row, and the uid and cookie of the link. setupAccountInfo() turns a login
 * reply into the current account and a row; signIn() does this with a session made by the server
 * and then logs in the IM manager. The refresh tests let replies come late or for another uid and
 * check which copy changes. Such requests end asynchronously, so the callback has to be pumped for
 * before results are read.
 */
#include "core/account/QVAccountDBHelper.h"
#include "core/account/QVAccountManager.h"
#include "core/link/QVIMClientManager.h"
#include "core/link/QVMessageParserManager.h"
#include "core/util/QVCurrentUser.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "tests/core/account/AccountTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace vesmar::test;

namespace {

class SessionTest : public AccountTest {
protected:
    // conduct_num ends up in playingNum; its 3 is the value that has to survive a refresh.
    QJsonObject loginData(qint32 uid, const QString &session)
    {
        return QJsonObject{{"guid", uid},
                           {"session_id", session},
                           {"nickname", "球友"},
                           {"phone", "13800138000"},
                           {"user_level_name", "初级"},
                           {"conduct_num", 3}};
    }
    // Signs uid in through the real server and the IM manager, as the tab frame would.
    void signIn(qint32 uid)
    {
        // The server has to know the session before the IM manager presents it. A failed ASSERT in
        // this helper leaves only the helper, and the calling test goes on.
        const QString session = server.createSession(uid);
        ASSERT_TRUE(QVAccountManager::setupAccountInfo(loginData(uid, session)));
        QVIMClientManager::shared().loginWithUid(uid, session);
    }
};

TEST_F(SessionTest, RestoreTakesOnlyAStoredSignedInRowOfARealUser)
{
    EXPECT_FALSE(QVAccountManager::configLoginAccount());
    // A row with the login flag but uid 0 shows that the flag alone does not restore anyone.
    QVAccount ghost;
    ghost.uid = 0;
    ghost.isLogin = 1;
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(ghost));
    EXPECT_FALSE(QVAccountManager::configLoginAccount());
    EXPECT_EQ(QVAccountManager::currentAccount(), nullptr);

    // The test does not take the uid 0 row away, so restoring has to arrive at 42 even though a
    // flagged row with a lower uid was stored before it.
    QVAccount user;
    user.uid = 42;
    user.sessionId = "s";
    user.isLogin = 1;
    ASSERT_TRUE(QVAccountDBHelper::insertOrReplaceAccount(user));
    ASSERT_TRUE(QVAccountManager::configLoginAccount());
    EXPECT_EQ(QVAccountManager::currentAccount()->uid, 42);
    EXPECT_EQ(QVCurrentUser::uid(), 42);
}

TEST_F(SessionTest, LoginReplyThatMapsToNobodyStoresNothing)
{
    struct Case {
        const char *name;
        QJsonValue data;
    };
    // A usable reply needs both a uid above 0 and a session that is not empty; each row lacks one
    // of them or is no object at all.
    const QList<Case> cases{{"not an object", QJsonValue("text")},
                            {"uid 0", QJsonObject{{"guid", 0}, {"session_id", "s"}}},
                            {"no uid", QJsonObject{{"session_id", "s"}}},
                            {"negative uid", QJsonObject{{"guid", -5}, {"session_id", "s"}}},
                            {"empty session", QJsonObject{{"guid", 9}, {"session_id", ""}}},
                            {"no session", QJsonObject{{"guid", 9}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QVAccountManager::setupAccountInfo(c.data));
        EXPECT_EQ(QVAccountManager::currentAccount(), nullptr);
        // This select ignores the login flag, so it would also find a row that was stored as
        // signed out.
        EXPECT_EQ(QVAccountDBHelper::selectLastLoginAccount(), nullptr);
    }
    // The reply (session id included) never reaches the console.
    EXPECT_FALSE(ConsoleCapture::joined().contains("\"s\""));
}

TEST_F(SessionTest, SecondUserAfterLogoutLeavesTwoRowsAndTheLinkSignedOutBetween)
{
    ASSERT_TRUE(QVAccountManager::setupAccountInfo(loginData(1, "a")));
    // Set by hand so that the checks after exitAccount() show values being cleared, not values
    // that were never there.
    QVUdpConfig::setupUid(1);
    QVUdpConfig::setupCookie("session_id=a");
    // Gives the two logins different times. Without it the last-login select could not tell the
    // rows apart by time.
    platform::Clock::advance(60);
    QVAccountManager::exitAccount();
    EXPECT_EQ(ConfigApi::uid(), 0u);
    EXPECT_TRUE(ConfigApi::cookie().isEmpty());
    // "a" was the first user's session, which must not live on in the user agent either.
    EXPECT_FALSE(ConfigApi::userAgent().contains("/a/"));
    EXPECT_EQ(QVMessageParserManager::shared().parserState(), "0");
    EXPECT_EQ(QVCurrentUser::uid(), 0);

    ASSERT_TRUE(QVAccountManager::setupAccountInfo(loginData(2, "b")));
    // The login select takes the lowest flagged uid, so getting 2 also proves that logout took the
    // flag off row 1.
    const QVAccountPtr second = QVAccountDBHelper::selectLoginAccount();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->uid, 2);
    const QVAccountPtr last = QVAccountDBHelper::selectLastLoginAccount();
    EXPECT_EQ(last->uid, 2);
    EXPECT_EQ(last->loginTime, qint64(vesmar::test::kTestClockStart) + 60);
}

TEST_F(SessionTest, RefreshCopiesProfileFieldsButNotTheLoginOnes)
{
    signIn(10001);
    // nickname and win_num must come through, while conduct_num is sent as 77 to show that it is
    // not taken over: playingNum stays at the 3 from login.
    server.setUser(10001, QJsonObject{{"nickname", "新昵称"}, {"conduct_num", 77}, {"win_num", 5}});
    bool done = false;
    QVAccountManager::reqCurrentUserInfoComplicationBlock([&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(server.lastRequest("vm.Member.User.getUserInfo")->param("uid"), "10001");
    const QVAccountPtr now = QVAccountManager::currentAccount();
    EXPECT_EQ(now->nickName, "新昵称");
    EXPECT_EQ(now->winNum, 5);
    EXPECT_EQ(now->playingNum, 3);
    // The row is checked as well as the current account, since a refresh has to update both.
    const QVAccountPtr row = QVAccountDBHelper::selectLoginAccount();
    EXPECT_EQ(row->nickName, "新昵称");
    EXPECT_EQ(row->playingNum, 3);
}

TEST_F(SessionTest, RefreshSignedOutSendsNothingAndStillCompletes)
{
    bool done = false;
    QVAccountManager::reqCurrentUserInfoComplicationBlock([&] { done = true; });
    // No pumping here: with nobody signed in, the callback has already run when the call returns.
    EXPECT_TRUE(done);
    EXPECT_EQ(server.requestCount("vm.Member.User.getUserInfo"), 0);
}

TEST_F(SessionTest, LateUserInfoAfterASwitchOfUserIsDropped)
{
    signIn(10001);
    // Has to be set before the request goes out; it holds the reply back long enough for the
    // switch of user below.
    server.setDelay("vm.Member.User.getUserInfo", 0.2);
    server.setUser(10001, QJsonObject{{"nickname", "旧用户"}});
    bool done = false;
    QVAccountManager::reqCurrentUserInfoComplicationBlock([&] { done = true; });
    // Another user becomes current while the reply is on its way.
    auto other = std::make_shared<QVAccount>();
    other->uid = 20002;
    other->nickName = "另一个";
    // Changes the current account in memory but not the table. The stored row still belongs to
    // 10001, so the last check would notice the late reply being written there.
    QVAccountManager::sharedAccountManager().setAccount(other);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(QVAccountManager::currentAccount()->nickName, "另一个");
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount()->nickName, "球友");
}

TEST_F(SessionTest, ReplyForAnotherUidChangesNothing)
{
    signIn(10001);
    // No switch of user this time. The reply itself names uid 555 while 10001 is signed in, and
    // that mismatch alone must stop it.
    server.setHandler("vm.Member.User.getUserInfo", [](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{{"guid", 555}, {"nickname", "别人"}});
    });
    bool done = false;
    QVAccountManager::reqCurrentUserInfoComplicationBlock([&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(QVAccountManager::currentAccount()->nickName, "球友");
}

TEST_F(SessionTest, EachScreenSelectsSportsOnItsOwnCopies)
{
    QVAccountManager::setupHomePageData(QJsonObject{
        {"ball", QJsonArray{QJsonObject{{"ball_id", "1"}, {"ball_name", "篮球"}, {"place_num", 3}},
                            QJsonObject{{"ball_id", "2"}, {"ball_name", "足球"}}}}});
    // The lists hold pointers, so each call has to build new objects. Shared ones would carry a
    // selection made on one screen over to the other.
    auto first = QVAccountManager::allBallList();
    auto second = QVAccountManager::allBallList();
    ASSERT_EQ(first.size(), 2u);
    first[0]->setSelected(true);
    EXPECT_FALSE(second[0]->selected());
    // A third list, fetched after the selection, shows that the source behind the copies was not
    // touched either.
    EXPECT_FALSE(QVAccountManager::allBallList()[0]->selected());
    EXPECT_EQ(second[0]->placeNumber(), 3);
    EXPECT_EQ(second[1]->ballName(), "足球");
    EXPECT_TRUE(
        platform::UserDefaults::standard().objectForKey("QVUserDefaultsOfHomePageDataInfo").isValid());
}

TEST_F(SessionTest, LevelListIsStoredOnlyWhenItHasLevels)
{
    QVAccountManager::reqForLevelInfo();
    // reqForLevelInfo() is given no callback, so the test waits in two steps: first for the
    // request to reach the server, then for the list to show up in the user defaults.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount("vmadmin.Setting.getUserLevel") == 1; }));
    ASSERT_TRUE(pumpUntil([] {
        return platform::UserDefaults::standard()
            .objectForKey("QVUserDefaultsOfMemeberLevelListInfo")
            .isValid();
    }));
    const QVariantMap stored =
        platform::UserDefaults::standard().objectForKey("QVUserDefaultsOfMemeberLevelListInfo").toMap();
    EXPECT_EQ(stored.value("list").toList().size(), 5);
}

} // namespace
