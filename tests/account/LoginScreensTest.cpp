/*
 * Drives the login screens from tap to signed-in account against a test server. SmsLoginTest
 * presents the phone number and code screen directly, while OneTapLoginTest enters through the
 * login gate and follows the carrier page and its fallbacks to SMS. Time-outs and countdowns move
 * with platform::Clock::advance() instead of real waiting, and pumpUntil() waits for the results
 * of requests and transitions. Most checks read state that both sides share: the current account,
 * the request counts of the server, loginPosts, and what root still presents.
 */
#include "account/QVAutoLoginController.h"
#include "account/QVLoginAccountController.h"
#include "core/account/QVAccountDBHelper.h"
#include "platform/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountDownButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/core/account/AccountTestSupport.h"
#include "ui/ProgressHUD.h"
#include "ui/shell/QVControllerPushHelper.h"
#include "ui/shell/QVNavigationController.h"
#include "ui/shell/QVWebViewController.h"

#include <QJsonObject>

using namespace vesmar::test;

namespace {

// Joins label and details without a separator, so a comparison covers both texts. A null host or a
// host without a HUD gives an empty string.
QString hudText(QWidget *host)
{
    ProgressHUD *hud = host ? ProgressHUD::HUDForView(host) : nullptr;
    return hud ? hud->labelText() + hud->detailsLabelText() : QString();
}

class SmsLoginTest : public AccountTest {
protected:
    void SetUp() override
    {
        // Runs first, because the root controller used below comes from the base fixture.
        AccountTest::SetUp();
        sms = new QVLoginAccountController;
        // Counts how often the flow reports its end; the tests wait on this number.
        sms->setLoginSuccessHandler([this] { ++handlerRuns; });
        nav = new QVNavigationController(sms);
        root->presentViewController(nav, false);
        // Visible is not enough: the tests start when the presentation has finished.
        ASSERT_TRUE(pumpUntil([&] {
            return sms->isVisible() && sms->appearance() == platform::ViewController::Appearance::Appeared;
        }));
    }
    void typePhone(const QString &digits) { typeText(sms->phoneField(), digits); }
    // Returns when the countdown runs, which shows that the request for a code went through. The
    // phone number must be complete before, or the button is disabled.
    void requestCode()
    {
        ASSERT_TRUE(tap(sms->countBtn()));
        ASSERT_TRUE(pumpUntil([&] { return sms->countBtn()->isCounting(); }));
    }
    // Both pointers turn null when the flow closes and its screens are deleted, so a test can ask
    // whether the login screen is still there.
    QPointer<QVLoginAccountController> sms;
    QPointer<QVNavigationController> nav;
    int handlerRuns = 0;
};

TEST_F(SmsLoginTest, PhoneNumberIsGroupedThreeFourFourWithTheCaretKept)
{
    struct Case {
        QString text;
        int caret;
        QString expected;
        int expectedCaret;
    };
    // The caret keeps its place among the digits, not among the characters. In "138 00a13" the
    // caret at 7 has five digits before it; once the letter is gone, five digits end at position 6
    // in "138 0013". With all eleven digits, two added spaces move the caret from 11 to 13.
    const QList<Case> cases{
        {"1380", 4, "138 0", 5},
        {"13800138000", 11, "138 0013 8000", 13},
        {"138-0013-8000", 13, "138 0013 8000", 13},
        {"138 00a13", 7, "138 0013", 6},
        {"138 0013 800", 0, "138 0013 800", 0},
    };
    platform::TextField *field = sms->phoneField();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        field->setText(c.text);
        field->setCursorPosition(c.caret);
        sms->phoneNumberFormat(field);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->cursorPosition(), c.expectedCaret);
    }
    // A twelfth digit is refused: text and caret of before the edit.
    field->setText("138 0013 80001");
    field->setCursorPosition(14);
    sms->phoneNumberFormat(field);
    // The restored text and caret are those of the last row of the table, so a change to that row
    // changes what is expected here.
    EXPECT_EQ(field->text(), "138 0013 800");
    EXPECT_EQ(field->cursorPosition(), 0);
}

