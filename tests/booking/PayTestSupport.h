#pragma once

#include "app/AppDelegate.h"
#include "booking/BookingTestSupport.h"
#include "core/services/QVPayManager.h"
#include "core/services/QVPayTypeItem.h"
#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sdk/AlipayService.h"
#include "sdk/OutsideApps.h"
#include "sdk/WeChatApi.h"
#include "support/Ui.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QTest>
#include <memory>
#include <vector>

namespace booking_test {

inline QString hudText(QWidget *view)
{
    auto *hud = view ? view->findChild<ProgressHUD *>() : nullptr;
    if (!hud || !hud->isVisible())
        return QString();
    QString text = hud->labelText() + hud->detailsLabelText();
    if (text.isEmpty() && hud->customView())
        for (auto *l : hud->customView()->findChildren<QLabel *>())
            text += l->text();
    return text;
}

// A press and a release delivered to the window at the widget's centre, as a finger
// gives them: whatever is on top there gets them, not necessarily the widget.
inline void tapInWindow(QWidget *w)
{
    QWidget *top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, w->rect().center()));
}

inline std::shared_ptr<QVPayTypeItem> payType(int type, bool selected = false)
{
    auto p = std::make_shared<QVPayTypeItem>();
    p->setPayType(type);
    p->setPayName(type == 1 ? "微信支付" : type == 2 ? "支付宝" : "会员卡");
    p->setIsOpen(true);
    p->setIsSelected(selected);
    return p;
}

// The in-process server, outside apps that answer only when a test says so, the app's
// URL entries, and a window with a navigation stack.
class PayFlowTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        auto &apps = sdk::OutsideApps::shared();
        apps.reset();
        apps.setPlayer({}, {});
        sdk::WeChatApi::resetForTesting();
        sdk::AlipayService::defaultService().resetForTesting();
        QVPayManager::sharedPayManager();
        // The outside apps' answers come in through the app's own URL entries.
        AppDelegate::installUrlEntries();
    }
    void TearDown() override
    {
        window.reset();
        QVPayManager::sharedPayManager().setPayCompletionHandler(nullptr);
        platform::Application::shared().setOpenUrlOptionsHandler({});
        platform::Application::shared().setUniversalLinkHandler({});
        sdk::OutsideApps::shared().reset();
        platform::Screen::setProfile(platform::Screen::Profile::Notched);
        ServerTest::TearDown();
    }
    void openWindow()
    {
        window = std::make_unique<platform::Window>();
        root = new platform::ViewController;
        nav = new platform::NavigationController(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    template <class T> T *top() const { return qobject_cast<T *>(nav->topViewController()); }
    QString shot(const QString &name)
    {
        const QString profile =
            platform::Screen::profile() == platform::Screen::Profile::Notched ? "notched" : "classic";
        vesmar::test::pumpEvents();
        return vesmar::test::saveScreenshot(window.get(), name + "-" + profile);
    }

    std::unique_ptr<platform::Window> window;
    platform::ViewController *root = nullptr;
    platform::NavigationController *nav = nullptr;
};

} // namespace booking_test
