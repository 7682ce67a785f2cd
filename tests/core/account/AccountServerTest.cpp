/*
 * Sends account requests to the in-process server through a RequestScope and checks the replies.
 * call() turns an asynchronous reply into a returned Answer by pumping the event loop; sendCode()
 * and login() wrap the two steps of a phone login. The code is not in the reply to sendCode(), so
 * tests take it from the captured console with printedCode() and pass it to login(). Time limits
 * are crossed by moving the test clock forward, not by waiting.
 */
#include "core/link/QVIMClientManager.h"
#include "core/link/QVUdpNetwork.h"
#include "platform/Clock.h"
#include "tests/core/account/AccountTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace vesmar::test;

namespace {

// One reply, copied out of the callback. A status of 0 means success, and it is also the default,
// so done is what tells a reply that came from one that did not.
struct Answer {
    bool done = false;
    uint status = 0;
    int code = 0;
    QString msg;
    QJsonValue data;
};

class AccountServerTest : public AccountTest {
protected:
    Answer call(const QString &method, const Params &p)
    {
        // Shared with the callback, so that a reply arriving after the pump has given up still
        // writes to live memory and not to a finished stack frame.
        auto a = std::make_shared<Answer>();
        scope.send(method, p, [a](uint status, int code, const QString &msg, const QJsonValue &data) {
            *a = Answer{true, status, code, msg, data};
        });
        // EXPECT, because ASSERT_TRUE returns without a value and would not compile in a function
        // that returns Answer.
        EXPECT_TRUE(pumpUntil([a] { return a->done; }));
        return *a;
    }
    Answer sendCode(const QString &phone)
    {
        return call("vm.Member.AppLogin.getVerificationCode", {{"phone", phone}, {"type", "0"}});
    }
    Answer login(const QString &phone, const QString &code)
    {
        return call("vm.Member.AppLogin.mobileLogin", {{"phone", phone}, {"verification_code", code}});
    }
    // Gives a well-formed code that is sure to differ: "0000" yields "1111", and "4821" yields
    // "0000".
    QString wrong(const QString &code) { return code == "0000" ? "1111" : "0000"; }
    RequestScope scope;
};

TEST_F(AccountServerTest, CodeGoesToTheConsoleMaskedAndNeverIntoTheReply)
{
    const Answer sent = sendCode("13800138000");
    ASSERT_EQ(sent.status, 0u) << qPrintable(sent.msg);
    const QString code = printedCode("13800138000");
    ASSERT_EQ(code.size(), 4);
    // QJsonDocument takes an object or an array, while data can be any JSON value, so it is
    // wrapped under a key before the search.
    EXPECT_FALSE(QJsonDocument(QJsonObject{{"d", sent.data}}).toJson().contains(code.toUtf8()));
    EXPECT_FALSE(ConsoleCapture::joined().contains("13800138000"));

    const Answer in = login("13800138000", code);
    ASSERT_EQ(in.status, 0u) << qPrintable(in.msg);
    const QJsonObject user = in.data.toObject();
    EXPECT_EQ(user.value("guid").toInt(), 10001); // the fixture user's phone
    EXPECT_EQ(server.uidForSession(user.value("session_id").toString()), 10001);
    EXPECT_EQ(user.value("phone").toString(), "13800138000");
    // Good once.
    EXPECT_NE(login("13800138000", code).status, 0u);
}

TEST_F(AccountServerTest, CodeIsForItsOwnPhoneOnly)
{
    ASSERT_EQ(sendCode("13800138000").status, 0u);
    ASSERT_EQ(sendCode("13900139000").status, 0u);
    const QString mine = printedCode("13800138000");
    // The two codes can happen to be equal. The first phone's code would then be right for the
    // second as well, so a different one is sent in that case.
    const Answer other = login("13900139000", mine == printedCode("13900139000") ? wrong(mine) : mine);
    EXPECT_EQ(other.status, 3u);
    EXPECT_EQ(other.code, 400);
    // The failed try leaves the second phone's own code usable, and it leads to user 10002, not to
    // the first phone's 10001.
    const Answer newUser = login("13900139000", printedCode("13900139000"));
    ASSERT_EQ(newUser.status, 0u);
    EXPECT_EQ(newUser.data.toObject().value("guid").toInt(), 10002);
}

TEST_F(AccountServerTest, FiveWrongTriesOrFiveMinutesEndTheCode)
{
    ASSERT_EQ(sendCode("13800138000").status, 0u);
    const QString code = printedCode("13800138000");
    // Tries one to four get the plain "wrong code" message. The fifth is told there were too many,
    // and from then on even the right code is refused as expired.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login("13800138000", wrong(code)).msg, "验证码错误");
    EXPECT_EQ(login("13800138000", wrong(code)).msg, "验证码错误次数过多，请重新获取");
    EXPECT_EQ(login("13800138000", code).msg, "验证码已失效，请重新获取");

    // Gets past the one-minute resend limit, which could otherwise refuse the second code.
    platform::Clock::advance(61);
    ASSERT_EQ(sendCode("13800138000").status, 0u);
    const QString second = printedCode("13800138000");
    // 301 seconds, one more than the code's life. This code has had no wrong tries, so age alone
    // ends it.
    platform::Clock::advance(5 * 60 + 1);
    EXPECT_EQ(login("13800138000", second).msg, "验证码已失效，请重新获取");
}

TEST_F(AccountServerTest, ResendWithinAMinuteIsRefusedAsTooFrequent)
{
    ASSERT_EQ(sendCode("13800138000").status, 0u);
    EXPECT_TRUE(sendCode("13800138000").msg.contains("频繁"));
    // Exactly 60 seconds is enough; the limit covers shorter gaps.
    platform::Clock::advance(60);
    EXPECT_EQ(sendCode("13800138000").status, 0u);
}

TEST_F(AccountServerTest, BadParametersAreRefusedInChinese)
{
    struct Case {
        const char *method;
        Params params;
    };
    // Each row spoils its request in one way: a ten-digit phone, a type of 9, letters for a phone,
    // no code, no token, and page 0.
    const QList<Case> cases{
        {"vm.Member.AppLogin.getVerificationCode", {{"phone", "1380013800"}, {"type", "0"}}},
        {"vm.Member.AppLogin.getVerificationCode", {{"phone", "13800138000"}, {"type", "9"}}},
        {"vm.Member.AppLogin.mobileLogin", {{"phone", "abc"}, {"verification_code", "1234"}}},
        {"vm.Member.AppLogin.mobileLogin", {{"phone", "13800138000"}}},
        {"vm.Member.AppLogin.jiguangLogin", {}},
        {"vmadmin.Setting.getUserLevel", {{"page", "0"}, {"limit", "50"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const Answer a = call(c.method, c.params);
        EXPECT_EQ(a.code, 400);
        EXPECT_FALSE(a.msg.isEmpty());
    }
}

TEST_F(AccountServerTest, OneTapTokenIsRedeemedOnceAndForgeriesAreRefused)
{
    const QString token = CarrierLoginService::makeLoginToken("13700137000");
    const Answer first = call("vm.Member.AppLogin.jiguangLogin", {{"loginToken", token}});
    ASSERT_EQ(first.status, 0u) << qPrintable(first.msg);
    EXPECT_EQ(first.data.toObject().value("phone").toString(), "13700137000");
    // Redeeming uses the token up, so the same string fails the second time.
    EXPECT_NE(call("vm.Member.AppLogin.jiguangLogin", {{"loginToken", token}}).status, 0u);

    QString forged = CarrierLoginService::makeLoginToken("13700137000");
    // Swaps just the last character, 'A' for 'B' and anything else for 'A', so the token changes
    // while its length stays the same.
    forged[forged.size() - 1] = forged.endsWith('A') ? 'B' : 'A';
    EXPECT_NE(call("vm.Member.AppLogin.jiguangLogin", {{"loginToken", forged}}).status, 0u);
}

TEST_F(AccountServerTest, UserInfoIsTheSessionsUserAndLogoutEndsTheSession)
{
    // A uid in the parameters does not stand in for a session.
    EXPECT_EQ(call("vm.Member.User.getUserInfo", {{"uid", "10001"}}).code, 401);
    ASSERT_EQ(sendCode("13800138000").status, 0u);
    const Answer in = login("13800138000", printedCode("13800138000"));
    const QString session = in.data.toObject().value("session_id").toString();
    QVIMClientManager::shared().loginWithUid(10001, session);
    // The IM login finishes asynchronously; the user info request below relies on it, so wait
    // until the server counts the user as logged in.
    ASSERT_TRUE(pumpUntil([&] { return server.imLoggedInCount(10001) == 1; }));
    // Asks for uid 1 and gets 10001: the session decides whose data comes back, not the parameter.
    const Answer info = call("vm.Member.User.getUserInfo", {{"uid", "1"}, {"is_all", "1"}});
    EXPECT_EQ(info.data.toObject().value("guid").toInt(), 10001);

    QVIMClientManager::shared().logout();
    // A result of 0 means the session belongs to nobody. Asking again before that point could
    // still find it alive.
    ASSERT_TRUE(pumpUntil([&] { return server.uidForSession(session) == 0; }));
    EXPECT_EQ(call("vm.Member.User.getUserInfo", {{"uid", "10001"}}).code, 401);
}

} // namespace