TEST_F(SmsLoginTest, TypingElevenDigitsClosesTheKeyboardAndEnablesTheCodeButton)
{
    EXPECT_FALSE(sms->countBtn()->isEnabled());
    EXPECT_EQ(sms->countBtn()->width(), 85);
    // Ten digits, one short of a full number: grouped already, but the code button stays off.
    typePhone("1380013800");
    EXPECT_EQ(sms->phoneField()->text(), "138 0013 800");
    EXPECT_FALSE(sms->countBtn()->isEnabled());
    typePhone("0");
    EXPECT_EQ(sms->phoneField()->text(), "138 0013 8000");
    EXPECT_FALSE(sms->phoneField()->hasFocus());
    EXPECT_TRUE(sms->countBtn()->isEnabled());
    saveScreenshot(window, "login-sms-number");
    // The button follows the number in both directions: one digit less disables it again.
    QTest::keyClick(sms->phoneField(), Qt::Key_Backspace);
    EXPECT_FALSE(sms->countBtn()->isEnabled());
}

TEST_F(SmsLoginTest, CountdownRunsOnTheClockAndOffersANewCode)
{
    saveScreenshot(window, "login-sms-empty");
    typePhone("13800138000");
    requestCode();
    // The button's width goes with its state: 85 at first, 75 while counting and 105 when it
    // offers a new code.
    EXPECT_EQ(sms->countBtn()->width(), 75);
    EXPECT_EQ(sms->countBtn()->currentTitle(), "剩余60秒");
    EXPECT_FALSE(sms->countBtn()->isEnabled());
    // The focus moves on to the code input by itself.
    EXPECT_TRUE(sms->codeView()->textField()->hasFocus());
    // The toast never shows the code.
    const QString code = printedCode("13800138000");
    EXPECT_FALSE(hudText(sms->view()).contains(code));
    saveScreenshot(window, "login-sms-counting");
    platform::Clock::advance(1);
    EXPECT_EQ(sms->countBtn()->currentTitle(), "剩余59秒");
    // With the second above this makes the full 60, so the count has just run out.
    platform::Clock::advance(59);
    EXPECT_EQ(sms->countBtn()->currentTitle(), "点击重新获取");
    EXPECT_EQ(sms->countBtn()->width(), 105);
    EXPECT_TRUE(sms->countBtn()->isEnabled());
}

TEST_F(SmsLoginTest, ACodeInTheReplyIsNotShown)
{
    // Puts a code into the server's reply, which the screen must not pass on to the user.
    server.setHandler("vm.Member.AppLogin.getVerificationCode", [](const devserver::Request &) {
        return devserver::Reply::ok(QJsonObject{{"code", 4321}});
    });
    typePhone("13800138000");
    requestCode();
    EXPECT_FALSE(hudText(sms->view()).contains("4321"));
}

