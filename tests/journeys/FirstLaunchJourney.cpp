// A new user's first start: the guide, the consent, the location question, the tabs.
#include "journeys/Journey.h"

#include "account/QVAutoLoginController.h"
#include "core/account/QVNotificationNames.h"
#include "home/QVHomePageController.h"
#include "mine/QVMineController.h"
#include "orders/QVAllOrderContainerController.h"
#include "platform/UserDefaults.h"
#include "platform/ui/PageControl.h"
#include "teams/join/QVTeamMakeController.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vesmar::test {

namespace {

// A swipe from right to left across the middle of the window: the guide's next page,
// once its dot says so.
void swipeToPage(Journey &j, int page)
{
    // The finger travels 290 pixels to the left at a constant height. Pages are counted from 0
    // here, while the text of a failed wait counts from 1.
    j.drag(QPoint(330, 400), QPoint(40, 400));
    j.waitUntil(
        [&] {
            // visible() gives null while the dots are not on screen, and the cast passes null on,
            // so the condition just stays false until they appear.
            auto *dots = qobject_cast<platform::PageControl *>(j.visible("launchGuidePageControl"));
            return dots && dots->currentPage() == page;
        },
        QStringLiteral("guide page %1").arg(page + 1));
}

} // namespace

// Walks the start-up questions in the order the app asks them; each step leaves the screen the
// next one needs.
TEST(Journeys, FirstLaunch)
{
    // This start leaves the guide and consent flags and the location permission untouched, whereas
    // the other kinds of start set them beforehand.
    Journey j(Journey::Start::FirstLaunch);
    j.walk({
        {"the guide's first page", [](Journey &j) { j.waitForVisible("launchGuidePage1"); }},
        {"second page", [](Journey &j) { swipeToPage(j, 1); }},
        {"third page, with its button",
         [](Journey &j) {
             swipeToPage(j, 2);
             j.waitForText("开启美好生活");
         }},
        {"into the app: the consent",
         [](Journey &j) {
             j.tap("launchGuideEnterButton");
             j.waitForVisible("privacyCard");
         }},
        {"agreed: the location question",
         [](Journey &j) {
             j.tap("privacyAgreeButton");
             j.waitForVisible("outsideAppSheet");
             j.waitForText("使用App期间允许");
         }},
        {"allowed: where the phone is",
         [](Journey &j) {
             j.tapText("使用App期间允许");
             j.waitForText("使用此位置");
         }},
        {"home",
         [](Journey &j) {
             j.tapText("使用此位置");
             j.waitForScreen<QVHomePageController>();
         }},
        {"组队",
         [](Journey &j) {
             j.tap("tabBarButton1");
             j.waitForScreen<QVTeamMakeController>();
         }},
        {"订单 signed out: the login",
         [](Journey &j) {
             j.tap("tabBarButton2");
             j.waitForVisible("carrierLoginButton");
         }},
        {"closed: back on 组队",
         [](Journey &j) {
             // The login came up over 组队 and the tab did not change, so closing it must lead back
             // there and not to the orders.
             j.tap("autoLoginCloseButton");
             j.waitForScreen<QVTeamMakeController>();
         }},
        {"我的 signed out: the login",
         [](Journey &j) {
             j.tap("tabBarButton3");
             j.waitForVisible("carrierLoginButton");
         }},
        {"closed; 首页",
         [](Journey &j) {
             j.tap("autoLoginCloseButton");
             // Waits for the login to be gone before the next tab is tapped, since it would still
             // cover the tab bar.
             j.waitForScreen<QVTeamMakeController>();
             j.tap("tabBarButton0");
             j.waitForScreen<QVHomePageController>();
         }},
    });
    // Checks that agreeing was also stored, under the same key a later start sets to skip the
    // question.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QVUserDefaultsOfPrivacyGuideAgree));
}

} // namespace vesmar::test
