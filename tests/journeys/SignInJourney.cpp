// Signing in and out as a user does: the one-tap page and the SMS screen, from 我的 and
// from 订单; signing out in 设置; a forced exit and 重新登录.
#include "journeys/Journey.h"

#include "account/QVLoginAccountController.h"
#include "core/account/QVAccountManager.h"
#include "home/QVHomePageController.h"
#include "mine/QVMineController.h"
#include "mine/QVSettingController.h"
#include "orders/QVAllOrderContainerController.h"

#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// The same constant is typed into the form and used to look the code up, so smsLogin reads the
// code sent to the number it entered.
const QString kPhone = QStringLiteral("13800138000");

// Gives 0 when no account is current, so it only names a user while signed in. The forced exit
// step therefore reads it before the exit ends the login.
qint64 signedInUid()
{
    const QVAccountPtr a = QVAccountManager::currentAccount();
    return a ? a->uid : 0;
}

// Signed in as far as the server knows: the session answers with the user's record.
void serverKnowsTheSession(Journey &j)
{
    // An empty session is thrown out of the step at once, as no reply could tell anything about
    // it. A session the server refuses is recorded by the EXPECT below and the code runs on.
    const QString session = j.sessionId();
    if (session.isEmpty())
        throw JourneyStepFailed("the app holds no session");
    const QJsonObject reply = j.serverReply(QStringLiteral("vm.Member.User.getUserInfo"));
    // A reply without a numeric code reads as -1 here; a plain toInt() would read it as 0 and take
    // it for success.
    EXPECT_EQ(reply.value("code").toInt(-1), 0) << "the server does not know the app's session";
}

// The one-tap page is the carrier's sheet: it takes no tap while it slides up.
void oneTap(Journey &j)
{
    j.waitForVisible("carrierLoginButton");
    // The button counts as visible while its sheet is still moving, so the wait above is not
    // enough before a tap.
    j.wait(400);
    j.tap("carrierLoginButton");
    // This is the app's own view of the login; callers follow it with serverKnowsTheSession for
    // the server's side.
    j.waitUntil([] { return QVAccountManager::isLogin(); }, "signed in");
}

// On the SMS screen: the number, a code, first a wrong one.
void smsLogin(Journey &j)
{
    j.waitForScreen<QVLoginAccountController>();
    j.tap("phoneField");
    j.type(kPhone);
    j.tap("countBtn");
    j.waitUntil([&] { return !j.smsCode(kPhone).isEmpty(); }, "the SMS code on the server's console");
    const QString code = j.smsCode(kPhone);
    j.tap("agreeBtn");
    j.tap("codeView");
    // The wrong code must differ from the real one: 4821 is met with 0000, and 0000 itself with
    // 1111.
    j.type(code == "0000" ? "1111" : "0000");
    j.waitForText("验证码错误");
    // The server sends no new code within a minute: the button keeps counting.
    QWidget *count = j.waitForVisible("countBtn");
    EXPECT_FALSE(count->isEnabled()) << "the code button offers a new code the server will not send";
    j.tap("codeView");
    // One press for each of the four wrong digits; a digit left over would stand before the real
    // code.
    for (int i = 0; i < 4; ++i)
        j.key(Qt::Key_Backspace);
    j.type(code);
    j.waitUntil([] { return QVAccountManager::isLogin(); }, "signed in");
}

} // namespace

// The steps form one chain, each starting on the screen the last one left. The user signs in three
// times, by one tap, by SMS and by one tap again, with a sign-out and a forced exit in between.
TEST(Journeys, SignInAndOut)
{
    Journey j(Journey::Start::Returning);
    j.walk({
        {"home, signed out",
         [](Journey &j) {
             j.closeUpdateOffer();
             j.waitForScreen<QVHomePageController>();
         }},
        {"我的 asks to sign in: the one-tap page",
         [](Journey &j) {
             j.tap("tabBarButton3");
             j.waitForVisible("carrierLoginButton");
         }},
        {"one tap signs in and the page goes",
         [](Journey &j) {
             oneTap(j);
             // The login ends on home and not on the tab that asked for it, which is why the next
             // step taps 我的 again.
             j.waitForScreen<QVHomePageController>();
             serverKnowsTheSession(j);
         }},
        {"我的 shows the user",
         [](Journey &j) {
             j.tap("tabBarButton3");
             j.waitForScreen<QVMineController>();
             j.waitForText("球友");
         }},
        {"设置",
         [](Journey &j) {
             j.tap("mineSettingRow");
             j.waitForScreen<QVSettingController>();
         }},
        {"退出登录: the login comes up over home",
         [](Journey &j) {
             // Taken before the sign-out, because the server is asked about this very session
             // afterwards, when the app no longer counts as signed in.
             const QString old = j.sessionId();
             j.tap("logoutButton");
             j.waitForVisible("carrierLoginButton");
             j.waitUntil([] { return !QVAccountManager::isLogin(); }, "signed out");
             // Here a missing code reads as 0 and fails the check, so only an explicit non-zero
             // code counts as a refusal.
             EXPECT_NE(j.serverReply("vm.Member.User.getUserInfo", {}, old).value("code").toInt(), 0)
                 << "the server still knows the ended session";
         }},
        {"the login closed: home",
         [](Journey &j) {
             j.tap("autoLoginCloseButton");
             j.waitForScreen<QVHomePageController>();
         }},
        {"订单 asks to sign in; another number: the SMS screen",
         [](Journey &j) {
             j.tap("tabBarButton2");
             j.waitForVisible("carrierLoginButton");
             // The other button sits on the same sliding sheet as the one-tap button and needs the
             // same pause as in oneTap.
             j.wait(400);
             j.tap("otherPhoneLoginButton");
             j.waitForScreen<QVLoginAccountController>();
         }},
        {"signed in by SMS",
         [](Journey &j) {
             smsLogin(j);
             j.waitForScreen<QVHomePageController>();
             serverKnowsTheSession(j);
         }},
        {"订单",
         [](Journey &j) {
             j.tap("tabBarButton2");
             j.waitForScreen<QVAllOrderContainerController>();
         }},
        {"signed in elsewhere: the forced exit",
         [](Journey &j) {
             // The IM has to be signed in before the other login is announced, or the message
             // could go out ahead of the connection it is meant for.
             j.waitUntil([&] { return j.server().imLoggedInCount(signedInUid()) == 1; }, "the IM signed in");
             j.server().sendOtherLogin(signedInUid());
             j.waitForText("您的账号已在其他设备登录");
             j.waitUntil([] { return !QVAccountManager::isLogin(); }, "signed out");
         }},
        {"重新登录: the one-tap page",
         [](Journey &j) {
             j.tapText("重新登录");
             j.waitForNoText("您的账号已在其他设备登录");
             j.waitForVisible("carrierLoginButton");
         }},
        {"signed in again",
         [](Journey &j) {
             oneTap(j);
             j.waitForScreen<QVHomePageController>();
             serverKnowsTheSession(j);
         }},
    });
}

} // namespace vesmar::test