TEST_F(SmsLoginTest, LoginNeedsTickCodeAndRequestAndFinishesTheFlow)
{
    typePhone("13800138000");
    requestCode();
    const QString code = printedCode("13800138000");
    // A full code matters for the next check: with number and code complete, the missing tick is
    // the one thing that holds the login back.
    ASSERT_EQ(code.size(), 4);
    typeText(sms->codeView()->textField(), code);
    saveScreenshot(window, "login-sms-code");
    // Without the tick nothing is sent.
    EXPECT_FALSE(sms->loginBtn()->isEnabled());
    EXPECT_EQ(server.requestCount("vm.Member.AppLogin.mobileLogin"), 0);
    // Ticked after the code was typed, so here the login goes through the button. With the tick
    // set first, the last digit sends it, as in TickedCompleteCodeLogsInByItself.
    ASSERT_TRUE(tap(sms->agreeBtn()));
    EXPECT_TRUE(sms->loginBtn()->isEnabled());
    ASSERT_TRUE(tap(sms->loginBtn()));
    ASSERT_TRUE(pumpUntil([&] { return handlerRuns == 1; }));
    // One login notice, the flow closed, and the same account both in memory and in the database.
    EXPECT_EQ(loginPosts, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_TRUE(QVAccountManager::isLogin());
    EXPECT_EQ(QVAccountManager::currentAccount()->uid, 10001);
    EXPECT_EQ(QVAccountDBHelper::selectLoginAccount()->uid, 10001);
    // The session id must not end up in the console output.
    EXPECT_FALSE(ConsoleCapture::joined().contains(QVAccountManager::currentAccount()->sessionId));
}

TEST_F(SmsLoginTest, TickedCompleteCodeLogsInByItself)
{
    ASSERT_TRUE(tap(sms->agreeBtn()));
    typePhone("13800138000");
    requestCode();
    typeText(sms->codeView()->textField(), printedCode("13800138000"));
    ASSERT_TRUE(pumpUntil([&] { return handlerRuns == 1; }));
    // Exactly one request: the automatic login must not be sent twice.
    EXPECT_EQ(server.requestCount("vm.Member.AppLogin.mobileLogin"), 1);
}

TEST_F(SmsLoginTest, ReplyThatMapsToNobodyIsAFailedLogin)
{
    // Both replies arrive as successes, but one has no user id and the other no session id, and
    // neither may sign anybody in.
    const QList<QJsonObject> replies{QJsonObject{{"guid", 0}, {"session_id", "x"}},
                                     QJsonObject{{"guid", 10001}, {"session_id", ""}}};
    ASSERT_TRUE(tap(sms->agreeBtn()));
    typePhone("13800138000");
    requestCode();
    for (const QJsonObject &reply : replies) {
        server.setHandler("vm.Member.AppLogin.mobileLogin",
                          [reply](const devserver::Request &) { return devserver::Reply::ok(reply); });
        // A login taken for a success closes the screen: each reading needs it still there.
        ASSERT_TRUE(sms && nav) << "the login screen stays";
        // The tick is still set, so four new digits send the next login by themselves.
        sms->codeView()->clearInput();
        typeText(sms->codeView()->textField(), "1234");
        // Also ends when the screen is gone, so that the check after it reports the failure
        // instead of using a null pointer.
        ASSERT_TRUE(pumpUntil([&] { return !sms || !sms->startLogining(); }));
        ASSERT_TRUE(sms && nav) << "the login screen stays";
        EXPECT_EQ(hudText(nav->view()), "登录失败，请稍后重试");
        EXPECT_EQ(loginPosts, 0);
        EXPECT_EQ(handlerRuns, 0);
        EXPECT_FALSE(QVAccountManager::isLogin());
        // Nothing may have been stored either, or a later start could find an account that never
        // signed in.
        EXPECT_EQ(QVAccountDBHelper::selectLastLoginAccount(), nullptr);
        EXPECT_EQ(root->presentedViewController(), nav.data());
        // The countdown is stopped here, unlike after a refused code, where it goes on.
        EXPECT_FALSE(sms->countBtn()->isCounting());
    }
}

// The server sends no new code within 60 s of the last one: a wrong code keeps the count,
// and the right code typed then still signs in.
TEST_F(SmsLoginTest, RefusedLoginShowsTheServersTextAndKeepsTheCount)
{
    ASSERT_TRUE(tap(sms->agreeBtn()));
    typePhone("13800138000");
    requestCode();
    const QString code = printedCode("13800138000");
    // Five seconds pass before the wrong code, so the count must show 55 afterwards and not start
    // again at 60.
    platform::Clock::advance(5);
    // Always a wrong code: should the real one be "0000", "1111" is sent.
    typeText(sms->codeView()->textField(), code == "0000" ? "1111" : "0000");
    // Both conditions are needed, since the screen is not logging in before the request starts
    // either.
    ASSERT_TRUE(pumpUntil(
        [&] { return server.requestCount("vm.Member.AppLogin.mobileLogin") == 1 && !sms->startLogining(); }));
    EXPECT_EQ(hudText(nav->view()), "验证码错误");
    EXPECT_EQ(sms->codeView()->text().size(), 4);
    EXPECT_TRUE(sms->countBtn()->isCounting());
    EXPECT_EQ(sms->countBtn()->currentTitle(), "剩余55秒");
    EXPECT_FALSE(sms->countBtn()->isEnabled());
    platform::Clock::advance(55);
    EXPECT_EQ(sms->countBtn()->currentTitle(), "点击重新获取");
    EXPECT_TRUE(sms->countBtn()->isEnabled());
    // The refused digits stay in the boxes, so they have to go before the right code can be typed.
    sms->codeView()->clearInput();
    typeText(sms->codeView()->textField(), code);
    ASSERT_TRUE(pumpUntil([&] { return handlerRuns == 1; }));
}

TEST_F(SmsLoginTest, VoiceCodeAllowsLoginWithoutCountdown)
{
    // Tapped without a number first: the screen asks for one.
    ASSERT_TRUE(tap(findByName(sms->view(), "voiceCodeButton")));
    ASSERT_TRUE(pumpUntil([&] { return hudText(sms->view()).contains("请输入正确的手机号"); }));
    EXPECT_TRUE(sms->codeRequested());
    typePhone("13800138000");
    ASSERT_TRUE(tap(findByName(sms->view(), "voiceCodeButton")));
    ASSERT_TRUE(pumpUntil([&] { return hudText(sms->view()) == "请注意来电"; }));
    // The countdown belongs to the text message; a voice call leaves that button alone.
    EXPECT_FALSE(sms->countBtn()->isCounting());
}

TEST_F(SmsLoginTest, CloseButtonEndsTheFlowThroughTheHandler)
{
    ASSERT_TRUE(tapByName(nav->view(), "loginCloseButton"));
    // The handler runs on closing as well, so it means that the flow is over and not that somebody
    // is signed in.
    ASSERT_TRUE(pumpUntil([&] { return handlerRuns == 1; }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(SmsLoginTest, AgreementLinkOpensTheLocalPrivacyPage)
{
    // False means the screen has dealt with the link itself, by pushing the page onto its own
    // navigation stack. An outside address returns true and is left to the text view.
    EXPECT_FALSE(sms->textViewShouldInteractWithURL("privateProtocol"));
    ASSERT_TRUE(pumpUntil([&] { return nav->viewControllers().size() == 2; }));
    auto *web = qobject_cast<QVWebViewController *>(nav->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), server.httpBaseUrl() + "/statement.htm");
    ASSERT_TRUE(pumpUntil([&] { return web->pageText().contains("隐私政策"); }));
    EXPECT_EQ(web->title(), "隐私政策");
    EXPECT_TRUE(sms->textViewShouldInteractWithURL("https://elsewhere.example"));
    // Going back from the first page leaves the web screen, which brings the stack down to the
    // login screen again.
    web->navGoBack();
    ASSERT_TRUE(pumpUntil([&] { return nav->viewControllers().size() == 1; }));
}

class OneTapLoginTest : public AccountTest {
protected:
    void presentLogin()
    {
        // The gate returns false when nobody is signed in and presents the login flow; with an
        // account it returns true.
        EXPECT_FALSE(QVControllerPushHelper::presentLoginController(root));
        ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() != nullptr; }));
        loginNav = qobject_cast<platform::NavigationController *>(root->presentedViewController());
        ASSERT_NE(loginNav, nullptr);
        autoLogin = qobject_cast<QVAutoLoginController *>(loginNav->topViewController());
        ASSERT_NE(autoLogin, nullptr);
    }
    // Waits for a page that is visible and not merely created, so that the tap which follows
    // reaches it.
    bool pageShown()
    {
        return pumpUntil([] {
            return CarrierLoginService::authorizationPage() != nullptr &&
                   CarrierLoginService::authorizationPage()->isVisible();
        });
    }
    // Looked up on each call, because a retry replaces the page. Call it after pageShown(), as it
    // needs a page to search in.
    QWidget *pageButton()
    {
        return findByName(CarrierLoginService::authorizationPage()->view(), "carrierLoginButton");
    }
    QPointer<platform::NavigationController> loginNav;
    QPointer<QVAutoLoginController> autoLogin;
};

TEST_F(OneTapLoginTest, TokenLoginPostsBeforeTheFlowCloses)
{
    presentLogin();
    ASSERT_TRUE(pageShown());
    QWidget *page = findByName(CarrierLoginService::authorizationPage()->view(), "carrierAuthorizationPage");
    ASSERT_NE(page, nullptr);
    saveScreenshot(window, "login-onetap");
    // The notched layout: the button's centre 44 points above the page centre.
    EXPECT_EQ(QRectF(pageButton()->geometry()).center().y(), page->height() / 2.0 - 44);
    EXPECT_NE(findByName(page, "otherPhoneLoginButton"), nullptr);
    // Records whether the flow was still on screen when the login notice went out. Looking
    // afterwards would not do, since the flow is closed by then.
    bool stillPresentedAtPost = false;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, "QVUserDidLoginSuccessNotification", [&](const platform::Notification &) {
            stillPresentedAtPost = root->presentedViewController() != nullptr;
        });
    ASSERT_TRUE(tap(pageButton()));
    // Waits for the notice and the closing together, so the order is judged by the flag alone.
    ASSERT_TRUE(pumpUntil([&] { return loginPosts == 1 && root->presentedViewController() == nullptr; }));
    EXPECT_TRUE(stillPresentedAtPost);
    EXPECT_EQ(QVAccountManager::currentAccount()->phone, "13800138000");
    EXPECT_EQ(server.requestCount("vm.Member.AppLogin.jiguangLogin"), 1);
    // Signed in now: the gate answers at once and presents nothing.
    EXPECT_TRUE(QVControllerPushHelper::presentLoginController(root));
    // Lets a presentation that was merely queued take place before the check that there is none.
    pumpEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(OneTapLoginTest, ExpiredPreLoginRetriesOnceThenFallsBackToSms)
{
    // Two refusals in a row: the first leads to a retry, the second to the SMS screen.
    CarrierLoginService::queueAuthorizationCodes({6006, 6006});
    presentLogin();
    ASSERT_TRUE(pageShown());
    // Reads null once the old page is deleted. The wait below then compares null with null and
    // goes on until a new page exists.
    QPointer<platform::ViewController> first = CarrierLoginService::authorizationPage();
    ASSERT_TRUE(tap(pageButton()));
    // One fresh pre-login: a new page.
    ASSERT_TRUE(pumpUntil([&] { return CarrierLoginService::authorizationPage() != first.data(); }));
    ASSERT_TRUE(pageShown());
    // After the first refusal there must be no SMS screen yet.
    EXPECT_EQ(findByName<QWidget>(nullptr, "loginAccountView"), nullptr);
    ASSERT_TRUE(tap(pageButton()));
    ASSERT_TRUE(pumpUntil([&] {
        return qobject_cast<QVNavigationController *>(autoLogin->presentedViewController()) != nullptr;
    }));
    EXPECT_EQ(CarrierLoginService::authorizationPage(), nullptr);
    // The token never reached the server, because the authorization had failed before.
    EXPECT_EQ(server.requestCount("vm.Member.AppLogin.jiguangLogin"), 0);
}

TEST_F(OneTapLoginTest, NoSimNumberPresentsSmsAndClosingItClosesTheFlow)
{
    // Without a SIM number one-tap login cannot start, so the SMS screen comes up on top of the
    // one-tap controller.
    CarrierLoginService::setSimNumber(QString());
    presentLogin();
    ASSERT_TRUE(pumpUntil([&] { return autoLogin->presentedViewController() != nullptr; }));
    auto *smsNav = qobject_cast<platform::NavigationController *>(autoLogin->presentedViewController());
    ASSERT_NE(smsNav, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return smsNav->isVisible(); }));
    ASSERT_TRUE(tapByName(smsNav->view(), "loginCloseButton"));
    // Closing the SMS screen ends the whole flow; it must not uncover the empty one-tap controller
    // beneath.
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_FALSE(QVAccountManager::isLogin());
}

TEST_F(OneTapLoginTest, PreLoginTimeOutFallsBackToSms)
{
    // The carrier would answer after 12 seconds but the clock stops at 10, so the fallback can
    // come from the time-out alone.
    CarrierLoginService::setPreLoginDelay(12);
    presentLogin();
    platform::Clock::advance(10);
    ASSERT_TRUE(pumpUntil([&] { return autoLogin->presentedViewController() != nullptr; }));
    EXPECT_EQ(CarrierLoginService::authorizationPage(), nullptr);
}

TEST_F(OneTapLoginTest, OtherNumberPushesSmsOntoThePageAndItsLoginClosesEverything)
{
    presentLogin();
    ASSERT_TRUE(pageShown());
    // The carrier page is a navigation controller, so the SMS screen is pushed onto it and can
    // return, where the fallbacks present it instead.
    auto *pageNav = qobject_cast<platform::NavigationController *>(CarrierLoginService::authorizationPage());
    ASSERT_TRUE(tap(findByName(pageNav->view(), "otherPhoneLoginButton")));
    ASSERT_TRUE(pumpUntil([&] { return pageNav->viewControllers().size() == 2; }));
    auto *sms = qobject_cast<QVLoginAccountController *>(pageNav->topViewController());
    ASSERT_NE(sms, nullptr);
    EXPECT_TRUE(sms->enableReturn());
    ASSERT_TRUE(pumpUntil([&] { return sms->isVisible(); }));
    typeText(sms->phoneField(), "13900139000");
    // Ticked before the code is typed, so the fourth digit logs in and no tap on the login button
    // follows.
    ASSERT_TRUE(tap(sms->agreeBtn()));
    ASSERT_TRUE(tap(sms->countBtn()));
    // The code exists once the server has handled the request, so wait for it before typing.
    ASSERT_TRUE(pumpUntil([&] { return !printedCode("13900139000").isEmpty(); }));
    typeText(sms->codeView()->textField(), printedCode("13900139000"));
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr && loginPosts == 1; }));
    EXPECT_EQ(QVAccountManager::currentAccount()->phone, "13900139000");
}

TEST_F(OneTapLoginTest, RefusedTokenShowsTheTextThenAFreshPreLogin)
{
    // The carrier hands out a token, but the server refuses it, so the failure comes one step
    // later than with the queued codes above.
    server.setReplyCode("vm.Member.AppLogin.jiguangLogin", 400, "一键登录凭证无效，请重试");
    presentLogin();
    ASSERT_TRUE(pageShown());
    ASSERT_TRUE(tap(pageButton()));
    ASSERT_TRUE(pumpUntil([&] { return hudText(autoLogin->oneClickAuthorView()).contains("凭证无效"); }));
    // Taken while the toast still shows, so this is the page that has to be replaced.
    QPointer<platform::ViewController> first = CarrierLoginService::authorizationPage();
    platform::Clock::advance(3.5); // the toast goes, then the page is dismissed and shown afresh
    ASSERT_TRUE(pumpUntil([&] { return CarrierLoginService::authorizationPage() != first.data(); }));
    ASSERT_TRUE(pageShown());
    EXPECT_FALSE(QVAccountManager::isLogin());
}

TEST_F(OneTapLoginTest, CloseButtonLeavesNobodySignedIn)
{
    presentLogin();
    ASSERT_TRUE(pageShown());
    ASSERT_TRUE(tap(findByName(CarrierLoginService::authorizationPage()->view(), "autoLoginCloseButton")));
    // The close button takes down the carrier page and the controller that presented it.
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_FALSE(QVAccountManager::isLogin());
}

} // namespace
